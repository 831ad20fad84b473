// Writes the archive fuzz target's seeds with the archive writer.
#include "tools/writers/ArcWriter.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    std::string dir = argv[1];

    TArcWriter simple;
    simple.Add("DATA\\cursor.bal", "bundle");
    simple.Add("scn\\start", "script");
    simple.Add("root", "");
    bool ok = simple.Write(dir + "/simple.arc");

    TArcWriter odd;
    int a = odd.AddFolder("a\\b", 7);
    odd.AddFile(a, "c.bmp", {1, 2, 3}, 4);
    // This folder's path differs from the first folder's only in letter case.
    int dup = odd.AddFolder("A\\B");
    odd.AddFile(dup, "x", {9});
    // Write runs before the && so that a failed earlier seed does not stop this one from being
    // written; the result still fails if any write failed.
    ok = odd.Write(dir + "/odd.arc") && ok;
    return ok ? 0 : 1;
}
