/*
 * Tests the scenario interpreter through the player fixture. Each test turns scenario source into
 * scripts with Scenarios, starts a run with StartScenario and drives it with Update or RunFrames.
 * It then checks the host commands the records passed on, the count of end-of-run calls in ends,
 * the messages shown, and player fields such as State, Running, Suspended and CallStack. The cases
 * cover empty and missing scenarios, end records, labels, jumps and calls across scenarios, and
 * what each record kind lets a pass do next. They also cover the read map, the window's line
 * store, page ends, forward skips, damaged scripts, and hooks that restart or reset the player in
 * the middle of a pass.
 */
#include "PlayerFixture.h"

#include "platform/ShiftJis.h"

namespace {

using InterpreterTest = PlayerFixture;

// The text the player shows when a scenario cannot be found; the tests append the missing name to
// it.
const std::string kNotFound = "ファイルが見つかりません:";

// A line of n records of 255 bytes each: padding that makes a scenario large.
std::string Padding(int records) {
    // With 255 bytes a record, 600 records add 153000 bytes ahead of the code that follows them.
    std::string s;
    for (int i = 0; i < records; ++i)
        s += "0x00 z:253\n";
    return s;
}

TEST_F(InterpreterTest, AnEmptyScenarioEndsTheRunAtOnce) {
    Scenarios("scenario start\n");
    player.StartScenario("start");
    EXPECT_EQ(player.Running, 1);
    EXPECT_EQ(player.Suspended, 0);
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    EXPECT_FALSE(player.Update(true));
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    EXPECT_EQ(player.Running, 0);
    EXPECT_EQ(ends, 1);
    // Once the run has ended, further updates must not call the end hook a second time.
    for (int i = 0; i < 3; ++i)
        player.Update(true);
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, AMissingScenarioLeavesTheResetPlayerStill) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("nothing");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "nothing");
    EXPECT_EQ(player.Running, 0);
    EXPECT_EQ(player.Suspended, 1);
    EXPECT_TRUE(player.ScenarioName.empty());
    // With nothing running, an update executes no record and fires no end hook, so the probe
    // command never shows up.
    player.Update(true);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(ends, 0);
}

TEST_F(InterpreterTest, AnAtRecordEndsTheRunOnTheNextUpdate) {
    Scenarios("scenario start\n> \"a\"\n@\n> \"never\"\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    EXPECT_EQ(player.Running, 1);
    EXPECT_EQ(ends, 0) << "the end fires on the next update";
    player.Update(true);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Suspended, 1);
    // The "@" record stopped the pass, so the record after it never runs, and a third update adds
    // no second end call.
    player.Update(true);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(commands, std::vector<std::string>{"a"});
}

