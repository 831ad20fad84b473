// Writes the image fuzz target's seeds: one record of each kind and depth,
// and a bare TX04 stream, made with the image writers.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/Tx04Packer.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    bool ok = true;
    // put runs each write before folding its result into ok, so one failure neither skips later
    // seeds nor is lost.
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        ok = WriteBytesFile(dir + "/" + name, bytes) && ok;
    };
    // Each depth yields two seeds, bmN and bcN, from the same 9x5 pattern with a negative X
    // origin.
    for (int bits : {8, 16, 24, 32}) {
        TPicture p = PatternPicture(9, 5, bits);
        p.X = -3;
        p.Y = 12;
        put("bm" + std::to_string(bits), WriteBmp(p, {bits == 8 ? 20u : 0u, 0}));
        put("bc" + std::to_string(bits), WriteBc(p));
    }
    put("jpeg", WriteJpeg(GradientPicture(12, 9)));
    TJpegOptions progressive;
    progressive.Progressive = true;
    // A second JPEG in progressive mode, so both JPEG codings appear among the seeds.
    put("jpeg-progressive", WriteJpeg(GradientPicture(10, 10), progressive));
    // A bare TX04 stream chaining a literal run with each of the builder's copy steps.
    put("tx04", TTx04Stream(8, 4, 1, 2)
                    .Literal({3, 4, 5, 6, 7, 8})
                    .Near(2, 5)
                    .Far(9, 3, 0x55)
                    .RowBack(-2, 6, true)
                    .TwoRowsBack(1, 3)
                    .Near(1, 20)
                    .Bytes());
    return ok ? 0 : 1;
}
