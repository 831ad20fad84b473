/*
 * Turns the play state into the byte image kept in saves, and back again. WritePlayState emits
 * every field in a fixed order, signed values through unsigned casts. ReadPlayState reads the same
 * fields in exactly the same order, so a field added to one must be added at the same place in the
 * other. Reading first checks that the data hold tagPLAYSTATE::kSize bytes, then fills a local
 * copy and clamps counts and window positions before handing it over.
 */
#include "scenario/Playstate.h"

#include "platform/ByteIO.h"

#include <algorithm>

namespace {

// All N bytes of the fixed text are written, including any bytes after its terminator.
template <size_t N> void PutText(TByteWriter& w, const TFixedText<N>& t) {
    w.Bytes(t.Bytes.data(), N);
}

// The cast keeps the bit pattern, so -1 is written as 0xFFFF.
void PutI16(TByteWriter& w, int16_t v) {
    w.U16(static_cast<uint16_t>(v));
}

void PutI32(TByteWriter& w, int32_t v) {
    w.U32(static_cast<uint32_t>(v));
}

} // namespace

std::vector<uint8_t> WritePlayState(const tagPLAYSTATE& ps) {
    TByteWriter w;
    for (int32_t v :
         {ps.WindowIndex, ps.SavedState, ps.LayerSwapCount, ps.WindowCount, ps.PartCount,
          ps.AnimationCount, ps.ButtonCount, ps.CallDepth, ps.SystemValue})
        PutI32(w, v);
    for (const tagLAYERREC& l : ps.Layers) {
        PutText(w, l.Name);
        PutI16(w, l.State);
        PutI16(w, l.X);
        PutI16(w, l.Y);
    }
    for (const tagMSGWINDOW& m : ps.Windows) {
        PutI16(w, m.LayoutNumber);
        PutI16(w, m.Index);
        PutText(w, m.FaceName);
        PutI32(w, m.Flags);
        PutI32(w, m.LineCount);
        w.U8(m.NoWait);
        PutText(w, m.SpeakerName);
        w.Bytes(m.LineStore.data(), m.LineStore.size());
        PutI32(w, m.WritePos);
    }
    for (const tagPARTREC& p : ps.Parts) {
        PutText(w, p.BankName);
        PutText(w, p.PartName);
        PutI16(w, p.Reserved1);
        PutI16(w, p.Reserved2);
        PutI16(w, p.Kind);
    }
    w.Bytes(ps.Reserved.data(), ps.Reserved.size());
    for (const tagSBUTTONREC& b : ps.Buttons) {
        PutText(w, b.ImageName);
        PutText(w, b.Name);
        PutText(w, b.Target);
        for (int16_t v : {b.X, b.Y, b.Left, b.Top, b.Right, b.Bottom, b.Kind})
            PutI16(w, v);
    }
    return std::move(w.bytes());
}

bool ReadPlayState(const uint8_t* data, size_t size, tagPLAYSTATE& out) {
    TByteView view(data, size);
    // Data shorter than kSize are refused before anything is read, and out is left untouched.
    if (!view.Fits(0, tagPLAYSTATE::kSize))
        return false;
    tagPLAYSTATE ps;
    TByteCursor r(view, 0);
    for (int32_t* v :
         {&ps.WindowIndex, &ps.SavedState, &ps.LayerSwapCount, &ps.WindowCount, &ps.PartCount,
          &ps.AnimationCount, &ps.ButtonCount, &ps.CallDepth, &ps.SystemValue})
        r.I32(*v);
    for (tagLAYERREC& l : ps.Layers) {
        r.Bytes(l.Name.Bytes);
        r.I16(l.State);
        r.I16(l.X);
        r.I16(l.Y);
    }
    for (tagMSGWINDOW& m : ps.Windows) {
        r.I16(m.LayoutNumber);
        r.I16(m.Index);
        r.Bytes(m.FaceName.Bytes);
        r.I32(m.Flags);
        r.I32(m.LineCount);
        r.U8(m.NoWait);
        r.Bytes(m.SpeakerName.Bytes);
        r.Bytes(m.LineStore);
        r.I32(m.WritePos);
        // A record is at least two bytes, so no more than half the store.
        m.LineCount = std::clamp(m.LineCount, 0, tagMSGWINDOW::kLineStoreSize / 2);
        m.WritePos = std::clamp(m.WritePos, 0, tagMSGWINDOW::kLineStoreSize);
    }
    for (tagPARTREC& p : ps.Parts) {
        r.Bytes(p.BankName.Bytes);
        r.Bytes(p.PartName.Bytes);
        r.I16(p.Reserved1);
        r.I16(p.Reserved2);
        r.I16(p.Kind);
    }
    r.Bytes(ps.Reserved);
    for (tagSBUTTONREC& b : ps.Buttons) {
        r.Bytes(b.ImageName.Bytes);
        r.Bytes(b.Name.Bytes);
        r.Bytes(b.Target.Bytes);
        for (int16_t* v : {&b.X, &b.Y, &b.Left, &b.Top, &b.Right, &b.Bottom, &b.Kind})
            r.I16(*v);
    }
    // Each count is clamped to its array size. A window index outside 0..7 becomes 0, although it
    // may still exceed the window count, which AtCurrentIndex treats as record 0.
    ps.WindowCount = std::clamp(ps.WindowCount, 0, tagPLAYSTATE::kWindowCount);
    ps.PartCount = std::clamp(ps.PartCount, 0, tagPLAYSTATE::kPartCount);
    ps.ButtonCount = std::clamp(ps.ButtonCount, 0, tagPLAYSTATE::kButtonCount);
    if (ps.WindowIndex < 0 || ps.WindowIndex >= tagPLAYSTATE::kWindowCount)
        ps.WindowIndex = 0;
    // The result is assigned only after every field has been read and clamped.
    out = ps;
    return true;
}
