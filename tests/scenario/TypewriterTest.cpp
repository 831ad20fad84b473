// The typewriter run as scripts through the scenario runner, whose glyph
// source draws every character from its code: the frames at which
// characters appear, the markers that stop a line, the line, page and
// corner waits with their marks from the bundle "CURSOR", the clicks that
// end them, skip of read and of unread text, auto mode with and without a
// voice, link words typed, lip-sync and lines cut short.
#include "tools/runner/ScnRunner.h"

#include "tools/runner/InputList.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/FakeSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Sjis(const std::string& utf8) {
    return Utf8ToSjis(utf8);
}

// A 32-bit picture of one colour and alpha.
TPicture Solid(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r, uint8_t alpha) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 32;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = p.Pixel(x, y);
            px[0] = b, px[1] = g, px[2] = r, px[3] = alpha;
        }
    return p;
}

// An opaque 8-bit cel of one colour.
std::vector<uint8_t> SolidCel(int32_t size, uint8_t b, uint8_t g, uint8_t r) {
    TPicture p;
    p.Width = size;
    p.Height = size;
    p.Bits = 8;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * size, 1);
    p.Palette.assign(1024, 0);
    p.Palette[4] = b, p.Palette[5] = g, p.Palette[6] = r;
    return TDb0Writer::CelBitmap(p);
}

constexpr int32_t kMarkSize = 8;
const std::string kClick = "クリック";

// The bundle of the wait marks: its click sequence shows an 8x8 magenta cel
// and a 4x4 cyan one in turn, two frames each; "talk" holds at its second
// step, as a mouth waits for the voice.
std::vector<uint8_t> CursorBundle() {
    TAnmWriter anm;
    anm.AddSequence({Sjis(kClick),
                     {TAnmStep{1, 0, 2, 0, 0, 0, 0, 0}, TAnmStep{1, 1, 2, 0, 0, 0, 0, 0},
                      TAnmStep{3, 0, 0, 0, 0, 0, 0, 0}}});
    anm.AddSequence({"talk",
                     {TAnmStep{1, 0, 1, 0, 0, 0, 0, 0}, TAnmStep{4, 0, 0, 0, 0, 0, 0, 0},
                      TAnmStep{1, 1, 1, 0, 0, 0, 0, 0}, TAnmStep{3, 0, 0, 0, 0, 0, 0, 0}}});
    TDb0Writer db;
    db.Add({0, 0, 1, 0, SolidCel(kMarkSize, 255, 0, 255)});
    db.Add({0, 0, 1, 0, SolidCel(4, 255, 255, 0)});
    return BuildBal(anm.Build(), db.Build());
}

// What a frame left of the line being typed.
struct TFrameSeen {
    int Frame = 0;
    int32_t State = 0;
    int32_t TextPos = 0;
    int32_t Row = 0;
};

class TypewriterTest : public ::testing::Test {
protected:
    TypewriterTest() {
        TArcWriter system;
        system.Add("DATA\\MainWin.bmp", WriteBmp(Solid(798, 136, 90, 30, 20, 160)));
        system.Add("DATA\\Cursor.bal", CursorBundle());
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
    }

    // Runs the records of the scenario "start" on the framed layout (over a
    // black scene), then idles; `look` sees every frame (0: after the
    // start). The first record runs in frame 1.
    void Run(const std::string& records, const std::string& input = "") {
        TRunOptions o;
        o.ScenarioSource = "scenario start\n" + records + ": \"idle\"\nM 'x' 0\n! \"idle\"\n";
        o.System = dir.file("Pomu.arc");
        o.Frames = frames;
        o.TextSpeed = textSpeed;
        o.AutoWait = autoWait;
        o.Auto = autoMode;
        std::string error;
        EXPECT_TRUE(ParseInputList(input, o.Inputs, &error)) << error;
        o.CommandAnswer = [this](const std::string& sjis) {
            probes[SjisToUtf8(sjis)] = runner_->Frame();
            return 1;
        };
        o.OnFrame = [this](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            if (frame == 0) {
                p.OnMessageEnd = [this](TScnPlay&) { messageEnds.push_back(runner_->Frame()); };
                if (setUp)
                    setUp(p);
            }
            if (const tagTXTLAYOUT* l = p.CurrentLayout)
                seen.push_back({frame, p.State, l->TextPos, l->Row});
            if (look)
                look(r, frame);
        };
        seen.clear();
        probes.clear();
        messageEnds.clear();
        runner_ = std::make_unique<TScnRunner>(std::move(o));
        result = runner_->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner_->Player(); }
    TDIBBox& box() { return runner_->Box(); }
    tagTXTLAYOUT* Event() { return box().FindTextLayout(GameLayoutName::kEvent); }

