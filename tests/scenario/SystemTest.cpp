// The "." record: conditions and their branches, the timer on the fake
// clock, the image-bank preload and release, the modes, switches and waits,
// and what each sub-command answers the interpreter.
#include "PlayerFixture.h"

#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// ---- Conditions

// What a condition does to an if: it holds, it fails, or it tests nothing
// (and neither an if nor an if-not skips).
enum class TTest { Holds, Fails, Untested };

// One row of CheckConditions: a label for the trace, the condition bytes placed after the
// sub-command byte, an optional setup applied to the player after its variables are cleared, and
// which branch the condition should pick.
struct ConditionCase {
    const char* what;
    std::string condition; // the operands after the sub-command byte
    std::function<void(TScnPlay&)> setup;
    TTest test;
};

// Fixture that adds CheckConditions to PlayerFixture, so each condition case runs once as an if
// and once as an if-not against the same then/else/endif script.
class SystemTest : public PlayerFixture {
protected:
    // Runs "if" and "if not" over each condition with a then and an else
    // branch and checks which branch ran.
    void CheckConditions(const std::vector<ConditionCase>& cases,
                         const std::string& moreScenarios = {}) {
        // Every case runs twice, so one table covers both sub-command 1 and sub-command 2.
        for (const ConditionCase& c : cases) {
            for (int sub : {1, 2}) {
                SCOPED_TRACE(std::string(c.what) + (sub == 1 ? " (if)" : " (if not)"));
                // The script is: the condition record, "then", an else record (sub 3), "else", an
                // endif record (sub 4), then "after". Extra scenarios are appended after it, so
                // '@' conditions can name a scenario that is in the archive but never ran.
                Scenarios("scenario start\n. b:" + std::to_string(sub) + " " + c.condition +
                          "\n> \"then\"\n. b:3\n> \"else\"\n. b:4\n> \"after\"\n" + moreScenarios);
                // Stops the whole loop once any fatal assertion has failed, such as one raised
                // while building the scenarios, instead of running the player on a script that was
                // not set up.
                if (HasFatalFailure())
                    return;
                // Each case starts from empty output, cleared variables and no flag hook, so a
                // hook or flag left by an earlier case cannot answer this one.
                commands.clear();
                player.ClearVariables();
                player.OnGetFlag = nullptr;
                // The setup runs after ClearVariables, so the flags and registers it sets are the
                // ones the condition reads.
                if (c.setup)
                    c.setup(player);
                player.StartScenario("start");
                player.Update(true);
                // Example: a Fails case run as an if-not (sub 2) gives (false) == (false), so the
                // then branch runs. An Untested case runs the then branch for both subs, because
                // neither an if nor an if-not skips.
                const bool then =
                    c.test == TTest::Untested || (c.test == TTest::Holds) == (sub == 1);
                // The else record always sits between the two branches, so exactly one of "then"
                // and "else" should appear, and "after" always follows.
                EXPECT_EQ(commands, (Strings{then ? "then" : "else", "after"}));
            }
        }
    }
};

TEST_F(SystemTest, FlagConditions) {
    // Static, so the addresses the hook hands back stay valid for as long as any hook still holds
    // them.
    static uint8_t setByte = 1;
    static uint8_t clearByte = 0;
    // Builds a setup that sets only flag n to 1; passing a different number leaves the tested flag
    // clear.
    auto setFlag = [](int n) { return [n](TScnPlay& p) { p.Flags[n] = 1; }; };
    // Flag 5 is set; the flag hook answers with that byte instead.
    auto hookAnswers = [](uint8_t* byte) {
        // The hook is installed on top of flag 5 being set. The hook's byte, not Flags[5],
        // decides, which is why the clear-byte and null cases fail.
        return [byte](TScnPlay& p) {
            p.Flags[5] = 1;
            p.OnGetFlag = [byte](int) { return byte; };
        };
    };
    // These cases fix the flag range at 0 to 1023: 1023 can hold, while 1024 and -1 read as clear.
    // Any byte other than '+' tests for clear, and any non-zero flag byte, such as 0x80, counts as
    // set.
    CheckConditions({
        {"set, tested set", "'F' '+' 5", setFlag(5), TTest::Holds},
        {"clear, tested set", "'F' '+' 5", setFlag(6), TTest::Fails},
        {"set, tested clear", "'F' '-' 5", setFlag(5), TTest::Fails},
        {"clear, tested clear", "'F' '-' 5", nullptr, TTest::Holds},
        {"any byte but '+' tests clear", "'F' 'x' 5", nullptr, TTest::Holds},
        {"any non-zero byte is set", "'F' '+' 7", [](TScnPlay& p) { p.Flags[7] = 0x80; },
         TTest::Holds},
        {"the last flag", "'F' '+' 1023", setFlag(1023), TTest::Holds},
        {"past the last flag reads clear", "'F' '+' 1024", nullptr, TTest::Fails},
        {"a negative flag reads clear", "'F' '-' -1", nullptr, TTest::Holds},
        {"the hook's set byte", "'F' '+' 5", hookAnswers(&setByte), TTest::Holds},
        {"the hook's clear byte", "'F' '+' 5", hookAnswers(&clearByte), TTest::Fails},
        {"the hook has no byte: clear", "'F' '+' 5", hookAnswers(nullptr), TTest::Fails},
    });
}

