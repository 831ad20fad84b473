/*
 * Builds TMenuMan objects from banks of named images, written with the MBF writer, packed into an
 * archive and loaded through the archive's open entry handle. The checks then cover how a menu
 * reads image names into items and parts, slider arithmetic, hover feedback and owner callbacks,
 * presses, slider drags, closures that destroy their own menu, banks at the lazy size, and alpha
 * blending over a background. ScreenAt reads back what was drawn on the 200 x 100 screen.
 */
#include "resource/Arcload.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <gtest/gtest.h>

namespace {

// A solid 24-bit image of w x h at (x, y), its colour given by `tone`.
std::vector<uint8_t> Image(int x, int y, int w, int h, uint8_t tone) {
    // X and Y place the picture on the screen. Every byte holds tone, so the first byte of any
    // covered screen pixel reads back tone.
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 24;
    p.X = static_cast<int16_t>(x);
    p.Y = static_cast<int16_t>(y);
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, tone);
    return WriteBmp(p);
}

// Each test gets a fresh 200 x 100 screen in SetUp, before any menu is built.
class Menu : public ::testing::Test {
protected:
    void SetUp() override { box.CreateScreen(200, 100); }

    // Builds a menu from a bank of (name, record) pairs.
    std::unique_ptr<TMenuMan>
    Build(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& images,
          bool lazy = false) {
        // Setting the total size to kLazyThreshold makes the bank reach the lazy size. Each call
        // writes an archive with its own number, so a test that builds two menus never overwrites
        // the first archive. The menu loads from the path and the open entry handle, and the
        // archive is detached only after that.
        TMbfWriter bank;
        for (const auto& [name, record] : images)
            bank.Add(name, record);
        if (lazy)
            bank.SetTotalSize(TMBF::kLazyThreshold);
        TArcWriter w;
        w.Add("data\\menu.mbf", bank.Build());
        std::string path = dir.file("Pomu" + std::to_string(++archives) + ".arc");
        EXPECT_TRUE(w.Write(path));
        TArcLoad arc(messages);
        EXPECT_TRUE(arc.OpenArchive(path));
        EXPECT_TRUE(arc.Open("data\\menu.mbf"));
        auto menu = std::make_unique<TMenuMan>(&box);
        menu->LoadFromHandle(path, arc.EntryHandle);
        arc.Detach();
        return menu;
    }
    // Only the first byte of the pixel is read; the solid test images fill all their bytes with
    // the same tone.
    uint8_t ScreenAt(int x, int y) { return box.PixelAddress(box.Screen.get(), x, y)[0]; }

    TTempDir dir;
    int archives = 0;
    TFakeMessages messages;
    TDIBBox box;
};

