// The demo's pictures, drawn in code: the picture archive's backgrounds and
// title picture (with the story's name), and the system archive's window
// images.
#pragma once

class TArcWriter;
class TLettering;

void AddDemoPictures(TArcWriter& pictureArchive, TArcWriter& systemArchive, TLettering& letters);
