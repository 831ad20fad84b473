// Writes the image bank fuzz target's seeds with the bank and picture
// writers: small banks with and without a base image, every record kind,
// and banks whose total-size field makes them lazy.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Picture.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    bool ok = true;
    for (bool lazy : {false, true}) {
        const std::string tag = lazy ? "lazy" : "eager";
        TMbfWriter plain;
        plain.Add("N_OK", WriteBmp(PatternPicture(3, 2, 24)));
        plain.Add("F_OK", WriteBc(PatternPicture(2, 3, 8)));
        plain.Add("N_NO", WriteBmp(PatternPicture(4, 1, 8), {16, 0}));
        if (lazy)
            plain.SetTotalSize(0x480000);
        ok = WriteBytesFile(dir + "/plain_" + tag + ".mbf", plain.Build()) && ok;

        TMbfWriter based;
        based.SetBase(WriteBmp(PatternPicture(5, 3, 24)));
        for (int i = 0; i < 6; ++i)
            based.Add("E" + std::to_string(i),
                      i % 2 ? WriteBc(PatternPicture(i + 1, 2, 24))
                            : WriteBmp(PatternPicture(i + 1, 2, i % 3 ? 32 : 24)));
        if (lazy)
            based.SetTotalSize(0xFFFFFFFF);
        ok = WriteBytesFile(dir + "/based_" + tag + ".mbf", based.Build()) && ok;
    }
    return ok ? 0 : 1;
}
