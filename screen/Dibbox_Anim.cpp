/*
 * Runs sprite animations from loaded bundles on the back buffer, and draws, erases and hit-tests
 * their cels and patterns. StepAnimation is called once a frame per animation: it counts Wait
 * down, and when Wait runs out it walks the sequence's steps until one shows, erases or waits.
 * Step, Wait, Current and LastDrawn are kept in the SOANM between calls. Each new show first
 * erases LastDrawn by copying Background over its covered pixels, so Background must hold the
 * scene without the sprite. Cels are either 8-bit indexed or 32-bit with per-pixel alpha blended
 * through MulTable.
 */
#include "platform/RowStride.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"
#include "screen/RowWalk.h"

namespace {

// Command codes sit in word 0 of a step; word 1 is the argument and word 2 the wait.
enum : int16_t {
    kStop = 0,
    kShowCel = 1,
    kShowPattern = 2,
    kJump = 3,
    kHold = 4,
    kErase = 5,
    kRandomWait = 6,
    kErase2 = 7,
};

// Both words are read unsigned, so a stored -1 becomes 65535 rather than a negative index.
uint16_t Arg(const TAnmStep& s) {
    return static_cast<uint16_t>(s[1]);
}
uint16_t WaitOf(const TAnmStep& s) {
    return static_cast<uint16_t>(s[2]);
}

// A cel's rows from its top one down: the last in its bottom-up data.
TRowCursor<const uint8_t> CelRows(const uint8_t* bits, const TBitmapInfoHeader& h,
                                  int32_t bitsPerPixel) {
    // Rows are stored bottom-up, so the top row starts (biHeight - 1) strides in; a 10-row cel
    // starts 9 strides past bits.
    const auto stride = static_cast<ptrdiff_t>(RowStride(h.biWidth, bitsPerPixel));
    return {bits + static_cast<ptrdiff_t>(h.biHeight - 1) * stride, stride};
}

// Where a cel of header h lands with its top-left at (x, y): cels are cut at
// the right and bottom only, and one whose corner lies outside dst (left or
// top edge negative included) is not drawn at all.
std::optional<TPlacement> PlaceCel(const TDIBUnit* dst, const TBitmapInfoHeader& h, int32_t x,
                                   int32_t y) {
    // Depths under 24 bits are refused because the loops write three colour bytes per pixel.
    if (!dst->Bits || dst->BytesPerPixel < 3)
        return std::nullopt;
    return CornerPlacement(h.biWidth, h.biHeight, x, y, dst->Width, dst->Height);
}

// What drawing and erasing read of a cel; false when it is absent or its
// pixels do not lie in the library's data.
struct TCelView {
    const TDBLEntry* Entry = nullptr;
    const TBitmapInfoHeader* Header = nullptr;
    const uint8_t* Bits = nullptr;
};

bool FindCel(const TBal* bal, int32_t cel, TCelView& view) {
    if (!bal)
        return false;
    const TDBL& lib = bal->Pictures;
    view.Entry = lib.GetEntry(cel);
    view.Bits = lib.GetBits(cel);
    view.Header = lib.GetBitmapInfo(cel);
    // All three lookups run before the test, so a false return can still leave some view fields
    // set.
    return view.Entry && view.Entry->Present && view.Bits && view.Header;
}

} // namespace

std::shared_ptr<TBal> TDIBBox::LoadBal(THandle h, const std::string& name) {
    auto bal = std::make_shared<TBal>();
    bal->LoadFromHandle(h);
    bal->Name = name;
    Bundles.push_back(bal);
    return bal;
}

std::shared_ptr<TBal> TDIBBox::FindBal(const std::string& name) const {
    for (const auto& b : Bundles)
        if (AnsiCompareText(b->Name, name) == 0)
            return b;
    return nullptr;
}

