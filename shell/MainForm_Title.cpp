// The title screen: the opening movie once per run, else the title scenario,
// then the title picture with its menu and music; the menu's items; and the
// endings seen, which the title records in the system file.
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "shell/TitleSteps.h"
#include "sound/SoundTable.h"

#include <algorithm>

namespace {

// The items of the title menu, in the bank's order.
enum : int {
    kItemGrandEnding = 0,
    kItemStart = 1,
    kItemLoad = 2,
    kItemConfig = 3,
    kItemExtras = 4,
    kItemExit = 5,
};

constexpr int32_t kTitleMusic = 1;

// The bits of the system file's endings byte.
constexpr uint8_t kHeroineEndingSeen = 1;
constexpr uint8_t kAllClearSeen = 2;

} // namespace

void TMainForm::TitleTick() {
    // The config screen opened from the title holds the title's steps.
    if (game_.ConfigOpen || !player_)
        return;
    switch (screen_.SubState) {
    case kTitleStart: {
        if (sysMenu_)
            sysMenu_->SetShow(false);
        if (winBar_)
            winBar_->SetShow(false);
        const TNativePath movie = LocateFile(GameName::kOpeningMovie);
        const bool playing = !movie.empty() && PlayMovie(GamePathOf(movie));
        screen_.SubState = playing ? kTitleOpeningMovie : kTitleScenario;
        break;
    }
    case kTitleOpeningMovie:
        // Ended by itself or by a right click; the title scenario is left
        // out after it.
        if (!MoviePlaying()) {
            StopMovie();
            screen_.SubState = kTitleBuildMenu;
        }
        break;
    case kTitleScenario:
        game_.BarHidden = false;
        screen_.State = kScreenGame;
        player_->OnScenarioEnd = [this](int n) { OnTitleScenarioEnd(n); };
        player_->StartScenario(GameName::kTitleScenario);
        EndRunIfNotStarted();
        break;
    case kTitleBuildMenu:
        BuildTitleMenu();
        break;
    default:
        break;
    }
}

// Bits are only ever set: an ending seen once counts for good.
void TMainForm::RecordEndingsSeen() {
    if (!sysSave_)
        return;
    const bool heroine = std::any_of(
        GameName::kHeroineEndings.begin(), GameName::kHeroineEndings.end(),
        [this](std::string_view name) { return player_->IsScenarioSeen(std::string(name)); });
    if (heroine)
        sysSave_->Image.EndingsSeen |= kHeroineEndingSeen;
    if (player_->IsScenarioSeen(GameName::kAllClearEnding))
        sysSave_->Image.EndingsSeen |= kAllClearSeen;
}

// The menu is built once and kept while the title is left for a screen over
// it; the grand ending stays closed until its three scenes were all seen.
void TMainForm::BuildTitleMenu() {
    RecordEndingsSeen();
    player_->ShowCG(GameName::kTitlePicture);
    if (!titleMenu_)
        titleMenu_ = player_->CreateMenu(GameName::kTitleMenuBank);
    if (titleMenu_) {
        const bool opened = std::all_of(
            GameName::kGrandEndingKeys.begin(), GameName::kGrandEndingKeys.end(),
            [this](std::string_view name) { return player_->IsScenarioSeen(std::string(name)); });
        if (!opened)
            titleMenu_->SetItemEnabled(kItemGrandEnding, false);
        titleMenu_->SetLock(false);
        titleMenu_->OnClick = [this](int item) { OnTitleMenu(item); };
    }
    screen_.SubState = kTitleMenuWaits;
    if (services_.Sound)
        services_.Sound->PlayMZS(kTitleMusic);
    if (titleMenu_)
        titleMenu_->Draw();
    RequestRedraw();
}

void TMainForm::OnTitleMenu(int item) {
    switch (item) {
    case kItemGrandEnding:
        StartGameFromTitle(GameName::kGrandEndingScenario);
        break;
    case kItemStart:
        StartGameFromTitle(GameName::kStartScenario);
        break;
    case kItemExit:
        screen_.DialogPurpose = kPurposeExit;
        OpenDialog(GameName::kExitDialogBank, true);
        break;
    case kItemExtras:
        // Without the option menu's bank the title stays.
        if (OpenExtras(0))
            CloseTitleMenu(true);
        break;
    case kItemLoad:
        OpenSavePanel(false);
        break;
    case kItemConfig:
        OpenConfig();
        break;
    default:
        break;
    }
}

// Runs inside the menu's own click: the menu goes after the event.
void TMainForm::StartGameFromTitle(const char* sjisScenario) {
    if (!player_)
        return;
    CloseTitleMenu(true);
    StartFromTitle(sjisScenario);
    player_->OnScenarioEnd = [this](int n) { OnGameEnd(n); };
    screen_.State = kScreenGame;
    EndRunIfNotStarted();
}

void TMainForm::CloseTitleMenu(bool stopMusic) {
    if (stopMusic && services_.Sound)
        services_.Sound->StopMZS();
    Retire(std::move(titleMenu_));
}
