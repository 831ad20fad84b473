/*
 * Exercises TGameWindow under SDL's dummy video driver, which the fixture selects through
 * SDL_VIDEODRIVER before Create and puts back after Destroy. PutPixels copies a rectangle of a
 * bottom-up 3- or 4-byte image into the client, clipped to both the image and the client, and
 * ReadClient returns what the client shows as top-down blue-green-red bytes. PutFrame stretches a
 * top-down movie frame over a rectangle. PollEvent turns queued SDL events into TWindowEvent
 * records, each carrying the modifiers and buttons of its own place in the queue rather than SDL's
 * state when it is read. TReplayEvents hands out a prepared list, and a last test photographs a
 * real window on an X server.
 */
#include "platform/Window.h"
#include "platform/RowStride.h"
#include "support/InChild.h"
#include "support/Xvfb.h"
#include "tools/fakes/FakeEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The client size, 800 by 600 as the first test checks; ClientAt and the full-client rectangles
// are built from these.
constexpr int32_t kW = TGameWindow::kClientWidth;
constexpr int32_t kH = TGameWindow::kClientHeight;

// The tests run with SDL's dummy video driver unless one asks for a display.
class WindowTest : public ::testing::Test {
protected:
    // The driver variable must be set before Create, because SDL chooses its video driver when the
    // window is created.
    void SetUp() override {
        // The old value is copied into a string because the setenv below may overwrite the storage
        // getenv pointed to.
        const char* old = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = old != nullptr;
        oldDriver_ = old ? old : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // An ASSERT in SetUp stops the test before its body runs, so no test works on a window
        // that failed to open.
        ASSERT_TRUE(window.Create("Pomu", true)) << SDL_GetError();
    }
    void TearDown() override {
        // Tests change SDL's modifier state with SDL_SetModState; resetting it here keeps one
        // test's modifiers out of the next test's event translation.
        SDL_SetModState(KMOD_NONE); // what a test set SDL to
        window.Destroy();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // Polls until the window reports no event and returns the records in queue order; it both
    // empties the queue before a test and collects what the test queued.
    std::vector<TWindowEvent> Drain() {
        std::vector<TWindowEvent> out;
        TWindowEvent e;
        while (window.PollEvent(e))
            out.push_back(e);
        return out;
    }
    // SDL_PushEvent returns 1 when the event was queued; an ASSERT inside this void helper ends
    // only the helper, so a later check in the test reports the gap.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    TGameWindow window;

private:
    // Kept apart from oldDriver_ so that an unset variable is unset again rather than set to an
    // empty string.
    bool hadDriver_ = false;
    std::string oldDriver_;
};

// A bottom-up image whose pixel (x, y) holds blue x, green y, red tag.
struct TImage {
    // The stride comes from RowStride: 4 pixels of 3 bytes are 96 bits, 12 bytes; 100 pixels of 4
    // bytes are 400 bytes.
    int32_t width, height, bpp, stride;
    std::vector<uint8_t> bits;
    // The buffer holds one stride more than the h rows the loops fill.
    TImage(int32_t w, int32_t h, int32_t bytes, uint8_t tag)
        : width(w), height(h), bpp(bytes), stride(static_cast<int>(RowStride(w, bytes * 8))),
          bits(size_t(stride) * h + stride) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Row y from the top is stored at row h-1-y: in a 4-row image, y = 0 lands in the
                // last stored row, at 3 * stride.
                uint8_t* p = &bits[size_t(h - 1 - y) * stride + size_t(x) * bytes];
                // Coordinates are truncated to a byte, so x = 300 is stored as 44 and x = 799 as
                // 31; the checks compare with uint8_t of the coordinate.
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = tag;
                if (bytes == 4)
                    p[3] = 0x77;
            }
    }
};

// ReadClient gives top-down rows of kW packed 3-byte pixels, so (10, 20) is at (20 * 800 + 10) * 3
// = 48030.
const uint8_t* ClientAt(const std::vector<uint8_t>& bgr, int32_t x, int32_t y) {
    return &bgr[(size_t(y) * kW + x) * 3];
}

