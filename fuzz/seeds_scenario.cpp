// Writes the scenario fuzz target's seeds with the script assembler.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/ScnAssembler.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    std::string dir = argv[1];
    // Each row is a seed's file name and its assembler source; the target runs the assembled bytes
    // as both "start" and "sub", so the "!@sub" references in flow and return name the other copy.
    const char* seeds[][2] = {
        {"flow", ": \"top\"\n> \"ab\"\n! \"!@sub:x\"\n! \"top\"\n: \"x\"\n> \"a\"\n@\n"},
        {"text", "msgid d:1\ntext \"abc\"\npage\nmsgid d:70000\ntext \"d\"\n% \"n\" \"f\"\n"},
        {"records", "L \"w\"\n. b:1\n. b:3\n. b:4\nG 0 0 0 \"x\"\n~ 1\n* 2\n& \"c\"\nP 'O' \"a\"\n"
                    "F '+' 1\nR '+' 1 2\nB 1 \"a.b\" \"t\" \"c\"\nC 2\nW 100 b:1 b:0 \"s\"\n"
                    "M '<' 2\n$\n? \"a\" \"b\"\n# z:20\nvalue 5\n@\n"},
        {"sound", "M '>' 3\nM 'x' 0\nW -30 b:0 b:0 \"s\"\nW 0 b:0\nW 250 b:-1 b:0 \"s\"\n"
                  "# z:8 b:9 b:0 b:0xFF b:0 d:0 \"v.wav\" noterm\n# z:8 b:1 b:0 b:0 b:0 d:10 d:64\n"
                  "# z:126\n"},
        {"damaged", "> \"ab\" len=200\n> \"x\" noterm\nnoend\n"},
        {"return", "! \"!@sub\"\n@\n"},
    };
    bool ok = true;
    // Each row's assembler output is written as it stands to its own file, and a failed write
    // still lets the remaining seeds be written.
    for (auto& s : seeds)
        ok = WriteBytesFile(dir + "/" + s[0], AssembleScenario(s[1])) && ok;
    return ok ? 0 : 1;
}
