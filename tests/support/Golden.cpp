/*
 * Finds the golden PNG in a "golden" folder beside a test source and compares a picture with it
 * pixel for pixel. A golden that cannot be read, or a size mismatch, stops the test. Differing
 * pixels fail it after the actual picture is saved to the temporary folder as <stem>.actual.png.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::filesystem::path GoldenBeside(const char* testSource, const char* name) {
    return std::filesystem::path(testSource).parent_path() / "golden" / name;
}

void ExpectGolden(const std::filesystem::path& golden, const TRgbImage& actual) {
    if (std::getenv("POMU_WRITE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(WritePng(golden.string(), actual));
        GTEST_SKIP() << "wrote " << golden;
    }
    TRgbImage expected;
    ASSERT_TRUE(ReadPng(golden.string(), expected)) << golden;
    ASSERT_EQ(expected.Width, actual.Width) << golden;
    ASSERT_EQ(expected.Height, actual.Height) << golden;
    if (actual.Pixels == expected.Pixels)
        return;
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / (golden.stem().string() + ".actual.png");
    WritePng(out.string(), actual);
    ADD_FAILURE() << "the picture differs from " << golden << "; this run drew " << out;
}
