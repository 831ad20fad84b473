// The demo's extras, headless on a copy of the demo data the build made:
// every room's bank opens with its buttons, every gallery entry names
// pictures the picture archive holds, every scene has its scenario and its
// mark, the music file holds tracks 1 to 19, and a replayed scene shows its
// event picture.
#include "DemoCopy.h"
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Tmenuman.h"
#include "shell/ExtrasNames.h"
#include "shell/Main.h"
#include "sound/MzsFile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the demo until its title menu waits, then `look` once.
TGameResult AtTheDemosTitle(const TDemoCopy& demo, const std::function<void(TMainForm&)>& look,
                            int extraFrames = 0,
                            const std::function<void(TMainForm&)>& later = nullptr) {
    // 120 frames: the title must wait within them, and any later look must fall inside them too.
    TGameOptions o = demo.Options(120);
    int lookedAt = -1;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        // The first frame on the title screen at sub-state 3 takes the look; lookedAt then stops
        // it from running again.
        if (lookedAt < 0 && form.ScreenState() == kScreenTitle && form.SubState() == 3) {
            lookedAt = frame;
            look(form);
        } else if (lookedAt >= 0 && frame == lookedAt + extraFrames && later) {
            later(form);
        }
    };
    TGameResult r = RunGame(o);
    // A lookedAt of -1 means the title never reached that state and look never ran.
    EXPECT_GE(lookedAt, 0) << "the title menu never waited";
    return r;
}

// Item names in menu order, from index 0 to the count.
std::vector<std::string> ItemNames(const TMenuMan& menu) {
    std::vector<std::string> names;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        names.push_back(menu.GetItemName(i));
    return names;
}

