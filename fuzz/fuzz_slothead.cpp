// Feeds arbitrary bytes to the save/load screen's reading of a slot file's
// head: nothing may be read outside the bytes given, and what it gives must
// lie in the head's rooms (a chapter of at most 64 bytes, at most three
// summary lines whose records fit in the 254 bytes after the count).
#include "platform/ByteIO.h"
#include "shell/SlotFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of just the input, so that any read past it is seen.
    const std::vector<uint8_t> bytes(data, data + size);
    const TSlotHead head = ParseSlotHead(TByteView(bytes));
    if (head.Chapter.size() > 64 || head.Lines.size() > 3)
        std::abort();
    // Each record holds its length and kind bytes and its text.
    size_t records = 0;
    for (const std::string& line : head.Lines)
        records += 2 + line.size();
    if (records > 254)
        std::abort();
    return 0;
}
