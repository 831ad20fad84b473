// Message windows: the window records of the play state, layouts opened and
// closed by the script, pages, speaker names with their plates, faces, the
// redraw after a rebuilt screen and the hide toggle of the right button.
//
// A framed window is drawn by its frame's alpha over "Bg"; its "Win" surface
// keeps the clean window area so that a new page wipes the old text. A
// layout without a frame is a novel page: "Bg" at half brightness with every
// line of the page kept on screen and speaker names as lines of their own.
#include "scenario/Scnplay.h"

#include "scenario/TextGrammar.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"

#include <algorithm>
#include <cstring>

namespace {

// Script records drive the message windows. CmdLayout opens or closes a text layout and resets the
// current window record. OpenWindow starts each page, CmdName, ShowEventName and ReplayText put
// speakers and lines into it, and the hide toggle swaps the screen with the MsgUnit copy. Each
// record in Windows remembers its layout number, speaker, face and stored lines, and RedrawWindows
// replays them after the screen is rebuilt. Many steps fire hooks or notifications. Each such step
// compares the run mark taken on entry with RunFateSince and stops as soon as the run no longer
// goes on. BgUnit, MsgUnit, Dirty, WindowShown and NovelMode are shared by every method here.
const std::string kNamePlateBank = "NAMES";
const std::string kClearPlate = "\x83\x4e\x83\x8a\x83\x41"; // クリア
const std::string kPlateSuffix = "\x96\xbc\x91\x4f";        // 名前
const std::string kSubWindow = "\x83\x54\x83\x75";          // サブ
const std::string kFaceFolder = "FACE\\";
constexpr int16_t kTextColour = TPlayTypewriter::kDefaultTextColor;
constexpr int16_t kSpeakerColour = TPlayTypewriter::kSpeakerColor;
constexpr int32_t kWinSlack = 6; // "Win" reaches this far right of the area

// A speaker as a novel page shows it: 【name】.
std::string Bracketed(const std::string& name) {
    return "\x81\x79" + name + "\x81\x7a";
}

bool IsOpcode(const TScriptRecord& rec, TOpcode op) {
    return rec.Opcode() == static_cast<uint8_t>(op);
}

} // namespace

// ---- Helpers

TMBF* TScnPlay::NamePlateBank() const {
    // Null when there is no box or no bank of that name; callers then fall back to a plate layout.
    return Box ? Box->FindMBF(kNamePlateBank) : nullptr;
}

tagTXTLAYOUT* TScnPlay::NamePlateLayout(const tagTXTLAYOUT* layout) const {
    // A layout's plate is the layout named by its own name plus the suffix, so each layout may
    // have a plate of its own.
    return Box && layout ? Box->FindTextLayout(layout->Name + kPlateSuffix) : nullptr;
}

// Keeps layout->Under sized to the area plus kWinSlack columns. A surface of that size is reused,
// and any other is deleted and replaced. For example, an area from 0 to 400 across and 300 to 420
// down keeps a 406x120 unit. An empty or inverted area leaves Under null and returns null, so
// callers test the result.
TDIBUnit* TScnPlay::FitWinSurface(tagTXTLAYOUT* layout) {
    if (!Box || !layout)
        return nullptr;
    const TRect& a = layout->Area;
    const int32_t width = std::max(a.Right - a.Left, 0);
    const int32_t height = std::max(a.Bottom - a.Top, 0);
    TDIBUnit*& win = layout->Under;
    if (win && win->Width == width + kWinSlack && win->Height == height)
        return win;
    if (win)
        Box->DeleteUnit(win);
    win = nullptr;
    if (width == 0 || height == 0)
        return nullptr;
    win = Box->NewUnit(width + kWinSlack, height, "Win");
    return win;
}

void TScnPlay::DrawOverBg(const TDIBUnit* picture, int32_t x, int32_t y) {
    if (!Box || !picture || !BgUnit)
        return;
    Box->DrawAlpha(nullptr, BgUnit, picture, x, y);
    Dirty = 1;
}

void TScnPlay::RestoreFromBg(const TDIBUnit* unit, int32_t x, int32_t y) {
    if (!Box || !unit || !BgUnit)
        return;
    // Bg is put back over the rectangle the unit covers at x,y, which erases a frame, plate or
    // face drawn there before.
    Box->RestoreUnitArea(nullptr, BgUnit, unit, x, y);
    Dirty = 1;
}

