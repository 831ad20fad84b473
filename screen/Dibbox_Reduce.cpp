// The box-filter reduction: a whole image made smaller by averaging, as a
// save's thumbnail of the screen is made. Replication would keep one pixel
// in 25 of the 800x600 screen and lose the thin lines of text and frames.
#include "screen/Dibbox.h"

#include <vector>

namespace {

bool HasColourPixels(const TDIBUnit* u) {
    return u && u->Bits && u->Width > 0 && u->Height > 0 &&
           (u->BytesPerPixel == 3 || u->BytesPerPixel == 4);
}

// The source span [First, End) that pixel n of `count` covers of `over`;
// at least one pixel, so that an enlargement replicates.
struct TSpan {
    int32_t First = 0;
    int32_t End = 0;
};

TSpan Cover(int64_t n, int64_t over, int64_t count) {
    TSpan s{static_cast<int32_t>(n * over / count), static_cast<int32_t>((n + 1) * over / count)};
    if (s.End <= s.First)
        s.End = s.First + 1;
    return s;
}

} // namespace

void TDIBBox::ReduceBox(TDIBUnit* dst, const TDIBUnit* src) {
    if (!HasColourPixels(dst) || !HasColourPixels(src))
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    std::vector<TSpan> columns(static_cast<size_t>(dst->Width));
    for (int32_t x = 0; x < dst->Width; ++x)
        columns[static_cast<size_t>(x)] = Cover(x, src->Width, dst->Width);
    // Sums of one band of source rows, per destination column and colour.
    std::vector<uint64_t> sums(static_cast<size_t>(dst->Width) * 3);
    for (int32_t y = 0; y < dst->Height; ++y) {
        const TSpan rows = Cover(y, src->Height, dst->Height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int32_t sy = rows.First; sy < rows.End; ++sy) {
            const uint8_t* line = src->GetScanLine(sy);
            for (int32_t x = 0; x < dst->Width; ++x) {
                const TSpan c = columns[static_cast<size_t>(x)];
                uint64_t* sum = &sums[static_cast<size_t>(x) * 3];
                for (const uint8_t* p = line + c.First * sbpp; p < line + c.End * sbpp; p += sbpp) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
        }
        uint8_t* out = dst->GetScanLine(y);
        for (int32_t x = 0; x < dst->Width; ++x) {
            const TSpan c = columns[static_cast<size_t>(x)];
            const uint64_t n = static_cast<uint64_t>(c.End - c.First) *
                               static_cast<uint64_t>(rows.End - rows.First);
            const uint64_t* sum = &sums[static_cast<size_t>(x) * 3];
            for (int k = 0; k < 3; ++k)
                out[x * dbpp + k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
        }
    }
}
