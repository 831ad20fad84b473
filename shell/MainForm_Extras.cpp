// The extras: the option menu and its three rooms, the music room, the scene
// replay and the picture gallery with its viewer. Every room is a menu of
// the system archive; a room whose bank is missing opens nothing, and the
// user stays where they were.
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/BarButtons.h"
#include "shell/ExtrasNames.h"
#include "shell/Main.h"
#include "shell/MenuButton.h"
#include "shell/SysSave.h"
#include "sound/SoundTable.h"

namespace {

// The extras' modes: which menu is shown.
enum : int32_t {
    kModeOptions = 0,
    kModeGallery = 1,
    kModeMusic = 2,
    kModeScenes = 3,
};

// The option menu's items, in the bank's order.
enum : int {
    kOptionBack = 0,
    kOptionMusic = 1,
    kOptionScenes = 2,
    kOptionGallery = 3,
};

// The rooms OpenExtras can enter.
enum : int {
    kRoomOptions = 0,
    kRoomScenes = 1,
};

// The gallery's group and page buttons: the name and its number.
std::optional<int32_t> NumberedButton(const std::string& name, std::string_view stem,
                                      int32_t count) {
    if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0)
        return std::nullopt;
    const int32_t n = name.back() - '0';
    if (n < 1 || n > count)
        return std::nullopt;
    return n;
}