TEST_F(WindowTest, StartsBlackWithAnEightHundredBySixHundredClient) {
    EXPECT_TRUE(window.IsCreated());
    EXPECT_EQ(window.ClientSize(), (TPoint{800, 600}));
    std::vector<uint8_t> bgr;
    ASSERT_TRUE(window.ReadClient(bgr));
    // 800 * 600 * 3 = 1440000 bytes, with no padding between rows.
    ASSERT_EQ(bgr.size(), size_t(kW) * kH * 3);
    EXPECT_TRUE(std::all_of(bgr.begin(), bgr.end(), [](uint8_t b) { return b == 0; }));
    window.Destroy();
    EXPECT_FALSE(window.IsCreated());
    // Once destroyed, the window reports a zero size and ReadClient fails.
    EXPECT_EQ(window.ClientSize(), (TPoint{0, 0}));
    EXPECT_FALSE(window.ReadClient(bgr));
    // Without a window everything is quietly ignored.
    TImage img(4, 4, 3, 1);
    // The call must return without effect on a destroyed window; nothing is checked but that the
    // test goes on.
    window.PutPixels(img.bits.data(), img.stride, 4, 4, 3, {0, 0, 4, 4});
    TWindowEvent e;
    EXPECT_FALSE(window.PollEvent(e));
}

TEST_F(WindowTest, CopiesOnlyTheAskedAreaTurnedTheRightWayUp) {
    TImage img(kW, kH, 3, 0x5C);
    // The rectangle is left, top, right, bottom with right and bottom excluded: 20 columns from x
    // 10 and 5 rows from y 20, as the test at 237 checks.
    window.PutPixels(img.bits.data(), img.stride, img.width, img.height, 3, {10, 20, 30, 25});
    std::vector<uint8_t> bgr;
    ASSERT_TRUE(window.ReadClient(bgr));
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            const uint8_t* p = ClientAt(bgr, x, y);
            bool in = x >= 10 && x < 30 && y >= 20 && y < 25;
            if (in) {
                // Blue x and green y in the top-down result prove the bottom-up rows were turned
                // over.
                ASSERT_EQ(p[0], x);
                ASSERT_EQ(p[1], y);
                ASSERT_EQ(p[2], 0x5C);
            } else {
                // Everything outside the rectangle keeps the black the window started with.
                ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
            }
        }
}

TEST_F(WindowTest, ClipsToTheImageAndTheClientArea) {
    // A 4-byte image smaller than the client, asked for far more than it has.
    TImage small(100, 50, 4, 0x33);
    // The rectangle is clipped to the 100 by 50 image, so only x 0 to 99 and y 0 to 49 change; of
    // each 4-byte pixel only blue, green and red reach the client.
    window.PutPixels(small.bits.data(), small.stride, 100, 50, 4, {-50, -50, 5000, 5000});
    // A bigger image: nothing beyond 800x600 is taken.
    TImage big(900, 700, 3, 0x44);
    // Clipped to the client, only x 790 to 799 and y 590 to 599 of the 900 by 700 image are
    // copied.
    window.PutPixels(big.bits.data(), big.stride, 900, 700, 3, {790, 590, 900, 700});
    std::vector<uint8_t> bgr;
    ASSERT_TRUE(window.ReadClient(bgr));
    EXPECT_EQ(ClientAt(bgr, 99, 49)[0], 99);
    EXPECT_EQ(ClientAt(bgr, 99, 49)[1], 49);
    EXPECT_EQ(ClientAt(bgr, 99, 49)[2], 0x33);
    // One past the image on either axis stays black.
    EXPECT_EQ(ClientAt(bgr, 100, 49)[2], 0);
    EXPECT_EQ(ClientAt(bgr, 99, 50)[2], 0);
    // 799 truncated to a byte is 31, and 599 is 87.
    EXPECT_EQ(ClientAt(bgr, 799, 599)[0], uint8_t(799));
    EXPECT_EQ(ClientAt(bgr, 799, 599)[1], uint8_t(599));
    EXPECT_EQ(ClientAt(bgr, 799, 599)[2], 0x44);
    // Depths other than 3 and 4 bytes, or a short stride, are refused.
    TImage palette(8, 8, 3, 0x55);
    // A 1-byte depth is refused.
    window.PutPixels(palette.bits.data(), palette.stride, 8, 8, 1, {200, 200, 208, 208});
    // A stride of 4 is shorter than 8 pixels of 3 bytes, 24, and is refused.
    window.PutPixels(palette.bits.data(), 4, 8, 8, 3, {200, 200, 208, 208});
    ASSERT_TRUE(window.ReadClient(bgr));
    // (201, 201) would hold red 0x55 had either call copied anything.
    EXPECT_EQ(ClientAt(bgr, 201, 201)[2], 0);
}

