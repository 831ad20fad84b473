// The demo's extras: the option menu, the music room, the scene list and
// the six gallery pages in the system archive, the event pictures the
// gallery names in the picture archive, and music tracks 2 to 19 beside the
// title's track 1.
#pragma once

class TArcWriter;
class TLettering;
class TMzsWriter;

void AddDemoExtras(TArcWriter& pictureArchive, TArcWriter& systemArchive, TMzsWriter& music,
                   TLettering& letters);
