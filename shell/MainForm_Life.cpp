// The window's life: what its construction checks, the order in which its
// creation builds the system, and the close query, the close and the end.
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/BarButtons.h"
#include "shell/Main.h"
#include "shell/Params.h"
#include "shell/PlayerSetup.h"
#include "shell/ProgramCursor.h"
#include "shell/Save.h"
#include "shell/ShellTexts.h"
#include "sound/SoundTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kSettingsKey[] = "Software\\Brix\\POMU-LAREMI";
constexpr char kSettingsSection[] = "POMU";
constexpr char kInstallValue[] = "InstPath";
// The file whose presence makes a folder on the command line the data folder.
constexpr char kSystemArchiveProbe[] = "Pomu.arc";

constexpr char kScrollBarBank[] = "Data\\VscrBar.mbf";
constexpr char kSystemMenuBank[] = "data\\SysMenu.mbf";
constexpr char kWindowBarBank[] = "data\\WinMenu.mbf";
constexpr char kWaitMarkBundle[] = "data\\cursor.bal";
constexpr char kWaitMarkName[] = "CURSOR";
constexpr char kStoreName[] = "Store";

} // namespace

TMainForm::TMainForm(TShellServices& services)
    : services_(services), messages_(services.Messages, services.Events, *this),
      loop_(services.Clock) {
    const TPoint desktop = services_.Display.DesktopSize();
    display_.DesktopWidth = display_.StartWidth = desktop.X;
    display_.DesktopHeight = display_.StartHeight = desktop.Y;
    if (desktop.X < kClientWidth || desktop.Y < kClientHeight) {
        messages_.ShowMessage(ShellText::DesktopTooSmall());
        terminated_ = true;
        return;
    }
    fontList_ = {kGothicFace, kMinchoFace};
    ReadInstallFolder();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

// The install folder of the settings, else the program's own; a folder on
// the command line that holds the system archive replaces it. It becomes the
// current folder, the data folder of the whole run.
void TMainForm::ReadInstallFolder() {
    TRegIniFile settings(kSettingsKey, services_.SettingsFile);
    installFolder_ = settings.ReadPath(kSettingsSection, kInstallValue);
    if (installFolder_.empty())
        installFolder_ = services_.ProgramFile.Folder();
    if (!services_.Args.empty()) {
        const TNativePath argument(services_.Args.front());
        if (!argument.empty() && FileExists(JoinPath(argument, kSystemArchiveProbe)))
            installFolder_ = argument;
    }
    if (!SetCurrentDir(installFolder_)) {
        // The start folder stays current; the data files are looked for
        // there first, then in the install folder as read.
        const int error = errno;
        if (LogEnabled(TLogCategory::Shell))
            LogRefusal(TLogCategory::Shell, {}, {},
                       "cannot enter the data folder " + installFolder_.str() + ": " +
                           std::strerror(error) + "; the start folder stays current");
    }
    // Whichever folder is current holds the data: the data files and
    // "Saves" are named under it.
    dataFolder_ = TNativePath();
}

void TMainForm::FormCreate() {
    if (terminated_ || created_)
        return;
    const TProgramCursor& cursor = ProgramCursor();
    services_.Cursors.SetGameCursor(cursor.Bits.data(), cursor.Stride, cursor.Width, cursor.Height,
                                    cursor.HotSpot);
    services_.Cursors.ShowCursor(TCursorShape::Game);

    dataPaths_ = DataFiles().CheckDataFiles();
    if (!dataPaths_) {
        terminated_ = true;
        return;
    }

    sysSave_ = std::make_unique<TSysSave>(messages_, services_.Display, dataFolder_);
    sysSave_->ReadAtStart();

    box_ = services_.Glyphs ? std::make_unique<TDIBBox>(services_.Glyphs)
                            : std::make_unique<TDIBBox>();
    box_->CreateScreen(kClientWidth, kClientHeight);
    box_->SetUseMMX(true);

    StartSound();
    CreatePlayer();
    OpenArchives();
    player_->SetVoicePack(GamePathOf(dataPaths_->VoicePack));
    player_->CreateBacklogScrollBar(kScrollBarBank);
    ChooseFace();
    SetUpText();
    titleMenu_.reset();
    configMenu_.reset();
    sysSave_->CopyAreasTo(*player_);
    CreateSystemMenu();
    game_.Day = game_.Weekday = 0;
    CreateWindowBar();
    dialogMenu_.reset();
    LoadWaitMarks();

    screen_.State = kScreenFirstFrame;
    screen_.SubState = 0;
    display_.Switching = false;
    notYetShown_ = true;
    busy_ = false;
    savePanel_ = std::make_unique<TSavePanel>(*this);
    paraForm_ = std::make_unique<TParaForm>(*player_);
    store_ = box_->NewUnit(kClientWidth, kClientHeight, kStoreName);
    created_ = true;
}

TDataFiles TMainForm::DataFiles() {
    return TDataFiles(messages_, services_.Clock, services_.Drives, dataFolder_, installFolder_);
}

// The sound library with the music file, the volumes and what is switched
// off.
void TMainForm::StartSound() {
    const TSoundTable* sound = services_.Sound;
    if (!sound)
        return;
    const tagSYSSAVE& s = sysSave_->Image;
    sound->Init(services_.WindowHandle);
    soundStarted_ = true;
    sound->LoadMZS(GamePathOf(dataPaths_->MusicFile).c_str());
    sound->SetMZSVolume(s.MusicVolume);
    sound->SetWavVolume(s.EffectVolume);
    sound->SetVoiceVolume(s.VoiceVolume);
    sound->SetMZSEnabled((s.SoundOff & tagSYSSAVE::kMusicOff) ? 0 : 1);
    sound->SetVoiceEnabled((s.SoundOff & tagSYSSAVE::kVoiceOff) ? 0 : 1);
    sound->SetWavEnabled((s.SoundOff & tagSYSSAVE::kEffectsOff) ? 0 : 1);
}

void TMainForm::CreatePlayer() {
    player_ =
        std::make_unique<TScnPlay>(TPlayServices{services_.Clock, messages_, services_.Sound});
    player_->SetDIBBox(box_.get());
    const tagSYSSAVE& s = sysSave_->Image;
    TPlayerHooks hooks;
    hooks.ScreenChanged = [this](TScnPlay& p) { OnPlayerPaint(p); };
    hooks.RefreshBar = [this](TScnPlay& p) { OnPlayerRefresh(p); };
    hooks.WindowShow = [this](bool shown) { OnMessageWindowShow(shown); };
    hooks.MessageEnd = [this](TScnPlay& p) { OnPlayerText(p); };
    hooks.BacklogClosed = [this](TScnPlay& p) { OnBacklogClose(p); };
    hooks.BarRequest = [this](bool show) { return OnWindowBarToggle(show); };
    hooks.Command = [this](const std::string& text) { return OnSystemCommand(text); };
    hooks.WindowDrawn = [this](TScnPlay& p) { OnPlayerButtons(p); };
    hooks.AutoSkipOff = [this](int n) { OnPlayerClick(n); };
    hooks.ScenarioChanged = [this](const std::string& name) { OnPlayerJump(name); };
    hooks.FlagChanged = [this](int n) { OnFlagChanged(n); };
    hooks.RegisterChanged = [this](int n) { OnRegisterChanged(n); };
    TPlayerSettings settings;
    settings.TextSpeed = s.MessageSpeed;
    settings.AutoWait = s.AutoWait;
    settings.SpeedSetting4 = s.SpeedSetting4;
    settings.EffectLevel = s.EffectLevel;
    settings.SkipReadOnly = s.SkipReadOnly != 0;
    InstallPlayer(*player_, std::move(hooks), settings);
}

// The three archives go to the player, which owns them; the shell keeps
// reading the system archive through a borrowed pointer.
bool TMainForm::OpenArchives() {
    auto open = [this](const TNativePath& path) {
        auto archive = std::make_unique<TArcLoad>(messages_);
        archive->OpenArchive(GamePathOf(path));
        return archive;
    };
    player_->SetScenarioArchive(open(dataPaths_->ScenarioArchive));
    player_->LoadVariableNames();
    player_->SetPictureArchive(open(dataPaths_->PictureArchive));
    systemArchive_ = player_->SetSystemArchive(open(dataPaths_->SystemArchive));
    return true;
}

// The face of the system file when the list offers it, else the first
// built-in one.
void TMainForm::ChooseFace() {
    std::string face = sysSave_->Image.FaceNameText();
    auto at = std::find(fontList_.begin(), fontList_.end(), face);
    if (at == fontList_.end()) {
        face = kGothicFace;
        at = std::find(fontList_.begin(), fontList_.end(), face);
        if (at == fontList_.end())
            at = fontList_.insert(fontList_.end(), face);
    }
    text_.Face = face;
    text_.FaceIndex = static_cast<int>(at - fontList_.begin());
}

// The box font, the nine layouts and how text is drawn. A failed probe is
// remembered, so that later starts draw without antialiasing even where the
// probe would succeed.
void TMainForm::SetUpText() {
    CreateGameLayouts(*box_, systemArchive_, text_.Face);
    tagSYSSAVE& s = sysSave_->Image;
    if (!box_->CanAntialiasText())
        s.NoAntialias = 1;
    box_->Antialias = s.NoAntialias == 0;
    box_->TextOutline = s.TextOutline != 0;
    box_->TextShadow = s.TextShadow != 0;
}

// Hidden and inactive until the game opens it; its background is composed
// into a blank picture in place of the bank's own base picture, which is
// kept.
void TMainForm::CreateSystemMenu() {
    sysMenu_ = player_->CreateMenu(kSystemMenuBank);
    if (!sysMenu_)
        return;
    sysMenu_->OnClick = [this](int item) { OnSysMenu(item); };
    sysMenu_->SetShow(false);
    sysMenu_->RightButtonCancels = true;
    sysMenu_->SetActive(false);
    sysMenu_->OnSound = nullptr;
    if (const TDIBUnit* base = sysMenu_->GetBaseImage()) {
        sysMenuBase_ = base->Clone();
        sysMenuBlank_ = std::make_unique<TDIBUnit>();
        sysMenuBlank_->CreateBlank(base->Width, base->Height, 24);
        sysMenuBlank_->X = base->X;
        sysMenuBlank_->Y = base->Y;
        sysMenu_->SetBaseImage(sysMenuBlank_.get());
    }
}

void TMainForm::CreateWindowBar() {
    winBar_ = player_->CreateMenu(kWindowBarBank);
    if (!winBar_)
        return;
    winBar_->OnClick = [this](int item) { OnWindowBar(item); };
    winBar_->OnAfterDraw = [this](TMenuMan* bar) { OnWindowBarDraw(bar); };
    winBar_->SetShow(false);
    winBar_->SetItemToggle(kBarAuto, true);
    winBar_->SetItemToggle(kBarSkip, true);
    winBar_->OnSound = nullptr;
}

// The text wait marks' bundle (not the mouse pointer).
void TMainForm::LoadWaitMarks() {
    if (!systemArchive_ || !systemArchive_->Open(kWaitMarkBundle))
        return;
    box_->LoadBal(systemArchive_->EntryHandle, kWaitMarkName);
    systemArchive_->Detach();
}

// The data folder is current, so its files are named as they are; a file
// elsewhere by its path, when the game's Shift-JIS can spell it.
std::string TMainForm::GamePathOf(const TNativePath& path) const {
    if (path.empty())
        return {};
    std::string sjis = Utf8ToSjis(path.str());
    if (sjis.empty() || SjisToUtf8(sjis) != path.str()) {
        if (LogEnabled(TLogCategory::Shell))
            LogRefusal(TLogCategory::Shell, {}, {},
                       "the game cannot name " + path.str() + "; it goes without it");
        return {};
    }
    return sjis;
}

bool TMainForm::FormCloseQuery() {
    if (screen_.State == kScreenEndingMovie || screen_.State == kScreenGameMovie) {
        game_.ExitConfirmed = false;
        return false;
    }
    if (player_)
        player_->SetSkip(false);
    if (!game_.ExitConfirmed && !messages_.AskOkCancel(ShellText::QuitGame(), ShellText::Caption()))
        return false;
    return true;
}

void TMainForm::FormClose() {
    services_.Display.RestoreDesktopMode();
    if (sysSave_ && player_)
        sysSave_->WriteSystemSave(*player_);
}

void TMainForm::Close() {
    closeRequested_ = false;
    if (terminated_)
        return;
    if (FormCloseQuery()) {
        FormClose();
        terminated_ = true;
    }
}

void TMainForm::Quit() {
    quitRequested_ = closeRequested_ = false;
    if (terminated_)
        return;
    if (player_)
        player_->SetSkip(false);
    FormClose();
    terminated_ = true;
}

void TMainForm::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    if (!created_ && !box_ && !player_ && !soundStarted_)
        return;
    StopMovie();
    if (soundStarted_ && services_.Sound)
        services_.Sound->Close();
    soundStarted_ = false;
    services_.Clock.Sleep(10);
    FreeAll();
    services_.Clock.Sleep(200);
}

// In the end's order. The menus borrow the screen manager and the player's
// work surfaces are its units, so every menu goes before it.
void TMainForm::FreeAll() {
    retired_.clear();
    savePanel_.reset();
    titleMenu_.reset();
    sysMenu_.reset();
    sysMenuBase_.reset();
    sysMenuBlank_.reset();
    winBar_.reset();
    configMenu_.reset();
    dialogMenu_.reset();
    extrasMenu_.reset();
    cgPageMenu_.reset();
    paraForm_.reset();
    systemArchive_ = nullptr;
    player_.reset();
    store_ = nullptr;
    box_.reset();
}