// The second condition names flag 2000, past 1023. It never reaches the hook and reads as clear,
// so "next" is skipped, and only 300 is recorded.
TEST_F(SystemTest, TheFlagHookIsAskedForTheFlagsNumber) {
    Scenarios("scenario start\n. b:1 'F' '+' 300\n> \"then\"\n. b:1 'F' '+' 2000\n> \"next\"\n");
    std::vector<int> asked;
    uint8_t set = 1;
    // Records each number it is asked for and always answers with a set byte, so only an
    // out-of-range flag can fail here.
    player.OnGetFlag = [&](int n) {
        asked.push_back(n);
        return &set;
    };
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(asked, std::vector<int>{300}) << "a number outside is not asked for";
    EXPECT_EQ(commands, Strings{"then"});
}

// The operand layout is: 'R', then the right-hand kind ('c' for a constant, 'R' for a register),
// the comparison byte, a modifier byte ('=' or 0), the left register number, and the right
// constant or register number.
TEST_F(SystemTest, RegisterConditions) {
    // Register 3 holds the left value; the right one is the constant, or
    // register 4 after an 'R'.
    auto regs = [](int16_t left, int16_t right) {
        // Only registers 3 and 4 are set; every case reads its left value from 3, and the
        // register-register cases read their right value from 4.
        return [=](TScnPlay& p) {
            p.Registers[3] = left;
            p.Registers[4] = right;
        };
    };
    // Comparisons are signed, so -32768 < 32767 holds. With 'c', the last number is compared as a
    // value: 9 against the constant 4 fails even though register 4 holds 9. A register number
    // outside the range, such as 1024 or -1, reads as 0. An unknown comparison byte, or none,
    // fails.
    CheckConditions({
        {"= equal", "'R' 'c' '=' b:0 3 7", regs(7, 0), TTest::Holds},
        {"= unequal", "'R' 'c' '=' b:0 3 7", regs(8, 0), TTest::Fails},
        {"= with the modifier", "'R' 'c' '=' '=' 3 7", regs(7, 0), TTest::Holds},
        {"< less", "'R' 'c' '<' b:0 3 7", regs(6, 0), TTest::Holds},
        {"< equal", "'R' 'c' '<' b:0 3 7", regs(7, 0), TTest::Fails},
        {"<= equal", "'R' 'c' '<' '=' 3 7", regs(7, 0), TTest::Holds},
        {"<= greater", "'R' 'c' '<' '=' 3 7", regs(8, 0), TTest::Fails},
        {"> greater", "'R' 'c' '>' b:0 3 7", regs(8, 0), TTest::Holds},
        {"> equal", "'R' 'c' '>' b:0 3 7", regs(7, 0), TTest::Fails},
        {">= equal", "'R' 'c' '>' '=' 3 7", regs(7, 0), TTest::Holds},
        {">= less", "'R' 'c' '>' '=' 3 7", regs(6, 0), TTest::Fails},
        {"signed: -1 < 1", "'R' 'c' '<' b:0 3 1", regs(-1, 0), TTest::Holds},
        {"signed: -32768 < 32767", "'R' 'c' '<' b:0 3 32767", regs(-32768, 0), TTest::Holds},
        {"register = register", "'R' 'R' '=' b:0 3 4", regs(9, 9), TTest::Holds},
        {"register < register", "'R' 'R' '<' b:0 3 4", regs(9, 9), TTest::Fails},
        {"register >= register", "'R' 'R' '>' '=' 3 4", regs(9, -9), TTest::Holds},
        {"a constant equal to the register number", "'R' 'c' '=' b:0 3 4", regs(9, 9),
         TTest::Fails},
        {"a left register outside reads 0", "'R' 'c' '=' b:0 1024 0", regs(5, 5), TTest::Holds},
        {"a right register outside reads 0", "'R' 'R' '=' b:0 3 -1", regs(0, 5), TTest::Holds},
        {"an unknown comparison fails", "'R' 'c' '!' b:0 3 7", regs(7, 0), TTest::Fails},
        {"no comparison at all fails", "'R' 'c' b:0 b:0 3 0", regs(0, 0), TTest::Fails},
    });
}

// The '@' condition takes a scenario name. It holds only for a scenario that has already started
// in this player; a name missing from the archive counts as unseen.
TEST_F(SystemTest, SeenConditionsAndOtherTypes) {
    // "start" is seen as it starts; "other" is in the archive but never ran.
    const std::string other = "scenario other\n> \"other\"\n";
    // Passes the "other" scenario, so the never-seen case names an entry that exists in the
    // archive.
    CheckConditions(
        {
            {"a scenario seen", "'@' \"start\"", nullptr, TTest::Holds},
            {"a scenario never seen", "'@' \"other\"", nullptr, TTest::Fails},
            {"a scenario not in the archive", "'@' \"gone\"", nullptr, TTest::Fails},
            {"an unknown type tests nothing", "'X' 'F' '+' 5", nullptr, TTest::Untested},
            {"no operands test nothing", "", nullptr, TTest::Untested},
        },
        other);
}