TEST_F(WindowTest, MovieFramesAreStretchedOverTheirPlace) {
    // 2x2, top row first, blue-green-red-unused: red, green / blue, white.
    const uint8_t bgrx[2 * 8] = {0,   0, 255, 9, 0,   255, 0,   9, //
                                 255, 0, 0,   9, 255, 255, 255, 9};
    // Stride 8 is two 4-byte pixels; over the full client each source pixel covers a 400 by 300
    // quarter, and its fourth byte is not shown.
    window.PutFrame(bgrx, 8, 2, 2, {0, 0, kW, kH});
    std::vector<uint8_t> bgr;
    ASSERT_TRUE(window.ReadClient(bgr));
    auto expect = [&](int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        const uint8_t* p = ClientAt(bgr, x, y);
        EXPECT_EQ(p[0], b) << x << "," << y;
        EXPECT_EQ(p[1], g) << x << "," << y;
        EXPECT_EQ(p[2], r) << x << "," << y;
    };
    // One point inside each quarter checks both the stretch and that the frame is not turned over
    // like the bottom-up images.
    expect(10, 10, 0, 0, 255);
    expect(790, 10, 0, 255, 0);
    expect(10, 590, 255, 0, 0);
    expect(790, 590, 255, 255, 255);

    // Over a part of the client, the copied picture stays around it.
    TImage img(kW, kH, 3, 0x66);
    window.PutPixels(img.bits.data(), img.stride, kW, kH, 3, {0, 0, kW, kH});
    // Over a 200 by 100 rectangle each frame pixel covers 100 by 50 client pixels.
    window.PutFrame(bgrx, 8, 2, 2, {100, 100, 300, 200});
    ASSERT_TRUE(window.ReadClient(bgr));
    expect(110, 110, 0, 0, 255);
    expect(290, 190, 255, 255, 255);
    // Just left of and just right of the rectangle the copied image shows; 300 truncated to a byte
    // is 44.
    expect(99, 110, 99, 110, 0x66);
    expect(300, 190, uint8_t(300), 190, 0x66);

    // The next copy of the back buffer shows the picture everywhere again.
    window.PutPixels(img.bits.data(), img.stride, kW, kH, 3, {0, 0, 1, 1});
    ASSERT_TRUE(window.ReadClient(bgr));
    // Though only 1 by 1 was copied, (110, 110) shows the image again: the back buffer never held
    // the movie frame.
    expect(110, 110, 110, 110, 0x66);
}

