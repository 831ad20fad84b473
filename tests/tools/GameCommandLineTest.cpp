// scnrun's command line for the whole program: what --game and its options
// become, and what it refuses.
#include "tools/runner/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Every whole-program option is given once in a single call, and each one is checked against its
// own field below.
TEST(GameCommandLine, TheOptionsBecomeTheRunsSettings) {
    TCommandLine line;
    std::string error;
    // The "--input" value is read with the input list syntax, so "3:close" becomes one Close event
    // at frame 3, and "--png" takes the FRAME:PATH form.
    ASSERT_TRUE(ParseCommandLine({"--game",
                                  "data",
                                  "--frames",
                                  "40",
                                  "--input",
                                  "3:close",
                                  "--desktop",
                                  "800x600",
                                  "--refuse-full-screen",
                                  "--disc",
                                  "d1",
                                  "--disc",
                                  "d2",
                                  "--answers",
                                  "ok,cancel,yes,no",
                                  "--settings",
                                  "r.ini",
                                  "--lock",
                                  "l",
                                  "--program-folder",
                                  "p",
                                  "--no-argument",
                                  "--sound-log",
                                  "--png",
                                  "5:x.png"},
                                 line, &error))
        << error;
    // "--game" sets WholeGame, and the options that follow are read into line.Game.
    ASSERT_TRUE(line.WholeGame);
    const TGameOptions& g = line.Game;
    EXPECT_EQ(g.DataFolder, "data");
    EXPECT_EQ(g.Frames, 40);
    ASSERT_EQ(g.Inputs.size(), 1u);
    EXPECT_EQ(g.Inputs[0].Event.Type, TEventType::Close);
    EXPECT_EQ(g.Desktop.X, 800);
    EXPECT_EQ(g.Desktop.Y, 600);
    EXPECT_TRUE(g.RefuseFullScreen);
    // "--disc" may be repeated; each value is kept in the order it was written.
    EXPECT_EQ(g.Discs, (std::vector<std::string>{"d1", "d2"}));
    // "--answers" is a comma list, and each word becomes one TMsgResult in written order.
    EXPECT_EQ(g.Answers, (std::vector<TMsgResult>{TMsgResult::Ok, TMsgResult::Cancel,
                                                  TMsgResult::Yes, TMsgResult::No}));
    EXPECT_EQ(g.SettingsFile, "r.ini");
    EXPECT_EQ(g.LockFile, "l");
    EXPECT_EQ(g.ProgramFolder, "p");
    // "--no-argument" gives Args a value that holds an empty list, so the optional is set but
    // empty.
    ASSERT_TRUE(g.Args);
    EXPECT_TRUE(g.Args->empty());
    EXPECT_TRUE(g.SoundLog);
    ASSERT_EQ(g.Pngs.size(), 1u);
    // The PNG's frame is the number before the colon of "5:x.png".
    EXPECT_EQ(g.Pngs[0].Frame, 5);
}

// Each case must be refused, and its error must contain the case's text: "800" has no x, and "axb"
// has no numbers.
TEST(GameCommandLine, BadOptionsAreRefused) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--game"}, "needs a value"},
        {{"--game", "d", "story.scn"}, "takes no scenarios"},
        {{"--game", "d", "--desktop", "800"}, "WIDTHxHEIGHT"},
        {{"--game", "d", "--desktop", "axb"}, "WIDTHxHEIGHT"},
        {{"--game", "d", "--answers", "ok,maybe"}, "'maybe'"},
    };
    // Each case gets a fresh line and error, so nothing carries over from the case before.
    for (const auto& c : cases) {
        TCommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, line, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