TEST_F(InterpreterTest, LabelsAndJumpsWithinAndAcrossScenarios) {
    Scenarios("scenario start\n"
              ": \"back\"\n"
              "> \"start\"\n"
              "! \"@other\"\n"
              "scenario other\n"
              "> \"other\"\n"
              "! \"@third:deep\"\n"
              "scenario third\n"
              "> \"skipped\"\n"
              ": \"deep\"\n"
              "> \"deep\"\n"
              "! \"missing\"\n" // no such label: on after the jump record
              "> \"after missing\"\n"
              "! \"up\"\n"
              "> \"skipped too\"\n"
              ": \"up\"\n"
              "> \"up\"\n"
              "! \"@last:nolabel\"\n" // a missing label starts at the top
              "scenario last\n"
              "> \"last\"\n"
              "! \"loop\"\n"
              ": \"loop\"\n"
              "> \"end\"\n");
    std::vector<std::string> changed;
    // The hook hears only of switches made by jumps, never of the scenario named to StartScenario,
    // so "start" is not in the list.
    player.OnScenarioChanged = [&](const std::string& s) { changed.push_back(s); };
    player.StartScenario("start");
    RunFrames();
    // Trace: "start", then a jump to "other" and a jump into "third" at "deep". The missing label
    // falls through to "after missing". The forward jump to "up" passes over "skipped too". The
    // missing label in "last" starts at its top, and the script's end ends the run.
    EXPECT_EQ(commands, (std::vector<std::string>{"start", "other", "deep", "after missing", "up",
                                                  "last", "end"}));
    EXPECT_EQ(changed, (std::vector<std::string>{"other", "third", "last"}));
    EXPECT_EQ(player.ScenarioName, "last");
    EXPECT_EQ(player.ChapterName, "other") << "the first jump names an empty chapter";
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, ALabelBeforeTheJumpIsFound) {
    Scenarios("scenario start\n"
              "> \"once\"\n"
              ": \"top\"\n"
              "> \"again\"\n"
              "! \"top\"\n");
    player.StartScenario("start");
    // The loop never ends on its own; the hook stops the player at the fourth command, and that
    // stop also makes the single end call.
    onCommand = [&](const std::string&) {
        if (commands.size() == 4)
            player.Stop();
        return 1;
    };
    // A single update reaches all four commands, so jumping back to an earlier label keeps the
    // same pass going.
    player.Update(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"once", "again", "again", "again"}));
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, AJumpToAMissingScenarioGoesOnUnchanged) {
    Scenarios("scenario start\n"
              "! \"!@start:sub\"\n"
              "> \"returned\"\n"
              "@\n"
              ": \"sub\"\n"
              "& \"chapter\"\n"
              "! \"@gone:x\"\n"
              "> \"after\"\n"
              "! \"!@gone\"\n"
              "> \"after call\"\n"
              "@\n");
    player.StartScenario("start");
    RunFrames();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "gone");
    // Trace: the call into "sub" pushes a return, and the chapter is set. The jump to "gone" shows
    // a message and goes on to "after". The call to "gone" shows the second message and goes on to
    // "after call". The "@" then returns to "returned", and the last "@" ends the run with an
    // empty stack.
    EXPECT_EQ(commands, (std::vector<std::string>{"after", "after call", "returned"}));
    EXPECT_EQ(player.ScenarioName, "start");
    EXPECT_EQ(player.ChapterName, "chapter");
    EXPECT_TRUE(player.CallStack.empty()) << "the failed call pushed nothing";
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, CallsReturnToTheRecordAfterTheCall) {
    // Callers and callees larger than the first block: every return reloads
    // its scenario, possibly into a block that has grown since.
    struct Case {
        const char* name;
        int callerPadding, calleePadding;
    } cases[] = {
        {"small", 0, 0}, {"large callee", 0, 600}, {"large caller", 600, 0}, {"both", 700, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenarios("scenario start\n" + Padding(c.callerPadding) +
                  "> \"before\"\n"
                  "! \"!@sub\"\n"
                  "> \"back\"\n"
                  "! \"!inner\"\n"
                  "> \"back again\"\n"
                  "@\n"
                  ": \"inner\"\n"
                  "> \"inner\"\n"
                  "@\n"
                  "scenario sub\n" +
                  Padding(c.calleePadding) +
                  "> \"in sub\"\n"
                  "! \"!@deeper:here\"\n"
                  "> \"sub again\"\n"
                  "@\n"
                  "scenario deeper\n"
                  "> \"skipped\"\n"
                  ": \"here\"\n"
                  "> \"deeper\"\n"
                  "@\n");
        // The fixture keeps its state from one case to the next, so the command list and the end
        // count are cleared for each one.
        commands.clear();
        ends = 0;
        size_t depthInSub = 0;
        // While "deeper" runs there are two returns on the stack: the one pushed by the call in
        // "start", then the one pushed by the call in "sub".
        onCommand = [&](const std::string& text) {
            if (text == "deeper") {
                depthInSub = player.CallStack.size();
                EXPECT_EQ(player.CallStack[0].ScenarioName, "start");
                EXPECT_EQ(player.CallStack[1].ScenarioName, "sub");
            }
            return 1;
        };
        player.StartScenario("start");
        RunFrames(1000);
        EXPECT_EQ(commands, (std::vector<std::string>{"before", "in sub", "deeper", "sub again",
                                                      "back", "inner", "back again"}));
        EXPECT_EQ(depthInSub, 2u);
        EXPECT_TRUE(player.CallStack.empty());
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(player.ScenarioName, "start");
        // After the returns have reloaded the padded scenarios, the script block must still hold
        // the whole current script.
        EXPECT_GE(player.ScriptCapacity, player.ScriptSize());
    }
}

TEST_F(InterpreterTest, TheEndOfTheScriptEndsTheRunEvenInACall) {
    Scenarios("scenario start\n! \"!@sub\"\n> \"never\"\n"
              "scenario sub\n> \"sub\"\n");
    player.StartScenario("start");
    RunFrames();
    // Reaching the script's end inside a call ends the run without popping, so the return entry
    // for "start" stays on the stack and "never" never runs.
    EXPECT_EQ(commands, std::vector<std::string>{"sub"});
    EXPECT_EQ(player.Running, 0);
    EXPECT_EQ(player.CallStack.size(), 1u);
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, AReturnToAMissingScenarioEndsTheRun) {
    Scenarios("scenario start\n> \"a\"\n@\n");
    player.StartScenario("start");
    // A return entry to a scenario that does not exist; the "@" tries it, cannot load it, and ends
    // the run.
    player.CallStack.push_back({"gone", 0});
    RunFrames();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    ASSERT_EQ(player.CallStack.size(), 1u) << "nothing popped";
    EXPECT_EQ(player.ScenarioName, "start");
}

TEST_F(InterpreterTest, AMarkerEntryReturnsOnceAndSuspends) {
    Scenarios("scenario start\n> \"a\"\n@\n> \"b\"\n");
    player.StartScenario("start");
    player.CallStack.push_back({"start", 6}); // the record after the "@"
    // A marker entry sits on top of a real return to offset 6 of "start". On the "@", the one-shot
    // hook runs with 0 and is cleared, both entries leave the stack, and the player suspends at
    // the record after the "@". Resuming therefore runs "b".
    player.CallStack.push_back({"", 0});
    int once = 0;
    player.OnReturnOnce = [&](int arg) {
        EXPECT_EQ(arg, 0);
        ++once;
    };
    player.Update(true);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(player.OnReturnOnce);
    EXPECT_EQ(player.Suspended, 1);
    EXPECT_TRUE(player.CallStack.empty());
    player.SetSuspend(false);
    RunFrames();
    EXPECT_EQ(commands, (std::vector<std::string>{"a", "b"}));

    // A lone marker ends the run.
    player.StartScenario("start");
    // A marker with nothing under it: its return ends the run and leaves the stack empty.
    player.CallStack.push_back({"", 0});
    ends = 0;
    RunFrames();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player.CallStack.empty());
}