TEST_F(Menu, ImageNamesGiveItemsRolesAndParts) {
    auto menu = Build({{"N_OK", Image(0, 0, 4, 4, 1)},
                       {"F_OK", Image(0, 0, 4, 4, 2)},
                       {"N_NO", Image(10, 0, 4, 4, 3)},
                       {"S_A", Image(0, 0, 1, 1, 4)},
                       {"F_B", Image(0, 0, 1, 1, 5)},
                       {"NV_X", Image(0, 0, 1, 1, 6)},
                       {"SV_X", Image(0, 0, 1, 1, 7)},
                       {"NX", Image(0, 0, 1, 1, 8)},
                       {"NHELP", Image(0, 0, 1, 1, 9)},
                       {"P_FRAME", Image(50, 50, 2, 2, 10)},
                       {"P_FRAME", Image(60, 60, 2, 2, 11)},
                       {"Q_OTHER", Image(0, 0, 1, 1, 12)}});
    // Six items come from twelve images. OK has N and F images, and NO has only N. A comes from
    // S_A alone, B from F_B alone, and X from NV_X with SV_X. NHELP gives an item named "LP". NX
    // gives no item, and the P_ and Q_ images give none either.
    ASSERT_EQ(menu->GetItemCount(), 6);
    const char* names[] = {"OK", "NO", "A", "B", "X", "LP"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu->GetItemName(i), names[i]);
    const tagMENUITEM& ok = *menu->Items[0];
    EXPECT_EQ(ok.Flags, kItemHasNormal | kItemHasFocus);
    // An item with normal and focus images gets its S set to the same image as F; an item with
    // only S or only F gets both pointing at one image.
    EXPECT_EQ(ok.S, ok.F);
    const tagMENUITEM& no = *menu->Items[1];
    EXPECT_EQ(no.S, nullptr);
    EXPECT_EQ(no.F, nullptr);
    EXPECT_EQ(menu->Items[2]->F, menu->Items[2]->S);
    EXPECT_NE(menu->Items[2]->F, nullptr);
    EXPECT_EQ(menu->Items[3]->S, menu->Items[3]->F);
    EXPECT_TRUE(menu->Items[4]->IsVertical());
    EXPECT_EQ(menu->Items[5]->Flags & kItemHorizontal, kItemHorizontal);
    EXPECT_EQ(menu->FindItem("NO"), 1);
    // Names are matched case-sensitively, and an index past the end gives an empty name.
    EXPECT_EQ(menu->FindItem("no"), -1);
    EXPECT_EQ(menu->GetItemName(6), "");

    // Both P_FRAME images share one name. Drawing that part puts the first one at (50, 50); the
    // second, at (60, 60), stays blank.
    ASSERT_EQ(menu->Parts.size(), 2u);
    EXPECT_EQ(menu->Parts[1]->Name, "FRAME");
    menu->DrawPart("FRAME");
    EXPECT_EQ(ScreenAt(50, 50), 10);
    EXPECT_EQ(ScreenAt(60, 60), 0);
    EXPECT_TRUE(menu->Shown && menu->Active && !menu->InputLocked);
}

TEST_F(Menu, SliderArithmetic) {
    // The NV image at y 100 and the SV image at y 300 set the track to 100..300. With a maximum of
    // 100, value 50 gives scale 200 / 100 = 2.0 and a knob offset of 50 * 2 = 100.
    auto menu = Build({{"NV_BAR", Image(5, 100, 4, 4, 1)}, {"SV_BAR", Image(5, 300, 4, 4, 2)}});
    tagMENUITEM& bar = *menu->Items[0];
    menu->SetSliderMax(0, 100);
    EXPECT_EQ(bar.TrackMin, 100);
    EXPECT_EQ(bar.TrackMax, 300);
    menu->SetSliderValue(0, 50);
    EXPECT_DOUBLE_EQ(bar.Scale, 2.0);
    EXPECT_EQ(bar.KnobOffset, 100);
    menu->SetSliderValue(0, 150);
    // Values are clamped into 0..100: 150 reads back as 100 and -5 as 0.
    EXPECT_EQ(menu->GetSliderValue(0), 100);
    menu->SetSliderValue(0, -5);
    EXPECT_EQ(menu->GetSliderValue(0), 0);

    menu->SetSliderMax(0, 5);
    menu->SetSliderMin(0, 10);
    // A minimum above the maximum is held at the maximum: min 10 with max 5 leaves MinValue 5.
    EXPECT_EQ(bar.MinValue, 5);

    // Changed is set only when the checked state actually changes, so repeating true leaves it
    // false.
    menu->SetItemChecked(0, true);
    bar.Changed = false;
    menu->SetItemChecked(0, true);
    EXPECT_FALSE(bar.Changed);
    menu->SetItemChecked(0, false);
    EXPECT_TRUE(bar.Changed);
}

