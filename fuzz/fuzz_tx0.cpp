// Feeds arbitrary bytes to the TX0 frame animation reader as a system
// archive entry, whole and cut as an entry's bound cuts it: the head is read,
// every frame is decoded in the order the player shows them and drawn over a
// screen-sized scene and over a unit smaller than most frames. Nothing may
// read or write outside the entry, the frame buffers or the units, nor
// allocate more than the frame size limit allows, whatever the head claims.
#include "platform/ReadStream.h"
#include "resource/Dibunit.h"
#include "scenario/PlayTx0.h"

#include <algorithm>
#include <cstdint>

namespace {

TDIBUnit& Scene() {
    // One scene for every input: making 800x600 pixels each time would
    // dominate the run.
    static TDIBUnit* scene = [] {
        auto* u = new TDIBUnit;
        u->CreateBlank(800, 600, 24);
        return u;
    }();
    return *scene;
}

void Play(TReadStream& entry) {
    TPlayTx0 tx0;
    if (!tx0.Open(entry))
        return;
    TDIBUnit small;
    small.CreateBlank(13, 7, 32);
    // Frames 0 to N - 1 and, looping, 1 again: some of them twice, as a
    // frame the player cannot open again is shown twice.
    const int32_t last = std::min(tx0.FrameCount(), TPlayTx0::kMaxFrames);
    for (int32_t k = 0; k <= last; ++k) {
        tx0.DecodeFrame(entry, k == last ? 1 : k);
        (void)tx0.Wait(k);
        if (k < 4 || k == last) {
            tx0.Draw(Scene());
            tx0.Draw(small);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input's last byte chooses where the entry ends.
    const size_t cut = size > 0 ? size - data[size - 1] % (size + 1) / 2 : 0;
    for (size_t bound : {size, cut}) {
        TReadStream entry = TReadStream::OverView(data, bound);
        Play(entry);
    }
    return 0;
}