// What each kind of record lets the interpreter do next: go on in the same
// pass (loop), end the pass (stop) or ask for another pass (again). The
// probe after it tells them apart: it runs in the same update only after
// loop and again, and again costs a pass, which moves the wait counter.
TEST_F(InterpreterTest, EveryRecordKindLoopsStopsOrRunsAgain) {
    enum TNext { Loop, Stop, Again };
    struct Case {
        const char* record;
        TNext normal, runToEnd;
    } cases[] = {
        {"msgid d:5", Loop, Loop},
        {"nop", Loop, Loop},
        {"value 3", Loop, Loop},
        {"page", Again, Loop},
        {"text \"t\"", Stop, Loop},
        {"L \"layout\"", Loop, Loop},
        {". b:13", Loop, Loop},
        {". b:4", Again, Again},
        {"G 0 0 0 \"BG\\\\x\"", Loop, Loop},
        {"~ 1", Stop, Stop},
        {"* 1", Stop, Loop},
        {"& \"c\"", Loop, Loop},
        {"P 'O' \"a\"", Loop, Loop},
        {"P", Loop, Loop},
        {"F '+' 1", Loop, Loop},
        {"R '=' 1 2", Loop, Loop},
        {"> \"again\"", Again, Again},
        {"> \"go\"", Loop, Loop},
        {">", Loop, Loop},
        {"B 1 \"bank.part\" \"t\" \"b\"", Loop, Loop},
        {"% \"name\" \"face\"", Loop, Stop},
        {"C 0", Stop, Stop},
        {"W 100 b:0 b:0 \"se\"", Stop, Stop},
        {"W 0", Stop, Stop},
        {"M 'x' 3", Stop, Stop},
        {"M 'x' 0", Stop, Stop},
        {"! \"nowhere\"", Loop, Loop},
        {"@", Stop, Stop},
        {"0xFF", Stop, Stop},
        {"$", Loop, Loop},
        {"? \"c\" \"t\"", Loop, Loop},
        {"# z:20", Again, Stop},
        {": \"l\"", Loop, Loop},
        {"Z 1 2", Loop, Loop},
    };
    for (bool runToEnd : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.record) + (runToEnd ? " under run-to-end" : ""));
            Scenarios(std::string("scenario start\n") + c.record + "\n> \"probe\"\n");
            player.StartScenario("start");
            player.RunToEnd = runToEnd;
            // Each pass lowers the wait counter by one, so the probe sees 99 when it runs in the
            // first pass and 98 when a second pass was needed.
            player.WaitCounter = 100;
            commands.clear();
            waitAtCommand.clear();
            player.Update(true);
            // The same record can behave differently under run-to-end; text, page breaks and "* 1"
            // just loop there, while "%" stops and "#" stops instead of asking again.
            TNext expect = runToEnd ? c.runToEnd : c.normal;
            auto probe = std::find(commands.begin(), commands.end(), "probe");
            if (expect == Stop) {
                EXPECT_EQ(probe, commands.end());
            } else {
                ASSERT_NE(probe, commands.end());
                EXPECT_EQ(waitAtCommand[probe - commands.begin()], expect == Loop ? 99 : 98);
            }
        }
    }
}

