// The game program: its entry and its one main window, which builds the
// whole system when it is created, runs the 33 ms frame loop over the screen
// states, routes the window's events by state, switches between a window and
// full screen, and writes the system file when it closes. One class over
// several files, by topic:
//   MainForm_Life.cpp      construction, creation, the close query, the end
//   MainForm_Loop.cpp      the idle handler, the tick by screen state, paint
//   MainForm_Input.cpp     keys, mouse, wheel and double clicks by state
//   MainForm_Display.cpp   window and full screen, activation
//   MainForm_Hooks.cpp     what the player's hooks and host commands do
//   MainForm_Title.cpp     the title screen
//   MainForm_Menus.cpp     the window bar, the system menu and the dialogs
//   MainForm_Extras.cpp    the extras
//   MainForm_Config.cpp    the config screen
#pragma once

#include "platform/Events.h"
#include "platform/Messages.h"
#include "platform/NativePath.h"
#include "shell/DataFiles.h"
#include "shell/FrameLoop.h"
#include "shell/ShellServices.h"
#include "shell/SysSave.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TArcLoad;
class TDIBBox;
class TDIBUnit;
class TInstanceLock;
class TMenuMan;
class TMainForm;
class TParaForm;
class TSavePanel;
class TScnPlay;

// The screen states: what a tick and an input event do.
enum : int32_t {
    kScreenNotStarted = 0,
    kScreenTitle = 2,
    kScreenGame = 6,
    kScreenExtras = 8,
    kScreenFirstFrame = 9,
    kScreenEndingMovie = 10,
    kScreenPictureViewer = 12,
    kScreenSaveLoad = 14,
    kScreenConfig = 15,
    kScreenDialog = 16,
    kScreenReplay = 19,
    kScreenGameMovie = 20,
};

// What the open yes/no dialog asks.
enum : int32_t {
    kPurposeExit = 1,  // end the program
    kPurposeTitle = 2, // back to the title
};

// Message boxes as the window shows them: while a tick runs, what the user
// did with the window meanwhile is delivered when the box closes, still
// inside the tick, as a modal box's own loop would deliver it.
class TModalMessages : public TMessages {
public:
    TModalMessages(TMessages& shown, TEventSource& events, TMainForm& form)
        : shown_(shown), events_(events), form_(form) {}
    TMsgResult Box(const std::string& sjisText, const std::string& sjisCaption, TMsgButtons buttons,
                   TMsgIcon icon) override;

private:
    TMessages& shown_;
    TEventSource& events_;
    TMainForm& form_;
};

class TMainForm {
public:
    static constexpr int32_t kClientWidth = 800;
    static constexpr int32_t kClientHeight = 600;

    // The window's start: the desktop check, the font list and the data
    // folder. A desktop too small ends the program with its message; then
    // nothing more is built (Terminated).
    explicit TMainForm(TShellServices& services);
    // FormDestroy, for whatever was built.
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // ---- Life (MainForm_Life.cpp)
    // Builds the system in its order; a failed data check ends the program.
    void FormCreate();
    // Whether the close may go on: refused while a movie of the game plays,
    // else asked unless the exit was confirmed.
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    // The program was asked to end (the checks at start, or the window
    // closed).
    bool Terminated() const { return terminated_; }
    // The window closes at the next turn of the loop, through the close
    // query, never from inside the click that asked for it.
    void RequestClose() { closeRequested_ = true; }
    // The close or end asked for during a tick, carried out after it.
    void CarryOutRequests();
    // Close: the query, and when it allows, the close and the end.
    void Close();
    // The system asks the program to end (a signal): the close without the
    // question, whatever plays.
    void Quit();
    // A menu or screen freed from its own closure is kept until the event or
    // tick that called the closure has returned.
    template <class T> void Retire(std::unique_ptr<T> object) {
        if (object)
            retired_.push_back(std::shared_ptr<void>(std::move(object)));
    }
    void FreeRetired() { retired_.clear(); }