TEST_F(Menu, HoverShowsTheFocusImageAndTellsTheOwner) {
    // Item 0 has normal and focus images, item 1 is disabled and draws its D image, and item 2 is
    // checked and draws its S image. Before any hover, Draw shows tones 1, 4 and 6.
    auto menu = Build({{"N_GO", Image(0, 0, 10, 10, 1)},
                       {"F_GO", Image(0, 0, 10, 10, 2)},
                       {"N_OFF", Image(20, 0, 10, 10, 3)},
                       {"D_OFF", Image(20, 0, 10, 10, 4)},
                       {"N_ON", Image(40, 0, 10, 10, 5)},
                       {"S_ON", Image(40, 0, 10, 10, 6)}});
    std::vector<std::string> calls;
    menu->OnFocus = [&](int i) { calls.push_back("focus " + std::to_string(i)); };
    menu->OnUnFocus = [&](int i) { calls.push_back("unfocus " + std::to_string(i)); };
    menu->OnSound = [&](int k) { calls.push_back("sound " + std::to_string(k)); };
    menu->SetItemEnabled(1, false);
    menu->SetItemChecked(2, true);
    menu->Draw();
    EXPECT_EQ(ScreenAt(1, 1), 1);
    EXPECT_EQ(ScreenAt(21, 1), 4);
    EXPECT_EQ(ScreenAt(41, 1), 6);

    EXPECT_TRUE(menu->HitTest(5, 5));
    EXPECT_EQ(ScreenAt(1, 1), 2);
    EXPECT_EQ(menu->LastName, "GO");
    // Hovering the same item again reports no new hit and clears LastName.
    EXPECT_FALSE(menu->HitTest(6, 6)); // the same item
    EXPECT_EQ(menu->LastName, "");
    EXPECT_TRUE(menu->HitTest(45, 5)); // checked: S, no sound, no focus
    EXPECT_EQ(ScreenAt(41, 1), 6);
    // A disabled item is never hovered, so moving onto it leaves every item unfocused and redraws
    // GO with its normal image.
    EXPECT_TRUE(menu->HitTest(25, 5)); // disabled: never hovered, so all items are left
    EXPECT_EQ(menu->HoverIndex, -1);
    EXPECT_EQ(ScreenAt(1, 1), 1);
    EXPECT_EQ(ScreenAt(21, 1), 4);
    EXPECT_FALSE(menu->HitTest(150, 90));
    // This is the whole sequence of owner calls across all the hit tests above, in order.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound 1", "focus 0", "sound 2", "unfocus -1"}));
}

TEST_F(Menu, WithoutHoverFeedbackTheHoverTestDoesNotRedraw) {
    auto menu = Build({{"N_GO", Image(0, 0, 10, 10, 1)}, {"F_GO", Image(0, 0, 10, 10, 2)}});
    // With HoverFeedback off, a hover leaves GO's normal image on the screen, both right away and
    // after a redraw.
    menu->HoverFeedback = false;
    menu->Draw();
    EXPECT_TRUE(menu->HitTest(5, 5));
    EXPECT_EQ(ScreenAt(1, 1), 1);
    menu->Draw();
    EXPECT_EQ(ScreenAt(1, 1), 1);
}

TEST_F(Menu, PressesClickCancelAndToggle) {
    auto menu = Build({{"N_T", Image(0, 0, 10, 10, 1)}});
    std::vector<std::string> calls;
    menu->OnClick = [&](int i) {
        calls.push_back("click " + std::to_string(i) + " " + menu->LastName +
                        (menu->GetItemChecked(0) ? " checked" : ""));
    };
    menu->OnSound = [&](int k) { calls.push_back("sound " + std::to_string(k)); };
    // A right press returns false while RightButtonCancels is off, and a left press returns false
    // while no item is hovered.
    EXPECT_FALSE(menu->MouseDown(nullptr, TMouseButton::Right, 0, 5, 5));
    EXPECT_FALSE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 5, 5)); // nothing hovered
    // As a toggle, the press checks the item before OnClick runs, so the callback already sees it
    // checked.
    menu->SetItemToggle(0, true);
    menu->HitTest(5, 5);
    EXPECT_TRUE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 5, 5));
    menu->RightButtonCancels = true;
    // With cancels on, a right press clears the hover and reports item 99 named CANCEL to OnClick.
    EXPECT_TRUE(menu->MouseDown(nullptr, TMouseButton::Right, 0, 5, 5));
    EXPECT_EQ(menu->HoverIndex, -1);
    EXPECT_FALSE(menu->MouseDown(nullptr, TMouseButton::Middle, 0, 5, 5));
    menu->SetLock(true);
    // A locked menu refuses the press.
    EXPECT_FALSE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"sound 1", "sound 0", "click 0 T checked", "sound 3",
                                               "click 99 CANCEL checked"}));

    auto empty = Build({});
    int clicked = -1;
    empty->OnClick = [&](int i) { clicked = i; };
    // A menu with no items takes a left press anywhere, reports kNoItems, and names it "all".
    EXPECT_TRUE(empty->MouseDown(nullptr, TMouseButton::Left, 0, 0, 0));
    EXPECT_EQ(clicked, TMenuMan::kNoItems);
    EXPECT_EQ(empty->LastName, "all");
}

