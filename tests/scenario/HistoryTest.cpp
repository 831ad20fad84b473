// The text history through the scenario runner: what the ring keeps of
// texts, speakers and their voices, and the view over the dimmed scene with
// its pages, the wheel, the scroll bar's arrows and slider, the voice
// frames under the pointer, a click that plays a voice again and the right
// press that puts the screen back. The scroll bar is an image-bank menu of
// the system archive, as the shell makes it at start; the runner draws
// every character from its code.
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/FakeSound.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TColour {
    uint8_t B = 0, G = 0, R = 0;
    bool operator==(const TColour&) const = default;
};
void PrintTo(const TColour& c, std::ostream* os) {
    *os << "bgr(" << int(c.B) << ", " << int(c.G) << ", " << int(c.R) << ")";
}
constexpr TColour kBlue{255, 0, 0};
constexpr TColour kCyan{255, 255, 0};

TPicture Solid(int32_t w, int32_t h, TColour c, int16_t x = 0, int16_t y = 0) {
    return SolidPicture(w, h, {c.B, c.G, c.R}, 24, 255, x, y);
}

std::string Sjis(const std::string& utf8) {
    return Utf8ToSjis(utf8);
}

// The 20 bytes a voice record keeps for the history: character, size and
// offset in the voice pack.
std::vector<uint8_t> VoiceBytes(uint8_t character, int32_t size, int32_t offset) {
    std::vector<uint8_t> v(20, 0);
    v[8] = character;
    for (int i = 0; i < 4; ++i) {
        v[12 + i] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
        v[16 + i] = static_cast<uint8_t>(static_cast<uint32_t>(offset) >> (8 * i));
    }
    return v;
}

// The scroll bar at x 760-783: down arrow (item 0) at y 568, up arrow
// (item 1) at y 8, the slider (item 2) running from y 40 to y 528.
constexpr int32_t kTrackTop = 40;
constexpr int32_t kTrackBottom = 528;

// Where the view's rows lie: the layout "History" at (40, 48), 26 pixels a
// row, and the fake glyphs' descent of 4.
constexpr int32_t kRowY0 = 48, kPitch = 26, kDescent = 4;

