/*
 * Runs the save/load screen on menus built from the player's banks. Prepare builds the frame menu
 * and the page holding the newest save. Open draws the dimmed backdrop and that page; the click,
 * key and mouse handlers then move between slots and pages until Execute saves or loads. DrawSlot
 * and PutSlotText paint each slot's thumbnail, date, chapter and summary lines into its button's
 * images. Menus go to the form's Retire rather than being freed, since their own click closures
 * may be running.
 */
#include "shell/Save.h"

#include "platform/Events.h"
#include "platform/MouseButton.h"
#include "resource/Arcload.h"
#include "resource/Dibunit.h"
#include "scenario/SaveImage.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "screen/Txtlayout.h"
#include "shell/Main.h"
#include "shell/SaveNames.h"
#include "shell/SlotFile.h"

#include <charconv>
#include <cstring>
#include <optional>

namespace {

// Colours of the shared text palette: the date, the chapter and the empty
// slot's text, and the summary lines.
constexpr int16_t kTitleColour = 6;
constexpr int16_t kMemoColour = 15;
// Where the thumbnail stands in a slot button.
constexpr int32_t kThumbX = 72;
constexpr int32_t kThumbY = 15;
// Slots 44 to 48 hold the quick and the automatic saves, never chosen at
// opening.
constexpr int kLastChosenSlot = SaveSlot::kQuickSave - 1;

// The keypad's digit key; it is constexpr so KeyDown can use it in case labels.
constexpr uint16_t Numpad(int digit) {
    return static_cast<uint16_t>(VK_NUMPAD0 + digit);
}

// The page of a page button's name "P1".."P12", or nothing.
std::optional<int> PageOfButton(const std::string& name) {
    const size_t prefix = std::strlen(SaveName::kPageItemPrefix);
    // The name must be longer than the prefix and start with it, so "P" alone is rejected.
    if (name.size() <= prefix || name.compare(0, prefix, SaveName::kPageItemPrefix) != 0)
        return std::nullopt;
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix, end, number);
    // from_chars must use up every remaining character and give 1..kPages: "P0" and "P3x" are
    // rejected, and "P1" gives page 0.
    if (error != std::errc() || stop != end || number < 1 || number > SaveSlot::kPages)
        return std::nullopt;
    return number - 1;
}

} // namespace

TSavePanel::TSavePanel(TMainForm& form) : form_(form) {}

TSavePanel::~TSavePanel() = default;

int32_t TSavePanel::ArchiveDate() const {
    const TScnPlay* player = form_.Player();
    // Without a player or a scenario archive the date is 0; every slot read is given this date.
    return player && player->ScenarioArchive ? player->ScenarioArchive->ArchiveDate : 0;
}

bool TSavePanel::Prepare() {
    TScnPlay* player = form_.Player();
    if (open_ || !player || !form_.Box())
        return false;
    // Menus built by an earlier Prepare are kept, so Open after a successful Prepare builds
    // nothing twice.
    if (frame_ && pageMenu_)
        return true;
    std::unique_ptr<TMenuMan> frame = player->CreateMenu(SaveName::kFrameBank);
    if (!frame)
        return false;
    const int latest = FindLatestSave();
    // Slot file n sits on page (n-1)/kPerPage: latest 6 gives page 1, and no save (0) gives page
    // 0.
    const int page = latest > 0 ? (latest - 1) / SaveSlot::kPerPage : 0;
    std::unique_ptr<TMenuMan> pageMenu = BuildPageMenu(page);
    if (!pageMenu)
        return false;
    // Members are set only after both menus exist, so a failure keeps nothing.
    frame_ = std::move(frame);
    pageMenu_ = std::move(pageMenu);
    latest_ = latest;
    page_ = page;
    return true;
}