TEST_F(InterpreterTest, RunToEndPassesOverTextAndEndsAtAJump) {
    Scenarios("scenario start\ntext \"a\"\ntext \"b\"\n! \"x\"\n: \"x\"\ntext \"c\"\n> \"p\"\n");
    player.StartScenario("start");
    player.RunToEnd = 1;
    // Under run-to-end the two text records are passed over untyped. The jump clears the flag, so
    // "c" goes to the typewriter and the probe is never reached.
    player.Update(true);
    EXPECT_EQ(player.RunToEnd, 0);
    EXPECT_EQ(player.State, TScnPlay::kStateTypewriter) << "text after the jump is typed";
    EXPECT_TRUE(commands.empty());
}

TEST_F(InterpreterTest, MessageStartMarksTheReadMap) {
    Scenarios("scenario start\nmsgid d:65535\nmsgid d:9\nmsgid d:9\nmsgid d:65536\n"
              "msgid d:4294967295\n> \"probe\"\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.ReadMap[1], 0x02);
    EXPECT_EQ(player.ReadMap[8191], 0x80);
    EXPECT_EQ(player.MessageRead, 1) << "ids past the map leave the mark as it was";
    EXPECT_EQ(player.PlayState.WindowCount, 1) << "the first message takes a window";
    EXPECT_EQ(player.CurrentWindow, &player.PlayState.Windows[0]);

    struct Case {
        uint32_t id;
        bool preset;
        uint8_t readAfter;
    } cases[] = {{0, false, 0}, {0, true, 1}, {65535, true, 1}, {70000, false, 7}};
    for (const Case& c : cases) {
        Scenarios("scenario start\nmsgid d:" + std::to_string(c.id) + "\n> \"p\"\n");
        player.StartScenario("start");
        player.ReadMap.fill(0);
        // Only ids inside the map can be preset: byte id / 8, bit id % 8.
        if (c.preset && c.id < 65536)
            player.ReadMap[c.id / 8] = static_cast<uint8_t>(1 << (c.id % 8));
        player.MessageRead = 7;
        player.Update(true);
        EXPECT_EQ(player.MessageRead, c.readAfter) << c.id;
        if (c.id < 65536) {
            // Whether it was read before or not, the message's bit is set once its record has run.
            EXPECT_TRUE(player.ReadMap[c.id / 8] & (1 << (c.id % 8)));
        }
    }
}

TEST_F(InterpreterTest, UnreadTextTurnsRestrictedSkippingOff) {
    Scenarios("scenario start\nmsgid d:1\n> \"p\"\nmsgid d:2\n> \"p\"\n");
    player.StartScenario("start");
    // Skip is still on at the first command after the read id 1 and off at the one after the
    // unread id 2.
    player.ReadMap[0] = 0x02; // id 1 read, id 2 not
    player.SkipReadOnlyMode = 1;
    player.SkipReadOnly = 1;
    player.SkipOn = 1;
    std::vector<int> skip;
    onCommand = [&](const std::string&) {
        skip.push_back(player.SkipOn);
        return 1;
    };
    player.Update(true);
    EXPECT_EQ(skip, (std::vector<int>{1, 0}));
}

TEST_F(InterpreterTest, TextRecordsFillTheWindowsLineStore) {
    Scenarios("scenario start\n"
              "msgid d:1\n"
              "text \"0123456789abcdef\"\n"     // 2 + 17 = 19
              "text \"0123456789abcdef0123\"\n" // 23
              "text \"0\"\n"                    // 4
              "msgid d:2\n"
              "> \"p\"\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateTypewriter);
    tagMSGWINDOW& w = player.PlayState.Windows[0];
    // Only the first text has reached the window; the interpreter stops at each text record and
    // hands it to the typewriter.
    EXPECT_EQ(w.LineCount, 1);
    EXPECT_EQ(w.WritePos, 19);
    EXPECT_EQ(player.TextRecord.Length(), 19);
    EXPECT_EQ(player.TextRecord.Text(2), "0123456789abcdef");
    // Each message goes to the typewriter; the test skips the typing and
    // puts the interpreter back to read the next message at once.
    for (int i = 0; i < 2; ++i) {
        player.State = TScnPlay::kStateInterpreter;
        player.Update(true);
    }
    EXPECT_EQ(w.LineCount, 3);
    EXPECT_EQ(w.WritePos, 19 + 23 + 4);
    // Each entry starts with its own length byte, so the three entries begin at 0, 19 and 19 + 23
    // = 42.
    EXPECT_EQ(w.LineStore[0], 19);
    EXPECT_EQ(w.LineStore[1], 0x09);
    EXPECT_EQ(w.LineStore[19], 23);
    EXPECT_EQ(w.LineStore[42], 4);
    player.State = TScnPlay::kStateInterpreter;
    player.Update(true);
    EXPECT_EQ(w.LineCount, 0) << "a new message starts an empty window";
}

TEST_F(InterpreterTest, AFullLineStoreDropsTheLine) {
    std::string src = "scenario start\n";
    for (int i = 0; i < 9; ++i)
        src += "text \"" + std::string(250, 'a') + "\"\n"; // 253 bytes each
    Scenarios(src);
    player.StartScenario("start");
    for (int i = 0; i < 9; ++i) {
        player.State = TScnPlay::kStateInterpreter;
        player.Update(true);
    }
    tagMSGWINDOW& w = player.PlayState.Windows[0];
    // Eight lines fill 2024 bytes of the store, and the ninth line is dropped without moving the
    // count or the write position.
    EXPECT_EQ(w.LineCount, 8);
    EXPECT_EQ(w.WritePos, 8 * 253);
}

TEST_F(InterpreterTest, PageEndMarksTheWindowAndWaits) {
    Scenarios("scenario start\nmsgid d:1\npage\n> \"p\"\n");
    int ended = 0;
    player.OnMessageEnd = [&](TScnPlay&) { ++ended; };
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStatePageWait);
    // The page record marks the window's page-ended flag, calls OnMessageEnd once, and leaves the
    // player waiting for the page.
    EXPECT_EQ(player.PlayState.Windows[0].Flags & tagMSGWINDOW::kFlagPageEnded, 2);
    EXPECT_EQ(ended, 1);

    player.StartScenario("start");
    player.Update(true);
    player.State = TScnPlay::kStateInterpreter;
    player.ScriptPos = 0;
    // The same page record run again from the start, this time with NoWait set: the record clears
    // the flag and goes straight on to the probe.
    player.PlayState.Windows[0].NoWait = 1;
    player.Update(true);
    EXPECT_EQ(player.PlayState.Windows[0].NoWait, 0);
    EXPECT_EQ(commands.back(), "p") << "no wait: the script goes on";

    // In novel mode a page end is nothing.
    player.StartScenario("start");
    player.NovelMode = 1;
    ended = 0;
    // In novel mode the page record neither waits nor calls the hook, so the run goes on through
    // the probe to the script's end.
    player.Update(true);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
}

TEST_F(InterpreterTest, ChapterHostCommandAndScriptValue) {
    Scenarios("scenario start\n& \"第一章\"\nvalue -7\n>\n> \"SetDate\"\n");
    std::vector<int> values;
    player.OnScriptValue = [&](int16_t v) { values.push_back(v); };
    player.StartScenario("start");
    // The chapter record sets ChapterName, and the value record hands its signed 16-bit value to
    // OnScriptValue.
    player.Update(true);
    EXPECT_EQ(SjisToUtf8(player.ChapterName), "第一章");
    EXPECT_EQ(values, std::vector<int>{-7});
    EXPECT_EQ(commands, std::vector<std::string>{"SetDate"}) << "an empty command is passed over";
}

TEST_F(InterpreterTest, ForwardSkipsAndLookAheads) {
    Scenarios("scenario start\n"
              "> \"a\"\n"
              ". b:1\n"
              "> \"then\"\n"
              ". b:3\n"
              "> \"else\"\n"
              ". b:4\n"
              "L \"win\"\n"
              "text \"t\"\n");
    player.StartScenario("start");
    // Each record takes 2 bytes plus its operand: "> a" is 2 + "a" + terminator = 4, and ". b:1"
    // is 3. The condition therefore ends at 7, "> then" ends at 14, ". b:3" at 17, "> else" at 24
    // and ". b:4" at 27.
    const int32_t afterA = 2 + 2;  // "> a" is 4 bytes
    player.ScriptPos = afterA + 3; // after the condition
    player.SkipToElse();
    EXPECT_EQ(player.PeekNextOpcode(), '>');
    player.ScriptPos += 7; // over "> else"
    EXPECT_EQ(player.PeekNextOpcode(), '.');
    player.ScriptPos = afterA + 3;
    player.SkipToEndIf();
    EXPECT_EQ(player.PeekNextOpcode(), 'L');
    // "win" names no layout, so the lookahead finds none.
    EXPECT_EQ(player.FindNextWindowLayout(), -1) << "no layout of that name";
    player.ScriptPos += 6;
    player.PlayState.WindowIndex = 3;
    // Past the layout record, the next record is text, and the lookahead gives the current window
    // index.
    EXPECT_EQ(player.FindNextWindowLayout(), 3);
    player.ScriptPos += 4;
    EXPECT_EQ(player.PeekNextOpcode(), 0);
    EXPECT_EQ(player.FindNextWindowLayout(), -1);

    // Reaching the end while skipping stops the run.
    player.ScriptPos = 27; // after the endif
    // From 27 there is no endif left, so skipping runs into the script's end.
    player.SkipToEndIf();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Running, 0);
    EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
}

