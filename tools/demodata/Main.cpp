// demodata: builds the demo game's data files.
//   demodata SOURCE_FOLDER OUTPUT_FOLDER
#include "tools/demodata/DemoData.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demodata SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    std::string error;
    if (!BuildDemoData(argv[1], argv[2], error)) {
        std::fprintf(stderr, "demodata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