void TSavePanel::Open(bool save) {
    if (!Prepare())
        return;
    TDIBBox& box = *form_.Box();
    save_ = save;
    frame_->OnClick = [this](int item) { OnFrameClick(item); };
    // The caption goes into the dimmed copy below.
    OnFrameDraw();
    // Exec stays disabled until SelectSlot picks a slot.
    SetExecEnabled(false);
    // From now on every frame draw repaints the save or load caption.
    frame_->OnAfterDraw = [this](TMenuMan*) { OnFrameDraw(); };

    thumbnail_ = std::make_unique<TDIBUnit>();
    thumbnail_->CreateBlank(tagSAVEIMAGE::kThumbWidth, tagSAVEIMAGE::kThumbHeight, 24);
    backdrop_ = std::make_unique<TDIBUnit>();
    backdrop_->CreateBlank(TMainForm::kClientWidth, TMainForm::kClientHeight, 24);
    // A half-bright copy of the current screen at full client size; DrawPage paints it first on
    // every page.
    box.DrawHalfBright(backdrop_.get(), box.Screen.get(), 0, 0);

    selected_ = -1;
    empty_.fill(false);
    DrawPage();
    // The slot on the page is (latest-1)%kPerPage: latest 6 selects slot 1 of page 1.
    if (latest_ > 0)
        SelectSlot((latest_ - 1) % SaveSlot::kPerPage);
    // Set last; ShowPage refuses while it is false, but DrawPage and SelectSlot above run without
    // it.
    open_ = true;
}

// Menus freed here may be running their own click: they go after the event.
void TSavePanel::Close() {
    open_ = false;
    // Retire takes both menus and leaves the members null, so the next Prepare builds them anew.
    form_.Retire(std::move(frame_));
    form_.Retire(std::move(pageMenu_));
    thumbnail_.reset();
    backdrop_.reset();
}

void TSavePanel::Leave() {
    Close();
    form_.CloseSavePanel();
}

void TSavePanel::Tick() {}

int TSavePanel::FindLatestSave() const {
    int latest = 0;
    int32_t newest = 0;
    for (int n = 1; n <= kLastChosenSlot; ++n) {
        const std::optional<TSlotFile> slot =
            ReadUsedSlot(SaveSlotPath(form_.DataFolder(), n), ArchiveDate(), false);
        // Only a strictly newer date replaces the best, and a date of 0 or less never counts.
        if (slot && slot->FileDate > newest) {
            newest = slot->FileDate;
            latest = n;
        }
    }
    return latest;
}

std::unique_ptr<TMenuMan> TSavePanel::BuildPageMenu(int page) {
    TScnPlay* player = form_.Player();
    if (!player || page < 0 || page >= SaveSlot::kPages)
        return nullptr;
    std::unique_ptr<TMenuMan> menu = player->CreateMenu(SaveName::PageBank(page));
    if (!menu)
        return nullptr;
    // The slots show their selection only.
    menu->HoverFeedback = false;
    menu->OnClick = [this](int item) { OnSlotClick(item); };
    return menu;
}

bool TSavePanel::ShowPage(int page) {
    if (!open_)
        return false;
    std::unique_ptr<TMenuMan> menu = BuildPageMenu(page);
    if (!menu)
        return false;
    // The old page menu is retired only after the new one is built, so a missing bank leaves the
    // old page showing.
    form_.Retire(std::move(pageMenu_));
    pageMenu_ = std::move(menu);
    page_ = page;
    DrawPage();
    return true;
}

void TSavePanel::DrawPage() {
    TDIBBox& box = *form_.Box();
    // The backdrop covers the whole screen, which wipes the previous page's slots.
    box.Draw(nullptr, backdrop_.get(), 0, 0);
    // The current page's button stands out.
    frame_->SelectRadioItem(frame_->FindItem(SaveName::kPageItemPrefix + std::to_string(page_ + 1)),
                            true);
    // Slot s of page p reads file p*kPerPage+s+1: page 1, slot 0 is file 5.
    for (int slot = 0; slot < SaveSlot::kPerPage; ++slot)
        DrawSlot(slot, page_ * SaveSlot::kPerPage + slot + 1);
    // A page change drops the selection and disables Exec.
    selected_ = -1;
    SetExecEnabled(false);
    frame_->Draw();
    pageMenu_->Draw();
    form_.Player()->RequestPresent();
}

