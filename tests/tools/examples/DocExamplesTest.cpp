// The command examples of the repository's Markdown files run as written
// from the repository's root (a stand-in for it) on the tree under test, and
// print what the files show: so they cannot go stale. The reader of the
// examples is tested first, on small texts.
#include "DocExamples.h"
#include "ExampleRoot.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A failing example names its place.
void PrintTo(const TDocExample& e, std::ostream* out) {
    *out << e.File << ":" << e.Line;
}

namespace {

TEST(DocExamplesReader, ReadsTheBlocksAndTheirMarkers) {
    const std::string text = "Intro.\n"
                             "\n"
                             "```sh\n"
                             "scnrun a.scn \\\n"
                             "  --frames 3\n"
                             "scnasm -o build/a.scb a.scn\n"
                             "```\n"
                             "\n"
                             "<!-- not run: it opens a window -->\n"
                             "\n"
                             "```sh\n"
                             "build/normal/shell/Pomu\n"
                             "```\n"
                             "```console\n"
                             "$ scnrun b.scn \\\n"
                             "    --skip\n"
                             "0 state 1\n"
                             "\n"
                             "$ true\n"
                             "```\n"
                             "    [Software\\Brix]\n"
                             "```cpp\n"
                             "TRunOptions o;\n"
                             "```\n";
    const TDocExamples read = ReadDocExamples(text, "R.md");
    EXPECT_EQ(read.Problems, std::vector<std::string>{});
    ASSERT_EQ(read.Examples.size(), 3u);

    const TDocExample& sh = read.Examples[0];
    EXPECT_EQ(sh.Line, 3);
    EXPECT_FALSE(sh.Console);
    EXPECT_EQ(sh.NotRun, "");
    ASSERT_EQ(sh.Commands.size(), 1u);
    EXPECT_EQ(sh.Commands[0].Script,
              "scnrun a.scn \\\n  --frames 3\nscnasm -o build/a.scb a.scn\n");

    EXPECT_EQ(read.Examples[1].NotRun, "it opens a window");

    const TDocExample& console = read.Examples[2];
    EXPECT_EQ(console.Line, 14);
    EXPECT_TRUE(console.Console);
    ASSERT_EQ(console.Commands.size(), 2u);
    EXPECT_EQ(console.Commands[0].Script, "scnrun b.scn \\\n    --skip");
    // The blank line inside the console block is kept as output here; the example test drops such
    // trailing lines.
    EXPECT_EQ(console.Commands[0].Output, (std::vector<std::string>{"0 state 1", ""}));
    EXPECT_EQ(console.Commands[1].Script, "true");
    EXPECT_EQ(console.Commands[1].Output, std::vector<std::string>{});
}

TEST(DocExamplesReader, NamesWhatWouldLeaveAnExampleUnrun) {
    // Each text yields exactly one problem, matched at its start: an indented command after a
    // blank line, a command behind a setting, a fence with no info or a text fence whose `$ `
    // prompt is stripped, a marker without a reason or with text before its block, output before
    // the first `$ `, an all-blank sh block and a fence never closed.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"Run:\n\n    scnrun a.scn --skip\n", "R.md:3: a command outside an sh or console block"},
        {"    POMU_LOG=all bash tools/setup/run.sh\n", "R.md:1: a command outside"},
        {"```\nbuild/normal/tests/tools/test_tools\n```\n", "R.md:2: a command outside"},
        {"```text\n$ scnasm -o a.scb a.scn\n```\n", "R.md:2: a command outside"},
        {"<!-- not run -->\n```sh\nscnrun a.scn\n```\n", "R.md:1: a marker is written"},
        {"<!-- not run: slow -->\nText.\n```sh\nscnrun a.scn\n```\n",
         "R.md:1: the marker stands before no sh or console block"},
        {"<!-- not run: slow -->\n", "R.md:1: the marker stands before no"},
        {"```console\n0 state 1\n$ scnrun a.scn\n```\n", "R.md:2: output before the console"},
        {"```sh\n\n```\n", "R.md:1: the block holds no command"},
        {"```sh\nscnrun a.scn\n", "R.md:1: the code block is never closed"},
    };
    for (const auto& c : cases) {
        const TDocExamples read = ReadDocExamples(c.text, "R.md");
        ASSERT_EQ(read.Problems.size(), 1u) << c.text;
        EXPECT_EQ(read.Problems[0].rfind(c.problem, 0), 0u) << read.Problems[0];
    }
}

