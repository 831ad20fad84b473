// Writes JPEG pictures with libjpeg's encoder: JFIF files as the game's
// picture archive holds them, and, for the reader's refusals, the same
// picture with an Exif marker in place of the JFIF one.
#pragma once

#include "tools/writers/Picture.h"

#include <cstdint>
#include <vector>

struct TJpegOptions {
    int Quality = 95;
    bool Grayscale = false;
    bool Progressive = false;
    // An APP1 "Exif" marker instead of the APP0 "JFIF" one.
    bool ExifInsteadOfJfif = false;
};

// `p` is a 24-bit picture (rows bottom-up, blue, green, red).
std::vector<uint8_t> WriteJpeg(const TPicture& p, const TJpegOptions& options = {});