TEST_F(InterpreterTest, DamagedScenariosEndCleanly) {
    // The length "len=9" on "> ab" covers its own 5 bytes and the 4 of "> x", so "x" is swallowed
    // and "c" still runs. Lengths of 0 and 1 end the run at that record.
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> commands;
    } cases[] = {
        {"length 1 ends the run", "> \"a\"\nnop len=1\n> \"b\"\n", {"a"}},
        {"no end record", "> \"a\"\n> \"b\"\nnoend\n", {"a", "b"}},
        {"a record past the end reads zeros", "> \"a\"\n> \"abc\" len=200\nnoend\n", {"a", "abc"}},
        {"a text without its terminator", "> \"abcdef\" noterm\nnoend\n", {"abcdef"}},
        {"a zero length stops before more records", "> \"a\"\nnop len=0\n> \"b\"\n", {"a"}},
        {"a long length swallows records", "> \"ab\" len=9\n> \"x\"\n> \"c\"\n", {"ab", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenarios("scenario start\n" + c.source);
        commands.clear();
        ends = 0;
        player.StartScenario("start");
        RunFrames();
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(player.Running, 0);
    }
}

TEST_F(InterpreterTest, AShortScenarioDoesNotRunWhatALongerOneLeft) {
    Scenarios("scenario start\n> \"1\"\n> \"2\"\n> \"3\"\n! \"@short\"\n"
              "scenario short\n> \"s\"\nnoend\n");
    player.StartScenario("start");
    // The shorter "short" script, loaded over the longer one, stops at its own end; the bytes that
    // "start" left behind it are never run.
    RunFrames();
    EXPECT_EQ(commands, (std::vector<std::string>{"1", "2", "3", "s"}));
    EXPECT_EQ(ends, 1);
}

TEST_F(InterpreterTest, AHookMayRestartThePlayerFromItsEndOfRunCall) {
    Scenarios("scenario start\n> \"start\"\n"
              "scenario title\n> \"title\"\n@\n");
    int restarts = 0;
    // The hook restarts "title" at most twice, so the third end leaves the player suspended.
    onEnd = [&] {
        if (restarts++ < 2)
            player.StartScenario("title");
    };
    player.StartScenario("start");
    RunFrames();
    // start ends by its end record (hook at once); title twice by "@" (hook
    // on the update after).
    EXPECT_EQ(commands, (std::vector<std::string>{"start", "title", "title"}));
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(player.Suspended, 1);
}

TEST_F(InterpreterTest, AHookMayResetOrRestartThePlayerFromInsideExecute) {
    Scenarios("scenario start\n> \"restart\"\n> \"never\"\n"
              "scenario other\n> \"other\"\n> \"reset\"\n> \"never\"\n");
    onCommand = [&](const std::string& text) {
        if (text == "restart")
            player.StartScenario("other");
        if (text == "reset")
            player.Reset();
        return 0; // would ask for another pass
    };
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(commands, std::vector<std::string>{"restart"}) << "the restart ends the pass";
    EXPECT_EQ(player.ScenarioName, "other");
    player.Update(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"restart", "other", "reset"}));
    EXPECT_EQ(player.Suspended, 1);
    // After the reset, updates run nothing and the end hook is never called.
    player.Update(true);
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_EQ(ends, 0);
}

