// The extras through the headless game: the option menu from the title, the
// gallery's entries by their picture names with the viewer, its group and
// page kept for the run, the rooms that stay when a bank is missing, the
// music room with the music setting, and the scene replay with its way back.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/ExtrasNames.h"
#include "shell/Main.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/FakeSound.h"
#include "tools/writers/MbfWriter.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Five scenarios: the title's, two whose names start with "＋" and act as the marks that open the
// scenes, and the two scenes themselves. 回想A ends at once, while 回想B has a message page to wait
// at, so a replay of it stays open until something ends it.
const std::string kScenarios = "scenario \"タイトル\"\n@\n"
                               "scenario \"＋回想A\"\n@\n"
                               "scenario \"＋回想B\"\n@\n"
                               "scenario \"回想A\"\n@\n"
                               "scenario \"回想B\"\nmsgid d:5\ntext \"again\"\npage\n@\n"
                               "flags\n0 \"F0\"\nregisters\n0 \"R0\"\n";

// The looks differ in every channel, so a pixel check can tell a button's normal look from its
// checked one and the music room's base from both.
constexpr TBgr kNormal = {200, 100, 50};
constexpr TBgr kChecked = {250, 250, 250};
constexpr TBgr kBase = {10, 10, 10};

// A w×h picture of one colour, 24 bits a pixel, placed at (x, y) on the screen and written out as
// a bitmap.
std::vector<uint8_t> Block(int32_t w, int32_t h, TBgr colour, int32_t x, int32_t y) {
    return WriteBmp(SolidPicture(w, h, colour, 24, 255, x, y));
}

// A bank's buttons stand in rows of ten from (20, 100), 40 pixels apart.
int32_t ButtonX(int index) {
    // The centre of a button, since its block starts 15 pixels left and above and is 30 wide:
    // index 12 is column 2 and row 1, so (115, 155).
    return 35 + (index % 10) * 40;
}
int32_t ButtonY(int index) {
    return 115 + (index / 10) * 40;
}

// Buttons named as given (UTF-8), in that order, each with its normal,
// focus, checked and disabled look.
void AddButtons(TMbfWriter& bank, const std::vector<std::string>& names) {
    // The index in `names` is the button's place, so tests press a button by its index in the same
    // list.
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i);
        // Names are stored in the bank as Shift JIS, so UTF-8 names like 戻る are converted first.
        const std::string name = Utf8ToSjis(names[i]);
        const int32_t x = ButtonX(n) - 15, y = ButtonY(n) - 15;
        // The four prefixes N_, F_, S_ and D_ give one button its four looks, all at the same
        // place.
        bank.Add("N_" + name, Block(30, 30, kNormal, x, y));
        bank.Add("F_" + name, Block(30, 30, {50, 200, 250}, x, y));
        bank.Add("S_" + name, Block(30, 30, kChecked, x, y));
        bank.Add("D_" + name, Block(30, 30, {90, 90, 90}, x, y));
    }
}

// A bank of buttons only, with no base picture under them.
std::vector<uint8_t> Bank(const std::vector<std::string>& names) {
    TMbfWriter bank;
    AddButtons(bank, names);
    return bank.Build();
}

// The music room's parts are blocks in a row at y 560, each of its own
// colour, over a base that covers that row.
constexpr int32_t kPartY = 560;
// Track 1 starts at x 20 and track 7 at 92; each part is 10 wide, so neighbours leave a 2 pixel
// gap and a probe at +5 lands inside only one part.
int32_t PartX(int track) {
    return 20 + (track - 1) * 12;
}
TBgr PartColour(int track) {
    // The first channel is track * 10, 10 to 190 for tracks 1 to 19, so each part has a colour of
    // its own that still fits in a byte.
    return {static_cast<uint8_t>(track * 10), 30, 200};
}

// The base covers y 550 to 609 across the whole width, so the parts' row at 560 lies on it, and a
// part that isn't shown leaves kBase to be read there.
std::vector<uint8_t> MusicBank() {
    TMbfWriter bank;
    bank.SetBase(Block(800, 60, kBase, 0, 550));
    std::vector<std::string> names;
    // The items are the 19 tracks, then STOP at index 19, then 戻る at index 20; MusicRoomItems
    // builds the same list so its indices match these buttons.
    for (int track = 1; track <= 19; ++track)
        names.push_back(ExtrasName::TrackItem(track));
    names.push_back("STOP");
    names.push_back("戻る");
    AddButtons(bank, names);
    // A part is named P_ plus its track's item name, one for each track button.
    for (int track = 1; track <= 19; ++track)
        bank.Add("P_" + ExtrasName::TrackItem(track),
                 Block(10, 10, PartColour(track), PartX(track), kPartY));
    return bank.Build();
}

