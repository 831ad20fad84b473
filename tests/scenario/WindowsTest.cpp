// Message windows run as scripts through the scenario runner on the game's
// nine layouts: framed windows with their name plates and faces, novel
// pages, layouts closed, the hide toggle, the redraw after a rebuilt screen,
// pages replayed as loading does, the window table's limits, and the lines
// typeset whole. Frames, plates and faces come from archives and banks made
// by the writers; the runner draws every character from its code.
#include "tools/runner/ScnRunner.h"

#include "SubLayout.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using TColour = TBgr;

// Expected names, bank keys and stored speakers are compared as Shift JIS bytes, so every Japanese
// literal goes through this before it meets the player.
std::string Sjis(const std::string& utf8) {
    return Utf8ToSjis(utf8);
}

// Where the pictures stand.
const TRect kFrame{1, 460, 799, 596};    // MainWin.bmp: 798 x 136 at (1, 460)
const TRect kNameWin{23, 427, 193, 463}; // NameWin.bmp: 170 x 36 at (23, 427)
const TRect kPlate{30, 430, 150, 460};   // the bank's plates: 120 x 30 at (30, 430)
const TRect kFace{200, 404, 248, 452};   // FACE\girl: 48 x 48 at (200, 404)
// The whole 800 x 600 screen, in the right- and bottom-exclusive form that Grab and DifferOutside
// take.
const TRect kWhole{0, 0, 800, 600};

// Fixture: it writes two archives into a temporary directory, and Run plays a script against them.
// Probes keep screens in seen, and hooks count what the player reports, so each test reads both
// pictures and state after the run.
class WindowsTest : public ::testing::Test {
protected:
    // Every test gets fresh archives before Run names them: the system archive with the frame, the
    // plate layout's frame, two small pictures and the NAMES bank inside it, and a picture archive
    // with a gradient room and one face.
    WindowsTest() {
        TArcWriter system;
        system.Add("DATA\\MainWin.bmp",
                   WriteBmp(SolidPicture(798, 136, {90, 30, 20}, 32, 160, 0, 0, 2)));
        system.Add("DATA\\NameWin.bmp",
                   WriteBmp(SolidPicture(170, 36, {30, 20, 120}, 32, 200, 0, 0, 1)));
        system.Add("DATA\\N_SEL.BMP", WriteBmp(SolidPicture(8, 8, {}, 32)));
        system.Add("DATA\\F_SEL.BMP", WriteBmp(SolidPicture(8, 8, {}, 32)));
        TMbfWriter names;
        names.Add(Sjis("ポム"),
                  WriteBmp(SolidPicture(120, 30, {0, 160, 240}, 32, 220, 30, 430, 1)));
        names.Add(Sjis("クリア"), WriteBmp(SolidPicture(120, 30, {}, 32, 0, 30, 430)));
        // The bank sits inside the system archive under the path that kNames loads, so a script
        // without kNames draws no plates from it.
        system.Add("data\\NAMES.mbf", names.Build());
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));

        TArcWriter pictures;
        pictures.Add("BG\\room", WriteBmp(GradientPicture(800, 600)));
        pictures.Add("FACE\\girl",
                     WriteBmp(SolidPicture(48, 48, {40, 200, 60}, 24, 255, 200, 404)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // Runs the records of the scenario "start" (UTF-8, more scenarios may
    // follow) through the runner. A line still typing goes on the screen
    // whole after its frame, as the typewriter does in one step at text
    // speed 0. A probe "> name" keeps the screen of that moment in seen.
    void Run(const std::string& records) {
        // The runner builds its scenario from this source, and only the scenario "start" runs;
        // later "scenario" sections are loaded by hand in the tests.
        TRunOptions o;
        o.ScenarioSource = "scenario start\n" + records;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = 100;
        // A probe arrives as a Shift JIS command. The screen is stored under its UTF-8 name so
        // tests can use plain literals, onProbe may then act on the live player, and the answer 1
        // lets the script go on.
        o.CommandAnswer = [this](const std::string& sjis) {
            const std::string name = SjisToUtf8(sjis);
            seen[name] = runner_->BackBuffer();
            if (onProbe)
                onProbe(name);
            return 1;
        };
        // This only acts when the player is typing and has a current window, and it typesets into
        // the layout named by that window's LayoutNumber.
        o.OnFrame = [](TScnRunner& r, int) {
            TScnPlay& p = r.Player();
            if (p.State == TScnPlay::kStateTypewriter && p.CurrentWindow)
                p.TypesetText(r.Box().GetTextLayout(p.CurrentWindow->LayoutNumber));
        };
        // Cleared so that a test looping over cases never reads a probe left by an earlier run.
        seen.clear();
        runner_ = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner_->Start()) << runner_->Error();
        // The player exists only after Start, so hooks go on here; the bar hook records each
        // request and grants it.
        player().OnBarRequest = [this](bool show) {
            barRequests.push_back(show);
            return true;
        };
        player().OnWindowDrawn = [this](TScnPlay&) { ++framesDrawn; };
        // setUp runs here, after Start and the hooks and before the first frame, so it can change
        // layouts or state the script will then use.
        if (setUp)
            setUp(player());
        result = runner_->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner_->Player(); }
    TDIBBox& box() { return runner_->Box(); }
    // Returns null for a name the box does not know; the tests only pass names of existing
    // layouts.
    tagTXTLAYOUT* Layout(const char* name) { return box().FindTextLayout(name); }
    // The runner's lines of one kind ("window-show", "message"), without
    // their frames.
    std::vector<std::string> LinesOf(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& l : runner_->Lines()) {
            // Each runner line starts with its frame and a space. With no space, find gives npos,
            // and npos + 1 wraps to 0, so the whole line is compared.
            const size_t space = l.find(' ');
            // The kind must end at a space or at the line's end, so "window-show" does not match a
            // longer word that begins with it. For example, "12 window-show 1" yields "window-show
            // 1".
            if (l.compare(space + 1, kind.size(), kind) == 0 &&
                (l.size() == space + 1 + kind.size() || l[space + 1 + kind.size()] == ' '))
                out.push_back(l.substr(space + 1));
        }
        return out;
    }

    // The area of a unit (the screen by default), right and bottom exclusive.
    TRgbImage Grab(const TRect& r, const TDIBUnit* unit = nullptr) {
        if (!unit)
            unit = box().Screen.get();
        TRgbImage img;
        img.Width = r.Right - r.Left;
        img.Height = r.Bottom - r.Top;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                const uint8_t* p = TDIBBox::PixelAddress(unit, x, y);
                // Unit pixels are blue, green, red in memory; they are stored reversed so images
                // are RGB triples, row by row, as the golden files and Part expect.
                img.Pixels.insert(img.Pixels.end(), {p[2], p[1], p[0]});
            }
        return img;
    }
    static TRgbImage Part(const TRgbImage& whole, const TRect& r) {
        return CropImage(whole, r.Left, r.Top, r.Right, r.Bottom);
    }
    // What a probe saw of an area, and the area of "Bg" now.
    std::vector<uint8_t> Saw(const std::string& probe, const TRect& r) {
        return Part(seen.at(probe), r).Pixels;
    }
    // BgUnit holds the scene without windows, so equality with it means nothing was drawn over
    // that area.
    std::vector<uint8_t> Bg(const TRect& r) { return Grab(r, player().BgUnit).Pixels; }

    // The "サブ" layout of a sub-window, framed by NameWin.bmp at (600, 20).
    tagTXTLAYOUT* AddSubLayout() { return ::AddSubLayout(box()); }

    // Draws the room and then runs transition 0, the instant one. The doubled backslashes survive
    // as one inside the script's quoted path.
    static constexpr const char* kScene = "G 0 0 0 \"BG\\\\room\"\n~ 0\n";
    // Loads the NAMES bank from the system archive; the record ". b:19" with the same path
    // releases it again.
    static constexpr const char* kNames = ". b:18 \"data\\\\NAMES.mbf\"\n";

    TTempDir dir;
    std::unique_ptr<TScnRunner> runner_;
    TRunResult result;
    std::map<std::string, TRgbImage> seen;
    std::function<void(const std::string&)> onProbe;
    std::function<void(TScnPlay&)> setUp; // after the start, before the first frame
    // Run does not clear this, so tests that toggle after a run clear it themselves before
    // counting.
    std::vector<bool> barRequests;
    // Run never resets this; it counts OnWindowDrawn calls across the fixture's life and is read
    // only after a single run.
    int framesDrawn = 0;
};

