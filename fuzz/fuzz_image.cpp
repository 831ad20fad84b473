// Feeds arbitrary bytes to the picture reader as an image record, through
// each form of the reader, and to the TX04 unpacker on its own: nothing may
// read or write outside its blocks, whatever the headers claim.
#include "FuzzScratch.h"
#include "platform/Files.h"
#include "resource/Dibunit.h"

#include <cstdio>
#include <string>
#include <unistd.h>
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
    static const std::string path = FuzzScratchPath("image", ".bin");
    if (!WriteScratch(path, data, size))
        return 0;

    {
        TFileHandle h(FileOpen(path, fmOpenRead));
        TDIBUnit sized;
        sized.LoadFromHandleSized(h.get(), static_cast<uint32_t>(size));
        Touch(sized);
        // A second record from wherever the first one left the handle.
        TDIBUnit next;
        next.LoadFromHandle(h.get());
        Touch(next);
    }
    {
        TDIBUnit closing;
        closing.LoadFromHandleAndClose(FileOpen(path, fmOpenRead));
        Touch(closing);
    }

    std::vector<uint8_t> out(4096 + TDIBUnit::kFileSlack);
    TDIBUnit::UnpackTX04(data, size, out.data(), out.size());
    return 0;
}
