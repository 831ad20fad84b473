// What is on the screen, as the save image keeps it: the current message
// window, the state to resume in, the counts and the records of the layers,
// message windows, overlay parts and select buttons. In memory it is a plain
// structure; the save image gets it through WritePlayState and
// ReadPlayState, field by field at fixed offsets (the layout is a file
// format).
#pragma once

#include "platform/ShiftJis.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A text in a fixed room of the record: NUL-terminated inside the room, the
// rest of the room kept as it came so that a record reads back byte for byte.
template <size_t N> struct TFixedText {
    std::array<uint8_t, N> Bytes{};

    static constexpr size_t Room = N;
    // The text up to its terminator; a room without one gives all N bytes.
    std::string Get() const;
    // Stores s cut to at most N - 1 bytes, never between the two bytes of a
    // Shift-JIS character, terminated, the rest of the room zeroed.
    void Set(const std::string& s);
    bool Empty() const { return Bytes[0] == 0; }
};

template <size_t N> std::string TFixedText<N>::Get() const {
    size_t n = 0;
    while (n < N && Bytes[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(Bytes.data()), n);
}

template <size_t N> void TFixedText<N>::Set(const std::string& s) {
    Bytes.fill(0);
    size_t n = 0;
    while (n < s.size()) {
        // A lead byte that ends the text stands alone.
        const bool pair = IsSjisLeadByte(static_cast<uint8_t>(s[n])) && n + 1 < s.size();
        const size_t width = pair ? 2 : 1;
        if (n + width > N - 1)
            break;
        n += width;
    }
    for (size_t i = 0; i < n; ++i)
        Bytes[i] = static_cast<uint8_t>(s[i]);
}

struct tagLAYERREC {
    static constexpr size_t kSize = 36;
    TFixedText<30> Name;
    int16_t State = 0; // 0 empty, 1 shown, 4 waiting for the layer swap
    int16_t X = 0;
    int16_t Y = 0;
};

struct tagMSGWINDOW {
    static constexpr size_t kSize = 2160;
    static constexpr int32_t kLineStoreSize = 2051;
    static constexpr int32_t kFlagShown = 1;
    static constexpr int32_t kFlagPageEnded = 2;

    int16_t LayoutNumber = 0; // -1 when created without a layout
    int16_t Index = 0;
    TFixedText<28> FaceName;
    int32_t Flags = 0;
    int32_t LineCount = 0;
    uint8_t NoWait = 0;
    TFixedText<64> SpeakerName;
    std::array<uint8_t, kLineStoreSize> LineStore{};
    int32_t WritePos = 0;
};

struct tagPARTREC {
    static constexpr size_t kSize = 70;
    TFixedText<32> BankName;
    TFixedText<32> PartName;
    int16_t Reserved1 = 0;
    int16_t Reserved2 = 0;
    int16_t Kind = 0; // 0 bundle part "O", 1 image-bank picture "M", 2 stand animation
};

struct tagSBUTTONREC {
    static constexpr size_t kSize = 254;
    TFixedText<48> ImageName;
    TFixedText<64> Name;
    TFixedText<128> Target;
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Right = 0;
    int16_t Bottom = 0;
    int16_t Kind = 0;
};

struct tagPLAYSTATE {
    static constexpr size_t kSize = 35688;
    static constexpr int kLayerRecordCount = 9; // layers 0-7 and the effect layer
    static constexpr int kEffectLayerRecord = 8;
    static constexpr int kWindowCount = 8;
    static constexpr int kPartCount = 25;
    static constexpr int kButtonCount = 64;
    static constexpr size_t kReservedSize = 42;

    // Offsets of the file layout.
    static constexpr size_t kLayersOffset = 36;
    static constexpr size_t kWindowsOffset = 360;
    static constexpr size_t kPartsOffset = 17640;
    static constexpr size_t kReservedOffset = 19390;
    static constexpr size_t kButtonsOffset = 19432;

    int32_t WindowIndex = 0;
    int32_t SavedState = 0;
    int32_t LayerSwapCount = 0;
    int32_t WindowCount = 0;
    int32_t PartCount = 0;
    int32_t AnimationCount = 0;
    int32_t ButtonCount = 0;
    int32_t CallDepth = 0; // call depth plus 1
    int32_t SystemValue = 0;
    std::array<tagLAYERREC, kLayerRecordCount> Layers{};
    std::array<tagMSGWINDOW, kWindowCount> Windows{};
    std::array<tagPARTREC, kPartCount> Parts{};
    std::array<uint8_t, kReservedSize> Reserved{};
    std::array<tagSBUTTONREC, kButtonCount> Buttons{};

    void Clear() { *this = tagPLAYSTATE{}; }
};

// The record as it stands in a save image: kSize bytes, little-endian.
std::vector<uint8_t> WritePlayState(const tagPLAYSTATE& ps);
// Reads a record back; false (the record untouched) when fewer than kSize
// bytes are there. The counts and positions are brought into their ranges,
// so that no later walk leaves the arrays.
bool ReadPlayState(const uint8_t* data, size_t size, tagPLAYSTATE& ps);

static_assert(tagPLAYSTATE::kLayersOffset + tagPLAYSTATE::kLayerRecordCount * tagLAYERREC::kSize ==
              tagPLAYSTATE::kWindowsOffset);
static_assert(tagPLAYSTATE::kWindowsOffset + tagPLAYSTATE::kWindowCount * tagMSGWINDOW::kSize ==
              tagPLAYSTATE::kPartsOffset);
static_assert(tagPLAYSTATE::kPartsOffset + tagPLAYSTATE::kPartCount * tagPARTREC::kSize ==
              tagPLAYSTATE::kReservedOffset);
static_assert(tagPLAYSTATE::kReservedOffset + tagPLAYSTATE::kReservedSize ==
              tagPLAYSTATE::kButtonsOffset);
static_assert(tagPLAYSTATE::kButtonsOffset + tagPLAYSTATE::kButtonCount * tagSBUTTONREC::kSize ==
              tagPLAYSTATE::kSize);
static_assert(105 + tagMSGWINDOW::kLineStoreSize + 4 == tagMSGWINDOW::kSize);