TEST_F(Menu, SliderDragsDifferByDirection) {
    // Vertical track 100..300 and horizontal track 100..300 for the 10-wide knob, both with values
    // 0..100, so each pixel is half a value.
    auto menu = Build({{"NV_V", Image(0, 100, 4, 4, 1)},
                       {"SV_V", Image(0, 300, 4, 4, 2)},
                       {"NH_H", Image(100, 0, 10, 4, 3)},
                       {"SH_H", Image(300, 0, 10, 4, 4)}});
    for (int i = 0; i < 2; ++i) {
        menu->SetSliderMax(i, 100);
        menu->SetSliderValue(i, 0);
    }
    tagMENUITEM& v = *menu->Items[0];
    tagMENUITEM& h = *menu->Items[1];
    // Vertical: the knob's top edge goes under the pointer, truncated.
    menu->HitTest(1, 101);
    ASSERT_EQ(menu->HoverIndex, 0);
    menu->Draw();
    EXPECT_TRUE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 1, 101));
    // The knob's top edge goes to y 250, giving offset 150 and value 150 / 2 = 75. At y 50 the
    // knob is held at the track start, so the value is 0 and LastMouseY is 100.
    EXPECT_TRUE(menu->MouseMove(nullptr, 0, 1, 250));
    EXPECT_EQ(v.Value, 75);
    menu->MouseMove(nullptr, 0, 1, 50);
    EXPECT_EQ(v.Value, 0);
    EXPECT_EQ(menu->LastMouseY, 100);
    // Releasing the button ends the drag, returns false and clears Dragged.
    EXPECT_FALSE(menu->MouseUp(nullptr, TMouseButton::Left, 0, 1, 50));
    EXPECT_EQ(menu->Dragged, nullptr);

    // Horizontal: the grab point stays under the pointer and half is added.
    menu->HitTest(105, 1);
    ASSERT_EQ(menu->HoverIndex, 1);
    menu->Draw();
    EXPECT_TRUE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 105, 1));
    // The grab point is 105 - 100 = 5. Moving to 256 puts the knob's left edge at 251, an offset
    // of 151; 151 / 2 = 75.5, and adding half gives 76.
    EXPECT_EQ(h.DragGrabX, 5);
    menu->MouseMove(nullptr, 0, 256, 1);
    EXPECT_EQ(h.Value, 76);
}

TEST_F(Menu, AClosureMayDestroyTheMenu) {
    TMenuMan* menu = Build({{"N_BYE", Image(0, 0, 10, 10, 1)}}).release();
    bool closed = false;
    menu->OnClose = [&](TMenuMan*) { closed = true; };
    // OnClick deletes the menu while MouseDown is still running; MouseDown must still return true,
    // and closed shows that OnClose ran.
    menu->OnClick = [&](int) { delete menu; };
    menu->OnFocus = [&](int) {};
    menu->HitTest(5, 5);
    EXPECT_TRUE(menu->MouseDown(nullptr, TMouseButton::Left, 0, 5, 5));
    EXPECT_TRUE(closed); // the sanitizer build sees any touch of the freed menu

    TMenuMan* other = Build({{"N_BYE", Image(0, 0, 10, 10, 1)}}).release();
    // The same holds for OnFocus deleting the menu inside HitTest.
    other->OnFocus = [&](int) { delete other; };
    EXPECT_TRUE(other->HitTest(5, 5));
}