void TSavePanel::PutSlotText(int slot, const char* layoutName, int row, const std::string& text,
                             int16_t colour) {
    TDIBBox& box = *form_.Box();
    tagTXTLAYOUT* layout = box.FindTextLayout(layoutName);
    if (!layout)
        return;
    TDIBUnit* normal = pageMenu_->GetItemNormalImage(slot);
    TDIBUnit* focus = pageMenu_->GetItemFocusImage(slot);
    // Normal and focus may be the same image; the focus one is then skipped so the text is not
    // drawn twice onto it.
    for (TDIBUnit* image : {normal, focus == normal ? nullptr : focus}) {
        if (!image)
            continue;
        box.BeginText(layout, row, text.c_str());
        layout->TextColor = colour;
        box.DrawLayoutText(image, layout);
    }
    // The text is ours and goes now.
    layout->Text = nullptr;
}

void TSavePanel::DrawSlot(int slot, int n) {
    // The slot counts as empty until the end, so the early return below leaves it empty.
    empty_[slot] = true;
    // Cleared for each slot, padding included; the copy below fills only width*3 bytes per row.
    std::memset(thumbnail_->Bits, 0, static_cast<size_t>(thumbnail_->Stride) * thumbnail_->Height);
    const std::optional<TSlotFile> file =
        ReadUsedSlot(SaveSlotPath(form_.DataFolder(), n), ArchiveDate(), true);
    if (!file) {
        // A missing or unusable file shows only the not-saved text, in row 0 of the title layout.
        PutSlotText(slot, GameLayoutName::kFileTitle, 0, SaveName::kNotSaved, kTitleColour);
        return;
    }
    // The file's rows are the image's, the bottom row first.
    const size_t row = size_t{tagSAVEIMAGE::kThumbWidth} * 3;
    // File row r goes to scan line kThumbHeight-1-r; each row is kThumbWidth*3 bytes of 24-bit
    // pixels.
    for (int32_t r = 0; r < tagSAVEIMAGE::kThumbHeight; ++r)
        std::memcpy(thumbnail_->GetScanLine(tagSAVEIMAGE::kThumbHeight - 1 - r),
                    file->Thumbnail.data() + static_cast<size_t>(r) * row, row);
    TDIBBox& box = *form_.Box();
    TDIBUnit* normal = pageMenu_->GetItemNormalImage(slot);
    TDIBUnit* focus = pageMenu_->GetItemFocusImage(slot);
    if (normal)
        box.Draw(normal, thumbnail_.get(), kThumbX, kThumbY);
    if (focus && focus != normal)
        box.Draw(focus, thumbnail_.get(), kThumbX, kThumbY);

    // Row 0 holds the date and row 1 the chapter, indented by four spaces; each summary line gets
    // its own memo row, indented by one.
    PutSlotText(slot, GameLayoutName::kFileTitle, 0, FormatSlotDate(file->FileDate), kTitleColour);
    PutSlotText(slot, GameLayoutName::kFileTitle, 1, "    " + file->Head.Chapter, kTitleColour);
    for (size_t line = 0; line < file->Head.Lines.size(); ++line)
        PutSlotText(slot, GameLayoutName::kFileMemo, static_cast<int>(line),
                    " " + file->Head.Lines[line], kMemoColour);
    empty_[slot] = false;
}

void TSavePanel::SelectSlot(int slot) {
    if (!pageMenu_ || slot < 0 || slot >= SaveSlot::kPerPage)
        return;
    // The previous check is cleared first, so only one slot shows as selected.
    if (selected_ >= 0)
        pageMenu_->SetItemChecked(selected_, false);
    selected_ = slot;
    pageMenu_->SetItemChecked(slot, true);
    // Saving may go into any slot; loading needs a used one.
    SetExecEnabled(save_ || !empty_[slot]);
    pageMenu_->Draw();
    frame_->Draw();
    form_.Player()->RequestPresent();
}

bool TSavePanel::ExecEnabled() const {
    // False once the frame is gone, so keys and double clicks do nothing after Close.
    return frame_ && frame_->GetItemEnabled(frame_->FindItem(SaveName::kExecItem));
}

void TSavePanel::SetExecEnabled(bool enabled) {
    frame_->SetItemEnabled(frame_->FindItem(SaveName::kExecItem), enabled);
}