TEST_F(WindowTest, TranslatesInputIntoEventRecords) {
    // Drops anything already queued, so the records counted below are only the ones pushed here.
    Drain();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 120;
    e.motion.y = 340;
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 1;
    e.button.x = 121;
    e.button.y = 341;
    Push(e);
    // The press is reused with only the type changed, so the release has the same button and
    // position.
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // clicks = 2 marks the second press of a double click.
    e.button.clicks = 2;
    e.button.x = 5;
    e.button.y = 6;
    Push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    // Two steps down give -2 * 120 = -240.
    e.wheel.y = -2;
    Push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    Push(e);
    // The keypad key maps to VK_NUMPAD0 + 8, not to the digit key.
    e.key.keysym.sym = SDLK_KP_8;
    Push(e);
    e.type = SDL_KEYUP;
    // The left Control key is reported as VK_CONTROL.
    e.key.keysym.sym = SDLK_LCTRL;
    Push(e);
    e.key.keysym.sym = SDLK_CAPSLOCK; // nothing the game knows: dropped
    Push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    // Exposure becomes a Paint record.
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
    e = {};
    e.type = SDL_QUIT; // a signal: the program ends without asking
    Push(e);

    std::vector<TWindowEvent> got = Drain();
    // Thirteen events were pushed; the Caps Lock release is dropped and the double click adds one
    // record, which leaves 13.
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got[0].Type, TEventType::MouseMove);
    EXPECT_EQ(got[0].X, 120);
    EXPECT_EQ(got[0].Y, 340);
    EXPECT_EQ(got[1].Type, TEventType::MouseDown);
    EXPECT_EQ(got[1].Button, mbRight);
    EXPECT_EQ(got[1].X, 121);
    // A single press carries no ssDouble flag.
    EXPECT_EQ(got[1].Shift & ssDouble, 0u);
    EXPECT_EQ(got[2].Type, TEventType::MouseUp);
    EXPECT_EQ(got[2].Button, mbRight);
    // The second press of a double click: the double click, then the press.
    EXPECT_EQ(got[3].Type, TEventType::DoubleClick);
    EXPECT_EQ(got[3].X, 5);
    EXPECT_EQ(got[4].Type, TEventType::MouseDown);
    EXPECT_EQ(got[4].Button, mbLeft);
    // The press that follows the DoubleClick record carries ssDouble as well.
    EXPECT_NE(got[4].Shift & ssDouble, 0u);
    // The wheel comes at the last pointer position, 120 per step.
    EXPECT_EQ(got[5].Type, TEventType::Wheel);
    EXPECT_EQ(got[5].WheelDelta, -240);
    // The last pointer position here came from the double-click press at (5, 6), not the motion
    // event, so button events update it too.
    EXPECT_EQ(got[5].X, 5);
    EXPECT_EQ(got[5].Y, 6);
    EXPECT_EQ(got[6].Type, TEventType::KeyDown);
    EXPECT_EQ(got[6].Key, VK_RETURN);
    EXPECT_EQ(got[7].Key, VK_NUMPAD0 + 8);
    EXPECT_EQ(got[8].Type, TEventType::KeyUp);
    EXPECT_EQ(got[8].Key, VK_CONTROL);
    EXPECT_EQ(got[9].Type, TEventType::Paint);
    EXPECT_EQ(got[10].Type, TEventType::FocusLost);
    EXPECT_EQ(got[11].Type, TEventType::Close);
    EXPECT_EQ(got[12].Type, TEventType::Quit);

    TWindowEvent none;
    // With a zero timeout WaitEvent returns false at once on an empty queue.
    EXPECT_FALSE(window.WaitEvent(none, 0));
}

// Events as SDL queues them, for the table below.
SDL_Event KeyEvent(uint32_t type, SDL_Keycode key, uint16_t mod) {
    // Zero-initialised, so every field the helper does not set, such as the other union members,
    // is zero.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}
// Every press is a single click at (50, 60), so no DoubleClick record enters the case table.
SDL_Event ButtonEvent(uint32_t type, uint8_t button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = 1;
    e.button.x = 50;
    e.button.y = 60;
    return e;
}
SDL_Event MotionEvent() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 70;
    e.motion.y = 80;
    return e;
}
SDL_Event WheelEvent() {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    return e;
}
SDL_Event FocusEvent(uint8_t which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// One event to queue and the record it must turn into.
struct TShiftStep {
    SDL_Event In;
    std::optional<TEventType> Type; // none: the event is dropped
    uint32_t Shift = 0;             // what the translated event carries
};

// Every step queued before the first is translated, while SDL's own state
// says SdlModifiers (and no button): each event must carry the modifiers and
// buttons of its own place in the queue.
struct TShiftCase {
    const char* What;
    // What SDL_SetModState sets before the events are read; it disagrees with the events on
    // purpose.
    SDL_Keymod SdlModifiers;
    std::vector<TShiftStep> Steps;
};

// Rules the cases require: a key event takes its modifiers from its own mod field, Caps Lock alone
// adding none; a mouse event takes those of the last key event before it, or SDL's state when none
// came first; button bits start empty and follow presses and releases in order; focus records
// carry 0; after FocusLost, events carry no modifiers but keep held buttons, and after FocusGained
// they take SDL's state again. Right and left Control or Shift give the same bit.
const TShiftCase kShiftCases[] = {
    {"a quick Alt+Enter, Alt let go before the Enter is read",
     KMOD_NONE,
     {
         {KeyEvent(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), TEventType::KeyDown, ssAlt},
         {KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), TEventType::KeyDown, ssAlt},
         {KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), TEventType::KeyUp, ssAlt},
         {KeyEvent(SDL_KEYUP, SDLK_LALT, KMOD_NONE), TEventType::KeyUp, 0},
         {KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), TEventType::KeyDown, 0},
     }},
    {"a press after Ctrl was let go, while SDL still says Ctrl",
     KMOD_LCTRL,
     {
         {KeyEvent(SDL_KEYDOWN, SDLK_RCTRL, KMOD_RCTRL), TEventType::KeyDown, ssCtrl},
         {MotionEvent(), TEventType::MouseMove, ssCtrl},
         {KeyEvent(SDL_KEYUP, SDLK_RCTRL, KMOD_NONE), TEventType::KeyUp, 0},
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), TEventType::MouseDown, ssLeft},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), TEventType::MouseUp, 0},
     }},
    {"buttons followed through presses and releases in their order",
     KMOD_NONE,
     {
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), TEventType::MouseDown, ssLeft},
         {MotionEvent(), TEventType::MouseMove, ssLeft},
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), TEventType::MouseDown,
          ssLeft | ssRight},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), TEventType::MouseUp, ssRight},
         {WheelEvent(), TEventType::Wheel, ssRight},
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), TEventType::MouseDown,
          ssRight | ssMiddle},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), TEventType::MouseUp, ssMiddle},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), TEventType::MouseUp, 0},
         {MotionEvent(), TEventType::MouseMove, 0},
     }},
    {"modifiers and buttons together, a key unknown to the game telling the modifiers",
     KMOD_LALT,
     {
         {KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK, KMOD_LSHIFT | KMOD_CAPS), std::nullopt},
         {MotionEvent(), TEventType::MouseMove, ssShift},
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), TEventType::MouseDown,
          ssShift | ssRight},
         {KeyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_RSHIFT | KMOD_LCTRL), TEventType::KeyDown,
          ssShift | ssCtrl | ssRight},
         {KeyEvent(SDL_KEYUP, SDLK_LSHIFT, KMOD_LCTRL), TEventType::KeyUp, ssCtrl | ssRight},
         {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), TEventType::MouseUp, ssCtrl},
     }},
    {"the keyboard away and back: nothing held meanwhile, then SDL's state",
     KMOD_LSHIFT,
     {
         {KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), TEventType::KeyDown, ssCtrl},
         {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), TEventType::MouseDown,
          ssCtrl | ssLeft},
         {FocusEvent(SDL_WINDOWEVENT_FOCUS_LOST), TEventType::FocusLost, 0},
         {MotionEvent(), TEventType::MouseMove, ssLeft},
         {FocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED), TEventType::FocusGained, 0},
         {MotionEvent(), TEventType::MouseMove, ssShift},
     }},
};