// ---- Framed windows

// The window with its frame over the room, the speaker's plate from the bank
// "NAMES", the face and one typed line, as golden/FramedWindow.png keeps the
// corner where they lie.
TEST_F(WindowsTest, AFramedWindowShowsItsFramePlateFaceAndText) {
    Run(std::string(kNames) + kScene + R"(msgid d:1
% "ポム" "girl"
text "あいうえお。"
> "typed"
)");
    ASSERT_TRUE(seen.count("typed"));
    EXPECT_EQ(player().WindowShown, 1);
    EXPECT_EQ(player().NovelMode, 0);
    // One frame drawing for the whole page, matching the single OnWindowDrawn call counted below.
    EXPECT_EQ(player().Windows.FrameDrawn, 1);
    EXPECT_EQ(framesDrawn, 1);
    EXPECT_EQ(player().GetLayoutName(), GameLayoutName::kEvent);
    const tagMSGWINDOW& w = *player().CurrentWindow;
    EXPECT_EQ(w.SpeakerName.Get(), Sjis("ポム"));
    EXPECT_EQ(w.FaceName.Get(), "girl");
    EXPECT_EQ(w.LineCount, 1);
    EXPECT_EQ(w.Flags & tagMSGWINDOW::kFlagShown, tagMSGWINDOW::kFlagShown);
    EXPECT_EQ(LinesOf("message"), std::vector<std::string>{});
    EXPECT_EQ(LinesOf("window-show"), (std::vector<std::string>{"window-show 0", "window-show 0",
                                                                "window-show 1", "window-show 1"}))
        << "the reset's and the transition's, then the window's";
    // The crop from (0, 400) to (256, 560) holds the plate, the name window, the face and the
    // frame's left corner.
    ExpectGolden(GoldenBeside(__FILE__, "FramedWindow.png"),
                 Part(seen["typed"], {0, 400, 256, 560}));
}

TEST_F(WindowsTest, ANewPageWipesTheOldTextBackToTheCleanWindow) {
    Run(std::string(kScene) + R"(msgid d:1
text "あいう"
> "first"
msgid d:2
text "え"
> "second"
)");
    const tagTXTLAYOUT* event = Layout(GameLayoutName::kEvent);
    // Under is the clean window kept to erase back to. It is 6 pixels wider than the text area and
    // just as tall, with its origin at the area's top-left.
    ASSERT_NE(event->Under, nullptr);
    EXPECT_EQ(event->Under->Name, "Win");
    EXPECT_EQ(event->Under->Width, event->Area.Right - event->Area.Left + 6);
    EXPECT_EQ(event->Under->Height, event->Area.Bottom - event->Area.Top);
    // The second page's row 0 holds one character where the first held three.
    const TRect tail{event->Area.Left + 30, event->Area.Top, event->Area.Left + 80,
                     event->Area.Top + 30};
    EXPECT_NE(Saw("first", tail), Saw("second", tail));
    // Under's origin is the area's corner, so the same offsets (30, 0) to (80, 30) read the clean
    // pixels behind the tail.
    EXPECT_EQ(Saw("second", tail), Grab({30, 0, 80, 30}, event->Under).Pixels)
        << "the clean window";
}

