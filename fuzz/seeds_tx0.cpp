// Writes the TX0 fuzz target's seeds with the TX0 writer: animations of
// patterned and transparent frames, one with an odd width whose rows have
// fill bytes, one frame only, and a frame table with an entry outside the
// file.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Tx04Packer.h"
#include "tools/writers/Tx0Writer.h"

#include <filesystem>
#include <string>

namespace {

// A frame of an animation's size with the pattern of a picture of it.
TPicture PatternFrame(const TTx0Writer& w, int32_t width, int32_t height, uint8_t seed) {
    TPicture f = w.Frame(0);
    const TPicture p = PatternPicture(width, height, 8, seed);
    f.Pixels = p.Pixels;
    return f;
}

std::vector<uint8_t> Patterned(int32_t width, int32_t height, int frames) {
    TTx0Writer w(width, height);
    for (int i = 0; i < 256; ++i)
        w.Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(3 * i),
                 static_cast<uint8_t>(255 - i));
    for (int k = 0; k < frames; ++k)
        w.AddFrame(k % 3 == 2 ? w.Frame(255)
                              : PatternFrame(w, width, height, static_cast<uint8_t>(k)),
                   static_cast<uint32_t>(k));
    return w.Build();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    bool ok = true;
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        ok = WriteBytesFile(dir + "/" + name, bytes) && ok;
    };
    put("four", Patterned(16, 12, 4));
    put("odd-width", Patterned(9, 5, 6));
    put("one", Patterned(4, 4, 1));
    TTx0Writer damaged(8, 4);
    damaged.AddFrame(damaged.Frame(1), 1)
        .AddStream(TTx04Stream(8, 4, 1, 2).Near(1, 20).TwoRowsBack(-3, 6).Bytes(), 2)
        .SetFrameData(1, 6000, 64);
    put("damaged", damaged.Build());
    return ok ? 0 : 1;
}