bool TDIBBox::StepAnimation(SOANM& a) {
    // A stopped animation has Step -1 and does nothing here.
    if (!a.Bal || a.Sequence < 0 || a.Sequence >= a.Bal->SequenceCount || a.Step < 0)
        return false;
    const TAnm& anm = a.Bal->Animation;
    const int32_t count = anm.GetSequenceStepCount(a.Sequence);
    const TAnmStep* st = anm.GetSequenceStep(a.Sequence, a.Step);
    if (!st)
        return false; // ran past its last step: finished, not stopped
    // An animation parked on a hold stays put until ResumeAnimation moves it past the hold.
    if ((*st)[0] == kHold)
        return false;

    int taken = 0;
    // Steps run only once Wait has run down. For example, a show step with wait 3 sets Wait to 3
    // and the final decrement leaves 2, so the image stays for three calls and the fourth call
    // runs the next step. Waits of 0 and 1 both last one call.
    while (a.Wait <= 0) {
        st = anm.GetSequenceStep(a.Sequence, a.Step);
        // The step budget stops chains of jumps that never reach a show, erase or wait step, such
        // as two jumps to each other.
        if (!st || ++taken > kMaxStepsPerFrame) {
            a.Step = -1;
            return false;
        }
        a.Current = st;
        // Wait is set before the command is known, so a hold leaves its own wait in Wait. After
        // ResumeAnimation, that many further calls pass before the next step runs.
        a.Wait = WaitOf(*st);
        const int16_t cmd = (*st)[0];
        if (cmd == kStop) {
            a.Step = -1;
            return false;
        }
        if (cmd == kShowCel || cmd == kShowPattern) {
            // Reaching the same step again, as in a jump back to a lone show step, draws over the
            // old image without erasing it first.
            if (a.LastDrawn != st)
                EraseAnimation(a);
            a.LastDrawn = st;
            if (cmd == kShowCel)
                DrawCel(nullptr, a.Bal.get(), Arg(*st), a.X, a.Y);
            else
                DrawPattern(nullptr, a.Bal.get(), Arg(*st), a.X, a.Y);
            ++a.Step;
            // There is at most one show per call; leaving the loop lets the new wait start
            // counting.
            break;
        }
        if (cmd == kJump) {
            // A jump to its own step or past the last step stops the animation.
            if (Arg(*st) == a.Step || Arg(*st) >= count) {
                a.Step = -1;
                return false;
            }
            a.Step = Arg(*st);
            continue;
        }
        // This returns without the decrement and without advancing, so the next call stops at the
        // hold check above.
        if (cmd == kHold)
            return true;
        if (cmd == kErase || cmd == kErase2) {
            EraseAnimation(a);
            ++a.Step;
            break;
        }
        if (cmd == kRandomWait) {
            // For Arg 4, Next() % 4 gives 0..3, plus 1 gives a wait of 1..4 calls. Arg 0 waits one
            // call.
            a.Wait = Arg(*st) ? static_cast<int32_t>(Random.Next() % Arg(*st)) + 1 : 1;
            ++a.Step;
            break;
        }
        // Any other code is skipped; running off the end stops the animation.
        if (++a.Step >= count) {
            a.Step = -1;
            return false;
        }
    }
    --a.Wait;
    return true;
}

void TDIBBox::EraseAnimation(SOANM& a) {
    if (!a.LastDrawn)
        return;
    const TAnmStep& st = *a.LastDrawn;
    if (st[0] == kShowCel) {
        // The erase uses the back buffer and Background. With no Background, EraseCel only grows
        // the dirty rectangle.
        EraseCel(Screen.get(), Background, a.Bal.get(), Arg(st), a.X, a.Y);
    } else if (st[0] == kShowPattern && a.Bal) {
        const TAnm& anm = a.Bal->Animation;
        // Parts are erased in the order they were drawn, last to first.
        for (int p = anm.GetPatternPartCount(Arg(st)) - 1; p >= 0; --p) {
            const TAnmPart* part = anm.GetPatternPart(Arg(st), p);
            EraseCel(Screen.get(), Background, a.Bal.get(), part->Cel, a.X + part->Dx,
                     a.Y + part->Dy);
        }
    }
    // LastDrawn is cleared so the next show does not erase the same image again.
    a.LastDrawn = nullptr;
}

void TDIBBox::ResetAnimation(SOANM& a) {
    EraseAnimation(a);
    // Wait 0 makes the next StepAnimation run step 0 at once; Current keeps its old value.
    a.Step = 0;
    a.Wait = 0;
}

void TDIBBox::ResumeAnimation(SOANM& a) {
    if (!a.Bal || a.Sequence < 0 || a.Step < 0)
        return;
    const TAnmStep* st = a.Bal->Animation.GetSequenceStep(a.Sequence, a.Step);
    if (!st || (*st)[0] != kHold)
        return;
    // Only a hold step is passed; moving past the last step stops the animation.
    ++a.Step;
    if (a.Step >= a.Bal->Animation.GetSequenceStepCount(a.Sequence))
        a.Step = -1;
}