TEST_F(WindowsTest, ClosingALayoutRestoresTheFrameAreaAndANewMessageTakesAFreshRecord) {
    std::map<std::string, int> counts;
    std::map<std::string, tagMSGWINDOW*> current;
    // Each probe records the window count and current window, because both change again before the
    // run ends.
    onProbe = [&](const std::string& name) {
        counts[name] = player().PlayState.WindowCount;
        current[name] = player().CurrentWindow;
    };
    Run(std::string(kScene) + R"(msgid d:1
text "あいう"
> "shown"
L "-イベント"
> "closed"
msgid d:2
> "fresh"
)");
    // The "-イベント" record closes the event layout, and the frame area must return to the scene's
    // pixels.
    EXPECT_NE(Saw("shown", kFrame), Bg(kFrame));
    EXPECT_EQ(Saw("closed", kFrame), Bg(kFrame));
    EXPECT_EQ(counts["closed"], 0);
    EXPECT_EQ(current["closed"], nullptr);
    EXPECT_EQ(Layout(GameLayoutName::kEvent)->Shown, 0);
    // After the close, msgid takes record 0 again rather than keeping a stale one, and the record
    // points at layout 0.
    EXPECT_EQ(counts["fresh"], 1);
    EXPECT_EQ(current["fresh"], &player().PlayState.Windows[0]);
    EXPECT_EQ(player().PlayState.Windows[0].LayoutNumber, 0);
}

// Each case runs a fresh script and checks the current layout, novel mode and window count. An
// unknown name and "history" both fall back to layout 0. A leading "-" closes a layout, but only
// one that has a record, so "-ないもの" and "-" change nothing. The last case closes the novel record
// yet stays on the novel layout.
TEST_F(WindowsTest, LayoutRecordsOpenByNameFallBackToLayoutZeroAndCloseOnlyWhatExists) {
    struct Case {
        const char* records;
        const char* layout; // current afterwards
        uint8_t novel;
        int windows;
    } cases[] = {
        {"L \"ノベル\"\n", GameLayoutName::kNovel, 1, 1},
        {"L \"ノベル\"\nL \"\"\n", GameLayoutName::kEvent, 0, 1},
        {"L \"ないもの\"\n", GameLayoutName::kEvent, 0, 1},
        {"L \"history\"\n", GameLayoutName::kEvent, 0, 1},
        {"L \"-ないもの\"\n", GameLayoutName::kEvent, 0, 1},
        {"L \"-\"\n", GameLayoutName::kEvent, 0, 1},
        {"L \"ノベル\"\nL \"-ノベル\"\n", GameLayoutName::kNovel, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // Fills the voice data with 7 before the first frame, so any layout record that leaves a
        // voice reference shows in HasVoiceRef.
        setUp = [](TScnPlay& p) { p.Sound.VoiceData.fill(7); };
        Run(c.records);
        EXPECT_EQ(player().GetLayoutName(), c.layout);
        EXPECT_EQ(box().CurrentLayout, Layout(c.layout));
        EXPECT_EQ(player().NovelMode, c.novel);
        EXPECT_EQ(player().PlayState.WindowCount, c.windows);
        EXPECT_FALSE(player().Sound.HasVoiceRef()) << "the voice is dropped";
        // Only checked when a record remains, because in the last case the close leaves no current
        // window.
        if (c.windows) {
            EXPECT_EQ(player().CurrentWindow->LayoutNumber, Layout(c.layout)->ListIndex);
        }
    }
}

// ---- Speakers and faces

TEST_F(WindowsTest, AnEmptySpeakerBlanksThePlateAndHidesTheFaceWithOrWithoutTheBank) {
    const char* const script = R"(msgid d:1
% "ポム" "girl"
text "あ"
> "named"
msgid d:2
% "" ""
text "い"
> "cleared"
)";
    // With the bank, the plate is the bank's picture at kPlate; without it, the name goes on the
    // plate layout framed by NameWin. Both must blank to the scene when "% "" """ clears the
    // speaker.
    for (const bool bank : {true, false}) {
        SCOPED_TRACE(bank ? "plates of the bank" : "the plate layout");
        Run((bank ? std::string(kNames) : std::string()) + kScene + script);
        const TRect plate = bank ? kPlate : kNameWin;
        EXPECT_NE(Saw("named", plate), Bg(plate));
        EXPECT_NE(Saw("named", kFace), Bg(kFace));
        EXPECT_EQ(Saw("cleared", plate), Bg(plate));
        EXPECT_EQ(Saw("cleared", kFace), Bg(kFace));
        EXPECT_TRUE(player().CurrentWindow->SpeakerName.Empty());
        EXPECT_TRUE(player().CurrentWindow->FaceName.Empty());
        EXPECT_TRUE(Layout(GameLayoutName::kEvent)->SpeakerName.empty());
        // The cleared name must be gone from the window record, the layout and the windows'
        // speaker alike, not only from the screen.
        EXPECT_TRUE(player().Windows.Speaker.empty());
    }
}

TEST_F(WindowsTest, ThePlateBankIsLookedUpAtEachUseSoAReleasedBankIsNeverDrawnFrom) {
    Run(std::string(kNames) + kScene + R"(msgid d:1
% "ポム" ""
text "あ"
> "bank"
. b:19 "data\\NAMES.mbf"
msgid d:2
% "ミナ" ""
text "い"
> "layout"
)");
    ASSERT_TRUE(seen.count("layout"));
    // After ". b:19" the bank can no longer be found, so the next plate has to come from the plate
    // layout.
    EXPECT_EQ(box().FindMBF("NAMES"), nullptr);
    // Without the bank the plate layout's frame carries the name.
    const TRect corner{23, 427, 24, 428};
    // The pixel (23, 427) is NameWin's top-left corner, outside the bank's plate that starts at x
    // = 30. It shows the scene while the bank is used, and the frame's white border once the
    // layout takes over.
    EXPECT_EQ(Saw("bank", corner), Bg(corner));
    EXPECT_EQ(Saw("layout", corner), (std::vector<uint8_t>{255, 255, 255})) << "the frame's border";
    EXPECT_NE(Saw("layout", kNameWin), Saw("bank", kNameWin));
}

