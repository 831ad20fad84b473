// Walking the pixel rows of several images side by side. Rows are stored
// bottom-up, so one row down is one stride back.
#pragma once

#include "screen/Dibbox.h"
#include "screen/Placement.h"

#include <cstddef>
#include <cstdint>

template <class Byte> struct TRowCursor {
    Byte* At; // the current row's first pixel
    ptrdiff_t Stride;
};

// The rows of u from pixel (x, y) down; At is null when the pixel lies
// outside u.
inline TRowCursor<uint8_t> RowsOf(TDIBUnit* u, int32_t x, int32_t y) {
    return {TDIBBox::PixelAddress(u, x, y), u->Stride};
}
inline TRowCursor<const uint8_t> RowsOf(const TDIBUnit* u, int32_t x, int32_t y) {
    return {TDIBBox::PixelAddress(u, x, y), u->Stride};
}

// Calls row(at...) for `count` rows, starting at the cursors' rows; no
// cursor is moved past the last row.
template <class Row, class... Byte>
void ForEachRow(int32_t count, Row&& row, TRowCursor<Byte>... rows) {
    for (int32_t r = 0; r < count; ++r) {
        if (r > 0)
            ((rows.At -= rows.Stride), ...);
        row(rows.At...);
    }
}

// Calls row(targetRow, sourceRow, width) for each row of a placement: the
// target from the placed position, the source from its part's top-left.
template <class Target, class Source, class Row>
void WalkPlacement(Target* target, Source* source, const TPlacement& p, Row&& row) {
    const auto t = RowsOf(target, p.X, p.Y);
    const auto s = RowsOf(source, p.Source.Left, p.Source.Top);
    if (!t.At || !s.At)
        return;
    ForEachRow(
        p.Height, [&](auto* tr, auto* sr) { row(tr, sr, p.Width); }, t, s);
}
