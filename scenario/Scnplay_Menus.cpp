// The menu factory and the two script menus. A menu's closures may reach the
// shell, which may stop, restart or reload the player in them: after every
// closure or hook the code here looks whether the run and the menu are still
// the ones it was working on.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

namespace {

// A menu of the bank at the path of the archive, shown and active; null when
// the entry is missing (the archive has said so).
std::unique_ptr<TMenuMan> LoadMenu(TDIBBox* box, TArcLoad* archive, const std::string& path) {
    if (!box || !archive || !archive->Open(path))
        return nullptr;
    auto menu = std::make_unique<TMenuMan>(box);
    menu->LoadFromHandle(archive->ArchivePath, archive->EntryHandle);
    // The bank closed the handle; the archive must not close it again.
    archive->Detach();
    return menu;
}

// The slot is empty before the menu goes, so that whatever its close event
// sets off finds no menu there.
void FreeMenu(std::unique_ptr<TMenuMan>& slot) {
    std::unique_ptr<TMenuMan> menu = std::move(slot);
}

void FreeMenuQuietly(std::unique_ptr<TMenuMan>& slot) {
    std::unique_ptr<TMenuMan> menu = std::move(slot);
    if (!menu)
        return;
    menu->OnClick = nullptr;
    menu->OnFocus = nullptr;
    menu->OnUnFocus = nullptr;
    menu->OnSliderChange = nullptr;
    menu->OnAfterDraw = nullptr;
    menu->OnClose = nullptr;
    menu->OnSound = nullptr;
}

} // namespace

std::unique_ptr<TMenuMan> TScnPlay::CreateMenu(const std::string& path) {
    std::unique_ptr<TMenuMan> menu = LoadMenu(Box, SystemArchive.get(), path);
    if (menu)
        menu->OnSound = [this](int request) { OnMenuSound(request); };
    return menu;
}

void TScnPlay::OnMenuSound(int request) {
    const std::string* name = nullptr;
    if (request == TMenuMan::kSoundClick)
        name = &Menus.ClickSoundName;
    else if (request == TMenuMan::kSoundFocus)
        name = &Menus.FocusSoundName;
    if (name && !name->empty())
        PlaySystemSound(*name, 60);
}

void TScnPlay::OnMenuFocus() {
    FireHook(OnCommand, std::string("MenuFocus"));
}

void TScnPlay::OnMenuUnFocus() {
    FireHook(OnCommand, std::string("MenuUnFocus"));
}

void TScnPlay::OnMenuClose() {
    FireHook(OnCommand, std::string("MenuClose"));
}

void TScnPlay::OnMenuSelect() {
    if (Menus.ScriptMenu)
        FollowMenuChoice(Menus.ScriptMenu->LastName);
}

void TScnPlay::OnSubMenuSelect() {
    if (!Menus.SubMenu)
        return;
    if (Box)
        Box->CopyUnit(BgUnit);
    FollowMenuChoice(Menus.SubMenu->LastName);
}

// The target is a copy: the jump may reach a hook that frees the menu.
void TScnPlay::FollowMenuChoice(std::string target) {
    const TRunMark mark = MarkRun();
    Jump(target);
    if (RunFateSince(mark) != TRunFate::GoesOn)
        return;
    State = kStateMessageWait;
    Advance();
}

void TScnPlay::FreeScriptMenus() {
    FreeMenuQuietly(Menus.ScriptMenu);
    FreeMenuQuietly(Menus.SubMenu);
}

void TScnPlay::OpenScriptMenu(const std::string& file) {
    const TRunMark mark = MarkRun();
    FreeMenu(Menus.ScriptMenu);
    if (RunFateSince(mark) != TRunFate::GoesOn)
        return;
    Menus.ScriptMenu = CreateMenu("Data\\" + file);
    TMenuMan* const menu = Menus.ScriptMenu.get();
    if (!menu)
        return;
    // A hook on the way may end the run or take the menu away.
    const auto menuGone = [&] {
        return RunFateSince(mark) != TRunFate::GoesOn || Menus.ScriptMenu.get() != menu;
    };

    // The menu takes the scene: no buttons, parts or window stay in play.
    ClearSelectButtons();
    PlayState.PartCount = 0;
    PlayState.AnimationCount = 0;
    PlayState.ButtonCount = 0;
    CurrentLayout = BoxLayout(0);
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    FireHook(OnWindowShow, false);
    if (menuGone())
        return;
    NotifyWindowState();
    if (menuGone())
        return;
    Dirty = 1;

    menu->SourcePath = TPlayMenus::BoundName(file);
    menu->OnFocus = [this](int) { OnMenuFocus(); };
    menu->OnUnFocus = [this](int) { OnMenuUnFocus(); };
    menu->OnClose = [this](TMenuMan*) { OnMenuClose(); };
    if (GalleryMode)
        GreyUnseenPictures();
    if (ReplayMode)
        GreyUnseenScenarios();

    // "Work" keeps what closing the menu puts back: its full-screen base
    // picture, or the scene under a pop-up.
    TDIBUnit* const base = menu->GetBaseImage();
    if (base && base->Width >= BgUnit->Width && base->Height >= BgUnit->Height) {
        HideAllWindows();
        PlayState.LayerSwapCount = 0;
        Box->Draw(WorkUnit, base, base->X, base->Y);
    } else if (base) {
        Box->CopyUnit(WorkUnit, BgUnit);
        menu->Background = BgUnit;
    } else {
        Box->CopyUnit(WorkUnit, BgUnit);
        HideAllWindows();
        PlayState.LayerSwapCount = 0;
        menu->SetBaseImage(BgUnit);
    }

    menu->OnClick = [this](int) { OnMenuSelect(); };
    menu->HitTest(Input.PointerX, Input.PointerY);
    if (menuGone())
        return;
    menu->Draw();
    NotifyChanged();
}