void TScnPlay::KeepScreenAsMsg() {
    if (!Box || !MsgUnit)
        return;
    // The screen is copied into MsgUnit, which then becomes the box's background. Later restores
    // therefore bring back the window with its text rather than the bare Bg.
    Box->CopyUnit(MsgUnit, nullptr);
    Box->Background = MsgUnit;
}

void TScnPlay::DrawPlatePicture(TMBF* bank, const std::string& name) {
    // An empty name draws the bank's clear plate, which blanks the name area; a name with no
    // picture in the bank draws nothing.
    if (const TDIBUnit* plate = bank->GetUnitByName(name.empty() ? kClearPlate : name))
        DrawOverBg(plate, plate->X, plate->Y);
}

void TScnPlay::DrawLine(tagTXTLAYOUT* layout, int row, const std::string& text, int16_t colour) {
    if (!Box || !layout)
        return;
    // The layout keeps pointing at the line it was given; the player's own
    // room for it lives as long as the player.
    std::array<char, TPlayWindows::kLineRoom>& room = Windows.DrawnLine;
    // Text is cut to one byte less than the room, so the terminator always fits.
    const size_t n = std::min(text.size(), room.size() - 1);
    std::memcpy(room.data(), text.data(), n);
    room[n] = 0;
    Box->BeginText(layout, row, room.data());
    layout->TextColor = colour;
    DrawString(layout, room.data());
}

void TScnPlay::DrawPageLines(tagTXTLAYOUT* layout, const std::vector<TScriptRecord>& lines,
                             bool newLineAfterEach) {
    if (!Box || !layout)
        return;
    // Rows advance only for name and text records; other stored records take no row.
    int row = 0;
    for (const TScriptRecord& rec : lines) {
        if (IsOpcode(rec, TOpcode::Name))
            DrawLine(layout, row, Bracketed(DecodeSpeaker(rec).Speaker), kSpeakerColour);
        else if (IsOpcode(rec, TOpcode::Text))
            DrawLine(layout, row, rec.Text(2), kTextColour);
        else
            continue;
        if (newLineAfterEach)
            Box->NewLine(layout);
        ++row;
    }
}

void TScnPlay::DrawSpeakerLine(tagTXTLAYOUT* layout, const std::string& name) {
    if (!Box || !layout)
        return;
    // The speaker line goes on the layout's current row, and the next text starts on the row after
    // it with the typewriter's CharCounter back at 0.
    DrawLine(layout, layout->Row, Bracketed(name), kSpeakerColour);
    Box->NewLine(layout);
    Typewriter.CharCounter = 0;
}

void TScnPlay::TypeIntoPlate(tagTXTLAYOUT* plate, const std::string& name) {
    // A plate without a frame is only retyped, so nothing it showed before is erased first.
    if (plate->Frame)
        DrawOverBg(plate->Frame, plate->FrameX, plate->FrameY);
    // TextPos is reset so the name starts at the plate's beginning rather than after its earlier
    // text.
    plate->TextPos = 0;
    DrawLine(plate, 0, name, kTextColour);
}

// Returns false as soon as the hook or the notification ends the run; Win is then not grabbed and
// WindowShown is not set. Win is grabbed after the frame is blended, so it holds the clean framed
// area that RedrawWindowFrame draws back to wipe a page.
bool TScnPlay::DrawFramedWindow(tagTXTLAYOUT* layout) {
    const TRunMark run = MarkRun();
    DrawOverBg(layout->Frame, layout->FrameX, layout->FrameY);
    Windows.FrameDrawn = 1;
    if (FireHook(OnWindowDrawn, *this) != TRunFate::GoesOn)
        return false;
    NotifyWindowState();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return false;
    if (TDIBUnit* win = FitWinSurface(layout))
        Box->GrabRect(win, nullptr, layout->Area);
    WindowShown = 1;
    return true;
}

void TScnPlay::RemoveWindowRecord(int index) {
    Windows.Remove(index, CurrentWindow);
}

// ---- Layouts

void TScnPlay::CmdLayout(const TLayoutRecord& layout) {
    // The voice reference is dropped for every layout record, whether it closes, opens or falls
    // back.
    ClearVoiceRef();
    if (layout.Close) {
        CloseLayout(Box ? Box->FindTextLayout(layout.Name) : nullptr);
        return;
    }
    // A name that finds no layout in the box reaches OpenLayout as null, which opens layout 0
    // instead.
    if (!layout.Name.empty()) {
        OpenLayout(Box ? Box->FindTextLayout(layout.Name) : nullptr);
        return;
    }
    // A record with neither name nor close mark opens layout 0, and only when the box has one.
    if (BoxLayout(0))
        OpenLayout(nullptr);
}