TEST_F(WindowsTest, ALoadedSpeakerShowsOnThePlateOfTheBankOrOfTheEventNameLayout) {
    for (const bool bank : {true, false}) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(bank ? "bank" : "layout") + (shown ? ", shown" : ", hidden"));
            Run((bank ? std::string(kNames) : std::string()) + kScene +
                "msgid d:1\ntext \"あ\"\n> \"p\"\n");
            if (!shown) {
                player().HideAllWindows();
                // Copying the scene onto the screen leaves a picture with no window, so the next
                // assertion can start from a bare plate area.
                box().CopyUnit(box().Screen.get(), player().BgUnit);
            }
            const TRect plate = bank ? kPlate : kNameWin;
            ASSERT_EQ(Grab(plate).Pixels, Bg(plate));
            // Called directly after the run, as loading would. Each of the four cases must end
            // with plate, frame and both stored names showing the speaker.
            player().ShowEventName(Sjis("ポム"));
            EXPECT_EQ(player().WindowShown, 1) << "a hidden window opens first";
            EXPECT_NE(Grab(plate).Pixels, Bg(plate));
            EXPECT_NE(Grab(kFrame).Pixels, Bg(kFrame));
            EXPECT_EQ(player().CurrentWindow->SpeakerName.Get(), Sjis("ポム"));
            EXPECT_EQ(player().Windows.Speaker, Sjis("ポム"));
        }
    }
}

TEST_F(WindowsTest, NamesAreCutToTheirRoomsBetweenCharacters) {
    // Forty "ポ" make 80 Shift JIS bytes, more than the room for a name.
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "ポ";
    // Thirty-four characters, of which a framed window keeps 27.
    const std::string face = "FACE" + std::string(30, 'x');
    for (const bool novel : {false, true}) {
        SCOPED_TRACE(novel ? "novel" : "framed");
        Run(std::string(kScene) + (novel ? "L \"ノベル\"\n" : "") + "msgid d:1\n% \"" + longName +
            "\" \"" + face + "\"\n> \"p\"\n");
        const std::string speaker = player().CurrentWindow->SpeakerName.Get();
        // Framed: 62 bytes are 31 whole characters. Novel: the 2-byte 【 plus 60 bytes of name make
        // 62, and the closing 】 does not fit. Either way the cut falls between two-byte
        // characters.
        EXPECT_EQ(speaker.size(), 62u);
        EXPECT_EQ(speaker,
                  (novel ? Sjis("【") : std::string()) + Sjis(longName).substr(0, novel ? 60 : 62));
        EXPECT_EQ(player().Windows.Speaker, Sjis(longName)) << "the script's name stays whole";
        // A novel page stores no face, so the face name stays empty there.
        EXPECT_EQ(player().CurrentWindow->FaceName.Get(), novel ? "" : face.substr(0, 27));
    }
}

// ---- Novel pages

// A page of full-screen text: speaker lines in colour 9 between the text
// lines, every line kept; an instant transition draws the same page again
// from the window's record (golden/NovelPage.png).
TEST_F(WindowsTest, ANovelPageKeepsItsLinesAndIsTheSameAfterATransition) {
    Run(std::string(kScene) + R"(L "ノベル"
% "ポム" ""
text "あいうえお"
text "かきくけこ"
% "ミナ" ""
text "さしすせそ。"
> "typed"
~ 0
> "redrawn"
)");
    ASSERT_TRUE(seen.count("redrawn"));
    EXPECT_EQ(player().NovelMode, 1);
    const tagMSGWINDOW& w = *player().CurrentWindow;
    // Two speaker lines plus three text lines. Each is a record whose byte 0 is its length and
    // byte 1 its kind, so byte 1 of the store is the first record's '%'.
    EXPECT_EQ(w.LineCount, 5) << "speaker lines are lines of the page";
    EXPECT_EQ(w.LineStore[1], '%');
    // The last speaker wins and is stored in the novel brackets, as the name cutting test also
    // shows.
    EXPECT_EQ(w.SpeakerName.Get(), Sjis("【ミナ】"));
    EXPECT_TRUE(w.FaceName.Empty());
    EXPECT_EQ(seen["redrawn"].Pixels, seen["typed"].Pixels);
    EXPECT_EQ(Grab(kWhole, player().MsgUnit).Pixels, seen["redrawn"].Pixels)
        << "marks and the hide toggle erase back to the page with its lines";
    ExpectGolden(GoldenBeside(__FILE__, "NovelPage.png"), Part(seen["typed"], {32, 24, 288, 168}));
    // The rest of the screen is the scene at half brightness.
    const uint8_t* bg = TDIBBox::PixelAddress(player().BgUnit, 700, 500);
    const uint8_t* shown = TDIBBox::PixelAddress(box().Screen.get(), 700, 500);
    // The blue and red channels read the scene's value shifted right by one, so a scene byte of
    // 200 shows as 100.
    EXPECT_EQ(shown[0], bg[0] >> 1);
    EXPECT_EQ(shown[2], bg[2] >> 1);
}

// ---- Hide and show

TEST_F(WindowsTest, TheRightButtonTakesTheWindowOffAndBringsItBackAsItWas) {
    for (const bool novel : {false, true}) {
        SCOPED_TRACE(novel ? "novel" : "framed");
        Run(std::string(kScene) + (novel ? "L \"ノベル\"\n" : "") +
            "msgid d:1\ntext \"あいう\"\n> \"typed\"\n");
        barRequests.clear();
        // Counts earlier window-show lines so that only the two produced by the toggles are
        // compared later.
        const size_t shows = LinesOf("window-show").size();
        int presented = 0;
        // Counts every screen presented. Each toggle must present once at once, not wait for the
        // next frame.
        player().OnScreenChanged = [&](TScnPlay&) { ++presented; };
        const TRgbImage typed = Grab(kWhole);

        // The first toggle hides: the screen returns to the scene and the bar is asked to hide.
        player().ToggleWindowHide();
        EXPECT_EQ(player().HiddenByUser, 1);
        EXPECT_EQ(player().WindowShown, 0);
        EXPECT_EQ(Grab(kWhole).Pixels, Bg(kWhole));
        EXPECT_EQ(barRequests, std::vector<bool>{false});
        EXPECT_EQ(presented, 1) << "shown at once";

        // The second toggle restores the exact earlier pixels and asks for the bar again.
        player().ToggleWindowHide();
        EXPECT_EQ(player().HiddenByUser, 0);
        EXPECT_EQ(player().WindowShown, 1);
        EXPECT_EQ(Grab(kWhole).Pixels, typed.Pixels);
        EXPECT_EQ(barRequests, (std::vector<bool>{false, true}));
        EXPECT_EQ(presented, 2);
        const std::vector<std::string> all = LinesOf("window-show");
        EXPECT_EQ(std::vector<std::string>(all.begin() + shows, all.end()),
                  (std::vector<std::string>{"window-show 0", "window-show 1"}));
    }
}

