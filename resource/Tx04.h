// The program's own "TX0" packing, version 4, used by the packed "BC"
// bitmaps and the frame animations, and the horizontal differences that the
// packed bitmaps of more than 8 bits store in their rows.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of UnpackTX04 besides the output size.
constexpr int kTX04NoMagic = -1;     // the stream does not begin with "TX0"
constexpr int kTX04OtherVersion = 0; // not version "4": nothing is written
constexpr int kTX04Broken = -2;      // the stream breaks a bound; the output is garbage
constexpr size_t kTX04HeadSize = 10;

// Unpacks the stream of `streamSize` bytes into `destination`, which holds
// `destinationSize` bytes. A valid stream may write up to 255 bytes past its
// output size N; every copy is checked against the room the destination
// really has, against the start of the output and against the end of the
// stream. Returns N, or one of the results above.
int UnpackTX04Bounded(const uint8_t* stream, size_t streamSize, uint8_t* destination,
                      size_t destinationSize);

// The output size N that the head of a stream announces (row bytes times row
// count), or -1 when the stream is shorter than its head or not a version 4
// stream.
int64_t TX04OutputSize(const uint8_t* stream, size_t streamSize);

// Undoes the horizontal differences of `height` rows of `stride` bytes, each
// holding `width` pixels of `bytesPerPixel` bytes: every byte but those of
// the first pixel gets the same byte of the restored pixel to its left added.
// The fill bytes at the end of a row stay as they are.
void UndoRowDifferences(uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                        int32_t bytesPerPixel);