// Sub-commands 31 and 32 take the scenario name directly. 31 runs the then branch when the
// scenario has been seen, and 32 when it has not, which includes a name that is not in the
// archive.
TEST_F(SystemTest, IfSeenAndIfNotSeen) {
    struct Case {
        int sub;
        const char* scenario;
        Strings ran;
    } cases[] = {
        {31, "start", {"then", "after"}}, {31, "other", {"else", "after"}},
        {32, "start", {"else", "after"}}, {32, "other", {"then", "after"}},
        {32, "gone", {"then", "after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sub) + " " + c.scenario);
        // The empty "other" scenario is added, so it is in the archive, but nothing ever starts
        // it.
        Scenarios("scenario start\n. b:" + std::to_string(c.sub) + " \"" + c.scenario +
                  "\"\n> \"then\"\n. b:3\n> \"else\"\n. b:4\n> \"after\"\n"
                  "scenario other\n");
        commands.clear();
        player.StartScenario("start");
        player.Update(true);
        EXPECT_EQ(commands, c.ran);
    }
}

// A skip stops at the first else or endif it meets, with no depth count. In the first case, flag 1
// is clear, so the skip runs from "a" past the inner if and "b" to the first endif. "c" then runs,
// and the second endif does nothing before "d".
TEST_F(SystemTest, BranchesDoNotNest) {
    struct Case {
        const char* what;
        std::string script;
        Strings ran;
    } cases[] = {
        {"an inner endif ends the skip",
         ". b:1 'F' '+' 1\n> \"a\"\n. b:1 'F' '+' 2\n> \"b\"\n. b:4\n> \"c\"\n. b:4\n> \"d\"\n",
         {"c", "d"}},
        {"an inner else ends the skip",
         ". b:1 'F' '+' 1\n> \"a\"\n. b:1 'F' '-' 2\n> \"b\"\n. b:3\n> \"c\"\n. b:4\n> \"d\"\n",
         {"c", "d"}},
        {"an else passes over an inner else to the endif",
         ". b:1 'F' '-' 1\n> \"a\"\n. b:3\n> \"b\"\n. b:3\n> \"c\"\n. b:4\n> \"d\"\n",
         {"a", "d"}},
        {"a false condition straight before an else runs the else branch",
         ". b:1 'F' '+' 1\n. b:3\n> \"else\"\n. b:4\n> \"after\"\n",
         {"else", "after"}},
        {"an endif alone does nothing", ". b:4\n> \"after\"\n", {"after"}},
        {"other records with the same numbers end no skip",
         ". b:1 'F' '+' 1\nR b:3 3 0\n> \"a\"\n: \"\\x04\"\n. b:4\n> \"b\"\n",
         {"b"}},
    };
    // Each script runs in a fresh run with cleared variables, so flags 1 and 2 read as clear, as
    // the traces assume.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenarios("scenario start\n" + c.script);
        commands.clear();
        // Without this, a flag set by an earlier case could change which branch a later script
        // takes.
        player.ClearVariables();
        player.StartScenario("start");
        player.Update(true);
        EXPECT_EQ(commands, c.ran);
    }
}

// "start" skips past a false if with no endif after it; "other" meets an else while running and
// skips with no endif after it. Either way, the skip runs off the end of the script.
TEST_F(SystemTest, TheEndOfTheScriptInsideASkipStopsTheRun) {
    Scenarios("scenario start\n. b:1 'F' '+' 1\n> \"never\"\n"
              "scenario other\n. b:3\n> \"never\"\n");
    for (const char* name : {"start", "other"}) {
        SCOPED_TRACE(name);
        // The end counter is reset for each scenario, so each run must end exactly once.
        ends = 0;
        player.StartScenario(name);
        player.Update(true);
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(player.Running, 0);
        EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    }
}

TEST_F(SystemTest, AFlagHookThatStartsAnotherRunLeavesItsPositionAlone) {
    // Were the false condition's skip done after the hook, it would skip the
    // first record of the new run.
    Scenarios("scenario start\n. b:1 'F' '+' 1\n> \"then\"\n. b:4\n> \"after\"\n"
              "scenario other\n> \"other 1\"\n. b:4\n> \"other 2\"\n");
    uint8_t clear = 0;
    // The hook first removes itself, so it answers only once. It then starts "other" from inside
    // the condition's evaluation and answers clear.
    player.OnGetFlag = [&](int) {
        player.OnGetFlag = nullptr;
        player.StartScenario("other");
        return &clear;
    };
    player.StartScenario("start");
    RunFrames(5);
    // "other 1" appears, so the new run's first record was not skipped. The stray endif between
    // the two commands does nothing.
    EXPECT_EQ(commands, (Strings{"other 1", "other 2"}));
}

// ---- What each sub-command answers

TEST_F(SystemTest, EachSubCommandAnswersLoopOrAgain) {
    // A loop runs the next record in the same pass; again ends the pass and
    // the update runs the next one at once, which the wait counter (moved
    // once a pass) shows. Some sub-commands start a wait or end the run.
    // PassedWait: the wait's state was entered and, having nothing to wait
    // for, left again in the same update.
    enum class TNext { Loop, Again, Waits, PassedWait, Ends };
    // The expected outcome of one sub-command. state is only checked for Waits and PassedWait.
    // Sub-command 17 with d:-1 goes on at once, while d:100 waits. Sub-command 28 loops with a
    // name but ends the pass when the name is empty or missing.
    struct Case {
        int sub;
        std::string operands;
        TNext next;
        int32_t state = TScnPlay::kStateInterpreter; // the wait's state
    } cases[] = {
        {0, "", TNext::Ends},
        {1, "'X'", TNext::Loop},
        {2, "'X'", TNext::Loop},
        {3, "\n> \"skipped\"\n. b:4", TNext::Loop}, // the endif is passed over
        {4, "", TNext::Again},
        {5, "", TNext::Waits, TScnPlay::kStateMenuWait},
        {6, "", TNext::Ends},
        {7, "", TNext::Again},
        {8, "", TNext::Again},
        {9, "", TNext::Again},
        {10, "", TNext::Again},
        {11, "", TNext::Again},
        {12, "", TNext::Again},
        {13, "", TNext::Loop},
        {14, "", TNext::Again},
        {15, "", TNext::Again},
        {16, "", TNext::Again},
        {17, "d:-1", TNext::Again},
        {17, "d:100", TNext::Waits, TScnPlay::kStateTimerWait},
        {18, "\"Data\\\\a.mbf\"", TNext::Again},
        {19, "\"Data\\\\a.mbf\"", TNext::Again},
        {20, "\"a.mbf\"", TNext::Again},
        {21, "", TNext::Again},
        {22, "\"a.mbf\"", TNext::Again},
        {23, "", TNext::Again},
        {24, "", TNext::Loop},
        // At effect level 0 the fade runs in state 3.
        {25, "", TNext::Waits, TScnPlay::kStateTransition},
        {26, "b:1", TNext::Loop},
        {27, "\"item\"", TNext::Loop},
        {28, "\"item\"", TNext::Loop},
        {28, "\"\"", TNext::Again},
        {28, "", TNext::Again},
        {29, "5", TNext::Loop},
        {30, "b:0", TNext::Loop},
        {31, "\"start\"", TNext::Loop},
        {32, "\"gone\"", TNext::Loop},
        {33, "\"item\"", TNext::Loop},
        {34, "\"movie\"", TNext::Again},
        {35, "'L' \"anim\"", TNext::Again},
        {36, "", TNext::Again},
        {37, "", TNext::Again},
        {38, "", TNext::Again},
        {39, "8", TNext::Again},
        {40, "", TNext::Waits, TScnPlay::kStateCornerWait},
        {41, "\"part\"", TNext::Loop},
        // Without a layer-0 picture the move ends on its first step, in the
        // pass after the record, and hands back the interpreter's state.
        {42, "0 0 0 0", TNext::Waits, TScnPlay::kStateInterpreter},
        // No button was chosen: no animation to wait for.
        {43, "", TNext::PassedWait, TScnPlay::kStateButtonAnimation},
        {44, "", TNext::Again},
        {200, "", TNext::Again},
        {255, "", TNext::Again},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sub) + " " + c.operands);
        // Each script is the same command, sub-command, command sandwich, so "before" and "after"
        // bracket the record under test.
        Scenarios("scenario start\n> \"before\"\n. b:" + std::to_string(c.sub) + " " + c.operands +
                  "\n> \"after\"\n");
        commands.clear();
        waitAtCommand.clear();
        ends = 0;
        player.StartScenario("start");
        // Gives the wait counter a known value once the scenario has started. Its readings at the
        // two commands are then compared.
        player.WaitCounter = 1000;
        player.Update(true);
        switch (c.next) {
        case TNext::Loop:
        case TNext::Again:
            ASSERT_EQ(commands, (Strings{"before", "after"}));
            // Example: for Loop, "after" reads the same counter value as "before". For Again, one
            // more pass has moved the counter, so "after" reads one less.
            EXPECT_EQ(waitAtCommand[1], waitAtCommand[0] - (c.next == TNext::Again ? 1 : 0));
            break;
        case TNext::Waits:
            EXPECT_EQ(commands, Strings{"before"});
            // For Waits, "after" must not have run, and the player must sit in the wait's state,
            // or, for sub-command 42, already be back in the interpreter's.
            EXPECT_EQ(player.State, c.state);
            break;
        case TNext::PassedWait:
            EXPECT_EQ(commands, Strings{"before"});
            // PassedWait: the wait's state was entered and then left within this update, so the
            // player must no longer be in it.
            EXPECT_NE(player.State, c.state);
            break;
        case TNext::Ends:
            EXPECT_EQ(commands, Strings{"before"});
            // A second update is needed because sub-command 6, with an empty call stack, only
            // fires the end on the next update. Expecting exactly one end also checks that
            // sub-command 0 does not fire it again.
            player.Update(true);
            EXPECT_EQ(ends, 1);
            break;
        }
    }
}