TEST_F(WindowsTest, TheToggleWaitsForADrawnFrameOutsideNovelMode) {
    // No msgid ran, so no frame was ever drawn, and outside novel mode the toggle must then do
    // nothing at all.
    Run(std::string(kScene) + "> \"p\"\n");
    ASSERT_EQ(player().NovelMode, 0);
    ASSERT_EQ(player().Windows.FrameDrawn, 0);
    barRequests.clear();
    player().ToggleWindowHide();
    EXPECT_EQ(player().HiddenByUser, 0);
    EXPECT_TRUE(barRequests.empty());
}

TEST_F(WindowsTest, HidingAllWindowsClearsTheirShownBitsAndFaces) {
    Run(std::string(kScene) + "msgid d:1\n% \"ポム\" \"girl\"\ntext \"あ\"\n> \"p\"\n");
    // A null layout still gives a record, here Windows[1]. Its shown bit and face are set by hand,
    // so the hide must clear a window it never drew.
    ASSERT_TRUE(player().NewWindowRecord(nullptr));
    player().PlayState.Windows[1].Flags = tagMSGWINDOW::kFlagShown;
    player().PlayState.Windows[1].FaceName.Set("x");
    const TRgbImage before = Grab(kWhole);
    player().HideAllWindows();
    EXPECT_EQ(player().WindowShown, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(player().PlayState.Windows[i].Flags & tagMSGWINDOW::kFlagShown, 0);
        EXPECT_TRUE(player().PlayState.Windows[i].FaceName.Empty());
    }
    // Hiding only changes records; the screen keeps the window until something redraws.
    EXPECT_EQ(Grab(kWhole).Pixels, before.Pixels) << "nothing is drawn";
}

// ---- Redraw after a rebuilt screen