// Index 0 is the back item, which returns to the title; tests look up each item's index here to
// press it.
const std::vector<std::string> kOptions = {"back", "music", "scenes", "gallery"};
const std::vector<std::string> kScenes = {"回想A", "回想B", "おまけ", "戻る"};
// Page 1 of group 1: the group buttons Y1 to Y3, the page buttons, 戻る, then four entries at
// indices 7 to 10. An entry's comma text names a picture stem and its suffixes, so "-01,a,b" means
// CG-KOTONE-01a and CG-KOTONE-01b.
const std::vector<std::string> kPage11 = {"Y1",   "Y2",      "Y3",   "PAGE1",  "PAGE2",  "PAGE3",
                                          "戻る", "-01,a,b", "05,a", "CX05,a", "nocomma"};
// Group 2's two pages differ only in their last entry, so that entry tells which page is shown. No
// bank exists for group 3 or for a second page of group 1.
const std::vector<std::string> kPage21 = {"Y1", "Y2", "Y3", "PAGE1", "PAGE2", "戻る", "21,a"};
const std::vector<std::string> kPage22 = {"Y1", "Y2", "Y3", "PAGE1", "PAGE2", "戻る", "22,a"};

// The gallery's pictures, each of its own colour, and pictures under the
// names a wrong completion would make.
struct TEventPicture {
    const char* name;
    TBgr colour;
};
// The first six are the names the entries complete to; the last four are what a wrong completion
// would make, so a wrong completion would find a picture and open its entry.
const TEventPicture kPictures[] = {
    {"EV\\CG-KOTONE-01a", {10, 20, 30}},
    {"EV\\CG-KOTONE-01b", {40, 50, 60}},
    {"EV\\CG-05a", {70, 80, 90}},
    {"EV\\CX05a", {100, 110, 120}},
    {"EV\\CG-21a", {130, 140, 150}},
    {"EV\\CG-22a", {160, 170, 180}},
    {"EV\\-01a", {1, 2, 3}},
    {"EV\\05a", {4, 5, 6}},
    {"EV\\CG-CX05a", {7, 8, 9}},
    {"EV\\CG--01a", {11, 12, 13}},
};

// The banks of the extras the fixture holds; a test leaves some out.
const std::vector<std::pair<const char*, std::function<std::vector<uint8_t>()>>> kBanks = {
    {"DATA\\option.mbf", [] { return Bank(kOptions); }},
    {"DATA\\bgmmode.mbf", MusicBank},
    {"DATA\\eventmode.mbf", [] { return Bank(kScenes); }},
    {"DATA\\cgmode11.mbf", [] { return Bank(kPage11); }},
    {"DATA\\cgmode21.mbf", [] { return Bank(kPage21); }},
    {"DATA\\cgmode22.mbf", [] { return Bank(kPage22); }},
};

// Names in leftOut that no bank has change nothing. Each picture is 64×64 at (0, 0), so the pixel
// at (10, 10) shows its colour while the viewer has it on screen.
TGameFixture::TParts ExtrasParts(const std::set<std::string>& leftOut = {}) {
    TGameFixture::TParts parts;
    for (const auto& [name, build] : kBanks)
        if (!leftOut.count(name))
            parts.System.emplace_back(name, build());
    for (const TEventPicture& p : kPictures)
        parts.Pictures.emplace_back(p.name, Block(64, 64, p.colour, 0, 0));
    return parts;
}

// The title menu waits from frame 5; in frame 6 its extras item is chosen.
constexpr int kOpenFrame = 6;

// Runs the game; `step` sees every frame from kOpenFrame on, right after the
// extras item was chosen in that frame.
TGameResult RunExtras(TGameFixture& game, int frames,
                      const std::function<void(TGameRunner&, int)>& step) {
    // Tests that pass kOpenFrame as `frames` get exactly one call of `step`, at that frame, as the
    // gallery test's count of cases shows.
    TGameOptions o = game.Options(frames);
    // Turns on the sound log that CallsFrom reads through run.Sound().calls.
    o.SoundLog = true;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == kOpenFrame) {
            // An ASSERT inside the lambda only leaves the lambda, so a failure here stops this
            // frame's work but not the run.
            ASSERT_EQ(run.Form()->ScreenState(), kScreenTitle);
            ASSERT_EQ(run.Form()->SubState(), 3);
            // Item 4 of the title menu is the extras item.
            run.Form()->OnTitleMenu(4);
        }
        if (frame >= kOpenFrame)
            step(run, frame);
    };
    return RunGame(o);
}