TEST_F(SystemTest, TheStopSubCommandEndsTheRunAtOnce) {
    Scenarios("scenario start\n> \"before\"\n. b:0\n> \"never\"\n");
    player.StartScenario("start");
    int32_t stateAtEnd = -1;
    int runningAtEnd = -1;
    // Records the player's state and Running flag at the moment the end fires, to show the order
    // of the two changes.
    onEnd = [&] {
        stateAtEnd = player.State;
        runningAtEnd = player.Running;
    };
    player.Update(true);
    EXPECT_EQ(ends, 1) << "not only on the next update";
    EXPECT_EQ(stateAtEnd, TScnPlay::kStateRunEnded);
    EXPECT_EQ(runningAtEnd, 1) << "the end fires while the run still runs";
    EXPECT_EQ(player.Running, 0);
    // Later frames must run nothing further; "never" stays unrun.
    RunFrames(3);
    EXPECT_EQ(commands, Strings{"before"});
}

// ---- Returns

TEST_F(SystemTest, ReturnsFromACall) {
    // replay sets ReplayMode before the run. callsEnabled is the value CallsEnabled takes while
    // "in sub" runs, just before the return record is reached.
    struct Case {
        const char* what;
        int sub;
        bool replay;
        bool callsEnabled;
        Strings ran;
        int ends;
    } cases[] = {
        {"6 returns", 6, false, true, {"in sub", "back"}, 1},
        {"6 without calls does nothing", 6, false, false, {"in sub", "sub after"}, 1},
        {"36 returns in replay mode", 36, true, true, {"in sub", "back"}, 1},
        {"36 outside replay mode does nothing",
         36,
         false,
         true,
         {"in sub", "sub after", "back"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "start" calls into scenario sub and then prints "back". Sub prints "in sub", meets the
        // return sub-command under test, prints "sub after", and ends with "@".
        Scenarios("scenario start\n! \"!@sub\"\n> \"back\"\n"
                  "scenario sub\n> \"in sub\"\n. b:" +
                  std::to_string(c.sub) + "\n> \"sub after\"\n@\n");
        commands.clear();
        ends = 0;
        player.StartScenario("start");
        player.ReplayMode = c.replay;
        // Calls are enabled at the start, so the call into sub is always made. Only the later
        // change inside sub differs between cases.
        player.CallsEnabled = 1;
        // Changes CallsEnabled only once the run is inside sub. This means the setting affects the
        // return, not the call.
        onCommand = [&](const std::string& text) {
            if (text == "in sub")
                player.CallsEnabled = c.callsEnabled;
            return 1;
        };
        // Ten frames are enough for every path to reach its single end, which the ends check
        // confirms.
        RunFrames(10);
        EXPECT_EQ(commands, c.ran);
        EXPECT_EQ(ends, c.ends);
    }
    // Leaves calls enabled after the loop, whatever the last case set.
    player.CallsEnabled = 1;
}

// Unlike sub-command 0, a return with nothing to return to only sets the ended state in this
// update. The end callback fires on the following update.
TEST_F(SystemTest, ReturnWithAnEmptyCallStackEndsTheRunOnTheNextUpdate) {
    Scenarios("scenario start\n. b:6\n> \"never\"\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    EXPECT_EQ(ends, 0);
    player.Update(true);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(commands.empty());
}

// ---- The timer

TEST_F(SystemTest, TheTimerWaitEndsOnTheRightFrame) {
    // The clock moves 33 ms a frame; the wait ends on the first frame whose
    // time has reached the end, and the script goes on at the update after.
    struct Case {
        // A case: the clock's starting time, the wait operand, and the expected frame count. With
        // 33 ms frames, 1000 ms needs 31 frames, because 30 × 33 = 990 falls short and 31 × 33 =
        // 1023 reaches it. 1000000 ms needs 30304 frames, because 30303 × 33 = 999999.
        const char* what;
        uint32_t start;
        std::string ms;
        int frames; // frames until the wait ends; -1: no wait at all
    } cases[] = {
        {"1000 ms", 5000, "d:1000", 31},
        {"one frame's worth", 5000, "d:33", 1},
        {"0 ms waits one update", 5000, "d:0", 0},
        {"the longest wait", 0, "d:1000000", 30304},
        {"more than 1000000 ms ahead does not wait", 0, "d:1000001", -1},
        {"a time already passed does not wait", 5000, "d:-1", -1},
        {"across 2^31", 0x7FFFFF00u, "d:1000", 31},
        {"across 2^32", 0xFFFFFF00u, "d:1000", 31},
    };
    // Both wrap cases still expect 31 frames. For example, 0xFFFFFF00 + 1000 wraps to 744, so the
    // end must be judged on the wrapped difference, not on raw magnitudes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sub-command 16 starts the timer at the current clock, and sub-command 17 waits until the
        // given milliseconds after that start.
        Scenarios("scenario start\n. b:16\n. b:17 " + c.ms + "\n> \"after\"\n");
        commands.clear();
        clock.now = c.start;
        player.StartScenario("start");
        player.Update(true);
        // The cast matches the signed field, since a start such as 0xFFFFFF00 is negative as an
        // int32_t.
        EXPECT_EQ(player.TimerStart, static_cast<int32_t>(c.start));
        if (c.frames < 0) {
            EXPECT_EQ(commands, Strings{"after"});
            continue;
        }
        EXPECT_TRUE(commands.empty());
        int frames = 0;
        // The 40000-frame cap is above the longest expected wait of 30304 frames, so a wait that
        // never ends fails here rather than looping forever.
        while (player.State == TScnPlay::kStateTimerWait && frames < 40000) {
            clock.now += 33;
            player.Update(true);
            ++frames;
            ASSERT_TRUE(commands.empty());
        }
        EXPECT_EQ(frames, c.frames);
        // Once the wait ends, the state returns to the interpreter, but "after" only runs on the
        // next update.
        EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
        player.Update(true);
        EXPECT_EQ(commands, Strings{"after"});
    }
}

// The end is 100 + 2500 = 2600, counted from sub-command 16's start, not from when sub-command 17
// ran (2100). At 2599 the player still waits; at 2600 it goes on, so reaching the end is enough.
TEST_F(SystemTest, TheTimerCountsFromItsStart) {
    // The time spent between the start and the wait counts: here 2000 of
    // the 2500 ms pass in a host command.
    Scenarios("scenario start\n. b:16\n> \"work\"\n. b:17 d:2500\n> \"after\"\n");
    clock.now = 100;
    onCommand = [&](const std::string& text) {
        if (text == "work")
            clock.now += 2000;
        return 1;
    };
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateTimerWait);
    EXPECT_EQ(player.TimerEnd, 2600);
    clock.now = 2599;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateTimerWait);
    clock.now = 2600;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
}