void TScnPlay::OpenLayout(tagTXTLAYOUT* layout) {
    Windows.Speaker.clear();
    if (!layout)
        layout = BoxLayout(0);
    if (!layout || !Box)
        return;
    ClearVoiceRef();
    layout->Row = 0;
    layout->TextPos = 0;
    layout->SpeakerName.clear();
    layout->Shown = 1;
    // A layout without a frame switches the player to novel mode. A framed one makes Bg the box's
    // background again, undoing what KeepScreenAsMsg set.
    NovelMode = layout->Frame == nullptr;
    if (!NovelMode)
        Box->Background = BgUnit;
    Box->CurrentLayout = layout;
    Box->CurrentLayoutIndex = BoxLayoutListIndex(layout);
    CurrentLayout = layout;
    Box->UpdateLayoutRect(layout);
    FitWinSurface(layout);

    // The record used is the current one; else, when the list is empty, a new record at index 0;
    // else the record at the current index. It is then wiped, keeping only its position in
    // PlayState.Windows and the new layout number.
    tagMSGWINDOW* w = CurrentWindow;
    if (!w && Windows.Empty()) {
        PlayState.WindowIndex = 0;
        w = Windows.Append(0);
    } else if (!w) {
        w = Windows.AtCurrentIndex();
    }
    const auto position = static_cast<int16_t>(w - PlayState.Windows.data());
    *w = tagMSGWINDOW{};
    w->Index = position;
    w->LayoutNumber = static_cast<int16_t>(BoxLayoutListIndex(layout));
    CurrentWindow = w;
}

void TScnPlay::CloseLayout(tagTXTLAYOUT* layout) {
    if (!layout)
        return;
    if (layout->Frame)
        RestoreFromBg(layout->Frame, layout->FrameX, layout->FrameY);
    layout->Shown = 0;
    const int number = BoxLayoutListIndex(layout);
    // A layout missing from the box's list has number -1, so it has no record to drop.
    if (const int i = number < 0 ? -1 : Windows.FindLayout(number); i >= 0)
        RemoveWindowRecord(i);
}

void TScnPlay::CloseSubWindow() {
    tagTXTLAYOUT* sub = Box ? Box->FindTextLayout(kSubWindow) : nullptr;
    const int number = BoxLayoutListIndex(sub);
    const int i = number < 0 ? -1 : Windows.FindLayout(number);
    // Nothing is restored or hidden unless some window record uses the sub layout's number.
    if (i < 0)
        return;
    RemoveWindowRecord(i);
    if (sub->Frame)
        RestoreFromBg(sub->Frame, sub->FrameX, sub->FrameY);
    sub->Shown = 0;
}

tagMSGWINDOW* TScnPlay::NewWindowRecord(tagTXTLAYOUT* layout) {
    int number = layout ? BoxLayoutListIndex(layout) : -1;
    // A null or unlisted layout is recorded under layout 0's number instead.
    if (number < 0)
        number = BoxLayoutListIndex(BoxLayout(0));
    return Windows.Append(static_cast<int16_t>(number));
}

std::string TScnPlay::GetLayoutName() const {
    return CurrentLayout ? CurrentLayout->Name : std::string();
}

// ---- Pages

void TScnPlay::OpenWindow(tagMSGWINDOW* window) {
    if (!window)
        return;
    const TRunMark run = MarkRun();
    ClearLinkWords();
    // On a novel page, Bg is darkened over the whole screen and kept as the Msg copy before the
    // scenario hook and the state notice; a hit test is then run at the pointer's current
    // position.
    if (NovelMode) {
        if (Box && BgUnit)
            Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
        Dirty = 1;
        KeepScreenAsMsg();
        if (FireHook(OnScenarioChanged, std::string(ScenarioName)) != TRunFate::GoesOn)
            return;
        WindowShown = 1;
        NotifyWindowState();
        if (RunFateSince(run) != TRunFate::GoesOn)
            return;
        HoverTest(Input.PointerX, Input.PointerY);
    } else if ((window->Flags & tagMSGWINDOW::kFlagShown) && WindowShown) {
        // Only a window on the screen can be wiped clean; one that its
        // record calls shown but a transition took off is drawn anew.
        RedrawWindowFrame();
    } else {
        // A window not on screen is drawn fresh, frame and plate included.
        ShowMessageWindow();
        if (RunFateSince(run) != TRunFate::GoesOn)
            return;
        NotifyWindowState();
    }
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    // The delay is chosen per page, so switching auto mode takes effect at the next page.
    CharDelay = AutoMode ? AutoTextSpeed : TextSpeed;
    // PageEnded is cleared and Shown set, and the line count and write position restart, so this
    // page stores its lines from the first.
    window->Flags = (window->Flags & ~tagMSGWINDOW::kFlagPageEnded) | tagMSGWINDOW::kFlagShown;
    window->LineCount = 0;
    window->WritePos = 0;
    if (tagTXTLAYOUT* layout = BoxLayout(window->LayoutNumber)) {
        layout->Row = 0;
        layout->TextPos = 0;
    }
}