TEST_F(WindowsTest, ARedrawTypesTheStoredTextAgainUnlessTheWindowIsAboutToGetNewText) {
    // The record after the probe decides the redraw. New text, or layout 0 which is the window's
    // own, means the window is left clean for it. The novel layout or another probe means the
    // stored text is typed again.
    struct Case {
        const char* next; // the record after the probe
        bool retyped;
    } cases[] = {
        {"text \"か\"", false},
        {"L \"ノベル\"", true},
        {"L \"イベント\"", false}, // layout 0, the window's own
        {"> \"other\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        TRgbImage typed, redrawn, clean;
        int32_t rowAfter = -1, stateAfter = -1, rowBefore = -1, stateBefore = -1;
        const TDIBUnit* background = nullptr;
        // Everything runs inside the probe so the next record is still pending. The scene is
        // copied onto the screen to stand for a rebuilt screen, and row and state are saved around
        // the redraw to prove they are put back.
        onProbe = [&](const std::string& name) {
            if (name != "typed")
                return;
            const tagTXTLAYOUT* event = Layout(GameLayoutName::kEvent);
            typed = Grab(event->Area);
            // The clean window is read from Under at its origin, sized like the text area, for
            // comparison with the screen's area.
            clean = Grab(
                {0, 0, event->Area.Right - event->Area.Left, event->Area.Bottom - event->Area.Top},
                event->Under);
            box().CopyUnit(box().Screen.get(), player().BgUnit);
            rowBefore = event->Row;
            stateBefore = player().State;
            player().RedrawWindows();
            redrawn = Grab(event->Area);
            rowAfter = event->Row;
            stateAfter = player().State;
            background = box().Background;
        };
        // Two text records give the stored page more than one line to type again.
        Run(std::string(kScene) + "msgid d:1\ntext \"あいう\"\ntext \"え\"\n> \"typed\"\n" +
            c.next + "\n");
        EXPECT_EQ(redrawn.Pixels, (c.retyped ? typed : clean).Pixels);
        EXPECT_EQ(rowAfter, rowBefore) << "the row is put back";
        EXPECT_EQ(stateAfter, stateBefore) << "the state is put back";
        EXPECT_EQ(player().WindowShown, 1);
        EXPECT_EQ(background, player().MsgUnit) << "the screen before the frame, to erase back to";
    }
}

// ---- Loading: a page replayed

TEST_F(WindowsTest, APageReplayedAsLoadingDoesIsTheTypedPage) {
    for (const bool novel : {false, true}) {
        SCOPED_TRACE(novel ? "novel" : "framed");
        Run(std::string(kScene) + (novel ? "L \"ノベル\"\n" : "") + R"(msgid d:1
% "ポム" ""
text "あいう"
text "えお"
> "typed"
)");
        tagMSGWINDOW& w = *player().CurrentWindow;
        tagTXTLAYOUT* layout = box().GetTextLayout(w.LayoutNumber);
        const TRgbImage typed = Grab(layout->Area);
        // ReplayText writes into w's store, so the records are taken from this copy rather than
        // from the store being rewritten.
        const tagMSGWINDOW stored = w;

        // The screen rebuilt without text, the page's records replayed.
        if (novel)
            box().DrawHalfBright(nullptr, player().BgUnit, 0, 0);
        else
            player().RedrawWindowFrame();
        // Row 0 is the page's first line. The store ending equal to the copy shows the replay
        // rebuilt it rather than adding to it.
        layout->Row = 0;
        for (const TScriptRecord& rec : TPlayWindows::Lines(stored))
            player().ReplayText(&w, rec);
        EXPECT_EQ(Grab(layout->Area).Pixels, typed.Pixels);
        EXPECT_EQ(w.LineCount, stored.LineCount);
        EXPECT_EQ(w.WritePos, stored.WritePos);
        EXPECT_EQ(w.LineStore, stored.LineStore);
    }
}

TEST_F(WindowsTest, LinesThatDoNotFitTheStoreAreNotStored) {
    Run(std::string(kScene) +
        "L \"ノベル\"\nmsgid d:1\ntext \"あ\"\n> \"p\"\n"
        "scenario long\n% \"" +
        std::string(200, 'a') + "\" \"\"\n> \"p\"\n");
    tagMSGWINDOW& w = *player().CurrentWindow;
    // Only 10 bytes of the store are left, less than either record below needs.
    const int32_t full = tagMSGWINDOW::kLineStoreSize - 10;
    w.WritePos = full;
    w.LineCount = 1;
    const auto storeBefore = w.LineStore;
    TScriptRecord speaker;
    const std::string name = Sjis("ポム");
    // The length byte, 2 + 4 + 2 + 8 = 16, is more than the 10 bytes left, since "ポム" is 4 Shift
    // JIS bytes.
    speaker.Bytes[0] = static_cast<uint8_t>(2 + name.size() + 2 + 8);
    speaker.Bytes[1] = '%';
    std::copy(name.begin(), name.end(), speaker.Bytes.begin() + 2);
    TScriptRecord text;
    // A text record of 20 bytes, also more than the room left.
    text.Bytes[0] = 20;
    text.Bytes[1] = 0x09;
    // Row 3 makes the replay add to the page instead of starting it again, so the only thing
    // stopping the store is its size.
    box().GetTextLayout(w.LayoutNumber)->Row = 3; // not the page's first line
    for (const TScriptRecord* rec : {&speaker, &text}) {
        player().ReplayText(&w, *rec);
        EXPECT_EQ(w.WritePos, full);
        EXPECT_EQ(w.LineCount, 1);
        EXPECT_EQ(w.LineStore, storeBefore);
    }
    // The interpreter's speaker record on a novel page is held to the same room.
    player().LoadScenario("long");
    for (int frame = 0; frame < 5; ++frame)
        player().Update(true);
    EXPECT_EQ(w.WritePos, full);
    EXPECT_EQ(w.LineCount, 1);
    // The store refuses the record, but the script's name is kept whole in the windows' speaker.
    EXPECT_EQ(player().Windows.Speaker, std::string(200, 'a'));
}

// The pixels of two pictures of the screen that differ outside r.
int DifferOutside(const TRgbImage& a, const TRgbImage& b, const TRect& r) {
    int n = 0;
    for (int32_t y = 0; y < a.Height; ++y)
        for (int32_t x = 0; x < a.Width; ++x) {
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
                continue;
            const size_t at = (static_cast<size_t>(y) * a.Width + x) * 3;
            n += !std::equal(a.Pixels.begin() + at, a.Pixels.begin() + at + 3,
                             b.Pixels.begin() + at);
        }
    return n;
}

TEST_F(WindowsTest, DamagedWindowRecordsAreDrawnWithinTheirStores) {
    Run(std::string(kScene) + "> \"p\"\n");
    // Behind the written part of every store: text records of "X", which a
    // walk past the written part would find.
    const std::array<uint8_t, 4> kCanary = {4, 0x09, 'X', 0};
    // A text record "あああ" without its terminating zero.
    const std::vector<uint8_t> kText = {8, 0x09, 0x82, 0xa0, 0x82, 0xa0, 0x82, 0xa0};
    // Each case fills every store with fill repeated up to the write position. lines is what Lines
    // reads: 2051 bytes of 255-byte records give 8, of 9-byte records 227 and of 8-byte records
    // 256. A write position of 30 gives three 9-byte records, since the fourth would pass it, and
    // lengths of 0 or 1 give none.
    struct Case {
        const char* what;
        int16_t layout;
        int32_t lineCount, writePos;
        std::vector<uint8_t> fill; // repeated over the written part
        size_t lines;              // the records read back
    } cases[] = {
        {"lengths past the written part", 2, 1000, 2051, {0xFF}, 8},
        {"a length of 1", 2, 5, 2051, {1}, 0},
        {"a length of 0", 0, 5, 2051, {0}, 0},
        {"a write position past the store", 0, 1000, 100000, {0x30}, 42},
        {"a negative write position", 0, 5, -1, {9}, 0},
        {"a record that runs past the write position", 0, 1000, 30, {9}, 3},
        {"a layout that does not exist", 500, 3, 30, {9}, 3},
        {"no layout", -1, 3, 30, {9}, 3},
        {"text records of control bytes without an end", 0, 300, 2051, {9}, 227},
        {"text records without an end", 0, 300, 2051, kText, 256},
        {"text records without an end on a novel page", 2, 300, 2051, kText, 256},
    };
    tagPLAYSTATE& state = player().PlayState;
    // All eight windows get the same damaged record, and the last is made current so the redraw
    // walks the whole table.
    const auto fill = [&](const Case& c, int32_t lineCount, int32_t writePos) {
        state.WindowCount = 8;
        const auto written =
            static_cast<size_t>(std::clamp(c.writePos, 0, tagMSGWINDOW::kLineStoreSize));
        for (tagMSGWINDOW& w : state.Windows) {
            w.LayoutNumber = c.layout;
            w.LineCount = lineCount;
            w.WritePos = writePos;
            for (size_t i = 0; i < w.LineStore.size(); ++i)
                w.LineStore[i] = i < written ? c.fill[i % c.fill.size()]
                                             : kCanary[(i - written) % kCanary.size()];
        }
        player().CurrentWindow = &state.Windows[7];
    };
    // Every redraw starts from the scene alone.
    const auto redraw = [&] {
        box().CopyUnit(box().Screen.get(), player().BgUnit);
        player().RedrawWindows();
        return Grab(kWhole);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Line count 0 and write position 0 give the redraw of empty windows over the same store
        // bytes, the baseline for what the damage may add.
        fill(c, 0, 0);
        const TRgbImage empty = redraw();

        fill(c, c.lineCount, c.writePos);
        const std::vector<TScriptRecord> lines = TPlayWindows::Lines(state.Windows[0]);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [&](const TScriptRecord& rec) {
            return rec.Length() == c.fill[0];
        })) << "records from the written part only";
        // The serialized state before and after the redraw must match byte for byte.
        const std::vector<uint8_t> records = WritePlayState(state);
        const TRgbImage drawn = redraw();
        EXPECT_EQ(WritePlayState(state), records) << "a redraw only reads the records";
        // Layouts 500 and -1 do not exist. The rect is then zero-sized, and no pixel at all may
        // change.
        const tagTXTLAYOUT* layout = box().GetTextLayout(c.layout);
        const TRect window = layout ? layout->Area : TRect{};
        EXPECT_EQ(DifferOutside(drawn, empty, window), 0) << "nothing drawn outside the window";

        // The page replayed into the first window as loading does: the text
        // stays in the window and the records in the first window's store.
        const std::vector<uint8_t> others(
            records.begin() + tagPLAYSTATE::kWindowsOffset + tagMSGWINDOW::kSize, records.end());
        for (const TScriptRecord& rec : lines)
            player().ReplayText(&state.Windows[0], rec);
        const std::vector<uint8_t> after = WritePlayState(state);
        EXPECT_EQ(
            std::vector<uint8_t>(after.begin() + tagPLAYSTATE::kWindowsOffset + tagMSGWINDOW::kSize,
                                 after.end()),
            others)
            << "the records after the first window";
        EXPECT_EQ(DifferOutside(Grab(kWhole), drawn, window), 0)
            << "nothing replayed outside the window";
    }
}