class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() {
        TMbfWriter bar;
        bar.SetBase(WriteBmp(Solid(24, 584, {60, 60, 60}, 760, 8)));
        bar.Add("N_DOWN", WriteBmp(Solid(24, 24, {0, 200, 0}, 760, 568)));
        bar.Add("N_UP", WriteBmp(Solid(24, 24, {0, 0, 200}, 760, 8)));
        bar.Add("NV_BAR", WriteBmp(Solid(24, 32, {200, 200, 200}, 760, kTrackTop)));
        bar.Add("SV_BAR", WriteBmp(Solid(24, 32, {220, 220, 220}, 760, kTrackBottom)));
        TArcWriter system;
        system.Add("Data\\VscrBar.mbf", bar.Build());
        system.Add("DATA\\MainWin.bmp", WriteBmp(Solid(798, 136, {90, 30, 20})));
        system.Add("DATA\\NameWin.bmp", WriteBmp(Solid(170, 36, {30, 20, 120})));
        system.Add("DATA\\N_SEL.BMP", WriteBmp(Solid(8, 8, {})));
        system.Add("DATA\\F_SEL.BMP", WriteBmp(Solid(8, 8, {})));
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));

        TArcWriter pictures;
        pictures.Add("BG\\room", WriteBmp(GradientPicture(800, 600)));
        pictures.Add("BG\\flat", WriteBmp(Solid(800, 600, {120, 160, 200})));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // Starts the scene `bg` and an idle loop after `records`; the scroll
    // bar is made as the shell makes it, unless the test says otherwise.
    void Start(const std::string& records = "", const std::string& bg = "room") {
        TRunOptions o;
        o.ScenarioSource = "scenario start\nG 0 0 0 \"BG\\\\" + bg + "\"\n~ 0\n" + records +
                           ": \"loop\"\nM 'x' 0\n! \"loop\"\n";
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = frames;
        std::string error;
        EXPECT_TRUE(ParseInputList(input, o.Inputs, &error)) << error;
        o.OnFrame = [this](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            if (p.State == TScnPlay::kStateTypewriter && p.CurrentWindow)
                p.TypesetText(r.Box().GetTextLayout(p.CurrentWindow->LayoutNumber));
            if (onFrame)
                onFrame(frame);
        };
        runner_ = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner_->Start()) << runner_->Error();
        if (withScrollBar)
            player().CreateBacklogScrollBar("Data\\VscrBar.mbf");
        player().OnBacklogClosed = [this](TScnPlay&) { runner_->Note("backlog-closed"); };
        player().Sound.VoicePack = "Pomu.VPK";
    }
    void Run() {
        result = runner_->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner_->Player(); }
    TDIBBox& box() { return runner_->Box(); }

    // Lines for the ring as the records would give them.
    void Text(const std::string& utf8) { player().AddBacklogText(Sjis(utf8)); }
    void Speaker(const std::string& utf8, const std::vector<uint8_t>& voice = {}) {
        player().Sound.KeepVoiceData(voice);
        player().AddBacklogName(Sjis(utf8));
        player().ClearVoiceRef();
    }
    void Numbered(int from, int to) {
        for (int i = from; i <= to; ++i)
            Text("line " + std::to_string(i));
    }
    // The ring line n as the view reads it.
    TBacklogLine Line(int32_t n) { return TBacklogLine::Read(player().GetBacklogLine(n)); }

    TColour At(int32_t x, int32_t y) {
        const uint8_t* p = TDIBBox::PixelAddress(box().Screen.get(), x, y);
        return {p[0], p[1], p[2]};
    }
    // The colour of the voice frame's left edge half-way down, where only
    // the frame and the scene lie.
    TColour FrameEdge(int32_t top, int32_t bottom) {
        const int32_t y = (top + bottom) / 2;
        for (int32_t x = 46; x <= 50; ++x)
            if (At(x, y) == kBlue || At(x, y) == kCyan)
                return At(x, y);
        return {};
    }
    static TRgbImage Part(const TRgbImage& whole, const TRect& r) {
        return CropImage(whole, r.Left, r.Top, r.Right, r.Bottom);
    }
    // Two blocks: a voiced speaker with two lines, a speaker without a voice
    // with one, each closed by a page break.
    void TwoBlocks() {
        Speaker("ポム", VoiceBytes(3, 1000, 64));
        Text("あいうえお");
        Text("かきくけこ。");
        Text("/");
        Speaker("ミナ");
        Text("さしすせそ");
        Text("/");
    }
    std::vector<std::string> LinesOf(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& l : result.Lines)
            if (l.find(" " + kind) != std::string::npos)
                out.push_back(l.substr(l.find(' ') + 1));
        return out;
    }
    std::vector<std::string> VoiceCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : runner_->FakeSound()->calls)
            if (c.rfind("PlayVoice", 0) == 0)
                out.push_back(c);
        return out;
    }

    TTempDir dir;
    std::string input;
    int frames = 8;
    bool withScrollBar = true;
    std::function<void(int frame)> onFrame;
    std::unique_ptr<TScnRunner> runner_;
    TRunResult result;
};

// ---- The ring

TEST_F(HistoryTest, TheRingKeepsTheNewest256Lines) {
    Start();
    EXPECT_TRUE(player().GetBacklogLine(0).empty()) << "an empty ring has no line";
    Numbered(1, 300);
    EXPECT_EQ(player().Backlog.Count(), 256);
    EXPECT_EQ(player().Backlog.WriteIndex(), 300);
    EXPECT_EQ(Line(0).Text, "line 45");
    EXPECT_EQ(Line(255).Text, "line 300");
    EXPECT_EQ(Line(999).Text, "line 300") << "past the newest is the newest";
    EXPECT_EQ(Line(0).Kind, TBacklogLine::TKind::Text);
    Text("/");
    EXPECT_EQ(Line(255).Kind, TBacklogLine::TKind::PageBreak);
    EXPECT_EQ(Line(0).Text, "line 46");
}