// All of a case's events are queued before any is read, so SDL's current state only tells the
// state at the end of the queue.
TEST_F(WindowTest, EachEventCarriesTheModifiersAndButtonsOfItsOwnMoment) {
    for (const TShiftCase& c : kShiftCases) {
        SCOPED_TRACE(c.What);
        // Clears records left from the previous case before its modifiers are set.
        Drain();
        // Set after draining and before pushing, so every queued event is translated while SDL
        // reports this state.
        SDL_SetModState(c.SdlModifiers);
        for (const TShiftStep& step : c.Steps)
            Push(step.In);
        const std::vector<TWindowEvent> got = Drain();
        size_t next = 0;
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const TShiftStep& step = c.Steps[i];
            // A dropped event uses no record, so next only moves for steps that expect one.
            if (!step.Type)
                continue;
            ASSERT_LT(next, got.size()) << "step " << i;
            EXPECT_EQ(got[next].Type, *step.Type) << "step " << i;
            EXPECT_EQ(got[next].Shift, step.Shift) << "step " << i;
            ++next;
        }
        // No record beyond the expected ones may appear.
        EXPECT_EQ(next, got.size());
    }
}

TEST(ReplayEvents, HandsOutTheListInOrder) {
    TReplayEvents source;
    source.events.push_back({TEventType::KeyDown, 0, 0, mbLeft, ssAlt, VK_RETURN, 0});
    source.events.push_back({TEventType::Close});
    // The calls go through the TEventSource interface.
    TEventSource& s = source;
    TWindowEvent e;
    ASSERT_TRUE(s.PollEvent(e));
    EXPECT_EQ(e.Key, VK_RETURN);
    EXPECT_EQ(e.Shift, ssAlt);
    ASSERT_TRUE(s.WaitEvent(e, 1000));
    EXPECT_EQ(e.Type, TEventType::Close);
    // Past the end of the list WaitEvent fails even with a timeout.
    EXPECT_FALSE(s.WaitEvent(e, 1000));
    // Both WaitEvent calls count, the one that failed included; PollEvent is not counted.
    EXPECT_EQ(source.waits, 2);
}

