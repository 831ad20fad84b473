// Writes the animation fuzz target's seeds with the bundle writers: every
// step command, patterns of several parts with offsets, 8-bit, opaque and
// 32-bit cels, in each layout of the animation data.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BundleWriters.h"

#include <filesystem>
#include <string>

namespace {

std::vector<uint8_t> Cel(int w, int h, int bits) {
    return TDb0Writer::CelBitmap(PatternPicture(w, h, bits));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    bool ok = true;
    for (int version : {1, 3, 4}) {
        TAnmWriter anm(version);
        anm.AddPattern({"p", {{0, 0, 1, 2}, {1, 0, -3, 4}, {2, 0, 5, -6}}});
        anm.AddPattern({"q", {{2, 0, 0, 0}}});
        // show cel, show pattern, random wait, erase, hold, jump back
        anm.AddSequence({"walk",
                         {{1, 0, 3, 0, 0, 0, 0, 0},
                          {2, 0, 2, 0, 0, 0, 0, 0},
                          {6, 4, 0, 0, 0, 0, 0, 0},
                          {5, 0, 1, 0, 0, 0, 0, 0},
                          {2, 1, 1, 0, 0, 0, 0, 0},
                          {4, 0, 0, 0, 0, 0, 0, 0},
                          {7, 0, 1, 0, 0, 0, 0, 0},
                          {3, 0, 0, 0, 0, 0, 0, 0}}});
        anm.AddSequence({"once", {{1, 2, 5, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}});
        anm.AddSequence({"spin", {{1, 1, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0}}});
        TDb0Writer db(version == 1 ? '0' : '1');
        db.Add({0, 0, 1, 0, Cel(6, 5, 8)});
        db.Add({-2, 3, 1, 0x30, Cel(3, 7, 8)});
        db.Add({4, -1, 1, 0, Cel(5, 4, 32)});
        ok = WriteBytesFile(dir + "/v" + std::to_string(version) + ".bal",
                            BuildBal(anm.Build(), db.Build())) &&
             ok;
    }
    return ok ? 0 : 1;
}