// Texts and names are cut on character boundaries; a voiced speaker's name
// is cut shorter so that its voice stays inside the line's 64 bytes.
TEST_F(HistoryTest, LinesAreCutOnCharacterBoundariesInsideTheirSlot) {
    const std::vector<uint8_t> voice = VoiceBytes(3, 1000, 64);
    const std::string kana30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i)
            s += "あ";
        return s;
    }();
    const struct {
        const char* name;
        std::string utf8;
        bool speaker, voiced;
        size_t keptBytes; // of the text or name as given
    } cases[] = {
        {"a text of 100 bytes", std::string(100, 'x'), false, false, 63},
        {"a text that fits", std::string(63, 'x'), false, false, 63},
        {"a text whose last character ends at byte 62", std::string(61, 'x') + "あ", false, false,
         63},
        {"a text whose last character would pass byte 62", std::string(62, 'x') + "あ", false,
         false, 62},
        {"double-byte characters after one byte", "a" + kana30 + "あ", false, false, 63},
        {"double-byte characters after two bytes", "ab" + kana30 + "あ", false, false, 62},
        {"a long name", std::string(60, 'n'), true, false, 58},
        {"a long name of kana", kana30, true, false, 58},
        {"a long voiced name", std::string(60, 'n'), true, true, 37},
        {"a long voiced name of kana", kana30, true, true, 36},
        {"a short voiced name", "ポム", true, true, 4},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string given = Sjis(c.utf8);
        if (c.speaker)
            Speaker(c.utf8, c.voiced ? voice : std::vector<uint8_t>{});
        else
            player().AddBacklogText(given);
        const std::span<const uint8_t> slot = player().GetBacklogLine(999);
        ASSERT_EQ(slot.size(), 64u);
        const TBacklogLine line = Line(999);
        const std::string kept = given.substr(0, c.keptBytes);
        EXPECT_EQ(line.Text, c.speaker ? Sjis("【") + kept + Sjis("】") : kept);
        if (c.voiced)
            EXPECT_EQ(std::vector<uint8_t>(line.Voice.begin(), line.Voice.end()), voice);
        else
            EXPECT_TRUE(line.Voice.empty());
        EXPECT_EQ(slot[0], c.speaker ? '%' : given[0]);
        for (size_t i = (c.speaker ? 5 : 0) + c.keptBytes + (c.voiced ? 22 : 0); i < 64; ++i)
            EXPECT_EQ(slot[i], 0) << "byte " << i;
    }
}