// ---- Image banks

class SystemBankTest : public PlayerFixture {
protected:
    // Builds a system archive with three entries: a good bank holding one 4×2, 24-bit picture; 64
    // bytes of 'x'; and an empty entry. It writes the archive to a temporary file, opens it, and
    // gives it to the player as SystemArchive.
    SystemBankTest() {
        TMbfWriter bank;
        bank.Add("N_OK", WriteBmp(PatternPicture(4, 2, 24)));
        TArcWriter arc;
        arc.Add("Data\\Btn.mbf", bank.Build());
        arc.Add("Data\\Bad.mbf", std::string(64, 'x'));
        arc.Add("Data\\Empty.mbf", std::string());
        const std::string path = dir.file("Pomu.sys");
        EXPECT_TRUE(arc.Write(path));
        auto sys = std::make_unique<TArcLoad>(messages);
        EXPECT_TRUE(sys->OpenArchive(path));
        player.SystemArchive = std::move(sys);
    }

    // Replaces the scenarios with one "start" holding the given records, then runs a single update
    // of it.
    void Run(const std::string& records) {
        Scenarios("scenario start\n" + records);
        player.StartScenario("start");
        player.Update(true);
    }

    // Counts the box's banks by exact name, so a duplicate load would show as 2.
    int BanksNamed(const std::string& name) {
        int n = 0;
        for (const auto& b : box.Banks)
            n += b->BankName == name;
        return n;
    }
};

