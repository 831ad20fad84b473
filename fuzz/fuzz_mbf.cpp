// Feeds arbitrary bytes to the image bank reader, once as the file says and
// once with its total-size field raised so that the bank is only indexed and
// every image is read on demand: every entry is fetched by index and by
// name, then the whole bank is decoded. Nothing may read outside the file's
// records or the images' blocks.
#include "platform/ByteIO.h"
#include "platform/ReadStream.h"
#include "resource/Mbf.h"

#include <string>
#include <vector>

namespace {

// Everything a drawing routine may look at in an image that claims pixels.
void Touch(const TDIBUnit* u) {
    if (!u || u->Width == 0 || !u->Bits)
        return;
    volatile uint8_t sum = 0;
    for (int32_t y = 0; y < u->Height; ++y) {
        const uint8_t* row = u->GetScanLine(y);
        sum = sum + row[0] + row[u->Stride > 0 ? u->Stride - 1 : 0];
    }
}

void Walk(const uint8_t* data, size_t size) {
    TMBF bank;
    TReadStream in = TReadStream::OverView(data, size);
    bank.LoadFromStream(in);
    Touch(bank.BaseImage.get());
    for (int i = 0; i < bank.GetCount(); ++i)
        Touch(bank.GetUnitByIndex(i));
    // By name, backwards, so that a lazy bank's slots are reused.
    for (int i = bank.GetCount() - 1; i >= 0; --i) {
        const std::string name = bank.Entries[i].Name;
        Touch(bank.GetUnitByName(name));
    }
    Touch(bank.GetUnitByIndex(0));
    bank.DecodeAll();
    for (int i = 0; i < bank.GetCount(); ++i)
        Touch(bank.GetUnitByIndex(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Walk(data, size);
    if (size >= 20) {
        std::vector<uint8_t> lazy(data, data + size);
        StoreLE32(lazy.data() + 16, TMBF::kLazyThreshold);
        Walk(lazy.data(), lazy.size());
    }
    return 0;
}
