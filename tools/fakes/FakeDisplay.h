// A display and a cursor set that tests choose and read back.
#pragma once

#include "platform/Cursors.h"
#include "platform/Display.h"

#include <string>
#include <vector>

// A desktop of the test's size that goes full screen unless told to refuse;
// records the calls in order ("full", "refused", "restore", "windowed").
class TFakeDisplay : public TDisplay {
public:
    TPoint DesktopSize() override { return fullScreen ? TPoint{800, 600} : desktop; }
    bool SetFullScreen() override {
        if (refuseFullScreen) {
            calls.push_back("refused");
            return false;
        }
        calls.push_back("full");
        fullScreen = true;
        return true;
    }
    void RestoreDesktopMode() override {
        calls.push_back("restore");
        fullScreen = false;
    }
    bool SetWindowed() override {
        calls.push_back("windowed");
        fullScreen = false;
        return true;
    }
    bool IsFullScreen() const override { return fullScreen; }

    TPoint desktop{1024, 768};
    bool refuseFullScreen = false;
    bool fullScreen = false;
    std::vector<std::string> calls;
};

// Keeps the current shape and the size of the last game cursor's picture.
class TFakeCursors : public TCursors {
public:
    bool SetGameCursor(const uint8_t*, int32_t, int32_t width, int32_t height,
                       TPoint hotSpot) override {
        gameCursor = {width, height};
        this->hotSpot = hotSpot;
        return true;
    }
    void ShowCursor(TCursorShape shape) override { shapes.push_back(shape); }

    TPoint gameCursor; // 0x0 until one is set
    TPoint hotSpot;
    std::vector<TCursorShape> shapes; // every ShowCursor, the current last
};