// Names in three letter cases load once and release together, so preload and release match names
// without regard to case.
TEST_F(SystemBankTest, PreloadLoadsABankOnceAndReleaseFreesIt) {
    Run(". b:18 \"Data\\\\Btn.mbf\"\n. b:18 \"Data\\\\btn.mbf\"\n> \"loaded\"\n"
        ". b:19 \"Data\\\\BTN.mbf\"\n> \"released\"\n");
    ASSERT_EQ(commands, (Strings{"loaded", "released"}));
    EXPECT_EQ(box.Banks.size(), 0u);
    EXPECT_TRUE(player.Layers.PreloadList.empty());
    EXPECT_TRUE(messages.shown.empty());

    // A second preload under the same name adds neither a bank nor a preload entry. The bank and
    // list name is "Btn", without the folder or the extension.
    Run(". b:18 \"Data\\\\Btn.mbf\"\n. b:18 \"Data\\\\Btn.mbf\"\n> \"loaded\"\n");
    EXPECT_EQ(BanksNamed("Btn"), 1);
    EXPECT_EQ(player.Layers.PreloadList, Strings{"Btn"});
    TMBF* bank = box.FindMBF("Btn");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetCount(), 1);
    EXPECT_EQ(bank->GetUnitByIndex(0)->Width, 4);
    // The archive entry is closed again once the bank has been read.
    EXPECT_EQ(player.SystemArchive->EntryHandle, kInvalidHandle);
}

// Sub-command 0 stops the run and frees what the script preloaded.
TEST_F(SystemBankTest, StopAndResetReleaseThePreloadedBanks) {
    Run(". b:18 \"Data\\\\Btn.mbf\"\n. b:0\n");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(box.Banks.size(), 0u);
    EXPECT_TRUE(player.Layers.PreloadList.empty());

    // This run does not stop, so the bank stays loaded until Reset frees it.
    Run(". b:18 \"Data\\\\Btn.mbf\"\nC 5\n");
    EXPECT_EQ(box.Banks.size(), 1u);
    player.Reset();
    EXPECT_EQ(box.Banks.size(), 0u);
    EXPECT_TRUE(player.Layers.PreloadList.empty());
}

