// scnasm: assembles scenario sources (tools/scnasm/README.md) into one
// scenario archive.
//   scnasm -o Pomu.scb source.scn...
#include "tools/writers/ScnAssembler.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    std::string output;
    TScnAssembler assembler;
    int sources = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "-o" takes the next argument as the output, and a later one replaces an earlier; a "-o"
        // with nothing after it is read as a source file name.
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        // Each source is read whole and assembled into the same assembler, so all of them go into
        // one archive in command-line order.
        std::ifstream in(arg, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "scnasm: cannot read %s\n", arg.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        // The first source that fails stops everything with its name and error, and exit code 1.
        if (!assembler.Assemble(text.str(), &error)) {
            std::fprintf(stderr, "%s: %s\n", arg.c_str(), error.c_str());
            return 1;
        }
        ++sources;
    }
    // Exit code 2 with the usage when no output or no source was given.
    if (output.empty() || sources == 0) {
        std::fprintf(stderr, "usage: scnasm -o ARCHIVE SOURCE...\n");
        return 2;
    }
    std::string error;
    if (!assembler.WriteArchive(output, &error)) {
        std::fprintf(stderr, "scnasm: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
