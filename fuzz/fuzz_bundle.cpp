// Feeds arbitrary bytes to the sprite bundle reader and walks what it read:
// nothing may read outside the picture library's data.
#include "platform/ReadStream.h"
#include "platform/RowStride.h"
#include "resource/Bal.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TReadStream in = TReadStream::OverView(data, size);
    auto bal = std::make_unique<TBal>();
    bal->LoadFromStream(in);
    unsigned sum = 0;
    for (int i = 0; i < bal->Pictures.Count; ++i) {
        const TBitmapInfoHeader* info = bal->Pictures.GetBitmapInfo(i);
        const uint8_t* bits = bal->Pictures.GetBits(i);
        const uint8_t* pal = bal->Pictures.GetPalette(i);
        if (info && bits && pal) {
            const auto stride = static_cast<size_t>(RowStride(info->biWidth, info->biBitCount));
            sum += bits[stride * info->biHeight - 1] + pal[1023];
        }
    }
    for (int s = 0; s < bal->Animation.GetSequenceCount(); ++s)
        for (int k = 0; k < bal->Animation.GetSequenceStepCount(s); ++k)
            sum += static_cast<unsigned>((*bal->Animation.GetSequenceStep(s, k))[0]);
    return static_cast<int>(sum & 0);
}
