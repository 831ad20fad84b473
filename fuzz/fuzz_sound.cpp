// Feeds arbitrary bytes to the sound library's readers: as a sound stream
// (decoded through to its end, with a seek back as a loop makes) and as the
// table of a music file. Nothing may read outside the block or hang.
#include "sound/Decoder.h"
#include "sound/MzsFile.h"
#include "sound/Stream.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMzsFile::ParseTable(TByteView(data, size), size);

    auto blob = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto decoder = OpenDecoder(blob);
    if (!decoder)
        return 0;
    // Through a stream that plays it twice, resampled to the output rate,
    // for at most a few seconds of output.
    TStream stream(std::move(decoder), 44100, 2, 1000);
    std::vector<float> out(2 * 4096);
    for (int i = 0; i < 64 && !stream.Ended(); ++i)
        stream.Pull(out.data(), 4096);
    return 0;
}
