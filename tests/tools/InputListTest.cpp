// The runner's input list and PNG requests as text: what each item becomes,
// and the items it refuses.
#include "tools/runner/InputList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An event as a short text: "frame type button/key x,y shift".
std::string Describe(const TRunInput& in) {
    // The text starts with the frame, then a type word with its button, key or wheel delta joined
    // on directly, as in "30 down0" or "70 wheel-120".
    const TWindowEvent& e = in.Event;
    std::string s = std::to_string(in.Frame) + " ";
    switch (e.Type) {
    case TEventType::MouseDown:
        s += "down" + std::to_string(e.Button);
        break;
    case TEventType::MouseUp:
        s += "up" + std::to_string(e.Button);
        break;
    case TEventType::MouseMove:
        s += "move";
        break;
    case TEventType::KeyDown:
        s += "keydown" + std::to_string(e.Key);
        break;
    case TEventType::KeyUp:
        s += "keyup" + std::to_string(e.Key);
        break;
    case TEventType::Wheel:
        s += "wheel" + std::to_string(e.WheelDelta);
        break;
    case TEventType::DoubleClick:
        s += "double";
        break;
    case TEventType::Close:
        s += "close";
        break;
    case TEventType::Quit:
        s += "quit";
        break;
    case TEventType::FocusGained:
        s += "focus";
        break;
    case TEventType::FocusLost:
        s += "unfocus";
        break;
    case TEventType::Paint:
        s += "paint";
        break;
    }
    // Only the three mouse types carry a position. AtPointer marks an event that uses the
    // pointer's current place instead of a written X,Y, as in "45 down1 pointer".
    if (e.Type == TEventType::MouseDown || e.Type == TEventType::MouseUp ||
        e.Type == TEventType::MouseMove)
        s += in.AtPointer ? " pointer" : " " + std::to_string(e.X) + "," + std::to_string(e.Y);
    // Shift is written as its number, so the expected texts are built from the ss flags.
    if (e.Shift)
        s += " shift" + std::to_string(e.Shift);
    if (in.DuringBox)
        s += " box";
    return s;
}

// A refused list fails the test, but whatever events came out are still described in order.
std::vector<std::string> Parse(const std::string& text) {
    std::vector<TRunInput> events;
    std::string error;
    EXPECT_TRUE(ParseInputList(text, events, &error)) << text << ": " << error;
    std::vector<std::string> out;
    for (const TRunInput& in : events)
        out.push_back(Describe(in));
    return out;
}

// In the first case, "click 400 300" becomes a down with ssLeft in Shift, then an up without it.
// "key RETURN" becomes keydown 13 and keyup 13. "wheel -1" gives -120, so one step is 120, and " 3
// : wheel 2 ;; " gives 240 with spaces and empty items ignored.
TEST(InputList, GoodListsBecomeEventsInFrameOrder) {
    const std::string left = std::to_string(ssLeft), right = std::to_string(ssRight),
                      ctrlLeft = std::to_string(ssCtrl | ssLeft), ctrl = std::to_string(ssCtrl);
    const struct {
        std::string text;
        std::vector<std::string> events;
    } cases[] = {
        {"30:click 400 300; 45:rclick; 60:key RETURN; 70:wheel -1; 80:move 10 10",
         {"30 down0 400,300 shift" + left, "30 up0 400,300", "45 down1 pointer shift" + right,
          "45 up1 pointer", "60 keydown13", "60 keyup13", "70 wheel-120", "80 move 10,10"}},
        // Written out of order: delivered by frame, in written order within one.
        {"50:move 1 1; 10:move 2 2; 10:mclick -5 7",
         {"10 move 2,2", "10 down2 -5,7 shift32", "10 up2 -5,7", "50 move 1,1"}},
        // A held Ctrl marks the events until it is released.
        {"10:keydown CONTROL; 12:click 5 5; 14:keyup ctrl; 15:key up",
         {"10 keydown17 shift" + ctrl, "12 down0 5,5 shift" + ctrlLeft, "12 up0 5,5 shift" + ctrl,
          "14 keyup17", "15 keydown38", "15 keyup38"}},
        {" 3 : wheel 2 ;; ", {"3 wheel240"}},
        // The whole program's window events, and input while a box is up.
        {"4:close; 5:quit; 6:focus; 6:unfocus; 7:paint",
         {"4 close", "5 quit", "6 focus", "6 unfocus", "7 paint"}},
        {"8:dblclick 20 30",
         {"8 down0 20,30 shift" + left, "8 up0 20,30", "8 double",
          "8 down0 20,30 shift" + std::to_string(ssLeft | ssDouble), "8 up0 20,30"}},
        {"9:while-box click 1 2; 9:while-box key ESC",
         {"9 down0 1,2 shift" + left + " box", "9 up0 1,2 box", "9 keydown27 box",
          "9 keyup27 box"}},
        {"", {}},
    };
    // Each case compares the whole described list, order included.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.events) << c.text;
}