// A left button unless another is given.
TWindowEvent Mouse(TEventType type, int32_t x, int32_t y, int32_t button = mbLeft) {
    TWindowEvent e;
    e.Type = type;
    e.X = x;
    e.Y = y;
    e.Button = button;
    return e;
}

// A press on a button of the bank's list, from elsewhere, as the user moves
// onto it and presses.
void Press(TMainForm& form, int index) {
    // (5, 5) is above and left of every button, so the second move is a fresh entry onto the
    // button before the press, as a real pointer would make.
    form.DispatchEvent(Mouse(TEventType::MouseMove, 5, 5));
    form.DispatchEvent(Mouse(TEventType::MouseMove, ButtonX(index), ButtonY(index)));
    form.DispatchEvent(Mouse(TEventType::MouseDown, ButtonX(index), ButtonY(index)));
}

void RightPress(TMainForm& form) {
    // (700, 50) lies above the first row of buttons, so the right press lands on none of them.
    form.DispatchEvent(Mouse(TEventType::MouseDown, 700, 50, mbRight));
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    // A name not in the list yields the list's size, an index past its last button.
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

void SeePicture(TScnPlay& p, const std::string& name) {
    // Marks the picture as seen under its name and archive index.
    p.MarkPictureSeen(name, p.PictureArchive->FindIndex(name));
}

void SeeScenario(TScnPlay& p, const std::string& utf8Name) {
    const std::string sjis = Utf8ToSjis(utf8Name);
    // Scenario names are looked up in Shift JIS, so the UTF-8 name is converted before the lookup.
    p.MarkScenarioSeen(sjis, p.FindScenario(sjis));
}

bool Shows(const TMainForm& form, int32_t x, int32_t y, TBgr c) {
    // A null address means the point is off the screen, which counts as not showing the colour.
    // Bytes are compared blue, green, red.
    const uint8_t* px = TDIBBox::PixelAddress(form.Box()->Screen.get(), x, y);
    return px && px[0] == c.B && px[1] == c.G && px[2] == c.R;
}

// The colour of the picture the screen shows at its top left; 255s when it
// is none of the gallery's.
TBgr PictureShown(const TMainForm& form) {
    // Every gallery picture covers (10, 10), so this pixel tells which one is on screen.
    for (const TEventPicture& p : kPictures)
        if (Shows(form, 10, 10, p.colour))
            return p.colour;
    return {255, 255, 255};
}

// The enabled flags of page 11's four entries, in the order "-01,a,b", "05,a", "CX05,a",
// "nocomma".
std::vector<bool> EntriesEnabled(const TMainForm& form) {
    std::vector<bool> enabled;
    for (const char* entry : {"-01,a,b", "05,a", "CX05,a", "nocomma"})
        enabled.push_back(form.GalleryPageMenu()->GetItemEnabled(IndexOf(kPage11, entry)));
    return enabled;
}

// The menu's item names, UTF-8; none without a menu.
std::vector<std::string> ItemsOf(const TMenuMan* menu) {
    std::vector<std::string> names;
    // The `menu &&` test makes a null menu give an empty list without calling into it.
    for (int i = 0; menu && i < menu->GetItemCount(); ++i)
        names.push_back(SjisToUtf8(menu->GetItemName(i)));
    return names;
}

// `from` is the log's size taken before an action, so the result holds only the calls that action
// made; it must not exceed the log's current size.
std::vector<std::string> CallsFrom(TGameRunner& run, size_t from) {
    const std::vector<std::string>& calls = run.Sound().calls;
    return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end());
}

