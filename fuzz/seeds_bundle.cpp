// Writes the bundle fuzz target's seeds with the bundle writers.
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
    std::string dir = argv[1];
    bool ok = true;
    // One seed per animation layout, written to v1.bal, v3.bal and v4.bal; layout 1 pairs with the
    // '0' picture library writer and the others with '1'.
    for (int version : {1, 3, 4}) {
        TAnmWriter anm(version);
        anm.AddPattern({"p", {{0, 0, 1, 2}, {1, 0, -3, 4}}});
        anm.AddSequence({"s", {{1, 0, 3, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0}}});
        TDb0Writer db(version == 1 ? '0' : '1');
        // The library holds an 8-bit cel and a 32-bit cel, so both depths reach the reader.
        db.Add({0, 0, 1, 0x30, Cel(3, 2, 8)});
        db.Add({2, 2, 1, 0, Cel(2, 2, 32)});
        ok = WriteBytesFile(dir + "/v" + std::to_string(version) + ".bal",
                            BuildBal(anm.Build(), db.Build())) &&
             ok;
    }
    return ok ? 0 : 1;
}