bool TDIBBox::HitTestAnimation(const SOANM& a, int32_t px, int32_t py) {
    if (!a.LastDrawn || a.Step < 0 || !a.Bal)
        return false;
    const TAnmStep& st = *a.LastDrawn;
    // Only the rectangles of the last shown cel or pattern parts are tested, not their see-through
    // pixels.
    if (st[0] == kShowCel)
        return HitTestCel(a.Bal.get(), Arg(st), a.X, a.Y, px, py);
    if (st[0] != kShowPattern)
        return false;
    const TAnm& anm = a.Bal->Animation;
    for (int p = anm.GetPatternPartCount(Arg(st)) - 1; p >= 0; --p) {
        const TAnmPart* part = anm.GetPatternPart(Arg(st), p);
        if (HitTestCel(a.Bal.get(), part->Cel, a.X + part->Dx, a.Y + part->Dy, px, py))
            return true;
    }
    return false;
}

void TDIBBox::DrawCel(TDIBUnit* dst, const TBal* bal, int32_t cel, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    TCelView view;
    if (!dst || !FindCel(bal, cel, view))
        return;
    const TDBL& lib = bal->Pictures;
    const TDBLEntry* e = view.Entry;
    const uint8_t* bits = view.Bits;
    const TBitmapInfoHeader& h = *view.Header;
    x += e->Dx;
    y += e->Dy;
    if (h.biBitCount == 32) {
        DrawCel32(dst, &h, bits, x, y);
        return;
    }
    const auto p = PlaceCel(dst, h, x, y);
    if (!p)
        return;
    // The dirty area is the clipped size plus one in each direction.
    if (dst == Screen.get())
        dst->AddDirtyArea(x, y, p->Width + 1, p->Height + 1);
    const uint8_t* pal = lib.GetPalette(cel);
    const bool opaque = e->Opaque();
    const int32_t bpp = dst->BytesPerPixel;
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* src) {
            for (int32_t c = 0; c < p->Width; ++c, d += bpp) {
                const uint8_t i = src[c];
                // Index 0 is see-through unless the entry is opaque. Each palette entry spans four
                // bytes, and its first three are copied in order.
                if (i == 0 && !opaque)
                    continue;
                d[0] = pal[i * 4];
                d[1] = pal[i * 4 + 1];
                d[2] = pal[i * 4 + 2];
            }
        },
        RowsOf(dst, x, y), CelRows(bits, h, h.biBitCount));
}

void TDIBBox::DrawCel32(TDIBUnit* dst, const TBitmapInfoHeader* info, const uint8_t* bits,
                        int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !info || !bits)
        return;
    const auto p = PlaceCel(dst, *info, x, y);
    if (!p)
        return;
    // Here the dirty area is the cel's full header size, added before the empty-placement check.
    if (dst == Screen.get())
        dst->AddDirtyArea(x, y, info->biWidth, info->biHeight);
    if (p->Width == 0 || p->Height == 0)
        return;
    const int32_t bpp = dst->BytesPerPixel;
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* src) {
            for (int32_t c = 0; c < p->Width; ++c, d += bpp, src += 4) {
                const uint8_t a = src[3];
                // For example, alpha 128 with cel byte 200 over 100 gives M[128][200] = 100 plus
                // M[127][100] = 50, which is 150. Alpha 255 copies the cel byte exactly because
                // M[0][x] is 0.
                if (a == 0)
                    continue;
                const uint8_t* ma = MulTable[a];
                const uint8_t* mb = MulTable[255 - a];
                d[0] = static_cast<uint8_t>(ma[src[0]] + mb[d[0]]);
                d[1] = static_cast<uint8_t>(ma[src[1]] + mb[d[1]]);
                d[2] = static_cast<uint8_t>(ma[src[2]] + mb[d[2]]);
            }
        },
        RowsOf(dst, x, y), CelRows(bits, *info, 32));
}

void TDIBBox::EraseCel(TDIBUnit* dst, const TDIBUnit* bg, const TBal* bal, int32_t cel, int32_t x,
                       int32_t y) {
    if (!dst)
        dst = Screen.get();
    TCelView view;
    if (!dst || !FindCel(bal, cel, view))
        return;
    const TDBLEntry* e = view.Entry;
    const TBitmapInfoHeader& h = *view.Header;
    x += e->Dx;
    y += e->Dy;
    // The area is marked dirty before bg or the placement is checked, so an erase that copies
    // nothing still grows the dirty rectangle.
    if (dst == Screen.get())
        dst->AddDirtyArea(x, y, h.biWidth + 1, h.biHeight + 1);
    if (!bg || bg->BytesPerPixel < 3)
        return;
    const auto p = PlaceCel(dst, h, x, y);
    if (!p)
        return;
    const bool opaque = e->Opaque();
    // ForEachRow hands over only the cel row here, so r counts rows from the top to locate the
    // destination pixel.
    int32_t r = 0;
    ForEachRow(
        p->Height,
        [&](const uint8_t* src) {
            for (int32_t c = 0; c < p->Width; ++c) {
                // An 8-bit cel covers where its index is non-zero or the entry is opaque. Any
                // other depth is read as four bytes a pixel and covers where alpha is non-zero.
                bool covered = h.biBitCount == 8 ? (opaque || src[c] != 0) : src[c * 4 + 3] != 0;
                if (!covered)
                    continue;
                // The background may be smaller than the destination.
                uint8_t* d = PixelAddress(dst, x + c, y + r);
                const uint8_t* b = PixelAddress(bg, x + c, y + r);
                if (d && b) {
                    d[0] = b[0];
                    d[1] = b[1];
                    d[2] = b[2];
                }
            }
            ++r;
        },
        CelRows(view.Bits, h, h.biBitCount));
}