void TScnPlay::ShowMessageWindow() {
    tagTXTLAYOUT* layout = CurrentLayout;
    if (!Box || !layout)
        return;
    Box->TextColor = kTextColour;
    // Frameless: when no window is shown yet the whole screen is darkened, otherwise only the
    // area. The rectangle passed is Area with its right and bottom edges made one smaller.
    if (!layout->Frame) {
        const TRect& a = layout->Area;
        if (!WindowShown)
            Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
        else if (a.Right > a.Left && a.Bottom > a.Top)
            Box->DrawHalfBrightRect(nullptr, BgUnit, {a.Left, a.Top, a.Right - 1, a.Bottom - 1});
        KeepScreenAsMsg();
    } else {
        if (!DrawFramedWindow(layout) || FireHook(OnWindowShow, true) != TRunFate::GoesOn)
            return;
        // The plate is drawn only after the frame, so it lands on top of it; it shows the layout's
        // remembered speaker or the clear plate.
        if (TMBF* bank = NamePlateBank())
            DrawPlatePicture(bank, layout->SpeakerName);
    }
    WindowShown = 1;
    if (FireHook(OnWindowShow, true) != TRunFate::GoesOn)
        return;
    Dirty = 1;
}

void TScnPlay::RedrawWindowFrame() {
    tagTXTLAYOUT* layout = CurrentLayout;
    if (!Box || !WindowShown || !layout || !layout->Frame)
        return;
    // Under holds the area grabbed just after the frame was drawn, so drawing it back wipes the
    // old text. Without it the frame is blended over Bg again.
    if (layout->Under)
        Box->Draw(nullptr, layout->Under, layout->Area.Left, layout->Area.Top);
    else
        DrawOverBg(layout->Frame, layout->FrameX, layout->FrameY);
    Dirty = 1;
}

void TScnPlay::RedrawWindows() {
    if (!Box)
        return;
    const TRunMark run = MarkRun();
    // State is put back after the loop because typesetting and hooks may change it; an early
    // return leaves it as they set it.
    const int32_t state = State;
    for (int i = 0; i < Windows.Count(); ++i) {
        // A copy: a hook or the typesetter may change the records meanwhile.
        const tagMSGWINDOW w = Windows.At(i);
        tagTXTLAYOUT* layout = BoxLayout(w.LayoutNumber);
        if (!layout)
            continue;
        const std::vector<TScriptRecord> lines = TPlayWindows::Lines(w);
        if (!layout->Frame) {
            // A frameless record redraws the whole novel page: Bg darkened, kept as Msg, and every
            // stored line drawn with a line break after each.
            Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
            Dirty = 1;
            KeepScreenAsMsg();
            layout->Row = 0;
            layout->TextPos = 0;
            DrawPageLines(layout, lines, true);
            continue;
        }
        // The row is saved so replaying the stored lines does not move where new text goes; it is
        // restored after the hook.
        const int32_t row = layout->Row;
        Box->TextColor = kTextColour;
        KeepScreenAsMsg();
        if (!DrawFramedWindow(layout))
            return;
        // The window is about to receive new text: the frame is enough.
        if (FindNextWindowLayout() == w.LayoutNumber)
            continue;
        layout->Row = 0;
        layout->TextPos = 0;
        layout->SpeakerName = w.SpeakerName.Get();
        for (const TScriptRecord& rec : lines) {
            if (!IsOpcode(rec, TOpcode::Text))
                continue;
            // The line is copied into TextRecord, the player's own record, so the text pointer
            // handed to BeginText stays valid while TypesetText reads it.
            TextRecord = rec;
            Box->BeginText(layout, layout->Row, TextRecord.CStr(2));
            TypesetText(layout);
            if (RunFateSince(run) != TRunFate::GoesOn)
                return;
        }
        if (FireHook(OnWindowShow, WindowShown != 0) != TRunFate::GoesOn)
            return;
        layout->Row = row;
    }
    State = state;
}