// Looks for the two marks of the picture below in a screenshot.
bool FindMarks(const TXvfb::TShot& shot, std::string& where) {
    // Out-of-bounds points never match; screenshot pixels are red, green, blue, the reverse of the
    // order the image is written in.
    auto is = [&](int32_t px, int32_t py, uint8_t r, uint8_t g, uint8_t b) {
        if (px < 0 || py < 0 || px >= shot.Width || py >= shot.Height)
            return false;
        const uint8_t* p = shot.At(px, py);
        return p[0] == r && p[1] == g && p[2] == b;
    };
    for (int32_t sy = 0; sy < shot.Height; ++sy)
        for (int32_t sx = 0; sx < shot.Width; ++sx) {
            // Only a pink pixel with no pink to its left or above it is taken, which makes it the
            // mark's top-left corner.
            if (!is(sx, sy, 250, 20, 130) || is(sx - 1, sy, 250, 20, 130) ||
                is(sx, sy - 1, 250, 20, 130))
                continue;
            // (sx, sy) is the first mark's corner: the client starts 100, 50 before it.
            const int32_t ox = sx - 100, oy = sy - 50;
            where = std::to_string(ox) + "," + std::to_string(oy);
            // The pink mark covers x 100 to 139 and y 50 to 79, the green one x 700 to 739 and y
            // 500 to 529: the test checks both marks' far corners, the grey just right of the pink
            // mark and the client's grey corners, so a cut-off or scaled window fails.
            if (is(ox + 139, oy + 79, 250, 20, 130) && is(ox + 140, oy + 50, 30, 30, 30) &&
                is(ox + 700, oy + 500, 10, 200, 60) && is(ox + 739, oy + 529, 10, 200, 60) &&
                is(ox, oy, 30, 30, 30) && is(ox + 799, oy + 599, 30, 30, 30))
                return true;
        }
    // where keeps the last corner tried, for the failure message.
    return false;
}

// The real thing: a window on an X server, photographed from outside.
TEST(WindowOnX, TheScreenShowsWhatWasCopied) {
    TXvfb x;
    // Without a running X server the test is skipped, not failed.
    if (!x.Running())
        GTEST_SKIP() << "no X server for the window test: " << x.Problem();
    // The returned string is the report: empty means every check passed, anything else says what
    // went wrong.
    const std::string report = InChild([&x]() -> std::string {
        TUseXDisplay use(x);
        TGameWindow window;
        if (!window.Create("Pomu", true))
            return std::string("no window on the X server: ") + SDL_GetError();

        // Dark grey with two marks 600 by 450 pixels apart.
        std::vector<uint8_t> bits(size_t(kW) * 3 * kH);
        // Rows are written bottom-up like TImage; 800 pixels of 24 bits are a whole number of
        // words, so the stride is exactly kW * 3 = 2400 bytes.
        auto put = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, uint8_t b, uint8_t g,
                       uint8_t r) {
            for (int32_t y = y0; y < y0 + h; ++y)
                for (int32_t xx = x0; xx < x0 + w; ++xx) {
                    uint8_t* p = &bits[size_t(kH - 1 - y) * kW * 3 + size_t(xx) * 3];
                    p[0] = b;
                    p[1] = g;
                    p[2] = r;
                }
        };
        put(0, 0, kW, kH, 30, 30, 30);
        // Blue 130, green 20, red 250: the colour FindMarks looks for as red 250, green 20, blue
        // 130.
        put(100, 50, 40, 30, 130, 20, 250);
        put(700, 500, 40, 30, 60, 200, 10);

        std::string where = "nowhere";
        // The server may show the window a little after it was asked to.
        for (int attempt = 0; attempt < 10; ++attempt) {
            // The image is copied again on every attempt, so a window that appears late still
            // shows it.
            window.PutPixels(bits.data(), kW * 3, kW, kH, 3, {0, 0, kW, kH});
            TWindowEvent e;
            while (window.PollEvent(e)) {
            }
            TXvfb::TShot shot;
            // A failed screenshot ends the check with the server's own explanation.
            if (!x.Screenshot(shot))
                return x.Problem();
            if (FindMarks(shot, where))
                return {};
        }
        // Ten screenshots without both marks in place fail the test.
        return "the marks were not on the screen (last guess at " + where + ")";
    });
    EXPECT_EQ(report, "");
}

} // namespace