TEST_F(InterpreterTest, AJumpStopsWhereItsScenarioHookRestartedThePlayer) {
    Scenarios("scenario start\n! \"@other:label\"\n> \"never\"\n"
              "scenario other\n: \"label\"\n> \"other\"\n"
              "scenario title\n> \"title\"\n: \"label\"\n> \"title label\"\n");
    // The hook restarts the player while the jump into "other" is still being carried out, so the
    // jump must give up its label search in the new run.
    player.OnScenarioChanged = [&](const std::string& name) {
        if (name == "other")
            player.StartScenario("title");
    };
    player.StartScenario("start");
    RunFrames();
    EXPECT_EQ(player.ScenarioName, "title");
    EXPECT_EQ(commands, (std::vector<std::string>{"title", "title label"}))
        << "the new run starts at its top, not at the jump's label";
}

TEST_F(InterpreterTest, AnEndlessScriptStillGivesBackTheFrame) {
    for (const char* jump : {"! \"l\"", "! \"@start\""}) {
        SCOPED_TRACE(jump);
        // Both scripts loop forever with no record that waits: one through a label, one through a
        // jump to the scenario's own top.
        Scenarios(std::string("scenario start\n: \"l\"\n> \"p\"\n") + jump + "\n");
        player.StartScenario("start");
        commands.clear();
        // One update runs the loop several times and still returns with the interpreter running,
        // and the next update takes the loop up again.
        player.Update(true);
        EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
        EXPECT_EQ(player.Running, 1);
        EXPECT_GT(commands.size(), 1u);
        size_t first = commands.size();
        player.Update(true);
        EXPECT_GT(commands.size(), first) << "and goes on with the next frame";
    }
}

TEST_F(InterpreterTest, EndlessRecursionEndsTheRun) {
    Scenarios("scenario start\n! \"!@start\"\n");
    player.StartScenario("start");
    // Each call into "start" pushes a return, until the stack reaches kMaxCallDepth and the run
    // ends once.
    RunFrames(1000);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.CallStack.size(), TScnPlay::kMaxCallDepth);
}

TEST_F(InterpreterTest, CallsAndReturnsCanBeSwitchedOff) {
    Scenarios("scenario start\n! \"!x\"\n> \"a\"\n: \"x\"\n> \"b\"\n@\n");
    player.StartScenario("start");
    // With calls off, the call record neither jumps nor pushes, so "a" runs first and the stack
    // stays empty.
    player.CallsEnabled = 0;
    RunFrames();
    EXPECT_EQ(commands, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(player.CallStack.empty());
}

} // namespace