// The records feed the ring: the speaker carries the voice named before it,
// the page record a break, but not on a novel page, whose breaks are not
// the window's; nothing while the one-shot return hook is set.
TEST_F(HistoryTest, RecordsAreRecordedUnlessTheReturnHookIsSet) {
    const std::string script = R"(msgid d:1
# z:8 b:3 b:0 b:0 b:0 d:1000 d:64
% "ポム" ""
text "あいう"
page
)";
    const struct {
        const char* name;
        bool novel, hookSet;
        int32_t count;
    } cases[] = {
        {"a framed window", false, false, 3},
        {"a novel page", true, false, 2},
        {"the return hook set", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start((c.novel ? "L \"ノベル\"\n" : "") + script);
        if (c.hookSet)
            player().OnReturnOnce = [](int) {};
        Run();
        ASSERT_EQ(player().Backlog.Count(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(Line(0).Kind, TBacklogLine::TKind::Speaker);
        EXPECT_EQ(Line(0).Text, Sjis("【ポム】"));
        EXPECT_EQ(std::vector<uint8_t>(Line(0).Voice.begin(), Line(0).Voice.end()),
                  VoiceBytes(3, 1000, 64));
        EXPECT_EQ(Line(1).Text, Sjis("あいう"));
        if (c.count == 3) {
            EXPECT_EQ(Line(2).Kind, TBacklogLine::TKind::PageBreak);
        }
    }
}

// A ring from a damaged save image: lines without their terminator, a voice
// mark whose bytes would pass the slot, a write index below the count and
// at the top of its range. Nothing is read outside the ring.
TEST_F(HistoryTest, ADamagedRingIsReadAndShownInsideItsSlots) {
    std::vector<uint8_t> ring(TBacklog::kRingSize, 0xE0); // lead bytes, no terminators
    const std::string speaker = "%" + Sjis("【") + std::string(40, 'n') + Sjis("】");
    std::copy(speaker.begin(), speaker.end(), ring.begin() + 64);
    ring[64 + speaker.size()] = 0;
    ring[64 + speaker.size() + 1] = '#'; // 20 bytes from there would pass the slot
    Start();
    player().Backlog.Restore(3, 256, ring);
    EXPECT_EQ(Line(0).Text.size(), 64u);
    const TBacklogLine voiced = TBacklogLine::Read(std::span<const uint8_t>(ring).subspan(64, 64));
    EXPECT_EQ(voiced.Kind, TBacklogLine::TKind::Speaker);
    EXPECT_TRUE(voiced.Voice.empty());
    player().ToggleBacklog();
    EXPECT_EQ(player().BacklogOpen, 1);
    EXPECT_EQ(player().Backlog.FirstShown(), 236);
    player().CloseBacklog();

    player().Backlog.Restore(INT32_MAX, 256, ring);
    Text("next");
    Text("after");
    EXPECT_EQ(Line(254).Text, "next");
    EXPECT_EQ(Line(255).Text, "after");
    EXPECT_EQ(player().Backlog.Ring()[255 * 64], 'n');
    EXPECT_EQ(player().Backlog.Ring()[0], 'a') << "the slot after 255 is 0";
}

// ---- The view

// The view opens on the newest page, the last line at the bottom, or on the
// oldest line when there are fewer lines than rows; the wheel and the
// arrows move it a line, never past either end.
TEST_F(HistoryTest, TheViewScrollsByWheelAndArrows) {
    const struct {
        const char* name;
        int lines;
        std::string input; // from frame 3, the view open
        int32_t firstAfter;
    } cases[] = {
        {"opened, 30 lines", 30, "", 10},
        {"opened, 5 lines", 5, "", 0},
        {"wheel up three", 30, "3:wheel 3", 7},
        {"wheel up past the oldest", 30, "3:wheel 8; 4:wheel 8", 0},
        {"wheel down at the newest", 30, "3:wheel -2", 10},
        {"wheel up, then down", 30, "3:wheel 4; 4:wheel -1", 7},
        {"up arrow twice", 30, "3:click 770 20; 4:click 770 20", 8},
        {"up arrow, down arrow", 30, "3:click 770 20; 4:click 770 580", 10},
        {"wheel up at the oldest page", 5, "3:wheel 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input = c.input;
        frames = 6;
        onFrame = [&](int frame) {
            if (frame != 2)
                return;
            Numbered(1, c.lines);
            player().ToggleBacklog();
        };
        Start();
        Run();
        EXPECT_EQ(player().BacklogOpen, 1);
        EXPECT_EQ(player().Suspended, 1);
        EXPECT_EQ(player().Backlog.FirstShown(), c.firstAfter);
        EXPECT_EQ(player().Backlog.ScrollBar->GetSliderValue(2), c.firstAfter);
        EXPECT_EQ(player().Backlog.ScrollBar->GetSliderMax(2), std::max(c.lines - 20, 0));
    }
}

// Dragging the slider shows the page of its value: the same page as the
// wheel shows for that line, whose row 7 is the first row of the newest page
// the view opened on (lines 4-23 against 11-30; the scene is flat).
TEST_F(HistoryTest, TheSliderShowsThePageOfItsValue) {
    std::map<std::string, TRgbImage> pages;
    const TRect page{40, 8, 698, 592};
    auto row = [](const TRgbImage& screen, int32_t n) {
        const int32_t top = kRowY0 + n * kPitch; // the row's glyphs and their shadows
        return Part(screen, {40, top, 698, top + kPitch}).Pixels;
    };
    TRgbImage opened;
    for (const bool drag : {true, false}) {
        SCOPED_TRACE(drag ? "slider" : "wheel");
        // 30 lines, 10 values over 488 pixels: y 187 is value 3.
        input = drag ? "3:move 770 540; 4:move 770 300; 5:move 770 187" : "3:wheel 7";
        frames = 8;
        onFrame = [&](int frame) {
            if (frame == 2) {
                Numbered(1, 30);
                player().ToggleBacklog();
                opened = runner_->BackBuffer();
            }
            if (drag && frame == 3) // on the knob: the button goes down and stays
                player().MouseDown(0, 0, 770, 540);
        };
        Start("", "flat");
        Run();
        EXPECT_EQ(player().Backlog.FirstShown(), 3);
        const TRgbImage now = runner_->BackBuffer();
        EXPECT_EQ(row(now, 7), row(opened, 0));
        EXPECT_NE(row(now, 0), row(opened, 0));
        pages[drag ? "slider" : "wheel"] = Part(now, page);
    }
    EXPECT_EQ(pages["slider"].Pixels, pages["wheel"].Pixels);
}

// A voiced speaker, two lines and a page break get one frame; it lights up
// under the pointer, a click in it plays the voice again, and a click
// outside or on a block whose page break is off the page plays nothing.
TEST_F(HistoryTest, AVoiceFrameLightsUpAndReplaysItsVoice) {
    // Rows 0-3: the block; its frame from the speaker's row to 8 pixels
    // above the break's next row.
    const int32_t top = kRowY0 - kDescent + 2;
    const int32_t bottom = kRowY0 + 4 * kPitch - kDescent - 8;
    const struct {
        const char* name;
        std::string input;
        TColour edge;
        std::vector<std::string> voices;
        int lit;
    } cases[] = {
        {"pointer outside", "3:move 300 400", kBlue, {}, -1},
        {"pointer on the frame", "3:move 300 90", kCyan, {}, 0},
        {"pointer on and off", "3:move 300 90; 4:move 300 400", kBlue, {}, -1},
        {"click in the frame", "3:click 300 90", kCyan, {"PlayVoice(Pomu.VPK,64,1000,100)"}, 0},
        {"click outside", "3:click 300 400", kBlue, {}, -1},
        {"click after leaving", "3:move 300 90; 4:move 700 90; 5:click 700 90", kBlue, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input = c.input;
        frames = 7;
        onFrame = [&](int frame) {
            if (frame != 2)
                return;
            TwoBlocks();
            player().ToggleBacklog();
        };
        Start();
        Run();
        ASSERT_EQ(player().Backlog.VoiceFrameCount, 1) << "the speaker without a voice has none";
        const TVoiceFrame& frame = player().Backlog.VoiceFrames[0];
        EXPECT_EQ(frame.Rect, (TRect{48, top, 688, bottom}));
        EXPECT_EQ(FrameEdge(top, bottom), c.edge);
        EXPECT_EQ(player().Backlog.HoveredVoiceFrame, c.lit);
        EXPECT_EQ(VoiceCalls(), c.voices);
    }
}

TEST_F(HistoryTest, ABlockCutOffAtTheBottomHasNoFrame) {
    input = "3:wheel 1; 4:click 300 530";
    onFrame = [&](int frame) {
        if (frame != 2)
            return;
        Numbered(1, 19);
        Speaker("ポム", VoiceBytes(3, 1000, 64));
        Text("あいうえお");
        Text("/");
        player().ToggleBacklog();
        // The newest page (lines 2-21) holds the break: the block is framed.
        EXPECT_EQ(player().Backlog.VoiceFrames[0].State, TVoiceFrame::kFramed);
    };
    Start();
    Run();
    EXPECT_EQ(player().Backlog.FirstShown(), 1);
    ASSERT_EQ(player().Backlog.VoiceFrameCount, 1);
    EXPECT_EQ(player().Backlog.VoiceFrames[0].State, TVoiceFrame::kOpen);
    EXPECT_EQ(player().Backlog.HoveredVoiceFrame, -1);
    EXPECT_EQ(VoiceCalls(), std::vector<std::string>{});
}

// The right press closes the view and puts the screen back as it was, byte
// for byte; the shell hears of the view opening and closing, and the voice
// that was set is dropped.
TEST_F(HistoryTest, ARightPressClosesTheViewAndPutsTheScreenBack) {
    input = "4:rclick";
    TRgbImage before, during;
    onFrame = [&](int frame) {
        if (frame == 2) {
            Numbered(1, 30);
            Speaker("ポム", VoiceBytes(3, 1000, 64));
            player().Sound.KeepVoiceData(VoiceBytes(5, 10, 20));
            before = runner_->BackBuffer();
            runner_->Note("open");
            player().ToggleBacklog();
        }
        if (frame == 3)
            during = runner_->BackBuffer();
    };
    Start();
    Run();
    EXPECT_NE(during.Pixels, before.Pixels);
    EXPECT_EQ(runner_->BackBuffer().Pixels, before.Pixels);
    EXPECT_EQ(player().BacklogOpen, 0);
    EXPECT_EQ(player().Suspended, 0);
    EXPECT_EQ(player().WindowShown, 1);
    EXPECT_FALSE(player().Sound.HasVoiceRef());
    std::vector<std::string> notices;
    for (const std::string& l : result.Lines)
        if (l.find("window-show") != std::string::npos ||
            l.find("backlog-closed") != std::string::npos || l.find("open") != std::string::npos)
            notices.push_back(l);
    const std::vector<std::string> expected = {"2 open", "2 window-show 0", "4 backlog-closed",
                                               "4 window-show 1"};
    ASSERT_GE(notices.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(notices.end() - 4, notices.end()), expected);
}

// With an empty ring the history button only gives the closed notice; the
// screen stays as it is.
TEST_F(HistoryTest, AnEmptyRingOnlyGivesTheClosedNotice) {
    TRgbImage before;
    onFrame = [&](int frame) {
        if (frame != 2)
            return;
        before = runner_->BackBuffer();
        player().ToggleBacklog();
    };
    frames = 3;
    Start();
    Run();
    EXPECT_EQ(player().BacklogOpen, 0);
    EXPECT_EQ(LinesOf("backlog-closed"), std::vector<std::string>{"backlog-closed"});
    EXPECT_EQ(runner_->BackBuffer().Pixels, before.Pixels);
}

// Without its scroll bar (the shell's menu file missing) the view still
// opens on the newest page and scrolls by the wheel.
TEST_F(HistoryTest, WithoutAScrollBarTheWheelStillScrolls) {
    withScrollBar = false;
    input = "3:wheel 4; 4:wheel -1; 5:click 300 300";
    onFrame = [&](int frame) {
        if (frame != 2)
            return;
        Numbered(1, 30);
        player().ToggleBacklog();
        EXPECT_EQ(player().Backlog.FirstShown(), 10);
    };
    Start();
    Run();
    EXPECT_EQ(player().Backlog.ScrollBar, nullptr);
    EXPECT_EQ(player().Backlog.FirstShown(), 7);

    player().CreateBacklogScrollBar("Data\\missing.mbf");
    EXPECT_EQ(player().Backlog.ScrollBar, nullptr);
}

// SaveScreenToMsg keeps the screen in "Msg", unless the window is hidden by
// the user.
TEST_F(HistoryTest, SaveScreenToMsgKeepsTheScreenUnlessTheWindowIsHidden) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        frames = 3;
        Start();
        Run();
        box().Fill(player().MsgUnit, 1, 2, 3);
        player().HiddenByUser = hidden;
        player().SaveScreenToMsg();
        const uint8_t* msg = TDIBBox::PixelAddress(player().MsgUnit, 400, 300);
        const TColour kept{msg[0], msg[1], msg[2]};
        EXPECT_EQ(kept, (hidden ? TColour{3, 2, 1} : At(400, 300)));
    }
}

// A page of the view (golden/HistoryPage.png): the dimmed scene, a lit voice
// frame around what the voiced speaker said, a speaker without a voice in
// colour 9 and text lines in colour 7, indented.
TEST_F(HistoryTest, AHistoryPageLooksAsItShould) {
    input = "1:move 300 90";
    frames = 3;
    onFrame = [&](int frame) {
        if (frame != 2)
            return;
        TwoBlocks();
        Text("ASCII 123");
        player().ToggleBacklog();
    };
    Start("", "flat");
    Run();
    ExpectGolden(GoldenBeside(__FILE__, "HistoryPage.png"),
                 Part(runner_->BackBuffer(), {32, 36, 288, 260}));
}

} // namespace
