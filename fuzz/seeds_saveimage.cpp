// Writes the save-image fuzz target's seeds with the save-image writer: a
// bare image at the start, one inside a call with music, a framed window
// and a novel page with their pages, picture layers and overlay parts, and a
// menu record, and a call stack as deep as an image holds.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/SaveImageWriter.h"

#include <filesystem>
#include <string>

namespace {

using TPage = TSaveImageWriter::TPage;

const std::string kA = "\x82\xa0"; // あ
const std::string kI = "\x82\xa2"; // い

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    bool ok = true;
    auto put = [&](const std::string& name, const TSaveImageWriter& w) {
        ok = WriteBytesFile(dir + "/" + name, w.Build()) && ok;
    };
    put("bare", TSaveImageWriter().Position("start", 0));
    put("call", TSaveImageWriter()
                    .Position("sub", 0)
                    .Call("start", 8)
                    .Call("", 0)
                    .Register(1023, 5)
                    .SavedState(12)
                    .Chapter("start"));
    const TPage page{TSaveImageWriter::TextRecord(kA + kI), TSaveImageWriter::TextRecord(kI)};
    put("framed", TSaveImageWriter()
                      .Position("start", 5)
                      .Layer(0, "BG\\a", 1, 10, 20)
                      .Layer(8, "BG\\a", 1, 0, 0)
                      .Window(0, 0, page, kA, "face")
                      .Backlog(300, 256));
    const TPage novel{TSaveImageWriter::TextRecord(kA, '%'), TSaveImageWriter::TextRecord(kI)};
    put("novel", TSaveImageWriter()
                     .Position("start", 0)
                     .Window(0, 0, page)
                     .Window(1, 2, novel)
                     .WindowIndex(1)
                     .Part(0, "bank", "part", 0)
                     .Part(1, "bank", "part", 1)
                     .Part(2, "anim", "seq", 2)
                     .PartCount(3)
                     .Menu("menu.mbf", 1, 40, 50));
    TSaveImageWriter deep;
    deep.Position("sub", 0);
    for (int level = 0; level < 1024; ++level)
        deep.Call("start", 8);
    put("deep", deep);
    return ok ? 0 : 1;
}