    // ---- Frame loop (MainForm_Loop.cpp)
    // The idle handler: one frame; true when the loop should wait for the
    // next event instead of calling again (before the window is shown).
    bool AppIdle();
    void Tick();
    void FirstFrame();
    void FormShow();
    void FormPaint();
    void RequestRedraw();
    void SetWaitCursor();
    void SetPlayCursor();

    // ---- Input (MainForm_Input.cpp)
    // One event of the window to its handler; the retired objects go after.
    void DispatchEvent(const TWindowEvent& event);
    void FormKeyDown(uint16_t& key, uint32_t shift);
    void FormKeyUp(uint16_t& key, uint32_t shift);
    void FormMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y);
    void FormMouseUp(int32_t button, uint32_t shift, int32_t x, int32_t y);
    void FormMouseMove(uint32_t shift, int32_t x, int32_t y);
    void FormMouseWheelDown(uint32_t shift, int32_t x, int32_t y, bool& handled);
    void FormMouseWheelUp(uint32_t shift, int32_t x, int32_t y, bool& handled);
    void FormDblClick();
    // The window is never resized.
    bool FormCanResize(int32_t& width, int32_t& height);
    void FormDeactivate();

    // ---- Display (MainForm_Display.cpp)
    void SetFullScreen();
    void SetWindowMode();
    void AppActivate();
    void AppDeactivate();

    // ---- Hooks and host commands (MainForm_Hooks.cpp)
    void OnPlayerPaint(TScnPlay& player);
    int OnSystemCommand(const std::string& sjisText);
    bool OnMessageWindowShow(bool shown);
    void OnPlayerRefresh(TScnPlay& player);
    void OnPlayerButtons(TScnPlay& player);
    bool OnWindowBarToggle(bool show);
    void OnBacklogClose(TScnPlay& player);
    void OnFlagChanged(int n);
    void OnRegisterChanged(int n);
    void OnPlayerText(TScnPlay& player);
    void OnPlayerClick(int n);
    void OnPlayerJump(const std::string& sjisName);
    void GoTitle(bool withOpeningMovie);
    void StopMovie();
    // A game's run from the title: its end goes back to the title.
    void StartFromTitle(const std::string& sjisName);
    // The ends of a game's run and of the title scenario's run.
    void OnGameEnd(int n);
    void OnTitleScenarioEnd(int n);
    // A movie over the whole window; false, nothing changed, when it cannot
    // be opened.
    bool PlayMovie(const std::string& sjisPath);
    // The back buffer into the work image "Store" and back.
    void StoreScreen();
    void RestoreScreen();
    // The window bar's text-history button.
    void OpenBacklog();
    // Where a data file lies: the data folder, the install folder or a disc;
    // empty when none has it.
    TNativePath LocateFile(std::string_view sjisName);

    // ---- Title (MainForm_Title.cpp)
    void TitleTick();
    // The title menu's click closure: the grand ending, start, load, config,
    // extras and exit.
    void OnTitleMenu(int item);
    // Frees the title menu (after the event that runs its closure), with
    // the music stopped when asked.
    void CloseTitleMenu(bool stopMusic);

    // ---- Window bar, system menu, dialogs (MainForm_Menus.cpp)
    void OnSysMenu(int item);
    void OnWindowBar(int item);
    void OnWindowBarDraw(TMenuMan* bar);
    void OpenSysMenu();
    // Takes the menu out of use; with restore, the screen under it comes
    // back.
    void CloseSysMenu(bool restore);
    // A yes/no dialog from the bank "data\<name>" over the screen now.
    void OpenDialog(const std::string& sjisName, bool keepScreen);
    void OnDialog(int item);
    void CloseDialog();
    void OpenSavePanel(bool save);
    void CloseSavePanel();
    // The game goes on from the loaded save image.
    void AfterLoad();

    // ---- Extras (MainForm_Extras.cpp)
    // The extras in state 8 at a room: 0 the option menu, 1 the scene list,
    // any other the gallery. A room whose bank is missing opens nothing:
    // false, and the user stays where they are; so do the rooms below.
    bool OpenExtras(int room);
    // Back to the title, which gives the music its setting back.
    void CloseExtras();
    bool OpenOptionMenu();
    // The music room plays even when the config has the music off.
    bool OpenBgmMode();
    // The scene list: a scene opens once its "＋" scenario was seen.
    bool OpenEventMode();
    // The gallery at the group and page of the last visit in this run.
    bool OpenCGMode();
    // The click closure of the option menu, the music room and the scene
    // list, by the extras' mode.
    void OnExtrasMenu(int item);
    // After every draw of the music room: the playing track's part.
    void OnBgmDraw();
    // The page of the current group and page; false when that page or its
    // bank does not exist.
    bool ShowCGPage();
    void OnCGPage(int item);
    // The viewer's next picture; after the last, the gallery page again.
    void NextCG();
    bool ExtrasMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y);
    bool ExtrasMouseMove(uint32_t shift, int32_t x, int32_t y);
    // The end of a replayed scene, and the system menu's back-to-the-title
    // during one: back to the scene list.
    void OnRecollectionEnd(int n);
    TMenuMan* ExtrasMenu() const { return extrasMenu_.get(); }
    TMenuMan* GalleryPageMenu() const { return cgPageMenu_.get(); }
    int32_t ExtrasMode() const { return extras_.Mode; }
    int32_t GalleryGroup() const { return extras_.Group; }
    int32_t GalleryPage() const { return extras_.Page; }
    const std::vector<std::string>& GalleryEntry() const { return extras_.Entry; }
    int32_t ViewerIndex() const { return extras_.ViewerIndex; }
    int32_t MusicTrack() const { return extras_.Track; }
    // The parameter window, which nothing in the game shows.
    TParaForm* ParaForm() const { return paraForm_.get(); }

    // ---- Config screen (MainForm_Config.cpp)
    // Opens over the screen now; without its bank nothing changes.
    void OpenConfig();
    // The config menu's click closure: a button by its name, or the right
    // button's cancel.
    void OnConfig(int item);
    void OnConfigDraw();
    // The chosen face's name in its own face.
    void DrawFontSample();
    // Applies the chosen face and gives back the screen it was opened from.
    void CloseConfig();
    TMenuMan* ConfigMenu() const { return configMenu_.get(); }
    bool ConfigOpen() const { return game_.ConfigOpen; }
    const std::string& ChosenFace() const { return text_.ChosenFace; }

    // ---- What tests and the headless runner read.
    int32_t ScreenState() const { return screen_.State; }
    int32_t SubState() const { return screen_.SubState; }
    bool Busy() const { return busy_; }
    bool NotYetShown() const { return notYetShown_; }
    bool IsFullScreen() const { return display_.FullScreen; }
    bool ModeSwitching() const { return display_.Switching; }
    TScnPlay* Player() const { return player_.get(); }
    TDIBBox* Box() const { return box_.get(); }
    TMenuMan* SystemMenu() const { return sysMenu_.get(); }
    TMenuMan* WindowBar() const { return winBar_.get(); }
    TMenuMan* TitleMenu() const { return titleMenu_.get(); }
    int32_t Day() const { return game_.Day; }
    int32_t Weekday() const { return game_.Weekday; }
    bool BarHidden() const { return game_.BarHidden; }
    int32_t EndingMovie() const { return game_.EndingMovie; }
    TSavePanel* SavePanel() const { return savePanel_.get(); }
    TMenuMan* DialogMenu() const { return dialogMenu_.get(); }
    int32_t DialogPurpose() const { return screen_.DialogPurpose; }
    bool ExitConfirmed() const { return game_.ExitConfirmed; }
    TDIBUnit* StoredScreen() const { return store_; }
    const TSysSave* SystemFile() const { return sysSave_.get(); }
    TSysSave* SystemFile() { return sysSave_.get(); }
    const TNativePath& DataFolder() const { return dataFolder_; }
    const TNativePath& InstallFolder() const { return installFolder_; }
    const std::vector<std::string>& FontList() const { return fontList_; }
    const std::string& FaceName() const { return text_.Face; }
    TMessages& Messages() { return messages_; }
    // For tests of the routing: puts the form in a screen state and
    // sub-state as the screen of that state does when it opens.
    void SetScreenState(int32_t state, int32_t subState = 0) {
        screen_.State = state;
        screen_.SubState = subState;
    }