    // The frames at which the typed line moved on, with its read position.
    std::vector<std::pair<int, int32_t>> Typed() const {
        std::vector<std::pair<int, int32_t>> out;
        int32_t last = 0;
        for (const TFrameSeen& s : seen)
            if (s.TextPos != last) {
                out.push_back({s.Frame, s.TextPos});
                last = s.TextPos;
            }
        return out;
    }
    // The first frame that ended in the state, or -1.
    int FirstIn(int32_t state, int after = 0) const {
        for (const TFrameSeen& s : seen)
            if (s.Frame > after && s.State == state)
                return s.Frame;
        return -1;
    }

    // The pixels of an area of a unit (the back buffer by default).
    std::vector<uint8_t> Area(const TRect& r, const TDIBUnit* unit = nullptr) {
        if (!unit)
            unit = box().Screen.get();
        std::vector<uint8_t> out;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (const uint8_t* p = TDIBBox::PixelAddress(unit, x, y))
                    out.insert(out.end(), {p[0], p[1], p[2]});
        return out;
    }
    bool IsMarkPixel(int32_t x, int32_t y) {
        const uint8_t* p = TDIBBox::PixelAddress(box().Screen.get(), x, y);
        return p && p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
    // Pixels of a palette colour in an area of the back buffer, as glyphs
    // blended at full cover leave it (within a few steps a channel).
    int CountColour(const TRect& r, int index) {
        const TPaletteEntry& c = box().Palette[index];
        const auto near = [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 3; };
        int n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                const uint8_t* p = TDIBBox::PixelAddress(box().Screen.get(), x, y);
                n += p && near(p[0], c.Blue) && near(p[1], c.Green) && near(p[2], c.Red);
            }
        return n;
    }

    TTempDir dir;
    int frames = 40;
    int textSpeed = 1;
    std::optional<int> autoWait;
    bool autoMode = false;
    std::function<void(TScnPlay&)> setUp;
    std::function<void(TScnRunner&, int)> look;
    std::unique_ptr<TScnRunner> runner_;
    TRunResult result;
    std::vector<TFrameSeen> seen;
    std::map<std::string, int> probes;
    std::vector<int> messageEnds;
};

// ---- Typing

