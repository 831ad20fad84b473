// A menu of image buttons, sliders and named parts built from one image
// bank: the images' names give each its role, their positions the layout.
// The owner hears of clicks, focus changes, redraws, sounds and the menu's
// end through closures.
#pragma once

#include "platform/MouseButton.h"
#include "resource/Mbf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDIBBox;
class TMenuMan;

enum : uint32_t {
    kItemHasSelected = 0x01,
    kItemHasDisabled = 0x02,
    kItemHasNormal = 0x04,
    kItemHasFocus = 0x08,
    kItemHasOverlay = 0x10,
    kItemVertical = 0x20,
    kItemHorizontal = 0x40,
};

struct tagMENUITEM {
    bool Visible = true;
    bool Enabled = true;
    bool Hovered = false;
    bool Radio = false;
    bool Checked = false;
    bool Toggle = false;
    bool Changed = false;
    bool HoverLook = true;
    TDIBUnit* S = nullptr; // selected
    TDIBUnit* D = nullptr; // disabled
    TDIBUnit* N = nullptr; // normal
    TDIBUnit* F = nullptr; // focus
    TDIBUnit* O = nullptr; // overlay while hovered
    uint32_t Flags = 0;
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
    int32_t Value = 0;
    int32_t TrackMin = 0;
    int32_t TrackMax = 0;
    int32_t KnobOffset = 0;
    int32_t LastDrawnX = 0;
    int32_t LastDrawnY = 0;
    double Scale = 0;
    int32_t DragGrabX = 0;
    int32_t DragGrabY = 0;
    std::string Name;
    int32_t Index = 0;

    bool IsSlider() const { return Flags & (kItemVertical | kItemHorizontal); }
    bool IsVertical() const { return Flags & kItemVertical; }
};

struct tagPARTSITEM {
    TDIBUnit* Image = nullptr;
    std::string Name;
    int32_t Index = 0;
};

class TMenuMan {
public:
    // Click notifications besides item indices.
    static constexpr int kCancel = 99;
    static constexpr int kNoItems = 100;
    // Sound requests.
    enum : int { kSoundClick = 0, kSoundFocus = 1, kSoundUnfocus = 2, kSoundCancel = 3 };

    explicit TMenuMan(TDIBBox* box);
    ~TMenuMan();
    TMenuMan(const TMenuMan&) = delete;
    TMenuMan& operator=(const TMenuMan&) = delete;

    // Reads the bank at the handle's position (the handle is closed) and
    // builds the items and parts from its image names.
    void LoadFromHandle(const std::string& path, THandle h);
    void Clear();
    void ClearItems();
    void ClearParts();

    void SetShow(bool v) { Shown = v; }
    void SetActive(bool v) { Active = v; }
    void SetLock(bool v);
    TDIBUnit* GetBaseImage() const { return BaseImage; }
    void SetBaseImage(TDIBUnit* unit) { BaseImage = unit; }
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    int FindItem(const std::string& name) const;
    void DrawBase();
    void DrawPart(const std::string& name);
    void DrawPartOnBase(const std::string& name);
    TDIBUnit* GetPartImage(int n) const;

    std::string GetItemName(int n) const;
    void SetItemEnabled(int n, bool v);
    bool GetItemEnabled(int n) const;
    void SetItemChecked(int n, bool v);
    bool GetItemChecked(int n) const;
    void SetItemToggle(int n, bool v);
    void SelectRadioItem(int n, bool v);
    bool GetItemChanged(int n) const;
    TDIBUnit* GetItemNormalImage(int n) const;
    TDIBUnit* GetItemFocusImage(int n) const;
    void SetSliderMin(int n, int32_t v);
    void SetSliderMax(int n, int32_t v);
    void SetSliderValue(int n, int32_t v);
    int32_t GetSliderMax(int n) const;
    int32_t GetSliderValue(int n) const;
    void UpdateSliderRange(tagMENUITEM& item);
    void UpdateSliderPos(tagMENUITEM& item);

    // Drawing and the mouse (Tmenuman_Input.cpp). After a click, focus or
    // unfocus closure returns, the menu touches nothing of itself: the
    // closure may hide, reload or destroy it.
    void Draw();
    bool HitTest(int32_t x, int32_t y);
    bool MouseMove(void* sender, TShiftState shift, int32_t x, int32_t y);
    bool MouseUp(void* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    bool MouseDown(void* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);

    std::unique_ptr<TMBF> Bank;
    TDIBBox* Box; // borrowed
    std::vector<std::unique_ptr<tagMENUITEM>> Items;
    std::vector<std::unique_ptr<tagPARTSITEM>> Parts;
    TDIBUnit* BaseImage = nullptr; // borrowed
    tagMENUITEM* Dragged = nullptr;
    int32_t GrabX = 0;
    int32_t GrabY = 0;
    bool Shown = false;
    bool Active = false;
    bool InputLocked = false;
    bool RightButtonCancels = false;
    bool HoverFeedback = true;
    bool ClickSound = true;
    std::function<void(int)> OnClick;
    std::function<void(int)> OnFocus;
    std::function<void(int)> OnUnFocus;
    std::function<void(int)> OnSliderChange;
    std::function<void(TMenuMan*)> OnAfterDraw;
    std::function<void(TMenuMan*)> OnClose;
    std::function<void(int)> OnSound;
    TDIBUnit* Background = nullptr; // borrowed
    std::string SourcePath;
    int32_t HoverIndex = -1;
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;
    std::string LastName;
    std::unique_ptr<TDIBUnit> SavedBack;

private:
    tagMENUITEM* Item(int n) const;
    void PutImage(TDIBUnit* image, int32_t x, int32_t y);
    void ItemPosition(const tagMENUITEM& item, const TDIBUnit* image, int32_t& x, int32_t& y) const;
};