private:
    // The screen state and where the screens over it return to.
    struct TScreenStates {
        int32_t State = kScreenNotStarted;
        int32_t SubState = 0;
        int32_t PanelReturn = 0;   // of the save/load and the config screen
        int32_t DialogReturn = 0;  // of a yes/no dialog
        int32_t DialogPurpose = 0; // 1 exit, 2 back to the title
    };
    // The player's suspension as the screens over the game found it, given
    // back when they close.
    struct TSuspensions {
        uint8_t Menu = 0;   // the system menu's, also the save/load and config screens'
        uint8_t Dialog = 0; // a yes/no dialog's
        bool DialogKeepsScreen = false;
    };
    // The display: full screen or a window, and the desktop it is on.
    struct TDisplayState {
        bool FullScreen = false;
        bool Switching = false; // a switch whose deactivation is still to come
        int32_t DesktopWidth = 0;
        int32_t DesktopHeight = 0;
        int32_t StartWidth = 0;
        int32_t StartHeight = 0;
    };
    // The pointer as the last move left it, replayed to menus that appear
    // under a resting pointer.
    struct TPointerMemory {
        int32_t X = 0;
        int32_t Y = 0;
        uint32_t Shift = 0;
    };
    // The face of the text and the one the config screen is choosing.
    struct TTextSettings {
        std::string Face;
        int FaceIndex = 0;
        std::string ChosenFace;
        bool FaceStepped = false; // a font button was used since the config screen opened
    };
    // The game's state the window bar shows and the screens keep.
    struct TGameShell {
        bool ExitConfirmed = false;
        bool BarHidden = false;
        bool ConfigOpen = false;
        int32_t EndingMovie = 0; // 1 or 2 while an ending movie plays
        int32_t Day = 0;
        int32_t Weekday = 0;
    };

    // The frame as the program runs it.
    class TFrame : public TFrameClient {
    public:
        explicit TFrame(TMainForm& form) : form_(form) {}
        void Tick() override { form_.Tick(); }
        void StepMovie() override;
        bool RunsFast() override;
        void FastUpdate() override;

    private:
        TMainForm& form_;
    };

    // Creation's steps (MainForm_Life.cpp).
    void ReadInstallFolder();
    void StartSound();
    void CreatePlayer();
    bool OpenArchives();
    void ChooseFace();
    void SetUpText();
    void CreateSystemMenu();
    void CreateWindowBar();
    void LoadWaitMarks();
    // The game's name of a data file the check found; empty when the game
    // cannot name it.
    std::string GamePathOf(const TNativePath& path) const;
    // Whether a movie plays now.
    bool MoviePlaying() const;
    // The data-file lookup on the folders of the run.
    TDataFiles DataFiles();
    // A run whose scenario the archive lacks (it told so) ends at once, as
    // if it had run to its end, so that the screen never waits on nothing.
    void EndRunIfNotStarted();
    // Host commands (MainForm_Hooks.cpp).
    void SetDate();
    void AutoSave();
    void PlayGameMovie(const char* sjisName, int32_t state, int32_t ending);
    // The title (MainForm_Title.cpp).
    void RecordEndingsSeen();
    void BuildTitleMenu();
    void StartGameFromTitle(const char* sjisScenario);
    // A screen or menu of the shell lies over the game and takes the keys.
    bool ScreenOverGame() const;
    // Window bar, system menu and dialogs (MainForm_Menus.cpp).
    void QuickSave();
    void LockGameMenus(bool lock);
    void ShowSysMenuBackground();
    void ShowBarAgain();
    // The skip button: closed on unread text while skipping stops there.
    void ApplyBarSkipRule(TMenuMan& bar);
    // The config screen (MainForm_Config.cpp): the buttons of the settings
    // now, and the buttons' rules by group; each says whether it took the
    // name.
    void ShowConfigSettings();
    bool ApplyPlayerButton(const std::string& name);
    bool StepFace(const std::string& name);
    bool ApplySoundButton(const std::string& name);
    bool ApplyDisplayButton(const std::string& name);
    void ApplyChosenFace();
    // Frees what was built, in the order the end frees it.
    void FreeAll();
    // The extras (MainForm_Extras.cpp).
    struct TExtrasState {
        int32_t Mode = 0;  // 0 option menu, 1 gallery, 2 music room, 3 scene list
        int32_t Group = 1; // the gallery's, kept for the run
        int32_t Page = 1;
        std::vector<std::string> Entry; // the viewer's: a prefix and its suffixes
        int32_t ViewerIndex = 1;        // the suffix shown
        int32_t Track = -1;             // the music room's, -1 for none
    };
    std::unique_ptr<TMenuMan> CreateExtrasMenu(const char* sjisBank);
    void ShowExtrasList(std::unique_ptr<TMenuMan> menu, int32_t mode);
    void RedrawExtras();
    void TurnGalleryPage(int32_t group, int32_t page);
    bool AnyPictureSeen(const std::vector<std::string>& entry);
    void ShowViewerPicture();
    void GiveMusicSettingBack();

    TShellServices& services_;
    TModalMessages messages_;
    TFrameLoop loop_;
    TFrame frame_{*this};

    TScreenStates screen_;
    TDisplayState display_;
    TPointerMemory pointer_;
    TTextSettings text_;
    TGameShell game_;
    TSuspensions suspensions_;
    bool notYetShown_ = true;
    bool busy_ = true;
    bool terminated_ = false;
    bool closeRequested_ = false;
    bool quitRequested_ = false;
    bool created_ = false;
    bool destroyed_ = false;

    TNativePath dataFolder_;    // the data folder as the data files use it
    TNativePath installFolder_; // the one the settings named
    std::vector<std::string> fontList_;
    std::optional<TDataFilePaths> dataPaths_;

    std::unique_ptr<TSysSave> sysSave_;
    std::unique_ptr<TDIBBox> box_;
    std::unique_ptr<TScnPlay> player_;
    TArcLoad* systemArchive_ = nullptr; // the player's
    std::unique_ptr<TSavePanel> savePanel_;
    std::unique_ptr<TMenuMan> titleMenu_;
    std::unique_ptr<TMenuMan> sysMenu_;
    std::unique_ptr<TDIBUnit> sysMenuBase_;  // the bank's own base picture
    std::unique_ptr<TDIBUnit> sysMenuBlank_; // where the menu composes its background
    std::unique_ptr<TMenuMan> winBar_;
    std::unique_ptr<TMenuMan> dialogMenu_;
    std::unique_ptr<TMenuMan> configMenu_;
    TDIBUnit* store_ = nullptr; // "Store", the screen manager's
    bool soundStarted_ = false;
    TExtrasState extras_;
    std::unique_ptr<TMenuMan> extrasMenu_; // the option menu, the music room or the scene list
    std::unique_ptr<TMenuMan> cgPageMenu_; // the gallery's page
    std::unique_ptr<TParaForm> paraForm_;

    std::vector<std::shared_ptr<void>> retired_;
};

// The program's entry, step by step, so that the headless runner can run the
// frames itself: Start takes the instance guard and builds and shows the
// window, RunOnce delivers the waiting events and runs one idle call, Finish
// ends the run.
class TProgram {
public:
    // The program's title.
    static std::string Title();

    explicit TProgram(TShellServices& services);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // False when the program ends at once: another instance runs (exit code
    // 1), or the window ended its start.
    bool Start();
    // One turn of the message loop; false once the window has closed.
    bool RunOnce();
    // Frees the window and gives the exit code.
    int Finish();

    TMainForm* Form() { return form_.get(); }

private:
    TShellServices& services_;
    std::unique_ptr<TInstanceLock> lock_;
    std::unique_ptr<TMainForm> form_;
    int exitCode_ = 0;
};

// The whole run: 0 after a normal run and when the guard cannot be made, 1
// when another instance runs.
int WinMain(TShellServices& services);
