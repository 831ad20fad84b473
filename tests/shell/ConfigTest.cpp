// The config screen through the headless game: the buttons it opens with,
// what every button hands on (to the player, the system file's image, the
// sound table, the display and the pointer), the face applied when it
// closes, the locks and states around it from the game, the title and a
// scene replay, a bank that is missing, and the settings across two starts.
#include "ConfigBank.h"
#include "GameFixture.h"

#include "platform/Cursors.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Fontcash.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "tools/fakes/FakeDisplay.h"
#include "tools/runner/InputList.h"
#include "tools/writers/FakeSound.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

namespace {

const char* const kGame = kGameWindowScenario;
constexpr int kPageFrame = kGamePageFrame;

using TNames = std::set<std::string>;

// The game waits at its page of unread text from kPageFrame, where `look`
// runs; `later` runs at every frame after it.
TGameResult InTheGame(TGameFixture& game, const std::function<void(TGameRunner&)>& look,
                      const std::string& input = "", int frames = kPageFrame,
                      const std::function<void(TGameRunner&, int)>& later = nullptr) {
    // Only forwards to RunToThePage; the default frame count ends the run at the page itself.
    return RunToThePage(game, look, input, frames, later);
}

TNames Checked(const TMainForm& form) {
    TNames on;
    // A closed screen has no menu, and the loop's condition then gives an empty set without
    // reading through the null pointer.
    const TMenuMan* menu = form.ConfigMenu();
    for (int i = 0; menu && i < menu->GetItemCount(); ++i)
        if (menu->GetItemChecked(i))
            on.insert(menu->GetItemName(i));
    return on;
}

// A click on the button as the menu's closure reports it.
void Press(TMainForm& form, const std::string& name) {
    // A failed ASSERT here ends only this helper, not the lambda that called it, so later steps of
    // a case still run after a missing button.
    ASSERT_NE(form.ConfigMenu(), nullptr) << name;
    const int item = form.ConfigMenu()->FindItem(name);
    ASSERT_GE(item, 0) << name;
    // The item index goes straight to the handler, skipping the mouse and the window's events that
    // ClickOn goes through.
    form.OnConfig(item);
}

// The system menu stays locked in the game until it opens: unlocked, a
// lock by the screen shows.
void UnlockGameMenus(TMainForm& form) {
    form.WindowBar()->SetLock(false);
    form.SystemMenu()->SetLock(false);
}

// Move and click on a button in a frame, through the window's events.
std::string ClickOn(int frame, const std::string& name) {
    const TPoint at = ConfigButtonCentre(name);
    const std::string xy = std::to_string(at.X) + " " + std::to_string(at.Y);
    const std::string f = std::to_string(frame);
    // For FONT_N, index 8, ClickOn(11, "FONT_N") gives "11:move 414 25; 11:click 414 25".
    return f + ":move " + xy + "; " + f + ":click " + xy;
}

// The title menu's config item, in the fixture's title menu (it waits from
// frame 5).
std::string ClickTitleConfig(int frame) {
    const std::string f = std::to_string(frame);
    return f + ":move 235 515; " + f + ":click 235 515";
}

// The title's screen state and what the config screen holds of it.
struct TTitleSeen {
    int32_t State = 0, SubState = 0;
    bool MenuLocked = false, ConfigOpen = false;
    bool operator==(const TTitleSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTitleSeen& t) {
    return out << "state " << t.State << " " << t.SubState << (t.MenuLocked ? ", locked" : "")
               << (t.ConfigOpen ? ", config open" : "");
}

TTitleSeen TitleSeen(const TMainForm& form) {
    // With no title menu the lock reads as false.
    return {form.ScreenState(), form.SubState(), form.TitleMenu() && form.TitleMenu()->InputLocked,
            form.ConfigOpen()};
}

// The buttons of the settings the game starts with when no system file
// exists, besides the skip setting.
const TNames kDefaultButtons = {"MSG_F", "AUTO_03",  "BGM_ON", "SE_ON", "VOICE_ON", "BGM_06",
                                "SE_09", "VOICE_09", "EFF_N",  "CUR_N", "WINDOW"};

TEST(ConfigScreen, OpensFromTheGameOnTheDefaultsAndLocksTheGamesMenus) {
    for (uint8_t readOnly : {0, 1}) {
        // A fresh game for each skip mode, since the mode is set on the player before the screen
        // opens and must be what its first check shows.
        TGameFixture game(kGame);
        TNames on;
        int32_t state = 0;
        bool suspended = false, barLocked = false, menuLocked = false, sampleDrawn = false;
        const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            form.Player()->SkipReadOnly = readOnly;
            UnlockGameMenus(form);
            form.OpenConfig();
            on = Checked(form);
            state = form.ScreenState();
            suspended = form.Player()->Suspended != 0;
            barLocked = form.WindowBar()->InputLocked;
            menuLocked = form.SystemMenu()->InputLocked;
            // The face's name at the sample's place, over what was stored.
            const TDIBUnit& screen = *form.Box()->Screen;
            const TDIBUnit& store = *form.StoredScreen();
            // The outer condition stops at the first row holding a changed pixel; a difference in
            // any of the three colour bytes counts.
            for (int32_t y = 376; y < 400 && !sampleDrawn; ++y)
                for (int32_t x = 128; x < 428; ++x)
                    if (std::memcmp(TDIBBox::PixelAddress(&screen, x, y),
                                    TDIBBox::PixelAddress(&store, x, y), 3) != 0)
                        sampleDrawn = true;
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        TNames expected = kDefaultButtons;
        // Read-only skipping checks RSKIP, the other mode ASKIP; the rest are the same defaults
        // either way.
        expected.insert(readOnly ? "RSKIP" : "ASKIP");
        EXPECT_EQ(on, expected) << int(readOnly);
        EXPECT_EQ(state, kScreenConfig);
        EXPECT_TRUE(suspended);
        EXPECT_TRUE(barLocked);
        EXPECT_TRUE(menuLocked);
        EXPECT_TRUE(sampleDrawn);
    }
}

// The cases show the steps: the auto row checks wait / 10 up to AUTO_07, so 69 gives AUTO_06 and
// 90 or 250 AUTO_07; volumes step by 11, so 98 gives BGM_08 while 100 and 300 give the highest,
// 09. A message speed of 4 or an effect level of 2 checks no button in its row.
TEST(ConfigScreen, ShownNumbersRoundDownAndStopAtTheirHighestButton) {
    struct Case {
        std::function<void(tagSYSSAVE&)> set;
        std::string shown;
        std::string row; // the prefix of the buttons compared
    } cases[] = {
        {[](tagSYSSAVE& s) { s.AutoWait = 90; }, "AUTO_07", "AUTO_"},
        {[](tagSYSSAVE& s) { s.AutoWait = 250; }, "AUTO_07", "AUTO_"},
        {[](tagSYSSAVE& s) { s.AutoWait = 69; }, "AUTO_06", "AUTO_"},
        {[](tagSYSSAVE& s) { s.MusicVolume = 100; }, "BGM_09", "BGM_0"},
        {[](tagSYSSAVE& s) { s.MusicVolume = 98; }, "BGM_08", "BGM_0"},
        {[](tagSYSSAVE& s) { s.EffectVolume = 10; }, "SE_00", "SE_0"},
        {[](tagSYSSAVE& s) { s.VoiceVolume = 300; }, "VOICE_09", "VOICE_0"},
        {[](tagSYSSAVE& s) { s.MessageSpeed = 4; }, "", "MSG_"},
        {[](tagSYSSAVE& s) { s.EffectLevel = 2; }, "", "EFF_"},
        {[](tagSYSSAVE& s) { s.ArrowCursor = 1; }, "CUR_S", "CUR_"},
    };
    TGameFixture game(kGame);
    std::vector<TNames> shown;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        for (const Case& c : cases) {
            tagSYSSAVE& s = form.SystemFile()->Image;
            // Every case starts from the defaults, so no setting from an earlier case carries into
            // the next.
            s = DefaultSysSave();
            c.set(s);
            form.OpenConfig();
            // The prefixes ending in 0 keep the ON and OFF buttons out of the compared row.
            TNames row;
            for (const std::string& name : Checked(form))
                if (name.rfind(c.row, 0) == 0)
                    row.insert(name);
            shown.push_back(row);
            // Closing between cases lets the next opening read the image afresh.
            form.CloseConfig();
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    // Checked before indexing, since a lambda that stopped early would leave fewer rows than
    // cases.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].shown.empty() ? TNames{} : TNames{cases[i].shown}) << i;
}

TEST(ConfigScreen, AutoWaitNineGivesNinetyAndMusicNineGivesNinetyNine) {
    TGameFixture game(kGame);
    int32_t playerWait = 0;
    uint16_t wait = 0, volume = 0;
    TNames pressed, reopened;
    std::vector<std::string> calls;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        form.OpenConfig();
        // Only calls after this mark belong to the two presses; the auto wait press makes none, so
        // the music volume call stands alone.
        const size_t before = run.Sound().calls.size();
        Press(form, "AUTO_09");
        Press(form, "BGM_09");
        calls.assign(run.Sound().calls.begin() + before, run.Sound().calls.end());
        pressed = Checked(form);
        wait = form.SystemFile()->Image.AutoWait;
        volume = form.SystemFile()->Image.MusicVolume;
        playerWait = form.Player()->AutoWait;
        Press(form, "RETURN");
        // The stored 90 reopens as AUTO_07, the same cap as in the previous test, while 99 reopens
        // as BGM_09 because 99 / 11 is 9.
        form.OpenConfig();
        reopened = Checked(form);
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(wait, 90);
    EXPECT_EQ(playerWait, 90);
    EXPECT_EQ(volume, 99);
    EXPECT_EQ(calls, std::vector<std::string>{"SetMZSVolume(99)"});
    EXPECT_TRUE(pressed.count("AUTO_09") && pressed.count("BGM_09"));
    EXPECT_FALSE(pressed.count("AUTO_03") || pressed.count("BGM_06")) << "one of a row is on";
    EXPECT_TRUE(reopened.count("AUTO_07"));
    EXPECT_FALSE(reopened.count("AUTO_09"));
    EXPECT_TRUE(reopened.count("BGM_09"));
}

// What a button hands on, read back after the press.
struct TButtonCase {
    // on must be checked and off unchecked after the press; value is read from the runner at that
    // moment, and soundCalls are the calls made by that press alone.
    std::string press;
    TNames on, off;
    std::function<int(TGameRunner&)> value;
    int expected;
    std::vector<std::string> soundCalls;
};

int ImageOf(TGameRunner& run, const std::function<int(const tagSYSSAVE&)>& field) {
    return field(run.Form()->SystemFile()->Image);
}

TEST(ConfigScreen, EveryButtonReachesThePlayerTheImageAndTheSoundTable) {
    // Both adapters turn a field reader into the runner-taking reader a case holds: one reads the
    // system file's image, the other the player.
    auto image = [](auto field) {
        return [field](TGameRunner& run) { return ImageOf(run, field); };
    };
    auto player = [](auto field) {
        return [field](TGameRunner& run) { return static_cast<int>(field(*run.Form()->Player())); };
    };
    // The cases run in order on one open screen, so this value builds up: music off gives 1,
    // effects off adds 4 for 5, voice off adds 2 for 7, and switching each back on clears its bit,
    // giving 6, 2, then 0.
    auto soundOff = image([](const tagSYSSAVE& s) { return s.SoundOff; });
    // Each case meets the state the one before left: MSG_Q expects MSG_S off, SE_05 the default
    // SE_09 off; the second MSG_S case reads text speed * 10 + auto text speed, so 33 means both
    // are 3; BGM_10 leaves the default volume of 70, shown as BGM_06 since 70 / 11 is 6.
    const TButtonCase cases[] = {
        {"RSKIP", {"RSKIP"}, {"ASKIP"}, player([](TScnPlay& p) { return p.SkipReadOnly; }), 1, {}},
        {"ASKIP", {"ASKIP"}, {"RSKIP"}, player([](TScnPlay& p) { return p.SkipReadOnly; }), 0, {}},
        {"MSG_S",
         {"MSG_S"},
         {"MSG_Q", "MSG_F", "MSG_N"},
         image([](const tagSYSSAVE& s) { return s.MessageSpeed; }),
         3,
         {}},
        {"MSG_S",
         {},
         {},
         player([](TScnPlay& p) { return p.TextSpeed * 10 + p.AutoTextSpeed; }),
         33,
         {}},
        {"MSG_Q", {"MSG_Q"}, {"MSG_S"}, player([](TScnPlay& p) { return p.TextSpeed; }), 0, {}},
        {"EFF_F", {"EFF_F"}, {"EFF_N"}, player([](TScnPlay& p) { return p.EffectLevel; }), 1, {}},
        {"EFF_N",
         {"EFF_N"},
         {"EFF_F"},
         image([](const tagSYSSAVE& s) { return s.EffectLevel; }),
         0,
         {}},
        {"BGM_OFF", {"BGM_OFF"}, {"BGM_ON"}, soundOff, 1, {"SetMZSEnabled(0)"}},
        {"SE_OFF", {"SE_OFF"}, {"SE_ON"}, soundOff, 5, {"SetWavEnabled(0)"}},
        {"VOICE_OFF", {"VOICE_OFF"}, {"VOICE_ON"}, soundOff, 7, {"SetVoiceEnabled(0)"}},
        {"BGM_ON", {"BGM_ON"}, {"BGM_OFF"}, soundOff, 6, {"SetMZSEnabled(1)"}},
        {"SE_ON", {"SE_ON"}, {"SE_OFF"}, soundOff, 2, {"SetWavEnabled(1)"}},
        {"VOICE_ON", {"VOICE_ON"}, {"VOICE_OFF"}, soundOff, 0, {"SetVoiceEnabled(1)"}},
        {"SE_05",
         {"SE_05"},
         {"SE_09"},
         image([](const tagSYSSAVE& s) { return s.EffectVolume; }),
         55,
         {"SetWavVolume(55)"}},
        {"VOICE_00",
         {"VOICE_00"},
         {"VOICE_09"},
         image([](const tagSYSSAVE& s) { return s.VoiceVolume; }),
         0,
         {"SetVoiceVolume(0)"}},
        {"AUTO_05",
         {"AUTO_05"},
         {"AUTO_03"},
         player([](TScnPlay& p) { return p.AutoWait; }),
         50,
         {}},
        // A number that is none counts as 0; one beyond the row switches
        // the row off and sets nothing.
        {"AUTO_ab",
         {"AUTO_00"},
         {"AUTO_05"},
         image([](const tagSYSSAVE& s) { return s.AutoWait; }),
         0,
         {}},
        {"SE_x9",
         {"SE_00"},
         {"SE_05"},
         image([](const tagSYSSAVE& s) { return s.EffectVolume; }),
         0,
         {"SetWavVolume(0)"}},
        {"BGM_10",
         {"BGM_ON"},
         {"BGM_00", "BGM_06", "BGM_09"},
         image([](const tagSYSSAVE& s) { return s.MusicVolume; }),
         70,
         {}},
        {"CUR_S",
         {"CUR_S"},
         {"CUR_N"},
         [](TGameRunner& run) {
             // The image's arrow flag times ten plus the last cursor shape the runner saw, so one
             // number checks both the setting and the pointer.
             return ImageOf(run, [](const tagSYSSAVE& s) { return s.ArrowCursor; }) * 10 +
                    static_cast<int>(run.Cursors().shapes.back());
         },
         10 + static_cast<int>(TCursorShape::Arrow),
         {}},
        {"CUR_N",
         {"CUR_N"},
         {"CUR_S"},
         [](TGameRunner& run) {
             return ImageOf(run, [](const tagSYSSAVE& s) { return s.ArrowCursor; }) * 10 +
                    static_cast<int>(run.Cursors().shapes.back());
         },
         static_cast<int>(TCursorShape::Game),
         {}},
    };
    TGameFixture game(kGame);
    struct Seen {
        TNames on;
        int value = -1;
        std::vector<std::string> calls;
    };
    std::vector<Seen> seen;
    std::vector<uint8_t> imageBefore, imageAfterHelp;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        form.OpenConfig();
        for (const TButtonCase& c : cases) {
            // Marks the sound calls so far, so only those of this press are kept.
            const size_t before = run.Sound().calls.size();
            Press(form, c.press);
            seen.push_back({Checked(form),
                            c.value(run),
                            {run.Sound().calls.begin() + before, run.Sound().calls.end()}});
        }
        // A name no rule knows changes nothing.
        imageBefore = BuildSysSave(form.SystemFile()->Image);
        Press(form, "HELP");
        imageAfterHelp = BuildSysSave(form.SystemFile()->Image);
        EXPECT_EQ(form.ScreenState(), kScreenConfig);
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const TButtonCase& c = cases[i];
        SCOPED_TRACE(c.press + " (case " + std::to_string(i) + ")");
        for (const std::string& name : c.on)
            EXPECT_TRUE(seen[i].on.count(name)) << name << " on";
        for (const std::string& name : c.off)
            EXPECT_FALSE(seen[i].on.count(name)) << name << " off";
        EXPECT_EQ(seen[i].value, c.expected);
        EXPECT_EQ(seen[i].calls, c.soundCalls);
    }
    EXPECT_TRUE(imageAfterHelp == imageBefore);
}

TEST(ConfigScreen, ScreenAndWindowSwitchOnlyAModeNotInUse) {
    struct Case {
        bool fullBefore;
        std::string press;
        std::vector<std::string> displayCalls;
        bool fullAfter;
    } cases[] = {
        {true, "SCREEN", {}, true},
        {false, "WINDOW", {}, false},
        {false, "SCREEN", {"full"}, true},
        {true, "WINDOW", {"restore", "windowed"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press + (c.fullBefore ? " full" : " windowed"));
        // A fresh game per case, so a mode switched by one case cannot be the starting mode of the
        // next.
        TGameFixture game(kGame);
        std::vector<std::string> calls;
        // Starting from the opposite of the expected mode, and 2 for the image's flag which is
        // neither 0 nor 1, makes the checks fail if the lambda never runs.
        bool fullAfter = !c.fullAfter;
        uint8_t imageFull = 2;
        TNames on;
        const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            if (c.fullBefore)
                form.SetFullScreen();
            form.OpenConfig();
            // Cleared after the switch to full screen and the opening, so only the calls made by
            // the press are compared.
            run.Display().calls.clear();
            Press(form, c.press);
            calls = run.Display().calls;
            fullAfter = form.IsFullScreen();
            imageFull = form.SystemFile()->Image.FullScreen;
            on = Checked(form);
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(calls, c.displayCalls);
        EXPECT_EQ(fullAfter, c.fullAfter);
        EXPECT_EQ(imageFull, c.fullAfter ? 1 : 0);
        EXPECT_TRUE(on.count(c.press));
        // The two mode buttons are one row: checking one unchecks the other.
        EXPECT_FALSE(on.count(c.press == "SCREEN" ? "WINDOW" : "SCREEN"));
    }
}

// Whether a cache has forgotten every glyph.
bool Empty(const TFontCash& cache) {
    // Every slot of the map must be null.
    return std::all_of(cache.Map.get(), cache.Map.get() + TFontCash::kMapSize,
                       [](const tagGLYPHCASH* entry) { return entry == nullptr; });
}

// Puts a glyph into the box font's cache and into every layout's.
void FillCaches(TDIBBox& box) {
    TGlyphMetrics metrics;
    // Asking for a glyph puts it into the cache, so an empty cache later shows a flush rather than
    // a cache never used.
    box.FontCash->GetGlyph('A', box.Glyphs, &metrics);
    for (int i = 0; i < box.GetTextLayoutCount(); ++i)
        if (const auto& cache = box.GetTextLayout(i)->FontCash)
            cache->GetGlyph('A', box.Glyphs, &metrics);
}

struct TFaces {
    std::string current, chosen, sample, event, box;
    bool cachesEmpty = false;
};

// cachesEmpty holds only if the box's cache and every layout's cache, where a layout has one, are
// empty.
TFaces FacesOf(const TMainForm& form) {
    TDIBBox& box = *form.Box();
    TFaces f{form.FaceName(), form.ChosenFace(),
             box.FindTextLayout(GameLayoutName::kConfig)->Font->Name,
             box.FindTextLayout(GameLayoutName::kEvent)->Font->Name, box.Font->Name};
    f.cachesEmpty = Empty(*box.FontCash);
    for (int i = 0; i < box.GetTextLayoutCount(); ++i)
        if (const auto& cache = box.GetTextLayout(i)->FontCash)
            f.cachesEmpty = f.cachesEmpty && Empty(*cache);
    return f;
}

TEST(ConfigScreen, TheFaceButtonsStopAtTheEndsOfTheListAndMarkOnlyARealStep) {
    const std::string gothic = kGothicFace, mincho = kMinchoFace;
    TGameFixture game(kGame);
    TFaces atFirst, afterFirstClose, onLast, whileOpen, afterStepBack;
    std::vector<uint8_t> imageBefore, imageAfter;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        FillCaches(*form.Box());
        imageBefore = BuildSysSave(form.SystemFile()->Image);
        // At the first face a step back does nothing, and closing then
        // leaves faces, caches and the image alone.
        form.OpenConfig();
        Press(form, "FONT_P");
        atFirst = FacesOf(form);
        Press(form, "RETURN");
        // Closing with no step taken must keep the filled caches.
        afterFirstClose = FacesOf(form);
        imageAfter = BuildSysSave(form.SystemFile()->Image);
        // At the last face a step on does nothing either.
        form.OpenConfig();
        Press(form, "FONT_N");
        whileOpen = FacesOf(form);
        // A second step on from the last face leaves the choice where it is.
        Press(form, "FONT_N");
        onLast = FacesOf(form);
        // Back to the face in use: the step was made, so closing applies it.
        Press(form, "FONT_P");
        // The face ends where it started, yet a step was taken, so the close still empties every
        // cache.
        Press(form, "RETURN");
        afterStepBack = FacesOf(form);
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(atFirst.chosen, gothic);
    EXPECT_EQ(atFirst.sample, gothic);
    EXPECT_FALSE(afterFirstClose.cachesEmpty);
    EXPECT_TRUE(imageAfter == imageBefore);
    // The face is chosen and shown in the sample only, until the close.
    EXPECT_EQ(whileOpen.chosen, mincho);
    EXPECT_EQ(whileOpen.sample, mincho);
    EXPECT_EQ(whileOpen.current, gothic);
    EXPECT_EQ(whileOpen.event, gothic);
    EXPECT_EQ(onLast.chosen, mincho);
    EXPECT_EQ(afterStepBack.current, gothic);
    EXPECT_TRUE(afterStepBack.cachesEmpty);
}

// Both names begin "ＭＳ ": the first cell of the sample, drawn alone,
// differs only when the face does.
TEST(ConfigScreen, TheSampleShowsTheChosenFaceInItsOwnFace) {
    TGameFixture game(kGame);
    auto firstCell = [](TMainForm& form, bool draw) {
        TDIBBox& box = *form.Box();
        // Black first, so the blank cell is all zeros and any drawing shows against it.
        box.Fill(box.Screen.get(), 0, 0, 0);
        if (draw)
            form.DrawFontSample();
        std::vector<uint8_t> cell;
        // 28 rows from (128, 376), 24 pixels wide at three bytes a pixel: the sample's first cell.
        for (int32_t y = 376; y < 404; ++y) {
            const uint8_t* row = TDIBBox::PixelAddress(box.Screen.get(), 128, y);
            cell.insert(cell.end(), row, row + 24 * 3);
        }
        return cell;
    };
    std::vector<uint8_t> gothic, mincho, blank;
    TGameOptions o = game.Options(kPageFrame);
    // Installed faces are used in this run, so the two faces can draw differently.
    o.RealFonts = true;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        // The lambda acts once, four frames before the page.
        if (frame != kPageFrame - 4)
            return;
        TMainForm& form = *run.Form();
        form.OpenConfig();
        blank = firstCell(form, false);
        gothic = firstCell(form, true);
        Press(form, "FONT_N");
        mincho = firstCell(form, true);
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The first check shows the sample draws into the cell at all, the second that changing the
    // face changes the cell.
    EXPECT_NE(gothic, blank);
    EXPECT_NE(mincho, gothic);
}

TEST(ConfigScreen, AFaceChangedAndClosedByARightClickReachesEveryLayout) {
    const std::string mincho = kMinchoFace;
    TGameFixture game(kGame);
    std::vector<uint8_t> before, after;
    std::vector<std::string> layoutFaces;
    TFaces faces;
    std::array<char, 64> field{};
    int32_t state = 0;
    bool menuGone = false, barLocked = true, suspended = true;
    const TGameResult r = InTheGame(
        game,
        [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            FillCaches(*form.Box());
            // A marker in the field's last byte, checked at the end to show the written name stops
            // before it.
            form.SystemFile()->Image.FaceName.back() = 'Z';
            const TDIBUnit& s = *form.Box()->Screen;
            // The screen as it was before opening, compared once the screen has closed.
            before.assign(s.Bits, s.Bits + static_cast<size_t>(s.Stride) * s.Height);
            form.OpenConfig();
        },
        ClickOn(11, "FONT_N") + "; 12:rclick 700 500", 12,
        [&](TGameRunner& run, int frame) {
            // Checks run once, at frame 12, after the right click that follows the FONT_N click at
            // 11.
            if (frame != 12)
                return;
            TMainForm& form = *run.Form();
            state = form.ScreenState();
            menuGone = form.ConfigMenu() == nullptr;
            // Either lock left on fails the check.
            barLocked = form.WindowBar()->InputLocked || form.SystemMenu()->InputLocked;
            suspended = form.Player()->Suspended != 0;
            faces = FacesOf(form);
            for (int i = 0; i < form.Box()->GetTextLayoutCount(); ++i)
                layoutFaces.push_back(form.Box()->GetTextLayout(i)->Font->Name);
            field = form.SystemFile()->Image.FaceName;
            const TDIBUnit& s = *form.Box()->Screen;
            after.assign(s.Bits, s.Bits + static_cast<size_t>(s.Stride) * s.Height);
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(state, kScreenGame);
    EXPECT_TRUE(menuGone);
    EXPECT_FALSE(barLocked);
    EXPECT_FALSE(suspended);
    EXPECT_EQ(faces.current, mincho);
    // All nine layouts of the box take the new face.
    EXPECT_EQ(layoutFaces, std::vector<std::string>(9, mincho));
    EXPECT_EQ(faces.box, mincho);
    EXPECT_TRUE(faces.cachesEmpty);
    // The name and zeros up to the 63rd byte; the 64th is not written.
    std::array<char, 64> expected{};
    std::copy(mincho.begin(), mincho.end(), expected.begin());
    expected.back() = 'Z';
    EXPECT_EQ(field, expected);
    EXPECT_TRUE(after == before) << "the screen under it comes back";
}

TEST(ConfigScreen, TitleGoesToTheTitleWithoutTheMovieFromTheGameAndFromTheTitle) {
    // From the game: the run ends.
    {
        TGameFixture game(kGame);
        std::vector<int32_t> states;
        bool running = true, configOpen = true;
        const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            form.OpenConfig();
            Press(form, "TITLE");
            // The title screen with sub-state 2; the player stops and the config screen is closed.
            states = {form.ScreenState(), form.SubState()};
            running = form.Player()->Running;
            configOpen = form.ConfigOpen();
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(states, (std::vector<int32_t>{kScreenTitle, 2}));
        EXPECT_FALSE(running);
        EXPECT_FALSE(configOpen);
    }
    // From the title: the title starts again.
    {
        TGameFixture game(kGame);
        TGameOptions o = game.Options(14);
        // A parse failure would leave the run without its click, so the test stops here.
        ASSERT_TRUE(ParseInputList(ClickTitleConfig(7), o.Inputs, nullptr));
        TTitleSeen open, pressed, later;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            TMainForm& form = *run.Form();
            // The config item was clicked at frame 7, so at 8 the screen is open over the title.
            if (frame == 8) {
                open = TitleSeen(form);
                Press(form, "TITLE");
                pressed = TitleSeen(form);
            }
            if (frame == 14)
                later = TitleSeen(form);
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(open, (TTitleSeen{kScreenConfig, 3, true, true}));
        EXPECT_EQ(pressed, (TTitleSeen{kScreenTitle, 2, false, false}));
        EXPECT_EQ(later, (TTitleSeen{kScreenTitle, 3, false, false}));
        // No opening movie after the press: the title scenario, then the menu.
        std::vector<std::string> after;
        // Each line starts with its frame number: stoi reads it, and the text after the first
        // space is kept for the counts.
        for (const std::string& line : LinesOf(r.Lines, {"screen"}))
            if (std::stoi(line) > 8)
                after.push_back(line.substr(line.find(' ') + 1));
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(std::count(after.begin(), after.end(), "screen 2 1"), 0);
        EXPECT_EQ(std::count(after.begin(), after.end(), "screen 6 2"), 1);
        EXPECT_EQ(after.back(), "screen 2 3");
    }
}

TEST(ConfigScreen, FromTheTitleItHoldsTheTitleUntilReturn) {
    TGameFixture game(kGame);
    TGameOptions o = game.Options(10);
    ASSERT_TRUE(
        ParseInputList(ClickTitleConfig(7) + "; " + ClickOn(9, "RETURN"), o.Inputs, nullptr));
    std::map<int, TTitleSeen> seen;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        // Frames from the click on are kept; a frame missing from the map reads as an all-zero
        // state and fails its comparison.
        if (frame >= 7)
            seen[frame] = TitleSeen(*run.Form());
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The title's steps wait while the screen is open.
    EXPECT_EQ(seen[7], (TTitleSeen{kScreenConfig, 3, true, true}));
    // The title's sub-state and its menu lock stay as they were at the opening while the screen is
    // open.
    EXPECT_EQ(seen[8], seen[7]);
    EXPECT_EQ(seen[9], (TTitleSeen{kScreenTitle, 3, false, false}));
}

TEST(ConfigScreen, FromASceneReplayTheBarStaysUnlockedAndIsUnlockedAtTheClose) {
    TGameFixture game(kGame);
    bool lockedOpen = true, lockedAfter = true;
    int32_t stateAfter = 0;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        form.SetScreenState(kScreenReplay);
        UnlockGameMenus(form);
        form.OpenConfig();
        lockedOpen = form.WindowBar()->InputLocked || form.SystemMenu()->InputLocked;
        // The test sets both locks itself, so their being off after RETURN shows the close unlocks
        // them in a replay.
        form.WindowBar()->SetLock(true);
        form.SystemMenu()->SetLock(true);
        Press(form, "RETURN");
        lockedAfter = form.WindowBar()->InputLocked || form.SystemMenu()->InputLocked;
        stateAfter = form.ScreenState();
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(lockedOpen);
    EXPECT_FALSE(lockedAfter);
    EXPECT_EQ(stateAfter, kScreenReplay);
}

// The page waits on unread text: skipping that stops there cannot start.
TEST(ConfigScreen, ItsCloseGivesTheBarsSkipButtonTheSkipChosen) {
    TGameFixture game(kGame);
    std::vector<bool> enabled;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        for (const char* skip : {"RSKIP", "ASKIP"}) {
            form.OpenConfig();
            Press(form, skip);
            Press(form, "RETURN");
            // Item 1 of the bar is the skip button: RSKIP gives false on this unread page and
            // ASKIP true.
            enabled.push_back(form.WindowBar()->GetItemEnabled(1));
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST(ConfigScreen, TheSystemMenusConfigItemOpensItAndItsCloseGivesTheMenuStateBack) {
    TGameFixture game(kGame);
    int32_t state = 0;
    bool suspendedAfter = true;
    const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        form.OpenSysMenu();
        // Item 2 of the system menu opens the config screen.
        form.OnSysMenu(2);
        state = form.ScreenState();
        Press(form, "RETURN");
        suspendedAfter = form.Player()->Suspended != 0;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(state, kScreenConfig);
    // The close resumes the player that the opening suspended.
    EXPECT_FALSE(suspendedAfter);
}

TEST(ConfigScreen, WithoutItsBankNothingOpensAndNothingIsLocked) {
    TGameFixture::TParts parts;
    // Every game in this test is built without the config bank.
    parts.Config = false;
    // From the game.
    {
        TGameFixture game(kGame, parts);
        int32_t state = 0;
        // Starting values opposite to the expected ones fail the checks if the lambda never runs.
        bool suspended = true, locked = true;
        TCursorShape cursor = TCursorShape::Wait;
        const TGameResult r = InTheGame(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            UnlockGameMenus(form);
            form.OpenConfig();
            state = form.ScreenState();
            suspended = form.Player()->Suspended != 0;
            locked = form.WindowBar()->InputLocked || form.SystemMenu()->InputLocked;
            cursor = run.Cursors().shapes.back();
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(state, kScreenGame);
        EXPECT_FALSE(suspended);
        EXPECT_FALSE(locked);
        EXPECT_EQ(cursor, TCursorShape::Game);
    }
    // From the title, whose menu keeps taking clicks.
    {
        TGameFixture game(kGame, parts);
        TGameOptions o = game.Options(8);
        ASSERT_TRUE(ParseInputList(ClickTitleConfig(7), o.Inputs, nullptr));
        TTitleSeen seen;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            if (frame == 8)
                seen = TitleSeen(*run.Form());
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        // The click reaches the title menu but opens nothing, leaving the title at sub-state 3
        // with its menu unlocked.
        EXPECT_EQ(seen, (TTitleSeen{kScreenTitle, 3, false, false}));
    }
}

TEST(ConfigScreen, TheSettingsAreWrittenAtTheExitAndReadBackAtTheNextStart) {
    // Each press is clicked on its own frame, 8 to 16, after the config item at 7; RETURN at 16
    // closes the screen and applies the chosen face.
    const std::vector<std::string> presses = {"MSG_S", "AUTO_05", "EFF_F",  "CUR_S", "BGM_OFF",
                                              "SE_03", "RSKIP",   "FONT_N", "RETURN"};
    TGameFixture game(kGame);
    {
        TGameOptions o = game.Options(20);
        // The exit at frame 18 is answered Ok, and the run must end with an exit code.
        o.Answers = {TMsgResult::Ok};
        std::string input = ClickTitleConfig(7);
        for (size_t i = 0; i < presses.size(); ++i)
            input += "; " + ClickOn(8 + static_cast<int>(i), presses[i]);
        input += "; 18:close";
        ASSERT_TRUE(ParseInputList(input, o.Inputs, nullptr));
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        ASSERT_TRUE(r.ExitCode.has_value());
        const std::vector<std::string> files = LinesOf(r.Lines, {"file"});
        // The settings are written once, to the save file named here.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find("file Saves/POMUX.SAV"), std::string::npos) << files[0];
    }
    // The second run uses the same fixture, so it starts from the file the first run wrote.
    TGameOptions o = game.Options(6);
    TNames on;
    std::string face;
    std::vector<std::string> startCalls;
    std::vector<int32_t> player;
    TCursorShape cursor = TCursorShape::Wait;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        // Frame 0 shows what the start read back, before any input.
        if (frame == 0) {
            const TScnPlay& p = *form.Player();
            player = {p.TextSpeed, p.AutoWait, p.EffectLevel, p.SkipReadOnly};
            face = form.FaceName();
            startCalls = run.Sound().calls;
        }
        if (frame == 6) {
            cursor = run.Cursors().shapes.back();
            form.OpenConfig();
            on = Checked(form);
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // MSG_S gives text speed 3, AUTO_05 a wait of 50, EFF_F effect level 1 and RSKIP read-only
    // skipping.
    EXPECT_EQ(player, (std::vector<int32_t>{3, 50, 1, 1}));
    EXPECT_EQ(face, std::string(kMinchoFace));
    // SE_03 gives 3 * 11 = 33, and BGM_OFF switches music off at the start.
    EXPECT_NE(std::find(startCalls.begin(), startCalls.end(), "SetWavVolume(33)"),
              startCalls.end());
    EXPECT_NE(std::find(startCalls.begin(), startCalls.end(), "SetMZSEnabled(0)"),
              startCalls.end());
    // CUR_S shows as the arrow pointer once the game is running at frame 6.
    EXPECT_EQ(cursor, TCursorShape::Arrow);
    for (const char* name : {"MSG_S", "AUTO_05", "EFF_F", "CUR_S", "BGM_OFF", "SE_03", "RSKIP"})
        EXPECT_TRUE(on.count(name)) << name;
}

} // namespace
