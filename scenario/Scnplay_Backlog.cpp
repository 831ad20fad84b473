// The text history: a ring of 256 lines of 64 bytes, and the view that
// shows it page by page over the dimmed scene, with a frame around what a
// voiced speaker said that lights up under the pointer and plays the voice
// again when clicked.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"

#include <algorithm>

namespace {

static_assert(TBacklog::kVoiceSize == TVoiceData::kRefSize);

// The frame pens, as COLORREFs: blue, and cyan under the pointer.
constexpr uint32_t kFramePen = 0xFF0000;
constexpr uint32_t kLitPen = 0xFFFF00;
constexpr int32_t kPenWidth = 2;
constexpr int32_t kCorner = 32;
constexpr int16_t kSpeakerColour = TPlayTypewriter::kSpeakerColor;
constexpr int16_t kTextColour = 7;
constexpr int16_t kBoxColour = 15;
constexpr int32_t kTextIndent = 25;
constexpr int32_t kFrameInset = 8;   // the frame's left edge right of the layout's x
constexpr int32_t kFrameRight = 688; // the frame's right edge
constexpr int32_t kFrameTopSlack = 2;
constexpr int32_t kFrameBottomSlack = 8;
constexpr int32_t kViewTop = 8;
constexpr int32_t kViewWiden = 32; // room right of the text for the scroll bar's side

void DrawVoiceFrame(TDIBBox& box, const TVoiceFrame& frame, uint32_t pen) {
    box.SetPen(0, kPenWidth, pen);
    box.SetHollowBrush();
    box.FrameRoundRect(&frame.Rect, kCorner, kCorner);
}

void DrawScrollBar(TBacklog& backlog) {
    if (TMenuMan* bar = backlog.ScrollBar.get())
        bar->Draw();
}

// The view's area as a rectangle of the screen, right and bottom inclusive.
TRect OnScreen(const TRect& area, int32_t width, int32_t height) {
    return {std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, width - 1),
            std::min(area.Bottom, height - 1)};
}

} // namespace

// ---- The ring

void TScnPlay::AddBacklogText(const std::string& text) {
    if (OnReturnOnce)
        return;
    Backlog.AddText(text);
}

void TScnPlay::AddBacklogName(const std::string& name) {
    if (OnReturnOnce)
        return;
    std::optional<std::span<const uint8_t>> voice;
    if (Sound.HasVoiceRef())
        voice = std::span<const uint8_t>(Sound.VoiceData).first(TBacklog::kVoiceSize);
    Backlog.AddName(name, voice);
}

void TScnPlay::ClearBacklog() {
    Backlog.Clear();
}

std::span<const uint8_t> TScnPlay::GetBacklogLine(int32_t n) const {
    return Backlog.Line(n);
}

// ---- Opening and closing the view

void TScnPlay::CreateBacklogScrollBar(const std::string& path) {
    Backlog.ScrollBar.reset();
    if (!Box || !SystemArchive || !SystemArchive->Open(path))
        return;
    auto bar = std::make_unique<TMenuMan>(Box);
    bar->LoadFromHandle(SystemArchive->ArchivePath, SystemArchive->EntryHandle);
    SystemArchive->Detach();
    bar->OnClick = [this](int item) { OnBacklogScroll(item); };
    Backlog.ScrollBar = std::move(bar);
}

void TScnPlay::ToggleBacklog() {
    if (BacklogOpen || Backlog.Count() == 0) {
        CloseBacklog();
        return;
    }
    if (Suspended) {
        // The shell's own screens may cover the scene; the view is made
        // from the scene with its window.
        if (Box && MsgUnit)
            Box->Draw(nullptr, MsgUnit, 0, 0);
        WindowShown = 1;
        if (FireHook(OnWindowShow, true) != TRunFate::GoesOn)
            return;
    }
    OpenBacklog();
}

void TScnPlay::OpenBacklog() {
    tagTXTLAYOUT* layout = Box ? Box->FindTextLayout(GameLayoutName::kHistory) : nullptr;
    if (Backlog.Count() == 0 || !layout || !BgUnit || !MsgUnit)
        return;
    const TRunMark run = MarkRun();
    SetSuspend(true);
    // The line being typed goes on the screen whole first.
    FlushMessage();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    StopLineMark();
    StopPageMark();

    Backlog.VoiceFrameCount = 0;
    Backlog.HistoryLayout = layout;
    Box->UpdateLayoutRect(layout);
    layout->Area.Top = kViewTop;
    layout->Area.Right += kViewWiden;

    Box->CopyUnit(MsgUnit, nullptr);
    Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
    WindowShown = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    BacklogOpen = 1;

    // The newest page: the last line at the bottom, or the oldest at the top
    // when the lines do not fill the page.
    const int32_t newestFirst = Backlog.Count() - layout->Rows;
    Backlog.SetShownRange(newestFirst);
    Backlog.SetFirstShown(newestFirst);
    if (TMenuMan* bar = Backlog.ScrollBar.get())
        bar->OnClick = [this](int item) { OnBacklogScroll(item); };
    DrawScrollBar(Backlog);
    DrawBacklogPage();
}