TEST_F(SystemBankTest, ABankLoadedElsewhereIsNeverReleased) {
    // Something else (a button, say) loaded the bank and draws from it: the
    // script's preload finds it there and takes nothing over.
    ASSERT_TRUE(player.SystemArchive->Open("Data\\Btn.mbf"));
    TMBF* bank = box.LoadMBF(player.SystemArchive->ArchivePath, player.SystemArchive->EntryHandle,
                             "Data\\Btn");
    player.SystemArchive->Detach();
    Run(". b:18 \"Data\\\\Btn.mbf\"\n. b:19 \"Data\\\\Btn.mbf\"\n> \"done\"\n");
    ASSERT_EQ(commands, Strings{"done"});
    ASSERT_EQ(box.Banks.size(), 1u);
    // The same object is still there: the preload found it without loading a copy, and the release
    // did not free it.
    EXPECT_EQ(box.Banks[0].get(), bank);
    // Neither Stop nor Reset frees it either, because it was never on the preload list.
    player.Stop();
    player.Reset();
    ASSERT_EQ(box.Banks.size(), 1u);
    EXPECT_EQ(bank->GetUnitByIndex(0)->Width, 4) << "still whole";
}

// Malformed, empty, missing and unnamed bank files all leave no bank, no preload entry and no open
// entry. Only the missing and unnamed ones make the archive show its not-found message, followed
// by the name asked for.
TEST_F(SystemBankTest, AFailedPreloadLeavesNothingBehind) {
    const std::string notFound = "ファイルが見つかりません:";
    struct Case {
        const char* file;
        Strings shown; // what the archive says
    } cases[] = {
        {"Data\\\\Bad.mbf", {}},
        {"Data\\\\Empty.mbf", {}},
        {"Data\\\\Gone.mbf", {notFound + "Data\\Gone.mbf"}},
        {"", {notFound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.shown.clear();
        commands.clear();
        // The names carry doubled backslashes because they are written into the scenario source as
        // quoted strings.
        Run(std::string(". b:18 \"") + c.file + "\"\n> \"after\"\n");
        EXPECT_EQ(commands, Strings{"after"});
        EXPECT_EQ(box.Banks.size(), 0u);
        EXPECT_TRUE(player.Layers.PreloadList.empty());
        // The entry handle is back to invalid even when the load failed.
        EXPECT_EQ(player.SystemArchive->EntryHandle, kInvalidHandle);
        Strings shown;
        for (const auto& m : messages.shown)
            shown.push_back(m.text);
        EXPECT_EQ(shown, c.shown);
    }
}

// With no system archive, preload and release both do nothing, and the script still goes on.
TEST_F(SystemBankTest, WithoutASystemArchiveNothingIsLoaded) {
    player.SystemArchive.reset();
    Run(". b:18 \"Data\\\\Btn.mbf\"\n. b:19 \"Data\\\\Btn.mbf\"\n> \"after\"\n");
    EXPECT_EQ(commands, Strings{"after"});
    EXPECT_EQ(box.Banks.size(), 0u);
}

// ---- Modes, switches and waits

TEST_F(SystemTest, ModesAndSwitches) {
    std::vector<bool> barRequests;
    std::vector<int> switches, values;
    // The hooks record each request, so each one's calls can be checked against the field changes.
    player.OnBarRequest = [&](bool show) {
        barRequests.push_back(show);
        return true;
    };
    player.OnSystemSwitch = [&](int v) { switches.push_back(v); };
    player.OnSystemValue = [&](int v) { values.push_back(v); };
    // Each probe records the fields that the sub-commands before it set.
    std::vector<std::string> seen;
    onCommand = [&](const std::string& text) {
        seen.push_back(text + ": bar " + std::to_string(player.BarShown) + ", switch " +
                       std::to_string(player.SystemSwitch) + ", effects off " +
                       std::to_string(player.EffectsSuppressed) + ", gallery " +
                       std::to_string(player.GalleryMode) + ", replay " +
                       std::to_string(player.ReplayMode) + ", value " +
                       std::to_string(player.SystemValue));
        return 1;
    };
    // The first group of sub-commands changes every field from its state at "a". The second group
    // puts each one back, with a new value, before "c".
    Scenarios("scenario start\n"
              "> \"a\"\n"
              ". b:9\n. b:11\n. b:13\n. b:26 b:7\n. b:30 b:1\n. b:29 -5\n"
              "> \"b\"\n"
              ". b:10\n. b:12\n. b:14\n. b:26 b:0\n. b:30 b:0\n. b:29 300\n"
              "> \"c\"\n");
    player.StartScenario("start");
    // Discards the bar request made while the scenario started, so only the script's requests are
    // counted.
    barRequests.clear(); // the reset's
    player.Update(true);
    EXPECT_EQ(seen, (Strings{
                        "a: bar 1, switch 1, effects off 0, gallery 0, replay 0, value 0",
                        "b: bar 0, switch 0, effects off 1, gallery 1, replay 1, value -5",
                        "c: bar 1, switch 1, effects off 0, gallery 0, replay 0, value 300",
                    }));
    // Each hook is called once per change: the bar is hidden and then shown, the switch goes to 0
    // and then 1, and the value goes to -5 and then 300.
    EXPECT_EQ(barRequests, (std::vector<bool>{false, true}));
    EXPECT_EQ(switches, (std::vector<int>{0, 1}));
    EXPECT_EQ(values, (std::vector<int>{-5, 300}));
}

// Sub-command 39 stores values from 1 to 64 as given. 0, 65 and negative values store 8.
TEST_F(SystemTest, TheStoredValueOfSubCommand39) {
    struct Case {
        const char* value;
        int32_t stored;
    } cases[] = {{"1", 1}, {"64", 64}, {"20", 20}, {"0", 8}, {"65", 8}, {"-3", 8}, {"-32768", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Scenarios(std::string("scenario start\n. b:39 ") + c.value + "\n");
        // Zeroed first, so a stored 8 cannot be left over from an earlier case.
        player.StoredValue39 = 0;
        player.StartScenario("start");
        player.Update(true);
        EXPECT_EQ(player.StoredValue39, c.stored);
    }
}

// Sub-commands 5 and 43 each come after 13 and 24 have run. Entering either wait fires the
// message-end hook once, while already in that wait's state. Effects are no longer suppressed, and
// no sub-window close request is left to take.
TEST_F(SystemTest, TheWaitsForAChoiceAndForAButtonClearTheEffectSwitches) {
    for (int sub : {5, 43}) {
        SCOPED_TRACE(sub);
        Scenarios("scenario start\n. b:13\n. b:24\n. b:" + std::to_string(sub) + "\n> \"never\"\n");
        int messageEnds = 0;
        player.OnMessageEnd = [&](TScnPlay& p) {
            EXPECT_EQ(&p, &player);
            EXPECT_EQ(player.State,
                      sub == 5 ? TScnPlay::kStateMenuWait : TScnPlay::kStateButtonAnimation);
            ++messageEnds;
        };
        player.StartScenario("start");
        player.Update(true);
        EXPECT_EQ(messageEnds, 1);
        EXPECT_EQ(player.EffectsSuppressed, 0);
        EXPECT_FALSE(player.Effects.TakeSubWindowClose());
        EXPECT_TRUE(commands.empty());
    }
}

// Sub-command 24 leaves a sub-window close request for the effects to take.
TEST_F(SystemTest, TheSubWindowCloseIsRequested) {
    Scenarios("scenario start\n. b:24\nC 5\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_TRUE(player.Effects.TakeSubWindowClose());
}

// Update returns whether the player is waiting. A handler answering 0 takes the movie, and the run
// waits. A handler answering 1, or no handler at all, lets the run go straight on to "after".
TEST_F(SystemTest, AMovieRequestWaitsWhileAHandlerTakesIt) {
    struct Case {
        const char* what;
        bool handler;
        int answer;
        bool waits;
    } cases[] = {
        {"taken", true, 0, true},
        {"refused", true, 1, false},
        {"no handler", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenarios("scenario start\n. b:34 \"op.mpg\"\n> \"after\"\n");
        Strings asked;
        player.OnMovieRequest = nullptr;
        if (c.handler)
            player.OnMovieRequest = [&](const std::string& text) {
                asked.push_back(text);
                return c.answer;
            };
        commands.clear();
        player.StartScenario("start");
        // Set after the scenario starts and before the update, standing for a movie the handler
        // started.
        box.MoviePlaying = 1; // what the handler started
        EXPECT_EQ(player.Update(true), c.waits);
        EXPECT_EQ(asked, c.handler ? Strings{"op.mpg"} : Strings{});
        if (!c.waits) {
            EXPECT_EQ(commands, Strings{"after"});
            continue;
        }
        EXPECT_TRUE(commands.empty());
        // The wait lasts while the movie plays, then falls back to the
        // interpreter.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(player.Update(true));
        EXPECT_EQ(player.State, TScnPlay::kStateMovieWait);
        EXPECT_TRUE(commands.empty());
        box.MoviePlaying = 0;
        // The update that sees the movie stopped still reports waiting and returns to the
        // interpreter. "after" runs only on the update after it.
        EXPECT_TRUE(player.Update(true));
        EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
        player.Update(true);
        EXPECT_EQ(commands, Strings{"after"});
    }
}

TEST_F(SystemTest, APictureMoveReturnsToTheStateItStartedIn) {
    Scenarios("scenario start\n. b:42 100 -20 4 -3\n> \"after\"\n");
    player.StartScenario("start");
    player.Update(true);
    // Nothing to move: the move ends at once and the state it was started
    // from (the interpreter's) comes back, never the move's own.
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    EXPECT_TRUE(commands.empty());
    // As with the timer, the record after the move only runs on the next update.
    player.Update(true);
    EXPECT_EQ(commands, Strings{"after"});
}

} // namespace
