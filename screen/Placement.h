// Where a clipped draw lands: the visible part of a source image and the area
// it covers in the target. The blits take a placement as a value, so their
// sources are only ever read; the area may differ in size from the source
// part for a draw that scales.
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <optional>

struct TPlacement {
    TRect Source;  // the visible part of the source; right and bottom exclusive
    int32_t X = 0; // where the part's top-left pixel lands in the target
    int32_t Y = 0;
    int32_t Width = 0; // the area covered in the target
    int32_t Height = 0;

    // The covered area, right and bottom exclusive.
    TRect Target() const { return {X, Y, X + Width, Y + Height}; }
    bool operator==(const TPlacement&) const = default;
};

// `part` of a source (right and bottom exclusive) with its top-left at (x, y)
// in a target of width x height, cut at all four edges; nothing when no pixel
// is visible.
std::optional<TPlacement> ClipPlacement(const TRect& part, int64_t x, int64_t y, int64_t width,
                                        int64_t height);

// A w x h picture (glyph or cel) whose top-left corner (x, y) must lie in a
// target of width x height: cut at the right and bottom edges only; nothing
// when the corner lies outside. A picture without pixels keeps its place.
std::optional<TPlacement> CornerPlacement(int64_t w, int64_t h, int64_t x, int64_t y, int64_t width,
                                          int64_t height);

// `part` of a source (right and bottom exclusive) stretched over the w x h
// area at (x, y) of a target of width x height: the placement of that part
// covering that area, when the part is not empty and the area lies wholly
// inside the target; nothing otherwise. A stretch is refused rather than
// cut, so that its scale stays the one asked for.
std::optional<TPlacement> StretchPlacement(const TRect& part, int64_t x, int64_t y, int64_t w,
                                           int64_t h, int64_t width, int64_t height);