// Runs twice, once pressing the back item and once right-clicking, and expects both to lead to the
// same title sub-state.
TEST(Extras, TheTitlesItemOpensTheOptionMenuAndItsBackItemAndARightClickReturn) {
    for (bool rightClick : {false, true}) {
        // A new fixture each pass, so the first pass's state doesn't carry into the second.
        TGameFixture game(kScenarios, ExtrasParts());
        int32_t state = 0, mode = -1;
        bool optionMenu = false, titleMenuGone = false;
        std::vector<int32_t> after;
        // The state is read at the frame after the one that opened the extras; at kOpenFrame the
        // step returns without acting.
        const TGameResult r = RunExtras(game, kOpenFrame + 1, [&](TGameRunner& run, int frame) {
            TMainForm& form = *run.Form();
            if (frame != kOpenFrame + 1)
                return;
            state = form.ScreenState();
            mode = form.ExtrasMode();
            optionMenu = ItemsOf(form.ExtrasMenu()) == kOptions;
            titleMenuGone = form.TitleMenu() == nullptr;
            if (rightClick)
                RightPress(form);
            else
                Press(form, 0);
            // Read right after the press, in the same frame, so the return happens at once.
            after = {form.ScreenState(), form.SubState()};
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(state, kScreenExtras);
        EXPECT_EQ(mode, 0);
        EXPECT_TRUE(optionMenu);
        EXPECT_TRUE(titleMenuGone);
        // The title without its movie: the title scenario first.
        EXPECT_EQ(after, (std::vector<int32_t>{kScreenTitle, 2})) << rightClick;
    }
}

// With the option menu's bank left out, the extras item must fail and leave the title and its menu
// in place.
TEST(Extras, WithoutTheOptionMenusBankTheTitleStays) {
    TGameFixture game(kScenarios, ExtrasParts({"DATA\\option.mbf"}));
    int32_t state = 0;
    bool titleMenu = false;
    const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        state = run.Form()->ScreenState();
        titleMenu = run.Form()->TitleMenu() != nullptr;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(state, kScreenTitle);
    EXPECT_TRUE(titleMenu);
    EXPECT_EQ(LinesOf(r.Lines, {"message"}).size(), 1u) << "the archive tells of the bank";
}

// Every case starts with no picture seen. The nocomma entry stays enabled in every case.
TEST(Gallery, AnEntryOpensWhenOneOfItsPicturesWasSeenUnderItsCompletedName) {
    struct Case {
        const char* seen; // none when null
        std::vector<bool> enabled;
    } cases[] = {
        {nullptr, {false, false, false, true}},
        // "-01" + "b" is "CG-KOTONE-01b": the second picture opens it too.
        {"EV\\CG-KOTONE-01b", {true, false, false, true}},
        {"EV\\CG-05a", {false, true, false, true}},
        {"EV\\CX05a", {false, false, true, true}},
        // What a wrong completion would name opens nothing.
        {"EV\\-01a", {false, false, false, true}},
        {"EV\\CG--01a", {false, false, false, true}},
        {"EV\\05a", {false, false, false, true}},
        {"EV\\CG-CX05a", {false, false, false, true}},
    };
    TGameFixture game(kScenarios, ExtrasParts());
    std::vector<std::vector<bool>> enabled;
    const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        TMainForm& form = *run.Form();
        for (const Case& c : cases) {
            // Clears the seen table so the cases don't add up.
            form.Player()->PictureSeen.fill(0);
            if (c.seen)
                SeePicture(*form.Player(), c.seen);
            // Going back to the option menu after each case makes the next OpenCGMode build the
            // page again with the new seen table.
            ASSERT_TRUE(form.OpenCGMode());
            enabled.push_back(EntriesEnabled(form));
            form.OpenOptionMenu();
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(enabled.size(), std::size(cases));
    for (size_t i = 0; i < enabled.size(); ++i)
        EXPECT_EQ(enabled[i], cases[i].enabled) << (cases[i].seen ? cases[i].seen : "none");
}

// For each entry, runs the viewer from the entry's button to its end and records the colour of
// each picture it shows.
TEST(Gallery, TheViewerShowsEveryPictureOfTheEntryInOrderThenThePageAgain) {
    struct Case {
        const char* entry;
        const char* seen;
        std::vector<TBgr> shown; // the pictures the viewer shows, in order
    } cases[] = {
        {"-01,a,b", "EV\\CG-KOTONE-01b", {{10, 20, 30}, {40, 50, 60}}},
        {"05,a", "EV\\CG-05a", {{70, 80, 90}}},
        {"CX05,a", "EV\\CX05a", {{100, 110, 120}}},
    };
    for (const Case& c : cases) {
        TGameFixture game(kScenarios, ExtrasParts());
        std::vector<TBgr> shown;
        std::vector<int32_t> states;
        bool firstSeen = false, locked = false, unlocked = false;
        const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
            TMainForm& form = *run.Form();
            // One seen picture is enough to open the entry.
            SeePicture(*form.Player(), c.seen);
            Press(form, IndexOf(kOptions, "gallery"));
            Press(form, IndexOf(kPage11, c.entry));
            locked = form.GalleryPageMenu()->InputLocked;
            // The limit of 5 ends the loop if the viewer never closes.
            while (form.ScreenState() == kScreenPictureViewer && shown.size() < 5) {
                shown.push_back(PictureShown(form));
                // Any press steps the viewer, wherever it lands.
                form.DispatchEvent(Mouse(TEventType::MouseDown, 700, 500, mbRight));
                states.push_back(form.ScreenState());
            }
            firstSeen = form.Player()->IsPictureSeen("EV\\CG-KOTONE-01a");
            unlocked = !form.GalleryPageMenu()->InputLocked;
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        ASSERT_EQ(shown.size(), c.shown.size()) << c.entry;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].R, c.shown[i].R) << c.entry << " picture " << i;
            EXPECT_EQ(shown[i].G, c.shown[i].G) << c.entry << " picture " << i;
        }
        // Each press but the last keeps the viewer, and the last returns to the extras: for
        // "-01,a,b" that is {viewer, extras}.
        std::vector<int32_t> expected(c.shown.size() - 1, kScreenPictureViewer);
        expected.push_back(kScreenExtras);
        EXPECT_EQ(states, expected) << c.entry;
        EXPECT_TRUE(locked);
        EXPECT_TRUE(unlocked);
        // A picture is marked seen when the viewer shows it.
        EXPECT_EQ(firstSeen, std::string(c.entry) == "-01,a,b") << c.entry;
    }
}