void TScnPlay::CloseScriptMenu() {
    if (Menus.ScriptMenu) {
        if (Box)
            Box->CopyUnit(BgUnit, WorkUnit);
        DrawBgOnScreen();
        const TRunMark mark = MarkRun();
        FreeMenu(Menus.ScriptMenu);
        if (RunFateSince(mark) != TRunFate::GoesOn)
            return;
    }
    SystemValue = 0;
    FireHook(OnSystemValue, 0);
}

void TScnPlay::OpenSubMenu(const std::string& file) {
    FreeMenu(Menus.SubMenu);
    std::unique_ptr<TMenuMan> loaded = LoadMenu(Box, SystemArchive.get(), file);
    if (!loaded)
        return;
    Dirty = 1;
    TMenuMan* const menu = loaded.get();
    Menus.SubMenu = std::move(loaded);
    menu->SourcePath = file;
    menu->OnClick = [this](int) { OnSubMenuSelect(); };
    if (TDIBUnit* base = menu->GetBaseImage()) {
        PlayState.LayerSwapCount = 0;
        Box->Draw(BgUnit, base, base->X, base->Y);
        DrawBgOnScreen();
        ClearLayers();
    }
    // Without focus closures the hover test reaches no hook.
    menu->HitTest(Input.PointerX, Input.PointerY);
    NotifyChanged();
}

void TScnPlay::CloseSubMenu() {
    FreeMenu(Menus.SubMenu);
}

void TScnPlay::DrawScriptMenus() {
    if (Menus.ScriptMenu)
        Menus.ScriptMenu->Draw();
    if (Menus.SubMenu)
        Menus.SubMenu->Draw();
}

void TScnPlay::SwitchMenuItemOn(const std::string& item) {
    TMenuMan* menu = Menus.ScriptMenu.get();
    const int n = menu ? menu->FindItem(item) : -1;
    if (n >= 0)
        menu->SetItemChecked(n, true);
}

void TScnPlay::SwitchMenuItemsOff(const TMenuItemsRecord& items) {
    TMenuMan* menu = Menus.ScriptMenu.get();
    if (!menu)
        return;
    for (int n = 0; n < menu->GetItemCount(); ++n)
        if (items.Matches(menu->GetItemName(n)))
            menu->SetItemChecked(n, false);
}

void TScnPlay::DisableMenuItem(const std::string& item) {
    TMenuMan* menu = Menus.ScriptMenu.get();
    const int n = menu ? menu->FindItem(item) : -1;
    if (n >= 0)
        menu->SetItemEnabled(n, false);
}

void TScnPlay::DrawMenuPart(const std::string& part) {
    if (Menus.ScriptMenu)
        Menus.ScriptMenu->DrawPartOnBase(part);
}

// ---- Saving and loading

tagSAVEMENU TScnPlay::ScriptMenuRecord() const {
    tagSAVEMENU record;
    const TMenuMan* menu = Menus.ScriptMenu.get();
    if (!menu)
        return record;
    record.Name.Set(menu->SourcePath);
    record.Shown = menu->Shown ? 1 : 0;
    record.PointerX = menu->LastMouseX;
    record.PointerY = menu->LastMouseY;
    return record;
}

// The script menu as it was saved, without the closures that reach the
// shell or the greying of unseen items: only its click comes back, and only
// when it was shown.
void TScnPlay::RestoreScriptMenu(const tagSAVEMENU& record) {
    const std::string name = record.Name.Get();
    if (name.empty() || !Box || !SystemArchive || SystemArchive->FindIndex("data\\" + name) < 0)
        return;
    Menus.ScriptMenu = LoadMenu(Box, SystemArchive.get(), "data\\" + name);
    TMenuMan* const menu = Menus.ScriptMenu.get();
    if (!menu)
        return;
    menu->SourcePath = TPlayMenus::BoundName(name);
    menu->HitTest(record.PointerX, record.PointerY);
    menu->Draw();
    if (TDIBUnit* base = menu->GetBaseImage(); base && BgUnit)
        Box->Draw(BgUnit, base, base->X, base->Y);
    if (record.Shown)
        menu->OnClick = [this](int) { OnMenuSelect(); };
    else
        menu->SetShow(false);
    Dirty = 1;
}
