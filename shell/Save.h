// The save/load screen: 48 slot files on twelve pages over a dimmed copy of
// the screen it was opened from. Each slot button shows the slot's
// thumbnail, its file's date, its chapter and up to three summary lines; the
// newest save among slots 1 to 43 is chosen at opening. The main window
// opens it from the system menu and the title, and hands it the keys and the
// mouse while it is open.
#pragma once

#include "shell/SaveSlots.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TDIBUnit;
class TMainForm;
class TMenuMan;

class TSavePanel {
public:
    explicit TSavePanel(TMainForm& form);
    ~TSavePanel();
    TSavePanel(const TSavePanel&) = delete;
    TSavePanel& operator=(const TSavePanel&) = delete;

    bool IsOpen() const { return open_; }
    // Builds the frame menu and the page of the newest save before anything
    // is drawn; false, nothing kept, when one of their banks is missing: the
    // screen then cannot open and the caller leaves its state as it is.
    bool Prepare();
    // In save mode or load mode; prepares first unless Prepare did. Does
    // nothing when the screen cannot be prepared.
    void Open(bool save);
    // Frees the menus and images; the caller hands back to the window.
    void Close();
    void Tick();
    // Each true when the screen took the input.
    bool KeyDown(uint16_t& key, uint32_t shift);
    bool MouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y);
    bool MouseMove(uint32_t shift, int32_t x, int32_t y);
    void DblClick();

    // The newest used slot among 1 to 43 by its file's date, the lower
    // number on equal dates; 0 when there is none.
    int FindLatestSave() const;
    // Shows page 0..11 with its slots, none selected; false, the page shown
    // as it was, when the page's bank is missing.
    bool ShowPage(int page);
    // Selects slot 0..3 of the page.
    void SelectSlot(int slot);
    // Saves into or loads the selected slot.
    void Execute();
    // The menus' closures.
    void OnFrameClick(int item);
    void OnSlotClick(int item);
    void OnFrameDraw();

    // What tests read.
    bool SaveMode() const { return save_; }
    int Page() const { return page_; }
    int SelectedSlot() const { return selected_; }
    int Latest() const { return latest_; }
    bool SlotEmpty(int slot) const {
        return slot < 0 || slot >= SaveSlot::kPerPage || empty_[slot];
    }
    bool ExecEnabled() const;
    TMenuMan* FrameMenu() const { return frame_.get(); }
    TMenuMan* PageMenu() const { return pageMenu_.get(); }

private:
    std::unique_ptr<TMenuMan> BuildPageMenu(int page);
    // The backdrop, the page button, the four slots, the menus.
    void DrawPage();
    // Slot 0..3 of the page from slot file n into its button's images.
    void DrawSlot(int slot, int n);
    // Text in a row of a layout, in a colour, into the slot's two images.
    void PutSlotText(int slot, const char* layout, int row, const std::string& text,
                     int16_t colour);
    void SetExecEnabled(bool enabled);
    int SelectedFile() const { return page_ * SaveSlot::kPerPage + selected_ + 1; }
    // Closes and gives the window back to the screen it was opened from.
    void Leave();
    int32_t ArchiveDate() const;

    TMainForm& form_;
    bool open_ = false;
    bool save_ = false;
    int latest_ = 0;
    int page_ = 0;
    int selected_ = -1;
    std::array<bool, SaveSlot::kPerPage> empty_{};
    std::unique_ptr<TMenuMan> frame_;
    std::unique_ptr<TMenuMan> pageMenu_;
    std::unique_ptr<TDIBUnit> thumbnail_;
    std::unique_ptr<TDIBUnit> backdrop_;
};