TEST(InputList, BadItemsAreRefusedByNumberAndAddNothing) {
    const struct {
        std::string text;
        std::string message; // part of the error
    } cases[] = {
        {"click 1 2", "item 1"},
        {"0:click 1 2", "from 1"},
        {"x:click", "from 1"},
        {"5:", "no action"},
        {"5:jump", "unknown action 'jump'"},
        {"5:click 1", "no position or X Y"},
        {"5:click a b", "whole numbers"},
        {"5:click 99999999999 0", "whole numbers"},
        {"5:move 1", "move takes X Y"},
        {"5:key", "one key name"},
        {"5:key BOGUS", "unknown key 'BOGUS'"},
        {"5:keydown A B", "one key name"},
        {"5:wheel 0", "not 0"},
        {"5:wheel 1.5", "steps"},
        {"5:wheel 100000", "steps"},
        {"1:move 1 1; 2:bogus", "input item 2 (2:bogus)"},
        {"5:close now", "close takes nothing"},
        {"5:dblclick 1", "dblclick takes X Y"},
        {"5:while-box", "needs an action"},
    };
    for (const auto& c : cases) {
        // The list starts with one element and must still hold exactly one after every refusal. A
        // refused text neither clears nor appends, even when an earlier item was good, as in
        // "1:move 1 1; 2:bogus".
        std::vector<TRunInput> events(1);
        std::string error;
        EXPECT_FALSE(ParseInputList(c.text, events, &error)) << c.text;
        // The error names the item by its number counted from 1, and in the case of "2:bogus" also
        // by its text.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(events.size(), 1u) << c.text;
    }
}

// Names match in any case, and a single letter or digit stands for itself. Written numbers,
// decimal or 0x, are taken from 1 to 255, so "0x0" and "256" are refused. F and NUMPAD names
// outside their ranges are refused too.
TEST(InputList, KeyNamesGiveTheVirtualKeyCodes) {
    const struct {
        const char* name;
        int code; // -1: not a key
    } cases[] = {
        {"RETURN", 0x0D},  {"enter", 0x0D},   {"ESCAPE", 0x1B}, {"Up", 0x26},
        {"DOWN", 0x28},    {"CONTROL", 0x11}, {"SPACE", 0x20},  {"NUMPAD0", 0x60},
        {"numpad2", 0x62}, {"NUMPAD8", 0x68}, {"F1", 0x70},     {"F12", 0x7B},
        {"a", 'A'},        {"0", '0'},        {"0x0D", 0x0D},   {"255", 255},
        {"NUMPAD10", -1},  {"F0", -1},        {"F13", -1},      {"0x0", -1},
        {"256", -1},       {"", -1},          {"BOGUS", -1},
    };
    for (const auto& c : cases) {
        // An empty optional marks a name that is no key.
        const std::optional<uint16_t> code = KeyCodeByName(c.name);
        if (c.code < 0)
            EXPECT_FALSE(code) << c.name;
        else
            EXPECT_EQ(code, std::optional<uint16_t>(c.code)) << c.name;
    }
}

// Only the text before the first colon is the frame; the rest, colons included, is the path. Frame
// 0 is accepted here, though input items start from 1.
TEST(InputList, PngRequestsNameAFrameAndAFile) {
    TPngRequest png;
    std::string error;
    ASSERT_TRUE(ParsePngRequest("40:out/a:b.png", png, &error)) << error;
    EXPECT_EQ(png.Frame, 40);
    EXPECT_EQ(png.Path, "out/a:b.png");
    ASSERT_TRUE(ParsePngRequest("0:start.png", png, &error));
    EXPECT_EQ(png.Frame, 0);
    // A missing colon, an empty path, or a negative, non-numeric or empty frame each gives an
    // error naming the FRAME:PATH form.
    for (const char* bad : {"out.png", "40:", "-1:a.png", "x:a.png", ":a.png"}) {
        EXPECT_FALSE(ParsePngRequest(bad, png, &error)) << bad;
        EXPECT_NE(error.find("FRAME:PATH"), std::string::npos) << bad;
    }
}

} // namespace