void TSavePanel::Execute() {
    TScnPlay* player = form_.Player();
    if (!open_ || !player || selected_ < 0)
        return;
    // SelectedFile is page_*kPerPage+selected_+1: page 2, slot 3 is file 12.
    const TNativePath path = SaveSlotPath(form_.DataFolder(), SelectedFile());
    if (save_) {
        // No question before a used slot is overwritten.
        player->SaveToFile(path);
        // After a save the system file is written too. The page is then rebuilt to show the new
        // slot, which also clears the selection.
        if (TSysSave* system = form_.SystemFile())
            system->WriteSystemSave(*player);
        ShowPage(page_);
        return;
    }
    // An empty slot is ignored in load mode, even when Execute is called directly.
    if (empty_[selected_])
        return;
    // A file the player refuses leaves the game as it was, and the screen
    // stays.
    if (!player->LoadFromFile(path))
        return;
    Close();
    form_.AfterLoad();
}

void TSavePanel::OnFrameClick(int item) {
    if (!frame_)
        return;
    // Items are told apart by name, not by index.
    const std::string name = frame_->GetItemName(item);
    if (name == SaveName::kExecItem)
        Execute();
    else if (name == SaveName::kReturnItem)
        Leave();
    else if (const std::optional<int> page = PageOfButton(name))
        ShowPage(*page);
}

void TSavePanel::OnSlotClick(int item) {
    if (!pageMenu_ || item < 0 || item >= SaveSlot::kPerPage)
        return;
    // Clears every check but the clicked one; SelectSlot then checks it again and sets Exec by the
    // slot's state.
    for (int slot = 0; slot < SaveSlot::kPerPage; ++slot)
        pageMenu_->SetItemChecked(slot, slot == item);
    SelectSlot(item);
}

void TSavePanel::OnFrameDraw() {
    if (frame_)
        frame_->DrawPart(save_ ? SaveName::kSavePart : SaveName::kLoadPart);
}

bool TSavePanel::KeyDown(uint16_t& key, uint32_t) {
    if (!open_)
        return false;
    switch (key) {
    case VK_UP:
    case Numpad(8):
        // Up from slot 0, or from no selection (-1), wraps to the last slot.
        SelectSlot(selected_ <= 0 ? SaveSlot::kPerPage - 1 : selected_ - 1);
        return true;
    case VK_DOWN:
    case Numpad(2):
        // Down from -1 gives slot 0; from the last slot it wraps to 0.
        SelectSlot((selected_ + 1) % SaveSlot::kPerPage);
        return true;
    case VK_RIGHT:
    case Numpad(6):
        ShowPage((page_ + 1) % SaveSlot::kPages);
        return true;
    case VK_LEFT:
    case Numpad(4):
        // kPages is added before the modulo, so page 0 goes to the last page rather than -1.
        ShowPage((page_ + SaveSlot::kPages - 1) % SaveSlot::kPages);
        return true;
    case VK_ESCAPE:
    case Numpad(9):
        Leave();
        return true;
    case VK_RETURN:
    case Numpad(0):
        // With Exec disabled, Return is not taken and the key passes on.
        if (!ExecEnabled())
            return false;
        Execute();
        return true;
    default:
        return false;
    }
}

// The menus' closures may close the screen: nothing is touched after one
// has taken the input.
bool TSavePanel::MouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y) {
    if (!open_)
        return false;
    // A right click anywhere leaves the screen.
    if (button == mbRight) {
        Leave();
        return true;
    }
    // Any button other than left reaches the menus as Middle.
    const TMouseButton menuButton = button == mbLeft ? TMouseButton::Left : TMouseButton::Middle;
    if (frame_->MouseDown(&form_, menuButton, shift, x, y))
        return true;
    // pageMenu_ is checked because a frame click may have closed the screen, which moves it out.
    return pageMenu_ && pageMenu_->MouseDown(&form_, menuButton, shift, x, y);
}

bool TSavePanel::MouseMove(uint32_t shift, int32_t x, int32_t y) {
    if (!open_)
        return false;
    if (frame_->MouseMove(&form_, shift, x, y))
        return true;
    return pageMenu_ && pageMenu_->MouseMove(&form_, shift, x, y);
}

// The first click of a double click on a slot has selected it.
void TSavePanel::DblClick() {
    // Exec is enabled only when a slot is selected and, in load mode, used.
    if (open_ && ExecEnabled())
        Execute();
}