void TScnPlay::AfterRedrawWindows() {
    // In novel mode the redrawn screen becomes the Msg copy again, so a hide and show brings back
    // the redrawn page.
    if (NovelMode && CurrentWindow)
        KeepScreenAsMsg();
}

void TScnPlay::ReplayText(tagMSGWINDOW* window, const TScriptRecord& rec) {
    if (!window)
        return;
    TextRecord = rec;
    const bool text = IsOpcode(rec, TOpcode::Text);
    // A novel page's speaker lines come back with it, in their rows.
    if (!text && !IsOpcode(rec, TOpcode::Name))
        return;
    tagTXTLAYOUT* layout = BoxLayout(window->LayoutNumber);
    if (!layout)
        return;
    // Row 0 means a fresh page, so the record's stored lines start over before this one is added.
    if (layout->Row == 0) {
        window->LineCount = 0;
        window->WritePos = 0;
    }
    TPlayWindows::StoreLine(*window, TextRecord);
    if (!text) {
        DrawSpeakerLine(layout, DecodeSpeaker(TextRecord).Speaker);
        return;
    }
    BoxBeginText(layout, TextRecord.CStr(2));
    TypesetText(layout);
}

// ---- Speakers and faces

void TScnPlay::CmdName(const TScriptRecord* rec) {
    tagMSGWINDOW* w = CurrentWindow;
    if (!w)
        return;
    const TRunMark run = MarkRun();
    // Without a framed layout there is no window to bring up.
    const bool framed = CurrentLayout && CurrentLayout->Frame;
    // Novel mode opens the page when a speaker record comes before any stored line; framed mode
    // opens the window when it is not on screen and the layout has a frame. If the run ends or a
    // hook changes the current window meanwhile, the name is dropped.
    if (NovelMode ? rec && w->LineCount == 0 : !WindowShown && framed) {
        OpenWindow(w);
        if (RunFateSince(run) != TRunFate::GoesOn || CurrentWindow != w)
            return;
    }
    const TSpeakerRecord speaker = rec ? DecodeSpeaker(*rec) : TSpeakerRecord{};
    tagTXTLAYOUT* layout = CurrentLayout;

    // An empty or absent speaker: with a framed window up, the plate is cleared, any face hidden
    // and the layout's name dropped. In every mode the record's name and face are emptied.
    if (speaker.Speaker.empty()) {
        if (!NovelMode && WindowShown) {
            if (TMBF* bank = NamePlateBank()) {
                DrawPlatePicture(bank, "");
            } else if (const tagTXTLAYOUT* plate = NamePlateLayout(layout); plate && plate->Frame) {
                RestoreFromBg(plate->Frame, plate->FrameX, plate->FrameY);
            }
            if (!w->FaceName.Empty())
                HideFace();
            if (layout)
                layout->SpeakerName.clear();
        }
        w->SpeakerName.Set("");
        w->FaceName.Set("");
        Windows.Speaker.clear();
        return;
    }

    // Novel mode stores the bracketed form, the one its page shows.
    w->SpeakerName.Set(NovelMode ? Bracketed(speaker.Speaker) : speaker.Speaker);
    Windows.Speaker = speaker.Speaker;
    AddBacklogName(speaker.Speaker);
    if (NovelMode) {
        // Faces are not shown on a novel page; the name is a line of it.
        TPlayWindows::StoreLine(*w, *rec);
        DrawSpeakerLine(layout, speaker.Speaker);
        return;
    }

    // Shown as the window keeps it (cut to its room), so a reload shows the same.
    const std::string name = w->SpeakerName.Get();
    if (layout)
        layout->SpeakerName = name;
    if (WindowShown) {
        if (TMBF* bank = NamePlateBank()) {
            DrawPlatePicture(bank, name);
        } else if (tagTXTLAYOUT* plate = NamePlateLayout(layout)) {
            TypeIntoPlate(plate, name);
        }
    } else if (Box && layout) {
        // The frame was not drawn: the name goes into the window itself, on
        // a line of its own.
        if (layout->TextPos > 0)
            Box->NewLine(layout);
        DrawLine(layout, layout->Row, name, kTextColour);
        Box->NewLine(layout);
    }

    if (speaker.Face.empty()) {
        if (!w->FaceName.Empty())
            HideFace();
        w->FaceName.Set("");
    } else {
        // The old face is hidden before the new one is loaded. HideFace returns early when no face
        // image was ever loaded.
        HideFace();
        w->FaceName.Set(speaker.Face);
        ShowFace(w->FaceName.Get());
    }
}