void TScnPlay::CloseBacklog() {
    const TRunMark run = MarkRun();
    ClearVoiceRef();
    // Only a view that was open put its screen aside: with none, "Msg" may
    // hold whatever a transition last made in it.
    if (BacklogOpen && Box && MsgUnit)
        Box->Draw(nullptr, MsgUnit, 0, 0);
    BacklogOpen = 0;
    Backlog.HistoryLayout = nullptr; // the layouts may be made anew before the next view
    Backlog.VoiceFrameCount = 0;
    Backlog.HoveredVoiceFrame = -1;
    SetSuspend(false);
    if (RunFateSince(run) != TRunFate::GoesOn ||
        FireHook(OnBacklogClosed, *this) != TRunFate::GoesOn)
        return;
    WindowShown = 1;
    if (FireHook(OnWindowShow, true) != TRunFate::GoesOn)
        return;
    NotifyWindowState();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    // What lies under the pointer now answers at once; a press made while
    // the view was open does not reach the game.
    Input.DropPress();
    Input.QueueMove(Input.PendingShift, Input.PointerX, Input.PointerY);
    ProcessMove();
    Dirty = 1;
}

void TScnPlay::SaveScreenToMsg() {
    if (!HiddenByUser && Box && MsgUnit)
        Box->CopyUnit(MsgUnit, nullptr);
}

// ---- The page

void TScnPlay::DrawBacklogPage() {
    Backlog.VoiceFrameCount = 0;
    Backlog.HoveredVoiceFrame = -1;
    tagTXTLAYOUT* layout = Backlog.HistoryLayout;
    if (!Box || !layout)
        return;
    Box->DrawHalfBrightRect(nullptr, BgUnit, OnScreen(layout->Area, ScreenWidth, ScreenHeight));
    Box->SetPen(0, kPenWidth, kFramePen);
    Box->SetHollowBrush();

    const int32_t first = Backlog.FirstShown();
    const auto last =
        static_cast<int32_t>(std::min<int64_t>(int64_t{first} + layout->Rows, Backlog.Count()));
    layout->Row = 0;
    layout->TextPos = 0;
    TVoiceFrame* open = nullptr;
    for (int32_t n = first; n < last; ++n) {
        // The layout reads the line while it is drawn, no longer.
        const TBacklogLine line = TBacklogLine::Read(GetBacklogLine(n));
        if (line.Kind == TBacklogLine::TKind::PageBreak) {
            Box->NewLine(layout);
            if (open) {
                open->Rect.Bottom = layout->CursorY - layout->Descent - kFrameBottomSlack;
                DrawVoiceFrame(*Box, *open, kFramePen);
                open->State = TVoiceFrame::kFramed;
                open = nullptr;
            }
            continue;
        }
        Box->BeginText(layout, layout->Row, line.Text.c_str());
        if (line.Kind == TBacklogLine::TKind::Speaker) {
            layout->TextColor = kSpeakerColour;
            open = nullptr;
            if (!line.Voice.empty() && Backlog.VoiceFrameCount < TBacklog::kMaxVoiceFrames) {
                open = &Backlog.VoiceFrames[static_cast<size_t>(Backlog.VoiceFrameCount)];
                *open = {Backlog.VoiceFrameCount, TVoiceFrame::kOpen,
                         TRect{layout->X + kFrameInset,
                               layout->CursorY - layout->Descent + kFrameTopSlack, kFrameRight, 0},
                         line.Voice.data()};
                ++Backlog.VoiceFrameCount;
            }
        } else {
            layout->TextColor = kTextColour;
            layout->CursorX += kTextIndent;
        }
        Box->DrawLayoutText(nullptr, layout);
        Box->NewLine(layout);
        layout->Text = nullptr;
    }
    Box->TextColor = kBoxColour;
    BacklogHoverTest(Input.PointerX, Input.PointerY);
    NotifyChanged();
}

bool TScnPlay::BacklogHoverTest(int32_t x, int32_t y) {
    Backlog.HoveredVoiceFrame = -1;
    if (!Box)
        return false;
    bool drawn = false;
    for (int32_t i = 0; i < Backlog.VoiceFrameCount; ++i) {
        TVoiceFrame& frame = Backlog.VoiceFrames[static_cast<size_t>(i)];
        if (frame.State == TVoiceFrame::kOpen)
            continue;
        const TRect& r = frame.Rect;
        if (x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom) {
            frame.State = TVoiceFrame::kLit;
            DrawVoiceFrame(*Box, frame, kLitPen);
            Backlog.HoveredVoiceFrame = i;
            drawn = true;
        } else if (frame.State == TVoiceFrame::kLit) {
            frame.State = TVoiceFrame::kFramed;
            DrawVoiceFrame(*Box, frame, kFramePen);
            drawn = true;
        }
    }
    return drawn;
}

void TScnPlay::ReplayBacklogVoice() {
    const int32_t hovered = Backlog.HoveredVoiceFrame;
    if (hovered < 0 || hovered >= Backlog.VoiceFrameCount)
        return;
    const TVoiceFrame& frame = Backlog.VoiceFrames[static_cast<size_t>(hovered)];
    if (!frame.Voice)
        return;
    std::copy_n(frame.Voice, TBacklog::kVoiceSize, Sound.VoiceData.begin());
    ReplayVoice();
}

// ---- Scrolling

void TScnPlay::OnBacklogScroll(int item) {
    if (item == 0)
        Backlog.SetFirstShown(Backlog.FirstShown() + 1);
    else if (item == 1)
        Backlog.SetFirstShown(Backlog.FirstShown() - 1);
    DrawBacklogPage();
}

void TScnPlay::WheelDown() {
    if (!Running)
        return;
    if (!BacklogOpen) {
        if (!Suspended && !HiddenByUser)
            Advance();
        return;
    }
    OnBacklogScroll(0);
    DrawScrollBar(Backlog);
    Dirty = 1;
}

void TScnPlay::WheelUp() {
    if (!BacklogOpen || Backlog.FirstShown() <= 0)
        return;
    OnBacklogScroll(1);
    DrawScrollBar(Backlog);
    Dirty = 1;
}