TEST(DemoExtras, EveryRoomOpensAndEveryGalleryEntryNamesPicturesOfTheArchive) {
    TDemoCopy demo;
    int optionItems = 0, musicItems = 0, musicParts = 0;
    std::vector<std::string> scenes, missingScenarios, entries, missingPictures;
    std::vector<bool> sceneEnabled;
    std::vector<int32_t> pages;
    const TGameResult r = AtTheDemosTitle(demo, [&](TMainForm& form) {
        TScnPlay& p = *form.Player();
        // Each room opens in turn from the same callback; its counts are taken while its menu is
        // the form's extras menu.
        ASSERT_TRUE(form.OpenExtras(0));
        optionItems = form.ExtrasMenu()->GetItemCount();
        ASSERT_TRUE(form.OpenBgmMode());
        musicItems = form.ExtrasMenu()->GetItemCount();
        musicParts = static_cast<int>(form.ExtrasMenu()->Parts.size());
        ASSERT_TRUE(form.OpenEventMode());
        for (const std::string& name : ItemNames(*form.ExtrasMenu())) {
            if (name == ExtrasName::kBack)
                continue;
            scenes.push_back(SjisToUtf8(name));
            sceneEnabled.push_back(
                form.ExtrasMenu()->GetItemEnabled(form.ExtrasMenu()->FindItem(name)));
            // Each scene needs a scenario of its own name and one named with the seen prefix, its
            // mark.
            for (const std::string& scenario : {name, ExtrasName::kSceneSeenPrefix + name})
                if (p.FindScenario(scenario) < 0)
                    missingScenarios.push_back(SjisToUtf8(scenario));
        }
        ASSERT_TRUE(form.OpenCGMode());
        for (int group = 1; group <= 3; ++group)
            for (int page = 1; page <= 3; ++page) {
                TMenuMan& menu = *form.GalleryPageMenu();
                // Page 1 of a group is reached through its Y button, the others through PAGE
                // buttons; group 2, page 2 gives 22.
                form.OnCGPage(menu.FindItem(page == 1 ? "Y" + std::to_string(group)
                                                      : "PAGE" + std::to_string(page)));
                const int32_t now = form.GalleryGroup() * 10 + form.GalleryPage();
                // When the form did not land on the asked page, that page is taken as absent and
                // not recorded; the expected list holds 11, 21, 22, 31, 32 and 33.
                if (now != group * 10 + page)
                    continue;
                pages.push_back(now);
                for (const std::string& name : ItemNames(*form.GalleryPageMenu())) {
                    const std::vector<std::string> entry = ExtrasName::SplitCommaText(name);
                    // Items with fewer than two comma fields are not picture entries; the first
                    // field is the stem and each further one a suffix.
                    if (entry.size() < 2)
                        continue;
                    entries.push_back(name);
                    for (size_t k = 1; k < entry.size(); ++k) {
                        // For "CG-MIO01,a" the name completed from "CG-MIO01a" is looked up under
                        // the event folder.
                        const std::string picture =
                            ExtrasName::kEventFolder +
                            ExtrasName::CompletePictureName(entry[0] + entry[k]);
                        if (p.PictureArchive->FindIndex(picture) < 0)
                            missingPictures.push_back(picture);
                    }
                }
            }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    // No message was shown during the whole run.
    EXPECT_TRUE(LinesOf(r.Lines, {"message"}).empty()) << testing::PrintToString(r.Lines);
    EXPECT_EQ(optionItems, 4);
    EXPECT_EQ(musicItems, 21);
    EXPECT_EQ(musicParts, 19);
    EXPECT_EQ(scenes, (std::vector<std::string>{"回想４", "回想５", "回想６"}));
    EXPECT_EQ(sceneEnabled, (std::vector<bool>{false, false, false})) << "nothing seen yet";
    EXPECT_TRUE(missingScenarios.empty()) << testing::PrintToString(missingScenarios);
    EXPECT_EQ(pages, (std::vector<int32_t>{11, 21, 22, 31, 32, 33}));
    // Every naming form is there, and the pictures the story shows.
    for (const char* form : {"-01,a,b", "05,a", "CX05,a", "CG-TANABATA01,a", "CG-KOTONE01,a",
                             "CG-MIO01,a", "CG-ALL01,a"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), form), entries.end()) << form;
    EXPECT_TRUE(missingPictures.empty()) << testing::PrintToString(missingPictures);
}

TEST(DemoExtras, AReplayedSceneShowsItsEventPictureWhichOpensItsGalleryEntry) {
    TDemoCopy demo;
    int32_t replaying = 0, back = 0;
    bool entryOpen = false;
    const TGameResult r = AtTheDemosTitle(
        demo,
        [&](TMainForm& form) {
            TScnPlay& p = *form.Player();
            const std::string mark = Utf8ToSjis("＋回想４");
            // Marks the scene seen so its button is enabled and can be chosen.
            p.MarkScenarioSeen(mark, p.FindScenario(mark));
            ASSERT_TRUE(form.OpenExtras(1));
            form.OnExtrasMenu(form.ExtrasMenu()->FindItem(Utf8ToSjis("回想４")));
            replaying = form.ScreenState();
        },
        5,
        [&](TMainForm& form) {
            // Five frames into the replay, system menu item 3 is chosen, and the form is expected
            // back in the extras room.
            form.OpenSysMenu();
            form.OnSysMenu(3);
            back = form.ScreenState();
            form.OpenOptionMenu();
            form.OpenCGMode();
            // The replay showed the scene's event picture, which should enable the gallery entry
            // "-01,a,b".
            entryOpen =
                form.GalleryPageMenu()->GetItemEnabled(form.GalleryPageMenu()->FindItem("-01,a,b"));
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(replaying, kScreenReplay);
    EXPECT_EQ(back, kScreenExtras);
    EXPECT_TRUE(entryOpen);
    EXPECT_TRUE(LinesOf(r.Lines, {"message"}).empty()) << testing::PrintToString(r.Lines);
}

TEST(DemoExtras, TheMusicFileHoldsTheNineteenTracksOfTheMusicRoom) {
    TMzsFile music;
    ASSERT_TRUE(music.Load(kDemoFolder + "/Pomu.MZS"));
    // Every track from 1 to kTracks must be in the file's table.
    for (int32_t track = 1; track <= ExtrasName::kTracks; ++track)
        EXPECT_NE(music.Find(track), nullptr) << track;
}

} // namespace