void TScnPlay::ShowEventName(const std::string& name) {
    tagMSGWINDOW* w = CurrentWindow;
    if (!w)
        return;
    // Unlike CmdName, a novel page is never opened here, and in novel mode or with the window
    // still down the name is only recorded.
    if (!NovelMode && !WindowShown) {
        const TRunMark run = MarkRun();
        OpenWindow(w);
        if (RunFateSince(run) != TRunFate::GoesOn || CurrentWindow != w)
            return;
    }
    w->SpeakerName.Set(name);
    Windows.Speaker = name;
    if (NovelMode || !WindowShown)
        return;
    const std::string shown = w->SpeakerName.Get();
    // The plate is chosen in this order: the bank picture (nothing for an empty name), then the
    // event-name layout, then a bracketed line in the record's own layout.
    if (TMBF* bank = NamePlateBank()) {
        if (!shown.empty())
            DrawPlatePicture(bank, shown);
    } else if (tagTXTLAYOUT* plate = Box->FindTextLayout(GameLayoutName::kEventName)) {
        TypeIntoPlate(plate, shown);
    } else if (!shown.empty()) {
        DrawSpeakerLine(BoxLayout(w->LayoutNumber), shown);
    }
}

void TScnPlay::ShowFace(const std::string& name) {
    if (NovelMode || !Box || !PictureArchive)
        return;
    std::optional<TReadStream> in = PictureArchive->OpenStream(kFaceFolder + name);
    if (!in)
        return;
    // One face surface is kept and reloaded for each face. Its X and Y come from the loaded
    // picture, and HideFace restores the last face's area.
    if (!Windows.FaceImage)
        Windows.FaceImage = std::make_unique<TDIBUnit>();
    TDIBUnit& face = *Windows.FaceImage;
    face.LoadFromStream(*in);
    Box->Draw(nullptr, &face, face.X, face.Y);
    Dirty = 1;
}

void TScnPlay::HideFace() {
    if (NovelMode || !Windows.FaceImage)
        return;
    const TDIBUnit& face = *Windows.FaceImage;
    RestoreFromBg(&face, face.X, face.Y);
}

// ---- Shown and hidden

void TScnPlay::HideAllWindows() {
    // Records keep their lines and speakers; only the shown flag and face are dropped. The next
    // OpenWindow therefore draws each window anew rather than wiping it.
    for (int i = 0; i < Windows.Count(); ++i) {
        tagMSGWINDOW& w = Windows.At(i);
        w.Flags &= ~tagMSGWINDOW::kFlagShown;
        w.FaceName.Set("");
    }
    WindowShown = 0;
}

void TScnPlay::ToggleWindowHide() {
    // In framed mode the toggle does nothing until a frame has been drawn at least once; in novel
    // mode it always works.
    if (!NovelMode && !Windows.FrameDrawn)
        return;
    if (HiddenByUser) {
        HiddenByUser = 0;
        // Showing draws the Msg copy back, while hiding first copies the screen into it and then
        // draws Bg, so a hide and show brings back the window with its text.
        if (Box && MsgUnit) {
            Box->Draw(nullptr, MsgUnit, 0, 0);
            Dirty = 1;
        }
        WindowShown = 1;
        if (FireHook(OnBarRequest, true).Run != TRunFate::GoesOn)
            return;
        HoverTest(Input.PointerX, Input.PointerY);
    } else {
        HiddenByUser = 1;
        // Both hide paths stop the page mark, and novel mode also stops the line mark, so neither
        // keeps drawing over the bare Bg.
        if (NovelMode)
            StopLineMark();
        StopPageMark();
        if (Box && MsgUnit)
            Box->CopyUnit(MsgUnit, nullptr);
        DrawBgOnScreen();
        WindowShown = 0;
        if (FireHook(OnBarRequest, false).Run != TRunFate::GoesOn)
            return;
    }
    if (FireHook(OnWindowShow, WindowShown != 0) != TRunFate::GoesOn)
        return;
    NotifyChanged();
}

void TScnPlay::NotifyWindowState() {
    // The bar is refreshed only while a window is shown and the current record uses layout 0.
    if (WindowShown && CurrentWindow && CurrentWindow->LayoutNumber == 0)
        FireHook(OnRefreshBar, *this);
}