TEST(ExampleRoot, WhatAnExampleWritesStaysInTheStandIn) {
    TTempDir source, build;
    WriteFile(source.file("README.md"), "# R\n");
    fs::create_directories(build.file("demo"));
    fs::create_directories(build.file("tools"));
    WriteFile(build.file("demo/Pomu.SCB"), "scb");
    TExampleRoot root(source.path(), build.path());

    const TExampleRoot::TRun run = root.Run("cat README.md build/normal/demo/Pomu.SCB\n"
                                            "mkdir build/normal/demo/Saves out\n"
                                            "echo x > build/normal/demo/Saves/POMUX.SAV\n"
                                            "echo y > build/title.png\n"
                                            "echo gone >&2; false; echo never\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "# R\nscb");
    EXPECT_EQ(run.Err, "gone\n");
    EXPECT_TRUE(fs::exists(root.path() + "/build/normal/demo/Saves/POMUX.SAV"));
    EXPECT_FALSE(fs::exists(build.file("demo/Saves")));
    EXPECT_EQ(std::distance(fs::directory_iterator(source.path()), fs::directory_iterator()), 1);
}

// Every Markdown file of the repository but the build trees and hidden folders.
TDocExamples RepositoryExamples() {
    // Folders whose names start with '.' or "build" are not entered; the sorted paths give a fixed
    // order, and each file is named relative to the source folder.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(POMU_SOURCE_DIR);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name[0] == '.' || name.starts_with("build")))
            it.disable_recursion_pending();
        else if (it->is_regular_file() && it->path().extension() == ".md")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    TDocExamples all;
    for (const fs::path& f : files) {
        const std::vector<uint8_t> bytes = ReadWholeFile(f.string());
        TDocExamples one = ReadDocExamples({bytes.begin(), bytes.end()},
                                           fs::relative(f, POMU_SOURCE_DIR).string());
        all.Examples.insert(all.Examples.end(), one.Examples.begin(), one.Examples.end());
        all.Problems.insert(all.Problems.end(), one.Problems.begin(), one.Problems.end());
    }
    return all;
}

// Any problem in any Markdown file fails here, and the repository must hold at least one example.
TEST(DocExamples, EveryCommandOfTheMarkdownFilesIsAnExampleThatRunsOrSaysWhyNot) {
    const TDocExamples all = RepositoryExamples();
    EXPECT_EQ(all.Problems, std::vector<std::string>{});
    EXPECT_FALSE(all.Examples.empty());
}

// The one thing a sample may show that varies from run to run: the
// milliseconds a test program reports ("(283 ms total)"), compared as "(N ms".
std::string MaskTimings(const std::string& line) {
    // "(283 ms total)" becomes "(N ms total)"; both the real and the shown lines are masked, so a
    // sample may hold any number there.
    static const std::regex milliseconds(R"(\(\d+ ms)");
    return std::regex_replace(line, milliseconds, "(N ms");
}

std::vector<std::string> TimingsMasked(const std::vector<std::string>& lines) {
    std::vector<std::string> masked;
    for (const std::string& l : lines)
        masked.push_back(MaskTimings(l));
    return masked;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DocExample : public testing::TestWithParam<TDocExample> {};

TEST_P(DocExample, RunsAsWrittenAndPrintsWhatItShows) {
    const TDocExample& e = GetParam();
    if (!e.NotRun.empty())
        GTEST_SKIP() << e.File << ":" << e.Line << " not run: " << e.NotRun;
    const TExampleRoot root(POMU_SOURCE_DIR, POMU_BUILD_DIR);
    for (const TDocCommand& c : e.Commands) {
        const TExampleRoot::TRun run = root.Run(c.Script);
        EXPECT_EQ(run.Status, 0) << e.File << ":" << e.Line << ":\n"
                                 << c.Script << "\nwrote on standard error:\n"
                                 << run.Err;
        if (e.Console) {
            // Blank lines between a sample and the next command space the
            // block out; they are not output.
            std::vector<std::string> shown = c.Output;
            // {"0 state 1", ""} is compared as {"0 state 1"}.
            while (!shown.empty() && shown.back().empty())
                shown.pop_back();
            // Out is split into lines without its final newline, so it compares line by line with
            // the sample.
            EXPECT_EQ(TimingsMasked(LinesOf(run.Out)), TimingsMasked(shown))
                << e.File << ":" << e.Line << ":\n"
                << c.Script;
        }
    }
}

std::string ExampleName(const testing::TestParamInfo<TDocExample>& info) {
    std::string name = info.param.File + "_" + std::to_string(info.param.Line);
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

// The examples are read when the suite is set up, before any test runs; their problems are left to
// the repository test above.
INSTANTIATE_TEST_SUITE_P(Repository, DocExample, testing::ValuesIn(RepositoryExamples().Examples),
                         ExampleName);

} // namespace