// A closure that frees its menu still runs whole: it runs from a copy, so
// what it captured outlives the menu it freed (the sanitizer build sees a
// closure run from freed storage).
TEST_F(Menu, AClosureThatFreesItsMenuKeepsWhatItCaptured) {
    // The menu is freed four ways, from OnClick, from a right-button cancel, from OnFocus during
    // HitTest and from OnAfterDraw during Draw.
    enum class TWay { Click, Cancel, Focus, AfterDraw };
    for (TWay way : {TWay::Click, TWay::Cancel, TWay::Focus, TWay::AfterDraw}) {
        std::unique_ptr<TMenuMan> owner = Build({{"N_BYE", Image(0, 0, 10, 10, 1)}});
        TMenuMan* menu = owner.get();
        menu->RightButtonCancels = true;
        std::string heard;
        const std::string word(64, 'w'); // long enough to live on the heap
        // The generic parameter list lets this one closure fit every callback's signature. It
        // captures word by value, so writing heard after the reset reads the closure's own copy.
        auto freeThenUse = [&heard, &owner, word](auto...) {
            owner.reset();
            heard = word;
        };
        switch (way) {
        case TWay::Click:
            // The click way needs a hover first, so OnFocus gets an empty closure and the freeing
            // closure is set on OnClick only after the hit test.
            menu->OnFocus = [](int) {};
            menu->HitTest(5, 5);
            menu->OnClick = freeThenUse;
            menu->MouseDown(nullptr, TMouseButton::Left, 0, 5, 5);
            break;
        case TWay::Cancel:
            menu->OnClick = freeThenUse;
            menu->MouseDown(nullptr, TMouseButton::Right, 0, 5, 5);
            break;
        case TWay::Focus:
            menu->OnFocus = freeThenUse;
            menu->HitTest(5, 5);
            break;
        case TWay::AfterDraw:
            menu->OnAfterDraw = freeThenUse;
            menu->Draw();
            break;
        }
        EXPECT_FALSE(owner) << static_cast<int>(way);
        EXPECT_EQ(heard, word) << static_cast<int>(way);
    }
}

TEST_F(Menu, MenusFromBigBanksKeepTheirImages) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
    for (int i = 0; i < 6; ++i)
        images.push_back(
            {"N_I" + std::to_string(i), Image(i * 10, 0, 8, 8, static_cast<uint8_t>(i + 1))});
    // Six 8 x 8 images at x = 0, 10, ... 50 with tones 1 to 6, in a bank marked with the lazy
    // size. Reading tone i + 1 back at each x shows every image survived the others being fetched.
    auto menu = Build(images, true);
    menu->Draw(); // every item's image drawn: none freed by another's fetch
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ScreenAt(i * 10 + 1, 1), i + 1);
}

TEST_F(Menu, OverABackgroundImagesAreBlendedByTheirAlpha) {
    // 4 x 4, 32 bits: each pixel has blue 200 and alpha 128, and its other bytes are 0.
    TPicture half;
    half.Width = 4;
    half.Height = 4;
    half.Bits = 32;
    half.Pixels.assign(64, 0);
    for (size_t i = 0; i < half.Pixels.size(); i += 4) {
        half.Pixels[i] = 200; // blue
        half.Pixels[i + 3] = 128;
    }
    auto menu = Build({{"N_A", WriteBmp(half)}, {"N_B", Image(10, 0, 4, 4, 9)}});
    TDIBUnit* back = box.NewUnit(200, 100, "back");
    box.Fill(back, 0, 0, 100);
    menu->Background = back;
    menu->Draw();
    // The 32-bit image's blue 200 is mixed with the background's 100 through the multiply table,
    // at weights 128 and 127.
    EXPECT_EQ(ScreenAt(1, 1), box.MulTable[128][200] + box.MulTable[127][100]);
    EXPECT_EQ(ScreenAt(11, 1), 0); // 24-bit images are not drawn over a background
}

} // namespace
