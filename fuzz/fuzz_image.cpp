// Feeds arbitrary bytes to the picture reader as an image record, whole and
// cut to a part of itself as an entry's bound cuts a record, followed by a
// second record from where the first left the stream, and to the TX04
// unpacker on its own: nothing may read or write outside its blocks, nor
// read past the stream's end, whatever the headers claim.
#include "platform/ReadStream.h"
#include "resource/Dibunit.h"

#include <vector>

namespace {

// Everything a drawing routine may look at in a unit that claims pixels.
void Touch(const TDIBUnit& u) {
    if (u.Width == 0 || !u.Bits)
        return;
    volatile uint8_t sum = 0;
    for (int32_t y = 0; y < u.Height; ++y) {
        const uint8_t* row = u.GetScanLine(y);
        sum = sum + row[0] + row[u.Stride - 1 >= 0 ? u.Stride - 1 : 0];
    }
    auto small = u.CreateScaled(3, 2);
    (void)small;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input's last byte chooses where the entry ends.
    const size_t cut = size > 0 ? size - data[size - 1] % (size + 1) / 2 : 0;
    for (size_t bound : {size, cut}) {
        TReadStream in = TReadStream::OverView(data, bound);
        TDIBUnit first;
        first.LoadFromStream(in);
        Touch(first);
        TDIBUnit next;
        next.LoadFromStream(in, false);
        Touch(next);
    }

    std::vector<uint8_t> out(4096 + TDIBUnit::kFileSlack);
    TDIBUnit::UnpackTX04(data, size, out.data(), out.size());
    return 0;
}
