// Pictures for people to look at: 8-bit RGB PNG files with uncompressed
// (stored) deflate blocks, written without zlib, and read back when they
// were written that way. Test goldens use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRgbImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels; // red, green, blue; rows top-down
};

// The part of an image from (left, top) to (right, bottom), exclusive; it
// must lie inside the image.
TRgbImage CropImage(const TRgbImage& whole, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);

bool WritePng(const std::string& path, const TRgbImage& image);
// False for anything but an RGB PNG of stored deflate blocks.
bool ReadPng(const std::string& path, TRgbImage& image);
