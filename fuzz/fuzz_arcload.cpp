// Feeds arbitrary bytes to the archive reader as an archive file and looks
// names up in it, through the handle and as streams: nothing may read outside
// the directory, nor an entry's stream outside the entry.
#include "FuzzMemory.h"
#include "platform/Messages.h"
#include "resource/Arcload.h"

#include <string>

namespace {

class TSilent : public TMessages {
public:
    TMsgResult Box(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override {
        return TMsgResult::Ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryFile file(data, size);
    if (!file.valid())
        return 0;

    TSilent messages;
    TArcLoad arc(messages);
    arc.OpenArchive(file.path());
    for (const char* name : {"DATA\\cursor.bal", "scn\\start", "root", "a\\b\\c.bmp", "x"}) {
        char buf[64];
        if (arc.Open(name))
            arc.Read(buf, sizeof buf);
        arc.Close();
        if (auto entry = arc.OpenStream(name)) {
            entry->Seek(entry->Size() / 2);
            while (entry->Read(buf, sizeof buf) > 0) {
            }
        }
    }
    return 0;
}
