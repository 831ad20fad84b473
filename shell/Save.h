// The save/load screen: 48 slot files on twelve pages over a dimmed copy of
// the game. The main window opens it from the system menu and the title, and
// hands it the keys and the mouse while it is open.
#pragma once

#include <cstdint>

class TMainForm;

class TSavePanel {
public:
    explicit TSavePanel(TMainForm& form) : form_(form) {}
    TSavePanel(const TSavePanel&) = delete;
    TSavePanel& operator=(const TSavePanel&) = delete;

    bool IsOpen() const { return open_; }
    // In save mode or load mode.
    void Open(bool save);
    void Close();
    void Tick();
    // Each true when the screen took the input.
    bool KeyDown(uint16_t& key, uint32_t shift);
    bool MouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y);
    bool MouseMove(uint32_t shift, int32_t x, int32_t y);
    void DblClick();

private:
    [[maybe_unused]] TMainForm& form_;
    bool open_ = false;
};
