// Pictures compared with the goldens kept beside the tests: exact, pixel for
// pixel. With POMU_WRITE_GOLDEN=1 in the environment the golden is written
// anew instead (after a deliberate change) and the test is skipped.
#pragma once

#include "tools/writers/PngFile.h"

#include <filesystem>

// The golden named `name` in the folder "golden" beside the test source.
std::filesystem::path GoldenBeside(const char* testSource, const char* name);

// Fails the test, writing what it got beside the system's temporary folder,
// when the picture differs from the golden (or the golden cannot be read).
void ExpectGolden(const std::filesystem::path& golden, const TRgbImage& actual);
