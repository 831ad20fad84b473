// Feeds arbitrary bytes to the archive reader as an archive file and looks
// names up in it: nothing may read outside the directory.
#include "FuzzScratch.h"
#include "platform/Messages.h"
#include "resource/Arcload.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class TSilent : public TMessages {
public:
    TMsgResult Box(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override {
        return TMsgResult::Ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzScratchPath("arcload", ".arc");
    if (!WriteScratch(path, data, size))
        return 0;

    TSilent messages;
    TArcLoad arc(messages);
    arc.OpenArchive(path);
    for (const char* name : {"DATA\\cursor.bal", "scn\\start", "root", "a\\b\\c.bmp", "x"}) {
        if (arc.Open(name)) {
            char buf[64];
            arc.Read(buf, sizeof buf);
        }
        arc.Close();
    }
    return 0;
}