// The text record runs in frame 1; its line is typed one double-byte
// character every speed + 1 frames, single bytes riding along with the next
// one, and its zero byte ends it one step after the last character.
TEST_F(TypewriterTest, CharactersAppearEverySpeedPlusOneFramesOrAllAtOnce) {
    const struct {
        int speed;
        std::vector<std::pair<int, int32_t>> typed;
        int after; // the frame of the record after the line
    } cases[] = {
        {3, {{5, 2}, {9, 5}, {13, 7}}, 18},
        {1, {{3, 2}, {5, 5}, {7, 7}}, 10},
        {-1, {{2, 2}, {3, 5}, {4, 7}}, 6},
        {0, {{2, 7}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        textSpeed = c.speed;
        Run("msgid d:1\ntext \"あAいう\"\n> \"after\"\n");
        EXPECT_EQ(Typed(), c.typed);
        EXPECT_EQ(probes.at("after"), c.after);
        EXPECT_EQ(Event()->Row, 1) << "the zero byte moves to the next row";
    }
}

// What each marker does to the line typed, as the state after the step that
// met it, the read position, the row and the window's page marks show it.
TEST_F(TypewriterTest, MarkersStopTheLineOrAreDropped) {
    const struct {
        const char* text;
        int32_t state;
        int32_t textPos; // where typing stopped
        int32_t row;
        bool messageEnd;
        int32_t pageFlags; // of the window
        uint8_t noWait;
    } cases[] = {
        {"あい/cう", 11, 6, 1, true, 0, 0},
        {"あい/pう", 12, 6, 0, true, tagMSGWINDOW::kFlagPageEnded, 0},
        {"あい/nう", 1, 6, 0, false, tagMSGWINDOW::kFlagPageEnded, 1},
        {"あい/rう", 12, 6, 0, false, 0, 0},
        {"あい/lう", 1, 8, 1, false, 0, 0},
        {"あい/xう", 1, 8, 1, false, 0, 0},
        {"あい[xう", 1, 8, 1, false, 0, 0},
        {"あい", 1, 4, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        textSpeed = 0;
        std::optional<TFrameSeen> stopped;
        int32_t flags = -1;
        uint8_t noWait = 9;
        std::string speaker = "?";
        look = [&](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            if (frame != 2 || !p.CurrentWindow)
                return;
            stopped = TFrameSeen{frame, p.State, p.CurrentLayout->TextPos, p.CurrentLayout->Row};
            flags = p.CurrentWindow->Flags & tagMSGWINDOW::kFlagPageEnded;
            noWait = p.CurrentWindow->NoWait;
            speaker = p.CurrentLayout->SpeakerName;
        };
        // The interpreter, should it go on, waits on a frame count that no
        // marker sets.
        Run(std::string("msgid d:1\n% \"ポム\" \"\"\ntext \"") + c.text + "\"\nC 50\n");
        ASSERT_TRUE(stopped);
        EXPECT_EQ(stopped->State, c.state == 1 ? 6 : c.state);
        EXPECT_EQ(stopped->TextPos, c.textPos);
        EXPECT_EQ(stopped->Row, c.row);
        EXPECT_EQ(messageEnds, c.messageEnd ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(flags, c.pageFlags);
        EXPECT_EQ(noWait, c.noWait);
        const bool speakerGoes = std::string(c.text).find("/r") != std::string::npos;
        EXPECT_EQ(speaker, speakerGoes ? "" : Sjis("ポム"));
    }
    look = nullptr;
}

// The two characters after the marker never appear; after the click the
// next text record is typed on the next row.
TEST_F(TypewriterTest, AClickEndsTheLineWaitAndTheNextLineGoesOnTheNextRow) {
    std::map<int32_t, int32_t> lineY; // by row
    look = [&](TScnRunner& r, int) {
        const tagTXTLAYOUT* l = r.Player().CurrentLayout;
        if (r.Player().State == TScnPlay::kStateTypewriter)
            lineY[l->Row] = l->LineY;
    };
    Run("msgid d:1\ntext \"あいう/cえお\"\ntext \"か\"\n> \"after\"\n", "20:click 5 5");
    EXPECT_EQ(Typed().front(), (std::pair<int, int32_t>{3, 2}));
    EXPECT_EQ(FirstIn(TScnPlay::kStateLineWait), 9) << "the step after the third character";
    EXPECT_EQ(messageEnds, std::vector<int>{9});
    EXPECT_EQ(player().Input.LinkWords.size(), 0u);
    EXPECT_EQ(probes.at("after"), 25) << "the click in frame 20, the character in 22";
    ASSERT_EQ(lineY.size(), 2u);
    EXPECT_EQ(lineY[1], lineY[0] + Event()->LinePitch());
    EXPECT_EQ(Event()->Row, 2);
    look = nullptr;
}

// A click while a line is typed puts the rest of it on the screen in that
// frame; its "/c" still waits.
TEST_F(TypewriterTest, AClickDuringTypingShowsTheRestAndStillWaitsAtTheMarker) {
    textSpeed = 3;
    Run("msgid d:1\ntext \"あいうえお/cか\"\n", "6:click 5 5");
    EXPECT_EQ(Typed(), (std::vector<std::pair<int, int32_t>>{{5, 2}, {6, 12}}));
    EXPECT_EQ(messageEnds, std::vector<int>{6});
    EXPECT_EQ(FirstIn(TScnPlay::kStateLineWait), 6);
    EXPECT_EQ(player().State, TScnPlay::kStateLineWait);
}

TEST_F(TypewriterTest, FlushingPutsTheRestOfTheLineOnTheScreenAndKeepsTheSpeed) {
    textSpeed = 3;
    int32_t flushedTo = 0, stateAfter = 0, delayAfter = 0;
    look = [&](TScnRunner& r, int frame) {
        TScnPlay& p = r.Player();
        if (frame != 6)
            return;
        p.FlushMessage();
        flushedTo = p.CurrentLayout->TextPos;
        stateAfter = p.State;
        delayAfter = p.CharDelay;
        p.FlushMessage(); // outside typing: nothing
    };
    Run("msgid d:1\ntext \"あいう\"\ntext \"えお\"\n");
    EXPECT_EQ(flushedTo, 6);
    EXPECT_EQ(stateAfter, TScnPlay::kStateInterpreter);
    EXPECT_EQ(delayAfter, 3);
    // The next line is typed at the speed again.
    EXPECT_EQ(Typed(), (std::vector<std::pair<int, int32_t>>{{5, 2}, {7, 0}, {11, 2}, {15, 4}}));
    look = nullptr;
}

// ---- Wait marks

// The line mark goes just after the last character; after a line that
// fills its row it goes to the start of the next row.
TEST_F(TypewriterTest, TheLineMarkStandsAfterTheTextOrOnTheNextRow) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full row" : "short row");
        std::string text = "あいう";
        if (full) {
            text.clear();
            for (int i = 0; i < 25; ++i)
                text += "あ";
        }
        textSpeed = 0;
        TPlayTypewriter::TMarkPos cursor, lineStart, at;
        bool drawn = false;
        look = [&](TScnRunner& r, int frame) {
            const tagTXTLAYOUT* l = r.Player().CurrentLayout;
            const SOANM* mark = r.Player().Typewriter.LineMark.get();
            if (frame == 2 && mark) {
                cursor = {l->CursorX, l->CursorY};
                lineStart = {l->LineX, l->CursorY + l->LineSpacing - l->Font->Height};
                at = {mark->X, mark->Y};
                drawn = IsMarkPixel(at.X, at.Y) &&
                        IsMarkPixel(at.X + kMarkSize - 1, at.Y + kMarkSize - 1);
            }
        };
        Run("msgid d:1\ntext \"" + text + "/c\"\n");
        EXPECT_EQ(at, full ? lineStart : cursor);
        EXPECT_TRUE(drawn) << "the mark is on the screen";
    }
}

// Ending a wait erases its mark back to the window as it stood, text
// included, never to the picture behind the window.
TEST_F(TypewriterTest, EndingAWaitErasesItsMarkBackToTheWindow) {
    const struct {
        const char* records;
        std::function<void(TScnPlay&)> wait; // at frame 3
        bool line;
    } cases[] = {
        {"msgid d:1\ntext \"あい/c\"\n", nullptr, true},
        {"msgid d:1\ntext \"あい/p\"\n", nullptr, false},
        {"msgid d:1\ntext \"あい\"\n", [](TScnPlay& p) { p.State = TScnPlay::kStateCornerWait; },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        textSpeed = 0;
        std::vector<uint8_t> before, shown;
        TRect area{};
        look = [&](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            if (frame == 3 && c.wait)
                c.wait(p);
            const SOANM* mark = (c.line ? p.Typewriter.LineMark : p.Typewriter.PageMark).get();
            if (frame == 9) {
                area = {mark->X, mark->Y, mark->X + kMarkSize, mark->Y + kMarkSize};
                before = Area(area, p.MsgUnit);
                shown = Area(area);
            }
        };
        Run(c.records, "10:click 5 5");
        EXPECT_NE(shown, before) << "the mark showed";
        EXPECT_EQ(Area(area), before);
        EXPECT_NE(Area(area), Area(area, player().BgUnit)) << "the window is still there";
        const SOANM& mark = *(c.line ? player().Typewriter.LineMark : player().Typewriter.PageMark);
        EXPECT_EQ(mark.Step, -1);
    }
}

// The page mark sits on the layout's last grid cell; the corner mark 48
// pixels in from the bottom-right corner.
TEST_F(TypewriterTest, ThePageAndCornerMarksStandWhereTheyBelong) {
    textSpeed = 0;
    Run("msgid d:1\ntext \"あ/p\"\n");
    const SOANM* page = player().Typewriter.PageMark.get();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->X, box().GetColumnX(Event(), 24));
    EXPECT_EQ(page->Y, box().GetRowY(Event(), 2));

    look = [](TScnRunner& r, int frame) {
        if (frame == 3)
            r.Player().State = TScnPlay::kStateCornerWait;
    };
    Run("msgid d:1\ntext \"あ\"\n");
    EXPECT_EQ(player().State, TScnPlay::kStateCornerWait);
    EXPECT_TRUE(IsMarkPixel(752, 552));
    look = nullptr;
}

// The page mark moves only on the frame's own update, never on the extra
// ones of a skipping frame; the line mark moves on every update.
TEST_F(TypewriterTest, OnlyTheLineMarkStepsOnUpdatesWithoutTheTick) {
    for (const bool line : {true, false}) {
        SCOPED_TRACE(line ? "line" : "page");
        textSpeed = 0;
        std::pair<int32_t, int32_t> before, after;
        look = [&](TScnRunner& r, int frame) {
            if (frame != 5)
                return;
            const SOANM& m =
                *(line ? r.Player().Typewriter.LineMark : r.Player().Typewriter.PageMark);
            before = {m.Step, m.Wait};
            r.Player().Update(false);
            after = {m.Step, m.Wait};
        };
        Run(line ? "msgid d:1\ntext \"あ/c\"\n" : "msgid d:1\ntext \"あ/p\"\n");
        EXPECT_EQ(before != after, line);
    }
    look = nullptr;
}

TEST_F(TypewriterTest, WithoutTheBundleTheWaitsShowNothingAndStillEnd) {
    TArcWriter system;
    system.Add("DATA\\MainWin.bmp", WriteBmp(Solid(798, 136, 90, 30, 20, 160)));
    ASSERT_TRUE(system.Write(dir.file("Pomu.arc")));
    textSpeed = 0;
    Run("msgid d:1\ntext \"あ/c\"\ntext \"い/p\"\n> \"after\"\n", "5:click 5 5; 8:click 5 5");
    EXPECT_EQ(player().Typewriter.CursorBundle, nullptr);
    EXPECT_EQ(player().Typewriter.LineMark, nullptr);
    EXPECT_EQ(player().Typewriter.PageMark, nullptr);
    EXPECT_EQ(probes.at("after"), 8);
    for (const std::string& line : result.Lines)
        EXPECT_EQ(line.find("Cursor"), std::string::npos) << line;
}

// ---- Page waits and clicks

// A click on the page wait clears the page: the next text opens a fresh
// page, typed from row 0 of the wiped window.
TEST_F(TypewriterTest, AClickOnThePageWaitStartsAFreshPage) {
    textSpeed = 0;
    std::map<int, int32_t> lineCount;
    look = [&](TScnRunner& r, int frame) {
        if (r.Player().CurrentWindow)
            lineCount[frame] = r.Player().CurrentWindow->LineCount;
    };
    Run("msgid d:1\n% \"ポム\" \"\"\ntext \"あ/c\"\ntext \"い/p\"\nmsgid d:2\ntext \"う\"\n"
        "> \"after\"\n",
        "5:click 5 5; 8:click 5 5");
    look = nullptr;
    EXPECT_EQ(FirstIn(TScnPlay::kStatePageWait), 6);
    EXPECT_EQ(lineCount[7], 2) << "both lines of the page";
    EXPECT_EQ(probes.at("after"), 9);
    EXPECT_EQ(Event()->Row, 1) << "the new page's line went on row 0";
    EXPECT_EQ(player().CurrentWindow->LineCount, 1);
    EXPECT_TRUE(player().CurrentWindow->SpeakerName.Empty());
}

// The press that loaded a save image is dropped; the next one ends the wait.
TEST_F(TypewriterTest, APressDroppedAsAfterALoadLeavesTheWait) {
    textSpeed = 0;
    look = [](TScnRunner& r, int frame) {
        if (frame == 4)
            r.Player().IgnoreNextPress = 1;
    };
    Run("msgid d:1\ntext \"あ/c\"\n> \"after\"\n", "5:click 5 5; 8:click 5 5");
    EXPECT_EQ(probes.at("after"), 8);
    look = nullptr;
}

// ---- Skip

// Skipping types whole lines, passes "/c" and "/p" and the page records
// without waiting, shows no mark, and the run gets to its end at once.
TEST_F(TypewriterTest, SkippingPassesEveryWaitWithoutAMark) {
    bool markShown = false;
    look = [&](TScnRunner& r, int) {
        const TPlayTypewriter& t = r.Player().Typewriter;
        markShown |= (t.LineMark && t.LineMark->Step >= 0) || (t.PageMark && t.PageMark->Step >= 0);
    };
    setUp = [](TScnPlay& p) { p.SetSkip(true); };
    Run("msgid d:1\ntext \"あいうえお/c\"\ntext \"かきく/p\"\nmsgid d:2\ntext \"けこ\"\npage\n"
        "> \"after\"\n");
    EXPECT_EQ(probes.at("after"), 1);
    EXPECT_FALSE(markShown);
    EXPECT_EQ(messageEnds, std::vector<int>{1}) << "only the page record's";
    setUp = nullptr;
    look = nullptr;
}

// Skip of read text only: message 1 was read and is skipped; message 2 was
// not, so it is typed and waits. Either way of skipping read text: skip mode
// that the first unread message turns off, or read text skipping by itself.
TEST_F(TypewriterTest, SkippingReadTextStopsAtTheFirstUnreadMessage) {
    const struct {
        const char* name;
        std::function<void(TScnPlay&)> setUp; // after message 1 has started
    } cases[] = {
        {"skip mode with skip-read",
         [](TScnPlay& p) {
             p.SkipReadOnly = 1;
             p.SetSkip(true);
         }},
        {"read text skips by itself",
         [](TScnPlay& p) {
             p.SkipReadOnlyMode = 0;
             p.SkipReadOnly = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        textSpeed = 3;
        setUp = [](TScnPlay& p) { p.Variables.MarkMessageRead(1); };
        look = [&](TScnRunner& r, int frame) {
            if (frame == 1)
                c.setUp(r.Player());
        };
        Run("msgid d:1\ntext \"あいうえお/c\"\nmsgid d:2\ntext \"かき/c\"\n> \"after\"\n");
        EXPECT_EQ(messageEnds.size(), 1u) << "only message 2 waits";
        EXPECT_EQ(player().SkipOn, 0);
        EXPECT_EQ(player().State, TScnPlay::kStateLineWait);
        EXPECT_EQ(std::string(player().CurrentLayout->Text), Sjis("かき/c"));
        EXPECT_EQ(player().CurrentLayout->TextPos, 6);
        EXPECT_EQ(probes.count("after"), 0u);
    }
    setUp = nullptr;
    look = nullptr;
}

// Ctrl held on a page wait ends it at once and skips from then on, past
// the line waits, until it is released.
TEST_F(TypewriterTest, ControlOnAPageWaitEndsItAndSkipsUntilReleased) {
    textSpeed = 3;
    std::map<int, uint8_t> skipOn;
    look = [&](TScnRunner& r, int frame) { skipOn[frame] = r.Player().SkipOn; };
    Run("msgid d:1\ntext \"あ/p\"\nmsgid d:2\ntext \"いう/c\"\nmsgid d:3\ntext \"えお/c\"\n"
        "> \"after\"\n",
        "10:keydown CONTROL; 12:keyup CONTROL");
    EXPECT_EQ(messageEnds, std::vector<int>{9}) << "the page's; the line waits were passed";
    EXPECT_EQ(probes.at("after"), 10);
    EXPECT_EQ(skipOn[11], 1);
    EXPECT_EQ(skipOn[12], 0);
    look = nullptr;
}

// ---- Auto mode

// Without a voice the line mark shows for 8 frames and the page mark for
// AutoWait frames (in the frame it appeared for 0); a voice still playing
// holds both until the first frame without it.
TEST_F(TypewriterTest, AutoModeEndsWaitsByItselfButNeverWhileAVoicePlays) {
    const struct {
        const char* marker;
        int autoWait;
        bool voice;
        int ends; // the frame whose update ended the wait
    } cases[] = {
        {"/c", 10, false, 10}, {"/p", 0, false, 2},  {"/p", 5, false, 7},
        {"/c", 10, true, 100}, {"/p", 5, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " auto wait " + std::to_string(c.autoWait) +
                     (c.voice ? " with voice" : ""));
        textSpeed = 0;
        autoMode = true;
        autoWait = c.autoWait;
        frames = 110;
        look = [&](TScnRunner& r, int frame) {
            if (c.voice)
                r.FakeSound()->voicePlaying = frame < 99 ? 1 : 0;
        };
        Run(std::string("msgid d:1\ntext \"あ") + c.marker + "\"\nC 200\n");
        EXPECT_EQ(messageEnds, std::vector<int>{2}) << "the wait started in frame 2";
        EXPECT_EQ(FirstIn(TScnPlay::kStateFrameWait, 2), c.ends + 1) << "the next record's frame";
    }
    autoMode = false;
    autoWait.reset();
    frames = 40;
    look = nullptr;
}

// ---- Link words

// A word between "[L" and "]" is drawn in colour index 5 and becomes a link
// word whose rectangle spans it, from the cursor at "[L" to the cursor at
// "]" and the font's height, 2 pixels and its descent below its top.
TEST_F(TypewriterTest, ALinkWordIsCapturedWithItsRectangleInItsColour) {
    textSpeed = 0;
    Run("msgid d:1\ntext \"あ[LいBう]え/c\"\n");
    ASSERT_EQ(player().Input.LinkWords.size(), 1u);
    const LINKWORDS& w = *player().Input.LinkWords[0];
    EXPECT_EQ(w.Word, Sjis("いう")) << "single bytes are drawn but not captured";
    const tagTXTLAYOUT& l = *Event();
    const int32_t cell = l.MaxCharWidth + l.CharSpacing;
    EXPECT_EQ(w.Left, l.LineX + cell);
    EXPECT_EQ(w.Right, l.LineX + cell * 3 + cell / 2);
    EXPECT_EQ(w.Top, l.LineY);
    EXPECT_EQ(w.Bottom, l.LineY + 24 + 2 + l.Descent);
    const TRect word{w.Left, w.Top - l.CharHeight, w.Right, w.Bottom};
    const TRect before{l.LineX, w.Top - l.CharHeight, w.Left, w.Bottom};
    EXPECT_GT(CountColour(word, 5), 0);
    EXPECT_EQ(CountColour(before, 5), 0);
    EXPECT_GT(CountColour(before, 15), 0);
}

// Mends of lines the script cuts short: a link word keeps its first 63
// characters (its room of 128 bytes holds the zero); a new page drops a word
// still being typed, so a later "]" adds nothing.
TEST_F(TypewriterTest, LinkWordsLongOrUnfinished) {
    textSpeed = 0;
    std::string longWord;
    for (int i = 0; i < 70; ++i)
        longWord += "あ";
    Run("msgid d:1\ntext \"[L" + longWord + "]/c\"\n");
    ASSERT_EQ(player().Input.LinkWords.size(), 1u);
    EXPECT_EQ(player().Input.LinkWords[0]->Word.size(), 126u);

    Run("msgid d:1\ntext \"[Lあい/p\"\nmsgid d:2\ntext \"う]え/c\"\n", "5:click 5 5");
    EXPECT_EQ(player().State, TScnPlay::kStateLineWait);
    EXPECT_TRUE(player().Input.LinkWords.empty());
}

// A lead byte, "/" or "[" just before the zero byte ends the line there.
TEST_F(TypewriterTest, ALineCutInsideACharacterOrMarkerEnds) {
    for (const char* text : {"あ\\x82", "あ/", "あ["}) {
        SCOPED_TRACE(text);
        textSpeed = 1;
        Run(std::string("msgid d:1\ntext \"") + text + "\"\n> \"after\"\n");
        EXPECT_EQ(probes.at("after"), 6);
        EXPECT_EQ(Typed().back().second, 3);
    }
}

// ---- Lip-sync

// The speaker's mouths (part names after "mouse") go on past their hold
// while text is typed; other sets' mouths close; closing the mouths also
// closes "mouse" itself but leaves other parts alone.
TEST_F(TypewriterTest, LipSyncMovesTheSpeakersMouthsAndClosingResetsThem) {
    const struct {
        const char* name;
        int32_t afterTyping;
        int32_t afterClosing;
    } cases[] = {
        {"girl.mouse1", 2, 0}, {"boy.mouse1", 0, 0}, {"girl.mouse", 1, 0}, {"girl.eye", 1, 1}};
    textSpeed = 3;
    std::vector<SOANM*> anims;
    std::vector<int32_t> typing, closing;
    look = [&](TScnRunner& r, int frame) {
        TScnPlay& p = r.Player();
        if (frame == 1) {
            for (const auto& c : cases) {
                auto a = std::make_unique<SOANM>();
                a->SetBal(p.Typewriter.CursorBundle);
                a->SetName(c.name);
                a->Sequence = 1;
                a->Step = 1; // at the hold
                anims.push_back(a.get());
                p.Layers.Animations.push_back(std::move(a));
            }
        }
        if (frame == 5) {
            for (const SOANM* a : anims)
                typing.push_back(a->Step);
            p.CloseMouths();
            for (const SOANM* a : anims)
                closing.push_back(a->Step);
        }
    };
    Run("msgid d:1\n% \"girl\" \"\"\ntext \"あい\"\n");
    ASSERT_EQ(typing.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(typing[i], cases[i].afterTyping);
        EXPECT_EQ(closing[i], cases[i].afterClosing);
    }
    look = nullptr;
}

} // namespace