bool StartsWith(const std::string& text, std::string_view start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

bool TMainForm::OpenExtras(int room) {
    if (!player_)
        return false;
    extras_.Mode = kModeOptions;
    extras_.ViewerIndex = 1;
    bool opened;
    if (room == kRoomOptions)
        opened = OpenOptionMenu();
    else if (room == kRoomScenes)
        opened = OpenEventMode();
    else
        opened = OpenCGMode();
    if (opened)
        screen_.State = kScreenExtras;
    return opened;
}

// Runs inside the option menu's own click: the menus go after the event.
void TMainForm::CloseExtras() {
    Retire(std::move(extrasMenu_));
    Retire(std::move(cgPageMenu_));
    GoTitle(false);
}

std::unique_ptr<TMenuMan> TMainForm::CreateExtrasMenu(const char* sjisBank) {
    std::unique_ptr<TMenuMan> menu = player_ ? player_->CreateMenu(sjisBank) : nullptr;
    if (!menu)
        return nullptr;
    menu->OnClick = [this](int item) { OnExtrasMenu(item); };
    menu->RightButtonCancels = true;
    return menu;
}

// The list menu replaces the one shown (whose click may be running) and the
// gallery page.
void TMainForm::ShowExtrasList(std::unique_ptr<TMenuMan> menu, int32_t mode) {
    extras_.Mode = mode;
    Retire(std::move(extrasMenu_));
    extrasMenu_ = std::move(menu);
    Retire(std::move(cgPageMenu_));
    extrasMenu_->Draw();
    RequestRedraw();
}

// What is shown stays, drawn again over whatever the screen holds now.
void TMainForm::RedrawExtras() {
    if (extrasMenu_)
        extrasMenu_->Draw();
    if (cgPageMenu_)
        cgPageMenu_->Draw();
    RequestRedraw();
}

bool TMainForm::OpenOptionMenu() {
    std::unique_ptr<TMenuMan> menu = CreateExtrasMenu(ExtrasName::kOptionBank);
    if (!menu) {
        RedrawExtras();
        return false;
    }
    ShowExtrasList(std::move(menu), kModeOptions);
    return true;
}

bool TMainForm::OpenBgmMode() {
    std::unique_ptr<TMenuMan> menu = CreateExtrasMenu(ExtrasName::kBgmBank);
    if (!menu) {
        RedrawExtras();
        return false;
    }
    extras_.Track = -1;
    if (services_.Sound) {
        services_.Sound->StopMZS();
        services_.Sound->SetMZSEnabled(1);
    }
    menu->OnAfterDraw = [this](TMenuMan*) { OnBgmDraw(); };
    ShowExtrasList(std::move(menu), kModeMusic);
    return true;
}

void TMainForm::OnBgmDraw() {
    if (extrasMenu_ && extras_.Track >= 0)
        extrasMenu_->DrawPart(ExtrasName::TrackItem(extras_.Track));
}

bool TMainForm::OpenEventMode() {
    std::unique_ptr<TMenuMan> menu = CreateExtrasMenu(ExtrasName::kEventBank);
    if (!menu) {
        RedrawExtras();
        return false;
    }
    for (int i = 0; i < menu->GetItemCount(); ++i) {
        const std::string name = menu->GetItemName(i);
        if (StartsWith(name, ExtrasName::kScenePrefix) &&
            !player_->IsScenarioSeen(ExtrasName::kSceneSeenPrefix + name))
            menu->SetItemEnabled(i, false);
    }
    ShowExtrasList(std::move(menu), kModeScenes);
    return true;
}

bool TMainForm::OpenCGMode() {
    if (!ShowCGPage())
        return false;
    extras_.Mode = kModeGallery;
    Retire(std::move(extrasMenu_));
    return true;
}

void TMainForm::OnExtrasMenu(int item) {
    if (!extrasMenu_ || !player_)
        return;
    const TSoundTable* sound = services_.Sound;
    switch (extras_.Mode) {
    case kModeOptions:
        if (item == kOptionBack || item == TMenuMan::kCancel)
            CloseExtras();
        else if (item == kOptionMusic)
            OpenBgmMode();
        else if (item == kOptionScenes)
            OpenEventMode();
        else if (item == kOptionGallery)
            OpenCGMode();
        break;
    case kModeMusic: {
        const std::string name = extrasMenu_->GetItemName(item);
        const std::optional<int> track = ExtrasName::TrackOfItem(name);
        if (name == ExtrasName::kBack) {
            OpenOptionMenu();
        } else if (name == ExtrasName::kStop || track) {
            if (extras_.Track <= 0 && !track)
                break;
            if (extras_.Track > 0) {
                if (sound)
                    sound->StopMZS();
                extrasMenu_->SetItemChecked(
                    extrasMenu_->FindItem(ExtrasName::TrackItem(extras_.Track)), false);
                extras_.Track = -1;
            }
            if (track) {
                if (sound)
                    sound->PlayMZS(*track);
                extras_.Track = *track;
                extrasMenu_->SetItemChecked(item, true);
            }
            extrasMenu_->Draw();
            RequestRedraw();
        } else if (item == TMenuMan::kCancel) {
            OpenOptionMenu();
        }
        break;
    }
    case kModeScenes: {
        const std::string name = extrasMenu_->GetItemName(item);
        if (name == ExtrasName::kBack || item == TMenuMan::kCancel) {
            OpenOptionMenu();
            break;
        }
        // The scene list stays built, not drawn, while the scene plays.
        screen_.State = kScreenReplay;
        GiveMusicSettingBack();
        player_->OnScenarioEnd = [this](int n) { OnRecollectionEnd(n); };
        LockGameMenus(false);
        if (winBar_)
            winBar_->SetItemEnabled(kBarQuickSave, false);
        player_->StartScenario(name);
        EndRunIfNotStarted();
        break;
    }
    default:
        break;
    }
}

// The music room may have forced the music on; the config decides again.
void TMainForm::GiveMusicSettingBack() {
    if (services_.Sound && sysSave_)
        services_.Sound->SetMZSEnabled((sysSave_->Image.SoundOff & tagSYSSAVE::kMusicOff) ? 0 : 1);
}

void TMainForm::OnRecollectionEnd(int) {
    if (!player_)
        return;
    LockGameMenus(true);
    if (winBar_)
        winBar_->SetItemEnabled(kBarQuickSave, true);
    player_->OnScenarioEnd = nullptr;
    player_->Stop();
    screen_.SubState = 0;
    screen_.State = kScreenExtras;
    OpenEventMode();
}

// An entry opens once any of its pictures was seen.
bool TMainForm::AnyPictureSeen(const std::vector<std::string>& entry) {
    for (size_t k = 1; k < entry.size(); ++k)
        if (player_->IsPictureSeen(ExtrasName::kEventFolder +
                                   ExtrasName::CompletePictureName(entry[0] + entry[k])))
            return true;
    return false;
}

bool TMainForm::ShowCGPage() {
    const std::string bank = ExtrasName::GalleryBank(extras_.Group, extras_.Page);
    std::unique_ptr<TMenuMan> menu = bank.empty() || !player_ ? nullptr : player_->CreateMenu(bank);
    if (!menu) {
        RedrawExtras();
        return false;
    }
    menu->OnClick = [this](int item) { OnCGPage(item); };
    menu->RightButtonCancels = true;
    for (int i = 0; i < menu->GetItemCount(); ++i) {
        const std::vector<std::string> entry = ExtrasName::SplitCommaText(menu->GetItemName(i));
        if (entry.size() >= 2 && !AnyPictureSeen(entry))
            menu->SetItemEnabled(i, false);
    }
    Retire(std::move(cgPageMenu_));
    cgPageMenu_ = std::move(menu);
    cgPageMenu_->Draw();
    RequestRedraw();
    return true;
}

// A page that cannot be shown leaves the group and page as they were.
void TMainForm::TurnGalleryPage(int32_t group, int32_t page) {
    const int32_t oldGroup = extras_.Group, oldPage = extras_.Page;
    extras_.Group = group;
    extras_.Page = page;
    if (!ShowCGPage()) {
        extras_.Group = oldGroup;
        extras_.Page = oldPage;
    }
}

void TMainForm::OnCGPage(int item) {
    if (!cgPageMenu_ || extras_.Mode != kModeGallery)
        return;
    const std::string name = cgPageMenu_->GetItemName(item);
    if (item == TMenuMan::kCancel || name == ExtrasName::kBack) {
        OpenOptionMenu();
        return;
    }
    if (const auto group = NumberedButton(name, "Y", ExtrasName::kGroups)) {
        TurnGalleryPage(*group, 1);
        return;
    }
    if (const auto page = NumberedButton(name, "PAGE", ExtrasName::kPages)) {
        TurnGalleryPage(extras_.Group, *page);
        return;
    }
    // An entry without a comma has no picture to show.
    std::vector<std::string> entry = ExtrasName::SplitCommaText(name);
    if (entry.size() < 2)
        return;
    extras_.Entry = std::move(entry);
    extras_.ViewerIndex = 1;
    cgPageMenu_->SetLock(true);
    if (extrasMenu_)
        extrasMenu_->SetLock(true);
    screen_.State = kScreenPictureViewer;
    ShowViewerPicture();
}

// Every picture of the entry shows, seen or not; loading it marks it seen.
void TMainForm::ShowViewerPicture() {
    const size_t k = static_cast<size_t>(extras_.ViewerIndex);
    if (!player_ || !box_ || k >= extras_.Entry.size())
        return;
    const std::string name = ExtrasName::CompletePictureName(extras_.Entry[0] + extras_.Entry[k]);
    player_->LoadPicture(ExtrasName::kEventFolder + name, 0, 0, 0);
    if (const TDIBUnit* picture = player_->Layers.LayerUnits[0])
        box_->Draw(nullptr, picture, 0, 0);
    RequestRedraw();
}

void TMainForm::NextCG() {
    if (screen_.State != kScreenPictureViewer)
        return;
    ++extras_.ViewerIndex;
    if (static_cast<size_t>(extras_.ViewerIndex) < extras_.Entry.size()) {
        ShowViewerPicture();
        return;
    }
    screen_.State = kScreenExtras;
    for (TMenuMan* menu : {cgPageMenu_.get(), extrasMenu_.get()})
        if (menu) {
            menu->SetLock(false);
            menu->HitTest(pointer_.X, pointer_.Y);
        }
    RedrawExtras();
}

// The first menu that takes the event has it; its closure may have replaced
// both menus, so nothing is asked of them after.
bool TMainForm::ExtrasMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y) {
    const TMouseButton menuButton = MenuButton(button);
    if (extrasMenu_ && extrasMenu_->MouseDown(this, menuButton, shift, x, y))
        return true;
    return cgPageMenu_ && cgPageMenu_->MouseDown(this, menuButton, shift, x, y);
}

bool TMainForm::ExtrasMouseMove(uint32_t shift, int32_t x, int32_t y) {
    if (extrasMenu_ && extrasMenu_->MouseMove(this, shift, x, y))
        return true;
    return cgPageMenu_ && cgPageMenu_->MouseMove(this, shift, x, y);
}