// Places are written as group * 10 + page, so 22 is group 2, page 2.
TEST(Gallery, ItReopensOnTheLastGroupAndPageOfTheRunAndANewRunStartsOnTheFirst) {
    TGameFixture game(kScenarios, ExtrasParts());
    std::vector<std::string> lastEntries;
    std::vector<int32_t> places;
    auto note = [&](TMainForm& form) {
        lastEntries.push_back(ItemsOf(form.GalleryPageMenu()).back());
        places.push_back(form.GalleryGroup() * 10 + form.GalleryPage());
    };
    // Two right presses leave the gallery and then the option menu; by frame 14 the title waits in
    // sub-state 3 again.
    constexpr int kBackAtTitle = kOpenFrame + 8;
    TGameResult r = RunExtras(game, kBackAtTitle + 1, [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == kOpenFrame) {
            Press(form, IndexOf(kOptions, "gallery"));
            note(form);
            // Y2 turns to group 2, whose first page is kPage21, so its PAGE2 is pressed by
            // kPage21's index.
            Press(form, IndexOf(kPage11, "Y2"));
            Press(form, IndexOf(kPage21, "PAGE2"));
            note(form);
            // 戻る leaves the gallery: the option menu returns and the page menu is gone.
            Press(form, IndexOf(kPage22, "戻る"));
            EXPECT_EQ(form.ExtrasMode(), 0);
            EXPECT_EQ(form.GalleryPageMenu(), nullptr);
            Press(form, IndexOf(kOptions, "gallery"));
            note(form);
            RightPress(form);
            RightPress(form);
        }
        if (frame == kBackAtTitle) {
            ASSERT_EQ(form.ScreenState(), kScreenTitle);
            ASSERT_EQ(form.SubState(), 3);
            form.OnTitleMenu(4);
            // The same run, opened again from the title, still goes to page 22.
            Press(form, IndexOf(kOptions, "gallery"));
            note(form);
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    // The pages by their last entry.
    EXPECT_EQ(lastEntries, (std::vector<std::string>{"nocomma", "22,a", "22,a", "22,a"}));
    EXPECT_EQ(places, (std::vector<int32_t>{11, 22, 22, 22}));

    // A second run on the same fixture: the group and page aren't kept across runs, so the gallery
    // opens on 11.
    r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        Press(*run.Form(), IndexOf(kOptions, "gallery"));
        note(*run.Form());
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(places.back(), 11);
}

// Each press hits a page or bank that is missing, or an entry with no comma, and must leave the
// same page menu in place and still responding.
TEST(Gallery, APageOrBankThatIsMissingAndAnEntryWithoutACommaLeaveThePageAsItIs) {
    struct Case {
        const char* button;
        size_t messages; // the archive tells of a missing bank
    } cases[] = {
        {"PAGE2", 0}, // group 1 has one page
        {"PAGE3", 0},
        {"Y3", 1}, // its bank is missing
        {"nocomma", 0},
    };
    for (const Case& c : cases) {
        // Leaving out cgmode31 changes nothing, since ExtrasParts never builds that bank.
        TGameFixture game(kScenarios, ExtrasParts({"DATA\\cgmode31.mbf"}));
        TMenuMan* before = nullptr;
        TMenuMan* after = nullptr;
        int32_t place = 0, state = 0, turned = 0;
        const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
            TMainForm& form = *run.Form();
            Press(form, IndexOf(kOptions, "gallery"));
            before = form.GalleryPageMenu();
            Press(form, IndexOf(kPage11, c.button));
            after = form.GalleryPageMenu();
            place = form.GalleryGroup() * 10 + form.GalleryPage();
            state = form.ScreenState();
            // The page still answers.
            Press(form, IndexOf(kPage11, "Y2"));
            turned = form.GalleryGroup() * 10 + form.GalleryPage();
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(after, before) << c.button;
        EXPECT_EQ(place, 11) << c.button;
        EXPECT_EQ(state, kScreenExtras) << c.button;
        EXPECT_EQ(turned, 21) << c.button;
        EXPECT_EQ(LinesOf(r.Lines, {"message"}).size(), c.messages) << c.button;
    }
}

// For each room, leaves out that room's bank, presses its item, and expects the option menu to
// stay the same and still respond.
TEST(Extras, ARoomWhoseBankIsMissingLeavesTheOptionMenuShownAndClickable) {
    struct Case {
        const char* bank;
        const char* room;
    } cases[] = {
        {"DATA\\bgmmode.mbf", "music"},
        {"DATA\\eventmode.mbf", "scenes"},
        {"DATA\\cgmode11.mbf", "gallery"},
    };
    for (const Case& c : cases) {
        // Each case drops just its room's bank, so only that room fails to open.
        TGameFixture game(kScenarios, ExtrasParts({c.bank}));
        TMenuMan* before = nullptr;
        TMenuMan* after = nullptr;
        int32_t mode = -1, state = 0;
        std::vector<std::string> calls;
        const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
            TMainForm& form = *run.Form();
            before = form.ExtrasMenu();
            const size_t from = run.Sound().calls.size();
            Press(form, IndexOf(kOptions, c.room));
            calls = CallsFrom(run, from);
            mode = form.ExtrasMode();
            after = form.ExtrasMenu();
            Press(form, IndexOf(kOptions, "back"));
            state = form.ScreenState();
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(after, before) << c.room;
        EXPECT_EQ(mode, 0) << c.room;
        // The log is sliced from before the press, so any call the failed room made would show
        // here.
        EXPECT_TRUE(calls.empty()) << c.room << ": the music is left alone";
        EXPECT_EQ(state, kScreenTitle) << c.room;
        EXPECT_EQ(LinesOf(r.Lines, {"message"}).size(), 1u) << c.room;
    }
}

// The same names in the same order as MusicBank's buttons, so an index here is a place in that
// room.
std::vector<std::string> MusicRoomItems() {
    std::vector<std::string> names;
    for (int track = 1; track <= 19; ++track)
        names.push_back(ExtrasName::TrackItem(track));
    names.push_back("STOP");
    names.push_back("戻る");
    return names;
}

// The default system save with the music turned off.
tagSYSSAVE MusicOff() {
    tagSYSSAVE s = DefaultSysSave();
    s.SoundOff = tagSYSSAVE::kMusicOff;
    return s;
}

// With music off in the system file, entering the room stops the music and turns it on; the title
// then turns it off again.
TEST(MusicRoom, ItStopsTheMusicAndForcesItOnAndTheTitleGivesTheSettingBack) {
    TGameFixture game(kScenarios, ExtrasParts());
    game.WriteSystemFile(MusicOff());
    std::vector<std::string> entering, leaving;
    int32_t enabledInside = 0, enabledAfter = 1, track = 0;
    const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        TMainForm& form = *run.Form();
        size_t from = run.Sound().calls.size();
        Press(form, IndexOf(kOptions, "music"));
        entering = CallsFrom(run, from);
        enabledInside = run.Sound().musicEnabled;
        track = form.MusicTrack();
        // 戻る returns to the option menu; the log is sliced again before its back item, so
        // `leaving` holds only the calls made on the way to the title.
        Press(form, IndexOf(MusicRoomItems(), "戻る"));
        from = run.Sound().calls.size();
        Press(form, IndexOf(kOptions, "back"));
        leaving = CallsFrom(run, from);
        enabledAfter = run.Sound().musicEnabled;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(entering, (std::vector<std::string>{"StopMZS()", "SetMZSEnabled(1)"}));
    EXPECT_EQ(enabledInside, 1);
    // -1 means no track plays.
    EXPECT_EQ(track, -1);
    EXPECT_EQ(leaving.front(), "SetMZSEnabled(0)");
    EXPECT_EQ(enabledAfter, 0);
}

// Pressing STOP with nothing playing makes no calls; a second track stops the first; STOP stops
// the one playing and clears its part and check.
TEST(MusicRoom, ATrackStopsTheOneThatPlaysAndStopWithNothingPlayingDoesNothing) {
    TGameFixture game(kScenarios, ExtrasParts());
    const std::vector<std::string> items = MusicRoomItems();
    std::vector<std::string> idleStop, first, second, stop;
    std::vector<bool> checked;
    bool part7 = false, part3 = true, noPart = false;
    int32_t playing = 0, afterStop = 0;
    const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        TMainForm& form = *run.Form();
        TMenuMan* menu = nullptr;
        auto press = [&](const std::string& item) {
            const size_t from = run.Sound().calls.size();
            Press(form, IndexOf(items, item));
            return CallsFrom(run, from);
        };
        Press(form, IndexOf(kOptions, "music"));
        menu = form.ExtrasMenu();
        // Pressed first, while nothing plays, so it must make no calls.
        idleStop = press("STOP");
        first = press("03");
        second = press("07");
        playing = form.MusicTrack();
        checked = {menu->GetItemChecked(IndexOf(items, "03")),
                   menu->GetItemChecked(IndexOf(items, "07"))};
        // The +5 offsets sample the middle of the 10×10 part.
        part7 = Shows(form, PartX(7) + 5, kPartY + 5, PartColour(7));
        part3 = Shows(form, PartX(3) + 5, kPartY + 5, PartColour(3));
        stop = press("STOP");
        afterStop = form.MusicTrack();
        // After STOP the part's place shows the base again and the track's button is unchecked.
        noPart = Shows(form, PartX(7) + 5, kPartY + 5, kBase) &&
                 !menu->GetItemChecked(IndexOf(items, "07"));
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(idleStop.empty());
    EXPECT_EQ(first, std::vector<std::string>{"PlayMZS(3)"});
    EXPECT_EQ(second, (std::vector<std::string>{"StopMZS()", "PlayMZS(7)"}));
    EXPECT_EQ(playing, 7);
    EXPECT_EQ(checked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(part7);
    EXPECT_FALSE(part3);
    EXPECT_EQ(stop, std::vector<std::string>{"StopMZS()"});
    EXPECT_EQ(afterStop, -1);
    EXPECT_TRUE(noPart);
}

TEST(MusicRoom, ARightClickGoesBackToTheOptionMenu) {
    TGameFixture game(kScenarios, ExtrasParts());
    int32_t mode = -1;
    bool optionMenu = false;
    const TGameResult r = RunExtras(game, kOpenFrame, [&](TGameRunner& run, int) {
        TMainForm& form = *run.Form();
        Press(form, IndexOf(kOptions, "music"));
        RightPress(form);
        mode = form.ExtrasMode();
        optionMenu = ItemsOf(form.ExtrasMenu()) == kOptions;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(optionMenu);
}

// Only 回想A's mark is seen, so only that scene of the two opens. It ends at once, and the game
// returns to the scene list.
TEST(SceneReplay, ASceneOpensExactlyWhenItsMarkWasSeenAndPlaysBackToTheList) {
    TGameFixture game(kScenarios, ExtrasParts());
    // Music off in the system file, so the replay is seen turning the music back off after the
    // music room forced it on.
    game.WriteSystemFile(MusicOff());
    std::vector<bool> enabled;
    int32_t stateClickedB = 0, stateInReplay = 0, stateAfter = 0, modeAfter = -1;
    bool quickSaveInReplay = true, quickSaveAfter = false, barLocked = false, running = true;
    int32_t musicInReplay = 1;
    std::string scenario;
    const int kEndFrame = kOpenFrame + 4;
    const TGameResult r = RunExtras(game, kEndFrame, [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == kOpenFrame) {
            SeeScenario(*form.Player(), "＋回想A");
            // The music room forces the music on; the replay gives it back.
            Press(form, IndexOf(kOptions, "music"));
            Press(form, IndexOf(MusicRoomItems(), "戻る"));
            Press(form, IndexOf(kOptions, "scenes"));
            for (const std::string& item : kScenes)
                enabled.push_back(form.ExtrasMenu()->GetItemEnabled(IndexOf(kScenes, item)));
            // 回想B is closed, so this press must leave the game in the extras.
            Press(form, IndexOf(kScenes, "回想B"));
            stateClickedB = form.ScreenState();
            Press(form, IndexOf(kScenes, "回想A"));
            stateInReplay = form.ScreenState();
            // Item 3 of the window bar must be disabled during the replay.
            quickSaveInReplay = form.WindowBar()->GetItemEnabled(3);
            musicInReplay = run.Sound().musicEnabled;
            scenario = SjisToUtf8(form.Player()->ScenarioName);
        }
        // 回想A has no page to wait at, so by this frame it has ended and the scene list (mode 3) is
        // back.
        if (frame == kEndFrame) {
            stateAfter = form.ScreenState();
            modeAfter = form.ExtrasMode();
            quickSaveAfter = form.WindowBar()->GetItemEnabled(3);
            barLocked = form.WindowBar()->InputLocked && form.SystemMenu()->InputLocked;
            running = form.Player()->Running;
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(stateClickedB, kScreenExtras) << "a closed scene cannot be clicked";
    EXPECT_EQ(stateInReplay, kScreenReplay);
    EXPECT_FALSE(quickSaveInReplay);
    EXPECT_EQ(musicInReplay, 0);
    EXPECT_EQ(scenario, "回想A");
    EXPECT_EQ(stateAfter, kScreenExtras);
    EXPECT_EQ(modeAfter, 3);
    EXPECT_TRUE(quickSaveAfter);
    EXPECT_TRUE(barLocked);
    EXPECT_FALSE(running);
    // Into the replay at the click, back to the list when the scene ends.
    const std::vector<std::string> screens = LinesOf(r.Lines, {"screen"});
    // Only the last three lines are compared, so lines logged before the extras opened don't
    // matter.
    ASSERT_GE(screens.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(screens.end() - 3, screens.end()),
              (std::vector<std::string>{"6 screen 8 3", "6 screen 19 3", "8 screen 8 0"}));
}

// 回想B waits at its page, so the replay is still open when the system menu's item 3 is chosen; that
// must end it straight back to a shown scene list, with no dialog.
TEST(SceneReplay, TheSystemMenusTitleItemEndsTheReplayBackToTheSceneList) {
    TGameFixture game(kScenarios, ExtrasParts());
    int32_t waiting = 0, state = 0, mode = -1;
    bool running = true, quickSave = false, dialog = true, listShown = false;
    const int kMenuFrame = kOpenFrame + 6;
    const TGameResult r = RunExtras(game, kMenuFrame, [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == kOpenFrame) {
            SeeScenario(*form.Player(), "＋回想B");
            Press(form, IndexOf(kOptions, "scenes"));
            Press(form, IndexOf(kScenes, "回想B"));
        }
        if (frame == kMenuFrame) {
            waiting = form.ScreenState();
            form.OpenSysMenu();
            form.OnSysMenu(3);
            state = form.ScreenState();
            mode = form.ExtrasMode();
            running = form.Player()->Running;
            quickSave = form.WindowBar()->GetItemEnabled(3);
            dialog = form.DialogMenu() != nullptr;
            listShown = form.ExtrasMenu() && form.ExtrasMenu()->Shown &&
                        ItemsOf(form.ExtrasMenu()) == kScenes;
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(waiting, kScreenReplay) << "the scene waits at its page";
    EXPECT_EQ(state, kScreenExtras);
    EXPECT_EQ(mode, 3);
    EXPECT_FALSE(running);
    EXPECT_TRUE(quickSave);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(listShown);
}

// Splitting keeps an empty field between commas, drops a trailing one, trims spaces and splits on
// them, and reads a quoted field with "" as a quote. An empty text gives no elements.
TEST(ExtrasNames, AGalleryNameSplitsAsCommaTextAndCompletesByItsFirstCharacter) {
    struct Case {
        const char* text;
        std::vector<std::string> elements;
    } splits[] = {
        {"-01,a,b", {"-01", "a", "b"}},
        {"05,a", {"05", "a"}},
        {"nocomma", {"nocomma"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {" a , b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"\"x,\"\"y\",z", {"x,\"y", "z"}},
        {"\"open", {"ope"}},
        {"", {}},
    };
    for (const Case& c : splits)
        EXPECT_EQ(ExtrasName::SplitCommaText(c.text), c.elements) << c.text;
    // Completion depends on the first character: "-" gets CG-KOTONE, a digit or lower-case c gets
    // CG-, and upper-case C stays as given.
    EXPECT_EQ(ExtrasName::CompletePictureName("-01a"), "CG-KOTONE-01a");
    EXPECT_EQ(ExtrasName::CompletePictureName("05a"), "CG-05a");
    EXPECT_EQ(ExtrasName::CompletePictureName("CX05a"), "CX05a");
    EXPECT_EQ(ExtrasName::CompletePictureName("cx05a"), "CG-cx05a");
}

} // namespace