void TDIBBox::DrawPattern(TDIBUnit* dst, const TBal* bal, int32_t pattern, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!bal || pattern < 0 || pattern >= bal->Animation.GetPatternCount())
        return;
    const TAnm& anm = bal->Animation;
    // Parts are drawn last to first, so part 0 lands on top.
    for (int p = anm.GetPatternPartCount(pattern) - 1; p >= 0; --p) {
        const TAnmPart* part = anm.GetPatternPart(pattern, p);
        DrawCel(dst, bal, part->Cel, x + part->Dx, y + part->Dy);
    }
}

void TDIBBox::DrawPatternByName(TDIBUnit* dst, const TBal* bal, const std::string& name, int32_t x,
                                int32_t y) {
    if (!dst)
        dst = Screen.get();
    // Unlike DrawPattern, this needs a destination with its own drawing context.
    if (!dst || !bal || !dst->HasDC())
        return;
    int pattern = bal->FindPattern(name);
    if (pattern >= 0)
        DrawPattern(dst, bal, pattern, x, y);
}

void TDIBBox::ErasePatternByName(TDIBUnit* dst, const TDIBUnit* bg, const TBal* bal,
                                 const std::string& name, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !bal || !dst->HasDC())
        return;
    int pattern = bal->FindPattern(name);
    if (pattern < 0)
        return;
    const TAnm& anm = bal->Animation;
    for (int p = anm.GetPatternPartCount(pattern) - 1; p >= 0; --p) {
        const TAnmPart* part = anm.GetPatternPart(pattern, p);
        EraseCel(dst, bg, bal, part->Cel, x + part->Dx, y + part->Dy);
    }
}

bool TDIBBox::HitTestCel(const TBal* bal, int32_t cel, int32_t x, int32_t y, int32_t px,
                         int32_t py) {
    if (!bal)
        return false;
    const TDBLEntry* e = bal->Pictures.GetEntry(cel);
    const TBitmapInfoHeader* h = bal->Pictures.GetBitmapInfo(cel);
    if (!e || !h)
        return false;
    // The header comes from the file: its size may be anything, so the
    // sums are taken wide enough never to overflow.
    const int64_t left = int64_t{x} + e->Dx;
    const int64_t top = int64_t{y} + e->Dy;
    // The test is half-open: x 10, Dx 5 and width 20 cover px 15 through 34. The entry's Present
    // flag is not consulted.
    return left <= px && px < left + h->biWidth && top <= py && py < top + h->biHeight;
}

bool TDIBBox::HitTestPattern(const TBal* bal, int32_t pattern, int32_t x, int32_t y, int32_t px,
                             int32_t py) {
    if (!bal || pattern < 0 || pattern >= bal->Animation.GetPatternCount())
        return false;
    const TAnm& anm = bal->Animation;
    for (int p = 0; p < anm.GetPatternPartCount(pattern); ++p) {
        const TAnmPart* part = anm.GetPatternPart(pattern, p);
        if (HitTestCel(bal, part->Cel, x + part->Dx, y + part->Dy, px, py))
            return true;
    }
    return false;
}

int TDIBBox::FindPatternPart(const TBal* bal, int32_t pattern, int32_t px, int32_t py) {
    if (!bal || pattern < 0 || pattern >= bal->Animation.GetPatternCount())
        return -1;
    const TAnm& anm = bal->Animation;
    for (int p = 0; p < anm.GetPatternPartCount(pattern); ++p) {
        const TAnmPart* part = anm.GetPatternPart(pattern, p);
        // Only the part offsets are used, so px and py are relative to the pattern's origin.
        // Searching from part 0 means the first hit is the part drawn on top.
        if (HitTestCel(bal, part->Cel, part->Dx, part->Dy, px, py))
            return p;
    }
    return -1;
}
