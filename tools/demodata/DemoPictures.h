// The demo's pictures, drawn in code: the picture archive's backgrounds and
// title picture, and the system archive's window images.
#pragma once

class TArcWriter;

void AddDemoPictures(TArcWriter& pictureArchive, TArcWriter& systemArchive);
