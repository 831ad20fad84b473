#include "screen/Fontcash.h"

#include "platform/RowStride.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rows of coverage bytes, padded like glyph rows.
uint32_t CoverageRowBytes(int64_t width) {
    return static_cast<uint32_t>(RowStride(width, 8));
}

} // namespace

TFontCash::TFontCash(TGlyphSource* dc) : DC(dc), Transformation(IdentityMat2()) {
    Coverage[0] = 0;
    for (int v = 1; v <= 64; ++v) {
        int t = static_cast<int>(std::trunc(std::pow(v / 64.0, 0.8) * 64 + 0.5));
        Coverage[v] = static_cast<uint8_t>(t >= 4 ? t : 0);
    }
    // Full coverage stays below 64, so 4 x value never reaches 256.
    Coverage[64] = 63;
}

TFontCash::~TFontCash() = default;

int32_t TFontCash::MapSlot(uint16_t code) {
    // 0x100 and 0x8100 would share a slot; neither is a character.
    if (code < 0x100)
        return code;
    if (code <= 0x8100)
        return -1;
    return code - 0x8000;
}

void TFontCash::SetFont(const TFont* font) {
    if (!font)
        return;
    Font.Assign(*font);
    Metrics = {};
    if (DC) {
        const TFont* previous = DC->SelectFont(&Font);
        if (!DC->GetTextMetrics(Metrics))
            Metrics = {};
        DC->SelectFont(previous);
    }
    CellHeight = Metrics.tmHeight;
    MaxWidth = Metrics.tmMaxCharWidth;
    Allocate();
}

void TFontCash::SetCapacity(int n) {
    if (n <= 0)
        return;
    // An eviction takes the tail and makes its predecessor the new tail.
    Capacity = std::max(n, 2);
    Allocate();
}

void TFontCash::Allocate() {
    const uint32_t rowBytes = CoverageRowBytes(int64_t(MaxWidth) + 2);
    SlotSize = static_cast<uint32_t>(std::max<int64_t>(int64_t(CellHeight) + 2, 2)) * rowBytes;
    const int32_t n = std::max(Capacity, 2);
    Pool.reset();
    Pool = std::make_unique<uint8_t[]>(static_cast<size_t>(n) * SlotSize);
    Entries = std::make_unique<tagGLYPHCASH[]>(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        tagGLYPHCASH& e = Entries[i];
        e.Index = i;
        e.Bitmap = Pool.get() + static_cast<size_t>(i) * SlotSize;
        e.Previous = i > 0 ? &Entries[i - 1] : nullptr;
        e.Next = i + 1 < n ? &Entries[i + 1] : nullptr;
    }
    Front = &Entries[0];
    Tail = &Entries[n - 1];
    if (!Map)
        Map = std::make_unique<tagGLYPHCASH*[]>(kMapSize);
    std::fill(Map.get(), Map.get() + kMapSize, nullptr);
}

void TFontCash::Clear() {
    if (Map)
        std::fill(Map.get(), Map.get() + kMapSize, nullptr);
}

uint8_t* TFontCash::GetGlyph(uint16_t code, TGlyphSource* dc, TGlyphMetrics* metrics) {
    const int32_t slot = MapSlot(code);
    // Code 0 marks an empty entry, so it is never cached.
    if (slot <= 0) {
        if (metrics)
            *metrics = {};
        return nullptr;
    }
    // A face changed under the cache (the config screen only clears it)
    // gets slots sized for its own metrics.
    if (dc) {
        const TFont* selected = dc->SelectedFont();
        if (selected && !selected->SameFaceAndHeight(Font))
            SetFont(selected);
    }
    if (!Entries)
        Allocate();
    tagGLYPHCASH* e = Map[slot];
    if (e) {
        if (!e->Pinned && e != Front) {
            e->Previous->Next = e->Next;
            if (e->Next)
                e->Next->Previous = e->Previous;
            else
                Tail = e->Previous;
            e->Previous = nullptr;
            e->Next = Front;
            Front->Previous = e;
            Front = e;
        }
    } else {
        e = Tail;
        Tail = e->Previous;
        Tail->Next = nullptr;
        e->Previous = nullptr;
        e->Next = Front;
        Front->Previous = e;
        Front = e;
        if (e->Code != 0) {
            const int32_t old = MapSlot(e->Code);
            if (old >= 0)
                Map[old] = nullptr;
        }
        // Whatever the rendering manages, the entry holds no glyph of the
        // character evicted before.
        e->Metrics = {};
        if (dc)
            RenderGlyph(code, dc, &e->Metrics, e->Bitmap, SlotSize);
        Map[slot] = e;
        e->Code = code;
    }
    if (metrics)
        *metrics = e->Metrics;
    return e->Bitmap;
}

void TFontCash::RenderGlyph(uint16_t code, TGlyphSource* dc, TGlyphMetrics* metrics, uint8_t* slot,
                            uint32_t room) {
    if (!dc || !metrics)
        return;
    TGlyphMetrics gm;
    const uint32_t size =
        dc->GetGlyphOutline(code, TGlyphFormat::Gray8, &gm, 0, nullptr, Transformation);
    if (size == kGdiError)
        return;
    const uint32_t w = gm.gmBlackBoxX, h = gm.gmBlackBoxY;
    const uint32_t rawStride = GlyphRowBytes(TGlyphFormat::Gray8, w);
    const uint32_t frameStride = CoverageRowBytes(int64_t(w) + 2);
    // An empty bitmap, one beyond the raw buffer or a frame beyond the slot
    // is kept as an empty glyph: it draws nothing.
    bool usable = size != 0 && w != 0 && h != 0 && size <= kRawBufferSize && slot &&
                  uint64_t(rawStride) * h <= size && (uint64_t(h) + 2) * frameStride <= room;
    if (usable && dc->GetGlyphOutline(code, TGlyphFormat::Gray8, &gm, kRawBufferSize, raw_,
                                      Transformation) == kGdiError)
        usable = false;
    if (usable && (gm.gmBlackBoxX != w || gm.gmBlackBoxY != h))
        usable = false;
    *metrics = gm;
    if (!usable) {
        metrics->gmBlackBoxX = 0;
        metrics->gmBlackBoxY = 0;
        return;
    }
    const uint32_t fw = w + 2, fh = h + 2;
    std::memset(slot, 0, size_t(fh) * frameStride);
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t c = 0; c < w; ++c)
            slot[(r + 1) * frameStride + c + 1] =
                Coverage[std::min<uint8_t>(raw_[r * rawStride + c], 64)];
    // The ring: empty pixels touching ink at a side (not a corner) get 1.
    for (uint32_t r = 0; r < fh; ++r)
        for (uint32_t c = 0; c < fw; ++c) {
            uint8_t* p = slot + r * frameStride + c;
            if (*p != 0)
                continue;
            bool ink = (c > 0 && p[-1] >= 2) || (c + 1 < fw && p[1] >= 2) ||
                       (r > 0 && p[-static_cast<ptrdiff_t>(frameStride)] >= 2) ||
                       (r + 1 < fh && p[frameStride] >= 2);
            if (ink)
                *p = 1;
        }
    metrics->gmBlackBoxX = fw;
    metrics->gmBlackBoxY = fh;
}