// ---- The window table

TEST_F(WindowsTest, EightWindowsFitAndANinthIsRefused) {
    Run("> \"p\"\n");
    // Record 0 already belongs to layout 0, so layouts 1 to 7 fill records 1 to 7.
    ASSERT_EQ(player().PlayState.WindowCount, 1) << "the reset opened layout 0";
    for (int i = 1; i < 8; ++i) {
        tagMSGWINDOW* w = player().NewWindowRecord(box().GetTextLayout(i));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w, &player().PlayState.Windows[i]);
        EXPECT_EQ(w->Index, i);
        EXPECT_EQ(w->LayoutNumber, i);
    }
    const tagPLAYSTATE before = player().PlayState;
    // The ninth record is refused with a null, and the whole state, count included, is left as it
    // was.
    EXPECT_EQ(player().NewWindowRecord(box().GetTextLayout(8)), nullptr);
    EXPECT_EQ(player().PlayState.WindowCount, 8);
    EXPECT_EQ(WritePlayState(player().PlayState), WritePlayState(before));
    // All eight are drawn again.
    player().RedrawWindows();
    EXPECT_EQ(player().PlayState.WindowCount, 8);
}

TEST_F(WindowsTest, TheCurrentWindowStaysTheSameWindowWhenRecordsBeforeItGo) {
    struct Case {
        const char* what;
        std::vector<int> layouts; // of the records, in order; 9 is "サブ", 2 the novel page
        // Index of the current record before the close, in the case's layouts list.
        int current;
        bool sub;         // CloseSubWindow, else CloseLayout of the novel layout
        bool removes;     // a record goes
        // For example, {2, 9, 0} with current 2: closing the novel record 0 moves the others down,
        // so the current one, speaker "n0", becomes index 1.
        int currentAfter; // -1: no current window
    } cases[] = {
        {"the sub-window before the current one", {9, 0}, 1, true, true, 0},
        {"the sub-window after it", {0, 9, 2}, 0, true, true, 0},
        {"the sub-window is the current one", {0, 9}, 1, true, true, -1},
        {"a layout before the current one", {2, 9, 0}, 2, false, true, 1},
        {"the current layout", {0, 2}, 1, false, true, -1},
        {"no record for it", {0}, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each run adds the "サブ" layout before the first frame, so layout 9 exists when records
        // name it.
        setUp = [this](TScnPlay&) { AddSubLayout(); };
        Run("> \"p\"\n");
        TScnPlay& p = player();
        // Dropping the reset's record makes the records exactly the case's list; each gets its
        // layout number as speaker to tell them apart after the shift.
        p.PlayState.WindowCount = 0;
        for (int layout : c.layouts) {
            tagMSGWINDOW* w = p.NewWindowRecord(box().GetTextLayout(layout));
            w->SpeakerName.Set("n" + std::to_string(layout));
        }
        p.PlayState.WindowIndex = c.current;
        p.CurrentWindow = &p.PlayState.Windows[c.current];
        const std::string speaker = p.CurrentWindow->SpeakerName.Get();
        if (c.sub)
            p.CloseSubWindow();
        else
            p.CloseLayout(Layout(GameLayoutName::kNovel));
        const int count = p.PlayState.WindowCount;
        EXPECT_EQ(count, static_cast<int>(c.layouts.size()) - (c.removes ? 1 : 0));
        if (c.currentAfter < 0) {
            EXPECT_EQ(p.CurrentWindow, nullptr);
        } else {
            EXPECT_EQ(p.CurrentWindow, &p.PlayState.Windows[c.currentAfter]);
            EXPECT_EQ(p.PlayState.WindowIndex, c.currentAfter);
            EXPECT_EQ(p.CurrentWindow->SpeakerName.Get(), speaker);
        }
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(p.PlayState.Windows[i].Index, i);
        // The slot just past the new count must be zeroed, not left holding the moved record.
        EXPECT_TRUE(p.PlayState.Windows[count].SpeakerName.Empty()) << "the room freed is zeroed";
    }
}

TEST_F(WindowsTest, ASubWindowClosedByATransitionLeavesTheScene) {
    tagTXTLAYOUT* sub = nullptr;
    setUp = [&](TScnPlay&) { sub = AddSubLayout(); };
    const TRect subArea{600, 20, 770, 56};
    Run(std::string(kScene) + R"(L "サブ"
msgid d:1
text "あ"
> "sub"
. b:24
G 0 0 0 "BG\\room"
~ 1
> "closed"
)");
    ASSERT_TRUE(seen.count("closed"));
    EXPECT_NE(Saw("sub", subArea), Bg(subArea));
    EXPECT_EQ(Saw("closed", subArea), Bg(subArea));
    EXPECT_EQ(player().PlayState.WindowCount, 0);
    EXPECT_EQ(player().CurrentWindow, nullptr);
    // The sub layout itself is marked not shown, as well as its record being gone.
    EXPECT_EQ(sub->Shown, 0);
}

// ---- Hooks that end the run

TEST_F(WindowsTest, AHookThatResetsThePlayerEndsWhatTheWindowWasDoing) {
    for (const std::string hook : {"drawn", "show", "refresh", "scenario"}) {
        SCOPED_TRACE(hook);
        bool fired = false;
        // The flag lets Reset run once, because Reset itself may call the same hook again; each
        // hook holds a copy of the lambda that refers to fired and the player.
        setUp = [&](TScnPlay& p) {
            auto reset = [&fired, &p] {
                if (!fired) {
                    fired = true;
                    p.Reset();
                }
            };
            if (hook == "drawn")
                p.OnWindowDrawn = [reset](TScnPlay&) { reset(); };
            if (hook == "show")
                p.OnWindowShow = [reset](bool shown) {
                    if (shown)
                        reset();
                };
            if (hook == "refresh")
                p.OnRefreshBar = [reset](TScnPlay&) { reset(); };
            if (hook == "scenario")
                p.OnScenarioChanged = [reset](const std::string&) { reset(); };
        };
        // The scenario case starts on a novel page; the rest use the framed event window.
        Run(std::string(kScene) + (hook == "scenario" ? "L \"ノベル\"\n" : "") +
            "msgid d:1\n% \"ポム\" \"girl\"\ntext \"あいう\"\n> \"after\"\n");
        EXPECT_TRUE(fired);
        // The probe after the text never ran, because the reset ended the run from inside the
        // hook.
        EXPECT_FALSE(seen.count("after")) << "the run ended in the hook";
        EXPECT_EQ(player().PlayState.WindowCount, 1) << "the reset's own window";
    }
}

// ---- Lines typeset whole and names drawn

TEST_F(WindowsTest, ALineTypesetWholeFollowsTheMarkers) {
    Run("> \"p\"\nscenario layout\nL \"ノベル\"\n");
    tagTXTLAYOUT* event = Layout(GameLayoutName::kEvent);
    TScnPlay& p = player();
    // One double-byte character advances the cursor by this much, and a single-byte one by half of
    // it, so "a a" draws 3 * (wide / 2).
    const int32_t wide = event->MaxCharWidth + event->CharSpacing;
    struct Case {
        const char* text; // UTF-8
        bool cut;         // a lead byte cut off by the end follows
        int row;          // the row it starts on
        int drawnWidth;   // in pixels from the line's start
        int rowAfter;
        int32_t state;
        int textPos;
        int messageEnds;
    } cases[] = {
        {"あい", false, 0, 2 * wide, 1, 1, 4, 0},
        {"あ/cい", false, 0, wide, 1, 1, 4, 0},
        {"あ/pい", false, 1, wide, 1, 1, 4, 0},
        {"あ/lい", false, 0, wide, 0, 1, 4, 0},
        {"あ/nい/rう/xえ", false, 0, 4 * wide, 1, 1, 14, 0},
        {"[Lあ]い", false, 0, 2 * wide, 1, 1, 7, 0},
        {"[xあ", false, 0, wide, 1, 1, 4, 0},
        {"a a", false, 0, 3 * (wide / 2), 1, 1, 3, 0},
        {"あ", true, 0, wide, 1, 1, 3, 0},
        {"あ/", false, 0, wide, 1, 1, 3, 0},
        {"あ", false, 2, wide, 3, 0, 2, 1}, // the last row ends the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int ends = 0;
        p.OnMessageEnd = [&](TScnPlay&) { ++ends; };
        const std::string text = Sjis(c.text) + (c.cut ? "\x82" : "");
        p.TextRecord.Bytes.fill(0);
        // The length counts the 2 header bytes, the text and one terminating zero, so "あい" gives
        // 7. The zero fill above puts the terminator in place.
        p.TextRecord.Bytes[0] = static_cast<uint8_t>(text.size() + 3);
        p.TextRecord.Bytes[1] = 0x09;
        std::copy(text.begin(), text.end(), p.TextRecord.Bytes.begin() + 2);
        // The typesetter reads the text from byte 2, after the length and kind bytes.
        box().BeginText(event, c.row, p.TextRecord.CStr(2));
        p.State = TScnPlay::kStateTypewriter;
        p.TypesetText(event);
        // Width is measured from the line's start, so a line starting on any row is compared
        // alike.
        EXPECT_EQ(event->CursorX - event->LineX, c.drawnWidth);
        EXPECT_EQ(event->Row, c.rowAfter);
        EXPECT_EQ(p.State, c.state);
        EXPECT_EQ(event->TextPos, c.textPos);
        EXPECT_EQ(event->TextColor, 15);
        EXPECT_EQ(ends, c.messageEnds);
        // Glyph drawing must have ended after each case, leaving no saved font.
        EXPECT_EQ(event->SavedFont, nullptr) << "glyph drawing ended";
    }

    // A layout record next in the script ends the page too.
    p.LoadScenario("layout");
    int ends = 0;
    p.OnMessageEnd = [&](TScnPlay&) { ++ends; };
    p.TextRecord.Bytes.fill(0);
    box().BeginText(event, 0, p.TextRecord.CStr(2));
    p.TypesetText(event);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(p.State, TScnPlay::kStateMessageWait);
}

// Only double-byte characters are drawn, and drawing stops at "/". TextPos here counts the
// characters drawn, so "あaい" leaves 2 and "aaa" or "" leaves 0.
TEST_F(WindowsTest, AStringDrawsItsDoubleByteCharactersUpToASlash) {
    Run("> \"p\"\n");
    tagTXTLAYOUT* event = Layout(GameLayoutName::kEvent);
    const int32_t wide = event->MaxCharWidth + event->CharSpacing;
    struct Case {
        const char* text;
        int drawn; // characters
    } cases[] = {
        {"あaい", 2}, {"[Lあ]", 1}, {"あ/う", 1}, {"aaa", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = Sjis(c.text);
        box().BeginText(event, 0, text.c_str());
        player().DrawString(event, text.c_str());
        EXPECT_EQ(event->CursorX - event->LineX, c.drawn * wide);
        EXPECT_EQ(event->TextPos, c.drawn);
    }
}

} // namespace
