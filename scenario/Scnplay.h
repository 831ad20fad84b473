// The scenario player: runs compiled scenario scripts frame by frame and owns
// everything a script puts on the screen, its variables, its text history and
// its marks. The player object keeps its run state, its settings and the
// script it runs; each topic keeps its state in a member object of its own
// (PlayVariables.h, PlayBacklog.h, PlayWindows.h, PlayTypewriter.h,
// PlayButtons.h, PlayInput.h, PlayLayers.h, PlayEffects.h, PlaySound.h,
// PlayMenus.h, PlayTx0.h); the records it runs are named in ScriptRecords.h. A hook
// fires through FireHook, which says whether the run ended or was restarted
// inside it. One class over several files, by topic:
//   Scnplay.cpp              construction, settings, reset, start, stop
//   Scnplay_Update.cpp       the per-frame state machine
//   Scnplay_Interpreter.cpp  loading scenarios and running their records
//   Scnplay_Flow.cpp         labels, jumps, calls, returns, forward skips
//   Scnplay_Screen.cpp       what the player asks of the screen manager
//   Scnplay_Variables.cpp    flags, registers, name tables, seen marks
//   Scnplay_Windows.cpp      message windows
//   Scnplay_Typewriter.cpp   typewriter, waits, skip and auto mode
//   Scnplay_Backlog.cpp      text history
//   Scnplay_Buttons.cpp      select buttons and choices
//   Scnplay_Input.cpp        input during play and link words
//   Scnplay_Pictures.cpp     picture layers, overlay parts, animations
//   Scnplay_Transitions.cpp  transitions (their effects in
//                            Scnplay_TransitionWipes.cpp, _TransitionBlends.cpp)
//   Scnplay_Effects.cpp      screen effects
//   Scnplay_Tx0.cpp          TX0 frame animations
//   Scnplay_Sound.cpp        music, sound effects, voices
//   Scnplay_System.cpp       system sub-commands
//   Scnplay_Menus.cpp        menu factory and script menus
//   Scnplay_Save.cpp         the save image: saving and loading a game
#pragma once

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/NativePath.h"
#include "resource/Arcload.h"
#include "scenario/PlayBacklog.h"
#include "scenario/PlayButtons.h"
#include "scenario/PlayEffects.h"
#include "scenario/PlayInput.h"
#include "scenario/PlayLayers.h"
#include "scenario/PlayMenus.h"
#include "scenario/PlayServices.h"
#include "scenario/PlaySound.h"
#include "scenario/PlayTx0.h"
#include "scenario/PlayTypewriter.h"
#include "scenario/PlayVariables.h"
#include "scenario/PlayWindows.h"
#include "scenario/Playstate.h"
#include "scenario/SaveImage.h"
#include "scenario/ScriptRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class TBal;
class TDIBBox;
class TDIBUnit;
class TMBF;
struct tagTXTLAYOUT;
struct tagSBUTTON;
struct TTextToken;

// One entry of the call stack: where a call returns to. The position is an
// offset from the start of the scenario, never an address, because returning
// reloads the scenario, possibly into a new, larger block.
struct tagCALLDATA {
    std::string ScenarioName; // empty: a marker entry
    int32_t ReturnPosition = 0;
};

class TScnPlay {
public:
    static constexpr int32_t kInitialScriptCapacity = 0x20000;
    // A script can loop without ever needing time (a label and a jump to
    // it); these bound one update so that the game keeps its frames.
    static constexpr int kRecordsPerUpdate = 16384;
    static constexpr int kLoadCost = 256; // what loading a scenario counts
    static constexpr int kPassesPerUpdate = 16384;
    static constexpr size_t kMaxCallDepth = 1024;
    // The script timer waits only for an end from now to this many
    // milliseconds ahead.
    static constexpr int32_t kMaxTimerWait = 1000000;

    // The end-of-run states and the states the update knows.
    enum : int32_t {
        kStateMessageWait = 0,
        kStateInterpreter = 1,
        kStateTypewriter = 2,
        kStateTransition = 3,
        kStatePictureMove = 4,
        kStateFrameWait = 6,
        kStateButtonAnimation = 7,
        kStateMenuWait = 10,
        kStateLineWait = 11,
        kStatePageWait = 12,
        kStateTimerWait = 13,
        kStateStripReveal = 14,
        kStateMovieWait = 15,
        kStateTx0Animation = 16,
        kStateScreenEffect = 17,
        kStateCornerWait = 18,
        kStateRunEnded = 99,
    };

    // The archives are not read here; time, message boxes and sound come
    // from the services.
    explicit TScnPlay(const TPlayServices& services);
    // The screen manager must still exist: the work surfaces are its units.
    ~TScnPlay();
    TScnPlay(const TScnPlay&) = delete;
    TScnPlay& operator=(const TScnPlay&) = delete;

    // ---- Player object and frame update (Scnplay.cpp, Scnplay_Update.cpp)
    void SetDIBBox(TDIBBox* box);
    bool Update(bool tick);
    void SetSuspend(bool s);
    void SetAutoMode(bool on);
    void SetSkip(bool on);
    void BeginSkip();
    void EndSkip();
    void SetSkipReadOnly(bool f);
    void SetTextSpeed(int v);
    void SetAutoTextSpeed(int v);
    void SetAutoWait(int v);
    void SetSpeedSetting4(int v);
    void SetEffectLevel(int n);
    void Reset();
    void StartScenario(const std::string& name);
    void Stop();
    void NotifyChanged();

    // ---- Script interpreter (Scnplay_Interpreter.cpp, Scnplay_Flow.cpp)
    void LoadScenario(const std::string& name);
    bool Execute();
    void Jump(const std::string& target);
    void CmdJump(const TScriptRecord& rec);
    void Return();
    void SkipToElse();
    void SkipToEndIf();
    uint8_t PeekNextOpcode() const;
    int FindNextWindowLayout() const;
    int CmdHostCommand(const TScriptRecord& rec);
    void ClearCallStack();
    // The size of the current scenario in the block; records beyond it are
    // the end of the script.
    int32_t ScriptSize() const { return scriptSize_; }

    // ---- Flags, registers, name tables, seen marks (Scnplay_Variables.cpp)
    // The seen mark of an archive entry: its file index plus its name's
    // bytes read as signed, the low byte, or bits 8-15 when that is 0.
    static uint8_t SeenMark(int index, const std::string& name);
    void ClearVariables();
    void LoadVariableNames();
    uint8_t* FindFlag(const std::string& name);
    int16_t* FindRegister(const std::string& name);
    int GetFlagNames(std::vector<std::string>& list) const;
    int GetRegisterNames(std::vector<std::string>& list) const;
    void CmdFlag(const TScriptRecord& rec);
    void CmdRegister(const TScriptRecord& rec);
    void MarkPictureSeen(const std::string& name, int index);
    void MarkScenarioSeen(const std::string& name, int index);
    bool IsPictureSeen(const std::string& name);
    int FindScenario(const std::string& name);
    bool IsScenarioSeen(const std::string& name);
    void GreyUnseenPictures();
    void GreyUnseenScenarios();

    // ---- Message windows (Scnplay_Windows.cpp)
    // The "L" record: opens the named layout ("" for layout 0), or with a
    // leading "-" closes it.
    void CmdLayout(const TLayoutRecord& layout);
    // Makes the layout (null: layout 0) the current window's, re-using the
    // current window record or taking record 0.
    void OpenLayout(tagTXTLAYOUT* layout);
    // Takes the frame off the screen and removes the layout's record.
    void CloseLayout(tagTXTLAYOUT* layout);
    // The same for the layout "サブ", when a record uses it.
    void CloseSubWindow();
    tagMSGWINDOW* NewWindowRecord(tagTXTLAYOUT* layout);
    // Starts a page in the window: a dimmed screen in novel mode, the frame
    // drawn or wiped clean otherwise.
    void OpenWindow(tagMSGWINDOW* window);
    void ShowMessageWindow();
    // Wipes the current framed window's text back to its clean frame.
    void RedrawWindowFrame();
    // Draws every window again from its record after the screen was rebuilt.
    void RedrawWindows();
    // After a redraw in novel mode: "Msg" keeps the page with its lines, for
    // the hide toggle and the wait marks to erase back to.
    void AfterRedrawWindows();
    // Loading: stores a record of the window's page again and draws it at
    // once on the layout's current row.
    void ReplayText(tagMSGWINDOW* window, const TScriptRecord& rec);
    // The "%" record, or with null the clearing of name and face.
    void CmdName(const TScriptRecord* rec);
    // Loading: shows the speaker of a framed window.
    void ShowEventName(const std::string& name);
    void ShowFace(const std::string& name);
    void HideFace();
    void HideAllWindows();
    // The right click: the window off the screen, or back as it was.
    void ToggleWindowHide();
    void NotifyWindowState();
    // The current layout's name; "" without one.
    std::string GetLayoutName() const;

    // ---- Typewriter, waits, skip and auto mode (Scnplay_Typewriter.cpp)
    // State 2: types the next character of the line (the rest of it, up to
    // 256 double-byte characters, without delay or while skipping) and
    // stops at its end or at a marker.
    void StepTypewriter();
    // In state 2: the rest of the line on the screen at once.
    void FlushMessage();
    // Where the line mark goes: after the last character, or at the start
    // of the next row when the line is full.
    TPlayTypewriter::TMarkPos GetWaitIconPos(const tagTXTLAYOUT* layout) const;
    void AnimateLipSync();
    // Draws the rest of the layout's line at once, from its text position.
    void TypesetText(tagTXTLAYOUT* layout);
    // Draws the double-byte characters of text up to "/" or its end at the
    // layout's cursor, in the layout's colour.
    void DrawString(tagTXTLAYOUT* layout, const char* text);
    // Erase the running wait mark and make it idle.
    void StopLineMark();
    void StopPageMark();
    // Link words: "[L" starts one at the layout's cursor, its double-byte
    // characters are captured, "]" ends it.
    void BeginLinkWord(tagTXTLAYOUT* layout);
    void CaptureLinkWordChar(uint16_t code);
    void EndLinkWord(tagTXTLAYOUT* layout, bool typing);
    void CmdWaitFrames(const TScriptRecord& rec);
    void EndWait();
    void CloseMouths();
    void LineWait();
    void PageWait();
    void CornerWait();
    // Stops the mark of the wait in progress where it runs: the line mark
    // in a line wait, the page mark in a page or corner wait.
    void StopWaitMark();
    void Advance();
    void LoadCursor();

    // ---- Text history (Scnplay_Backlog.cpp)
    // Nothing is recorded while the one-shot return hook is set.
    void AddBacklogText(const std::string& text);
    void AddBacklogName(const std::string& name);
    void ClearBacklog();
    // Line n counted from the oldest held (past the newest: the newest);
    // empty when the ring is empty.
    std::span<const uint8_t> GetBacklogLine(int32_t n) const;
    // The shell at start: the view's scroll bar, an image-bank menu of the
    // system archive.
    void CreateBacklogScrollBar(const std::string& path);
    // The shell's history button: the view opens, or closes (at once with
    // an empty ring, which gives the shell its closed notice).
    void ToggleBacklog();
    void OpenBacklog();
    void CloseBacklog();
    void DrawBacklogPage();
    // Lights the voice block under the point; true when a frame was drawn.
    bool BacklogHoverTest(int32_t x, int32_t y);
    // The scroll bar's click: item 0 one line on, item 1 one line back.
    void OnBacklogScroll(int item);
    // A left press in the view: the voice of the lit voice block plays
    // again.
    void ReplayBacklogVoice();
    // The shell's wheel steps.
    void WheelDown();
    void WheelUp();
    // Before the shell covers the screen, and before a save: "Msg" keeps
    // the screen, unless the user has hidden the window.
    void SaveScreenToMsg();

    // ---- Select buttons and choices (Scnplay_Buttons.cpp)
    void CmdButton(const TScriptRecord& rec);
    void CmdSelect(const TScriptRecord& rec);
    void CmdRegisterButton(const TScriptRecord& rec);
    void WaitButtonAnimation();
    void ResetButtonLayout();
    // Erases the buttons from the screen and frees them; the choice texts
    // go with them.
    void ClearSelectButtons();
    // Frees the buttons without drawing; the choice texts stay.
    void FreeSelectButtons();
    // Takes the first button of that name off the screen and frees it.
    void RemoveSelectButton(const std::string& name);
    void DrawButtonNormal(tagSBUTTON* button);
    // Focuses the first button under the point, in list order, and says
    // whether one was hit (its hover hook may have kept the focus away);
    // with none hit, the focus goes.
    bool FocusButtonAt(int32_t x, int32_t y);
    void FocusButton(tagSBUTTON* button);
    void UnfocusButton();
    void FocusNextButton();
    void FocusPrevButton();
    void SelectFocusedButton();
    // Steps the animation of every animated select button once.
    void AnimateButtons();

    // ---- Input during play and link words (Scnplay_Input.cpp)
    // The shell's entry points: button 0 left, 1 right, 2 middle; key codes
    // are the virtual-key values of the keyboard. Presses and moves wait in
    // the input queue for the next update pass; keys act at once.
    void MouseDown(uint8_t button, uint8_t shift, int32_t x, int32_t y);
    void MouseUp(uint8_t button, uint8_t shift, int32_t x, int32_t y);
    void MouseMove(uint8_t shift, int32_t x, int32_t y);
    void KeyDown(uint16_t& key, uint8_t shift);
    void KeyUp(uint16_t& key, uint8_t shift);
    // What a pressed key asks for in a state, the message window shown or
    // hidden by the user.
    enum class TKeyAction {
        None,
        Skip,           // skip starts
        SkipAndAdvance, // skip starts and the wait ends
        FocusNext,
        FocusPrev,
        SelectFocused,
        Advance,
    };
    static TKeyAction KeyDownAction(uint16_t key, int32_t state, bool hiddenByUser);
    void ProcessMove();
    void ProcessClick();
    void HoverTest(int32_t x, int32_t y);
    void HighlightLinkWord();
    void UnhighlightLinkWord();
    void ClearLinkWords();

    // ---- Picture layers, overlay parts, animations (Scnplay_Pictures.cpp)
    void CmdGraphic(const TScriptRecord& rec);
    // Loads a picture of the picture archive into layer 0-7 or the effect
    // layer 10; null (and two messages) when it is missing, or for any other
    // layer number. Loading shows nothing yet: a transition composes it.
    TDIBUnit* LoadPicture(const std::string& name, int32_t x, int32_t y, int layer);
    void RemoveLayer(int layer);
    void ClearLayers();
    // Draws a whole picture of the picture archive on the screen at (0, 0).
    void ShowCG(const std::string& name);
    void StartLayerSwap();
    void CmdParts(const TScriptRecord& rec);
    void ShowBankPart(const TPartsRecord& part);
    void ShowMbfPicture(const TPartsRecord& part);
    void StripReveal();
    void StripRevealStep();
    void EndStripReveal();
    // The image the strip reveal opens, while its bank holds it; else null.
    TDIBUnit* RevealUnit();
    // Moves layer 0 towards the target by the steps, one step an update, in
    // state 4; the state in force now comes back when it ends.
    void StartPictureMove(int32_t targetX, int32_t targetY, int32_t stepX, int32_t stepY);
    void StepPictureMove();
    void ClearScreen();
    void AnimateAll();
    void FreeAnimations();
    // The state a loaded save image resumes in: its saved state, except that
    // the states whose working data no save image keeps (the typewriter's
    // line, a transition, a picture move, the script timer, a strip reveal,
    // a frame animation, a screen effect) resume with the interpreter.
    static int32_t ResumedState(int32_t savedState);

    // ---- Transitions (Scnplay_Transitions.cpp; the effects in
    // Scnplay_TransitionWipes.cpp and Scnplay_TransitionBlends.cpp)
    void CmdTransition(int16_t effect);
    // Draws the layers 0-7 that hold a picture, in order, into "Work" at
    // their records' offsets from their own positions, passing over
    // `leaveOut` (-1 for none). "Work" is not cleared first.
    void ComposeWork(int leaveOut = -1);
    // Shows the old scene and sets the counters of the effect number.
    void SetupTransition();
    // State 3: one step of the effect of the effect number.
    void StepTransition();
    // Finishes every transition and fade: "Work" becomes the scene.
    void EndTransition();
    // The fade of system sub-command 25 at effect levels 0 and 1: state 3
    // shows "Work" through the effect number in force, with no set-up, its
    // main counter from 0 to 255 by 8 (by 64 at effect level 1) and its
    // second counter following it from 0.
    void StartFade();
    // The random row offsets (-16..15) of the random-row effect, from the
    // screen manager's generator, and the sine table of the wave.
    void MakeRandomRowTable();
    void MakeSineTable();

    // ---- Screen effects (Scnplay_Effects.cpp)
    // The "*" record: the windows off the screen, the effect run in state 17.
    void CmdScreenEffect(int16_t effect);
    // State 17: one step of the effect of the effect number; a number
    // without an effect redraws the scene and ends.
    void StepScreenEffect();
    // Six shaking steps and the scene put back; "Bg" inverted and shown;
    // "Bg" shown; the screen filled with a colour that stays; mosaics of
    // "Bg" in "Work", blocks 1 up to 16 and down to 2, and the scene put back.
    void EffectQuake();
    void EffectNegative();
    void EffectRedraw();
    void EffectFlash(uint8_t red, uint8_t green, uint8_t blue);
    void EffectMosaicPulse();
    // What ends every screen effect: back to the return state, the windows
    // still off until the next text opens one.
    void EndScreenEffect();
    // The whole back buffer to be presented again.
    void MarkScreenDirty();
    // Sub-command 25: at effect level 2 or with the effects suppressed,
    // "Work" becomes the scene at once and "サブ" closes; else the fade.
    void FadeScreen();

    // ---- TX0 frame animations (Scnplay_Tx0.cpp)
    // Shows frame 0 of the entry of the system archive over the scene and
    // plays the rest in state 16; loop mark "L": the animation loops. A
    // missing or refused entry changes nothing and the script goes on.
    void PlayAnimation(const std::string& name, uint8_t loopMark);
    void StepAnimation();
    // Frees the frames; the interpreter goes on, the last frame shown stays.
    void StopAnimation();
    void DrawAnimationFrame(TDIBUnit* unit);

    // ---- Sound (Scnplay_Sound.cpp)
    void PlayMusic(int16_t track);
    void FadeInMusic(int16_t track, int16_t speed);
    void FadeOutMusic();
    void StopMusic();
    // Register 1023 carries the music track in save images: a save image
    // stores the track there first, and loading one restarts it from there.
    static constexpr int kMusicRegister = TPlayVariables::kVariableCount - 1;
    void StoreMusicTrack();
    void RestartStoredMusic();
    void CmdSound(const std::string& name, int16_t volume, int8_t loop);
    void StopAllSounds();
    void PlaySystemSound(const std::string& name, int volume);
    // Kept only when the file exists; without it pack voices stay silent.
    void SetVoicePack(const std::string& path);
    void CmdVoice(const TScriptRecord& rec);
    // Plays the voice data's pack voice again (the text history copies a
    // stored voice into the data first); a loose file's path is not kept
    // by the history, so such a voice is passed over.
    void ReplayVoice();
    void StopVoice();
    // The question of every wait that can end by itself (state 0's mouths
    // and auto mode, the auto-mode line and page waits): such a wait must
    // not end while this is true. Polls the library; with voices off it is
    // false and the speaker is emptied, which ends lip-sync.
    bool IsVoicePlaying();
    bool IsVoiceMuted(int character) const;
    void ClearVoiceRef();

    // ---- System sub-commands (Scnplay_System.cpp)
    bool CmdSystem(const TScriptRecord& rec);
    void ReleasePreloadedBanks();

    // ---- Menu factory and script menus (Scnplay_Menus.cpp)
    // A menu of the system archive's bank at the path, shown, active and
    // given the player's sound handler; null (after the archive's message)
    // when the bank is missing. The caller owns it.
    std::unique_ptr<TMenuMan> CreateMenu(const std::string& path);
    // The sound request of a factory-built menu (TMenuMan::kSound...).
    void OnMenuSound(int request);
    // The script menu's focus, unfocus and close events go to the shell as
    // host commands; a click on an item of either script menu continues the
    // script at the item's name.
    void OnMenuFocus();
    void OnMenuUnFocus();
    void OnMenuClose();
    void OnMenuSelect();
    void OnSubMenuSelect();
    // Frees both script menus in silence: their closures go first, so that
    // no event of theirs reaches a player being stopped, loaded or torn
    // down.
    void FreeScriptMenus();
    // The script menu from "Data\" and the file name, and the second one
    // from the file name as it stands.
    void OpenScriptMenu(const std::string& file);
    void CloseScriptMenu();
    void OpenSubMenu(const std::string& file);
    void CloseSubMenu();
    // Draws both script menus, where they exist, for a choice to be made.
    void DrawScriptMenus();
    // Items of the script menu: switched on, switched off (those the record
    // matches), disabled; a part of its bank drawn onto its base picture.
    void SwitchMenuItemOn(const std::string& item);
    void SwitchMenuItemsOff(const TMenuItemsRecord& items);
    void DisableMenuItem(const std::string& item);
    void DrawMenuPart(const std::string& part);

    // ---- Save image (Scnplay_Save.cpp)
    // Builds the image and puts it over the slot file whole or not at all (a
    // temporary file beside it, synced, renamed over it); false, the old
    // slot as it was, when it cannot be written. summary: the caller's own
    // text for the head, or null for the one made from the screen.
    bool SaveToFile(const TNativePath& path, const std::string* summary = nullptr);
    // The image of the play state now into SaveImage.
    void BuildSaveImage(const std::string* summary = nullptr);
    // Reads an image and rebuilds the player from it. The whole file is
    // checked before anything goes: false, the game running on as it was,
    // when it cannot be read, is no sound image, or names a scenario the
    // archive lacks or a position outside one.
    bool LoadFromFile(const TNativePath& path);
    // The same for the bytes of a file.
    bool LoadFromImage(std::vector<uint8_t> bytes);
    // "Msg" reduced to the thumbnail's 160x120 pixels: 24-bit rows of 480
    // bytes, the bottom row first; zeros without a screen.
    std::vector<uint8_t> MakeThumbnail() const;
    // What saving and loading take from the select buttons and script menus:
    // the select buttons alive now;
    int32_t LiveButtonCount() const;
    // the select buttons made again from the play state's button records,
    // each drawn in the look its creation drew ('M': image 1 of its bank);
    void RebuildSelectButtons();
    // the record of the open script menu (zero without one), and the script
    // menu made again from such a record.
    tagSAVEMENU ScriptMenuRecord() const;
    void RestoreScriptMenu(const tagSAVEMENU& record);

    // ---- Run state
    uint8_t Suspended = 0;
    uint8_t Running = 0;
    uint8_t HiddenByUser = 0;
    uint8_t WindowShown = 0;
    uint8_t SkipNow = 0;
    uint8_t TickFlag = 0;
    int32_t State = 0;
    int32_t ReturnState = 0;
    int32_t WaitCounter = 0;
    int32_t TimerStart = 0;
    int32_t TimerEnd = 0;
    uint8_t Dirty = 0;
    uint8_t IgnoreNextPress = 0;

    // ---- Settings
    int32_t TextSpeed = 3;
    int32_t AutoTextSpeed = 1;
    int32_t AutoWait = 0;
    int32_t SpeedSetting4 = 0;
    int32_t CharDelay = 1;
    uint8_t AutoMode = 0;
    int32_t EffectLevel = 0;
    uint8_t SkipOn = 0;
    uint8_t SkipReadOnly = 0;
    uint8_t SkipReadOnlyMode = 0;
    uint8_t RunToEnd = 0;
    uint8_t BarShown = 1;
    uint8_t EffectsSuppressed = 0;
    uint8_t SystemSwitch = 0;
    int32_t SystemValue = 0;
    uint8_t CallsEnabled = 1;
    uint8_t ReturnsEnabled = 1;
    uint8_t GalleryMode = 0;
    uint8_t ReplayMode = 0;
    int32_t StoredValue39 = 0; // sub-command 39: 1..64, else 8; nothing reads it
    uint8_t NovelMode = 0;
    uint8_t BacklogOpen = 0;

    // ---- Script and flow. Positions are offsets into the block.
    std::vector<uint8_t> ScriptBuffer;
    int32_t ScriptCapacity = 0;
    int32_t ScriptBase = 0;
    int32_t ScriptPos = 0;
    std::vector<tagCALLDATA> CallStack;
    std::string ScenarioName;
    std::string ChapterName;
    TScriptRecord TextRecord;
    tagMSGWINDOW* CurrentWindow = nullptr; // a record of PlayState, or null
    tagTXTLAYOUT* CurrentLayout = nullptr; // the screen manager's
    uint8_t MessageRead = 0;               // the current message was read before

    // ---- Screen
    TDIBBox* Box = nullptr; // borrowed
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    TDIBUnit* BgUnit = nullptr; // the work surfaces belong to the screen manager
    TDIBUnit* MsgUnit = nullptr;
    TDIBUnit* WorkUnit = nullptr;
    TDIBUnit* FadeUnit = nullptr;
    tagPLAYSTATE PlayState;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    int32_t ThumbSize = 0;
    std::vector<uint8_t> SaveImage;

    // ---- What the shell hands over and asks for; it writes no field itself.
    // The archives it opened, which the player owns from then on; the system
    // archive stays borrowed by the shell.
    void SetScenarioArchive(std::unique_ptr<TArcLoad> archive) {
        ScenarioArchive = std::move(archive);
    }
    void SetPictureArchive(std::unique_ptr<TArcLoad> archive) {
        PictureArchive = std::move(archive);
    }
    TArcLoad* SetSystemArchive(std::unique_ptr<TArcLoad> archive) {
        SystemArchive = std::move(archive);
        return SystemArchive.get();
    }
    // Whether the skip setting restricts skipping at all.
    void SetSkipReadOnlyMode(bool on) { SkipReadOnlyMode = on ? 1 : 0; }
    // The next update presents the dirty rectangle, whatever it changed.
    void RequestPresent() { Dirty = 1; }

    // ---- The archives.
    std::unique_ptr<TArcLoad> ScenarioArchive;
    std::unique_ptr<TArcLoad> SystemArchive;
    std::unique_ptr<TArcLoad> PictureArchive;

    // ---- The topics' state.
    TPlayVariables Variables;
    TBacklog Backlog;
    TPlayWindows Windows{PlayState};
    TPlayTypewriter Typewriter;
    TPlayButtons Buttons;
    TPlayInput Input;
    TPlayLayers Layers{PlayState};
    TPlayEffects Effects;
    TPlaySound Sound;
    TPlayMenus Menus;
    TPlayTx0 Tx0;

    // The areas the shell copies to and from the system file and the save
    // image, under the names it knows them by.
    decltype(TPlayVariables::Registers)& Registers = Variables.Registers;
    decltype(TPlayVariables::Flags)& Flags = Variables.Flags;
    decltype(TPlayVariables::ScenarioSeen)& ScenarioSeen = Variables.ScenarioSeen;
    decltype(TPlayVariables::PictureSeen)& PictureSeen = Variables.PictureSeen;
    decltype(TPlayVariables::ReadMap)& ReadMap = Variables.ReadMap;
    decltype(TPlaySound::VoiceMute)& VoiceMute = Sound.VoiceMute;

    // ---- Hook slots, in slot order. A slot is called only when set; it may
    // call back into the player, even reset or restart it.
    std::function<void(TScnPlay&)> OnScreenChanged;
    std::function<void(TScnPlay&)> OnScreenChangedFirst;
    std::function<void(TScnPlay&)> OnMessageEnd;
    std::function<void(int16_t)> OnScriptValue;
    std::function<void(TScnPlay&)> OnBacklogClosed;
    std::function<void(TScnPlay&)> OnRefreshBar;
    std::function<void(TScnPlay&)> OnWindowDrawn;
    std::function<void(int)> OnScenarioEnd;
    std::function<void(int)> OnReturnOnce;
    std::function<int(const std::string&)> OnCommand;
    std::function<int(const std::string&)> OnMovieRequest;
    std::function<void(const std::string&)> OnLinkWordClick;
    std::function<uint8_t*(int)> OnGetFlag;
    std::function<void(int)> OnFlagChanged;
    std::function<void(int)> OnRegisterChanged;
    std::function<void(const std::string&)> OnScenarioChanged;
    std::function<int(tagSBUTTON*)> OnButtonHover;
    std::function<int(tagSBUTTON*)> OnButtonClick;
    std::function<void(int)> OnSystemSwitch;
    std::function<void(bool)> OnWindowShow;
    std::function<bool(bool)> OnBarRequest;
    std::function<void(int)> OnSystemValue;
    std::function<void(int)> OnAutoSkipOff;

private:
    // What became of the run while a hook ran: its handler may reset or
    // stop the player (the run ended) or start the next scenario (the run
    // was restarted).
    enum class TRunFate { GoesOn, Ended, Restarted };
    template <class R> struct THookAnswer {
        TRunFate Run = TRunFate::GoesOn;
        std::optional<R> Value; // empty when no handler is set
    };
    // Where the run stood; RunFateSince tells what became of it since.
    struct TRunMark {
        uint32_t Run = 0;
        uint32_t Load = 0;
    };
    TRunMark MarkRun() const { return {runSerial_, loadSerial_}; }
    TRunFate RunFateSince(TRunMark mark) const {
        if (mark.Load != loadSerial_)
            return TRunFate::Restarted;
        return mark.Run != runSerial_ ? TRunFate::Ended : TRunFate::GoesOn;
    }

    // Calls a slot when it is set, through a copy of it, so that a handler
    // may set the slot anew (the end-of-run handler does) without destroying
    // itself mid-call. Gives the fate of the run and, for a slot with a
    // result, the handler's answer.
    template <class F, class... A> auto FireHook(const F& slot, A&&... args) {
        using R = std::invoke_result_t<const F&, A...>;
        const TRunMark mark = MarkRun();
        if constexpr (std::is_void_v<R>) {
            if (slot) {
                F handler = slot;
                handler(std::forward<A>(args)...);
            }
            return RunFateSince(mark);
        } else {
            THookAnswer<R> answer;
            if (slot) {
                F handler = slot;
                answer.Value = handler(std::forward<A>(args)...);
            }
            answer.Run = RunFateSince(mark);
            return answer;
        }
    }
    // The player's own message boxes.
    void ShowMessage(const std::string& sjisText) { messages_.ShowMessage(sjisText); }

    // Script block: the record at a position, with the end rules applied.
    int RecordLengthAt(int32_t pos) const;
    void CopyRecord(int32_t pos, TScriptRecord& rec) const;
    // Opens a scenario of the scenario archive and reads it into the block;
    // false (nothing changed) when it is missing.
    bool ReadScenario(const std::string& name, bool markSeen);
    // Reads the whole entry of an open archive lookup, never past the file,
    // and closes it.
    static std::vector<uint8_t> ReadEntry(TArcLoad& arc);
    // The entry of a picture of the picture archive; empty, after the
    // archive's message and the player's own, when it is missing.
    std::optional<TReadStream> OpenPicture(const std::string& name);
    // The named image of the named image bank, when both are loaded.
    TDIBUnit* FindBankImage(const std::string& bank, const std::string& image);
    // What a picture loaded into layer 0 clears: the menus, buttons, link
    // words, animations and parts of the scene before, and layers 1-7.
    void ClearForLayerZero();
    // The layers composed in "Work" become the scene at once.
    void ShowWorkAtOnce();
    void EndOfScript();
    void JumpTo(const std::string& target, const tagCALLDATA* call);
    void SearchLabel(const std::string& label);
    // Walks forward from the position to a "." record with one of the two
    // sub-commands; false at the end of the script.
    bool SkipForward(uint8_t subA, uint8_t subB);
    void MessageStart(tagMSGWINDOW*& w, uint32_t id);
    void PageEnd(tagMSGWINDOW* w);
    void MessageText(tagMSGWINDOW*& w, const TScriptRecord& rec);
    void NewRun() { ++runSerial_; }

    // Script menus (Scnplay_Menus.cpp): a chosen item's name is where the
    // script goes on; the interpreter takes over there.
    void FollowMenuChoice(std::string target);

    // Typewriter (Scnplay_Typewriter.cpp): the delay by auto mode, the
    // markers that stop a typed line (false: the marker is dropped), the
    // wait marks, and the end of a page wait.
    int32_t ChosenCharDelay() const;
    bool TypeMarker(char marker, tagMSGWINDOW& w, tagTXTLAYOUT& layout, bool& messageEnd);
    // What typing and typesetting draw alike: characters and link words.
    // True for a double-byte character.
    bool PutTextToken(tagTXTLAYOUT& layout, const TTextToken& token, bool typing);
    void StartMark(SOANM& mark, TPlayTypewriter::TMarkPos at);
    void StepMark(SOANM& mark);
    void StopMark(SOANM* mark);
    void PrepareMark(std::unique_ptr<SOANM>& mark, const std::string& name);
    void ClearEndedPage();
    void EndPageWait();

    // Select buttons (Scnplay_Buttons.cpp). Skip off and the window state
    // told; false when a hook ended the run meanwhile.
    bool SkipOffForButtons();
    std::unique_ptr<tagSBUTTON> NewButton(int32_t kind, const std::string& image,
                                          const TButtonRecord& r);
    // The buttons of the "$" kinds; null, with nothing drawn, when what they
    // show is missing.
    std::unique_ptr<tagSBUTTON> MakeBankButton(const TButtonRecord& r);
    std::unique_ptr<tagSBUTTON> MakeAnimatedButton(const TButtonRecord& r);
    std::unique_ptr<tagSBUTTON> MakePatternButton(const TButtonRecord& r);
    std::unique_ptr<tagSBUTTON> MakeTextPanel(const TButtonRecord& r);
    // The bundle of that name, loaded from "DATA\" + name of the system
    // archive when the screen manager does not hold it yet.
    std::shared_ptr<TBal> LoadButtonBundle(const std::string& name);
    // A copy of a frame picture with the text typed in on the layout's row
    // 0, and one with the text drawn at the layout's position.
    std::unique_ptr<TDIBUnit> PanelImage(const TDIBUnit& frame, tagTXTLAYOUT& layout,
                                         const std::string& text, int32_t colour);
    std::unique_ptr<TDIBUnit> ChoiceImage(tagTXTLAYOUT& layout, const std::string& text,
                                          int32_t colour);
    tagSBUTTON* AddButton(std::unique_ptr<tagSBUTTON> button);
    void DrawOverWork(const TDIBUnit* picture, int32_t x, int32_t y);
    TMBF* LiveBank(TMBF* bank) const;
    void DrawBankLook(const tagSBUTTON& button, int image);
    void DrawButtonLook(tagSBUTTON* button, bool focused);
    // Whether the point hits the button; a register selector keeps the part
    // found under it.
    bool HitsButton(tagSBUTTON& button, int32_t x, int32_t y);
    void DeleteButtonBank(tagSBUTTON& button);
    std::unique_ptr<tagSBUTTON> RestoreTextButton(const tagSBUTTONREC& record);

    // Input (Scnplay_Input.cpp): what a move and a press mean in the
    // history view, over the script menus and elsewhere.
    void MoveInBacklog(TPlayInput::TPoint at);
    void MoveOverMenus(TPlayInput::TPoint at);
    void PressInBacklog(const TPlayInput::TPress& press);
    // False when the run ended or was restarted meanwhile.
    bool PressOnMenus(const TPlayInput::TPress& press);
    void LeftPress();
    void RightPress();
    void ClickLinkWord();
    void HoverLinkWords(int32_t x, int32_t y);

    // System sub-commands (Scnplay_System.cpp). A condition holds, fails or
    // tests nothing; the flag hook may have ended the run meanwhile.
    struct TConditionResult {
        TRunFate Run = TRunFate::GoesOn;
        std::optional<bool> Holds; // empty: nothing was tested
    };
    TConditionResult TestCondition(const TConditionRecord& c);
    TConditionResult FlagCondition(int16_t flag, bool whenSet);
    void CmdIf(const TScriptRecord& rec, bool invert);
    void WaitTimer(int32_t milliseconds);
    void PreloadBank(const std::string& file);
    void ReleaseBank(const std::string& file);
    void MovieRequest(const std::string& text);
    // The waits for a choice (with the script menus drawn) and for the
    // chosen button's animation.
    void WaitFor(int32_t state, bool drawMenus);

    // The transition effects, one step each (Scnplay_TransitionWipes.cpp,
    // Scnplay_TransitionBlends.cpp).
    void EffectBlend();
    void EffectZoomIn();
    void EffectZoomBlend();
    void EffectLayerZoomOut();
    void EffectLayerZoomCentre();
    void EffectLayerZoom(bool aboutScreenCentre);
    void EffectRowsFromEdges();
    void EffectHorizontalBlinds();
    void EffectVerticalBlinds();
    void EffectCurtain();
    void EffectWipeDown();
    void EffectWipeUp();
    void EffectWipeRight();
    void EffectWipeLeft();
    void EffectSlide();
    void EffectWave();
    void EffectRandomRows();
    void EffectMosaicIn();
    void EffectMosaicOut();
    void EffectMosaicCross();
    void EffectRule();
    void EffectRuleSoft();
    // What the effects are made of: whether they take their faster form, the
    // end of the main counter, the main counter moved one step up (false,
    // the transition ended, once it reaches its end), an area of "Work"
    // copied to the same place on the screen, one image over another by an
    // opacity onto the screen, and the centred part of "Work" of value/256
    // its size stretched over dst.
    bool FastEffects() const;
    bool EffectCounterDone() const;
    bool StepEffectCounterUp();
    void CopyWorkArea(int32_t x, int32_t y, int32_t width, int32_t height);
    void BlendOnScreen(const TDIBUnit* over, const TDIBUnit* under, int32_t opacity);
    void StretchWorkCentre(TDIBUnit* dst, int32_t value);

    // Loading a save image (Scnplay_Save.cpp): what a file must hold before
    // anything is torn down, the tear-down, and the steps of the rebuild.
    // The steps say false when a hook ended or restarted the run meanwhile.
    bool ScenarioHolds(const std::string& name, int32_t offset);
    bool ImageFitsArchives(const tagSAVEIMAGE& image);
    void TearDownForLoad();
    bool RestorePosition(const tagSAVEIMAGE& image);
    void RestoreLayers();
    void RestoreWindows();
    bool RestoreCurrentWindow();
    void RestoreParts();
    std::array<uint8_t, tagSAVEHEADER::kSummarySize> MakeSummary() const;
    // What the chapter layout's cursor was started on: it keeps pointing here.
    std::array<char, 128> chapterLayoutText_{};

    // What the player needs of the screen manager (Scnplay_Screen.cpp).
    tagTXTLAYOUT* BoxDefaultLayout();
    tagTXTLAYOUT* BoxLayout(int number);
    int BoxLayoutNumber(const std::string& name) const;
    int BoxLayoutListIndex(tagTXTLAYOUT* layout) const;
    bool BoxMoviePlaying() const;
    void BoxBeginText(tagTXTLAYOUT* layout, const char* text);
    void DrawBgOnScreen();

    // Sound (Scnplay_Sound.cpp): a wave of the system archive handed to the
    // library by the archive's path and the entry's range.
    void PlayArchiveWave(const std::string& entry, const char* name, int32_t volume, int32_t loop);
    void PlayLooseVoice(const std::string& path);
    void PlayPackVoice(const TVoiceData& voice);

    // Message windows (Scnplay_Windows.cpp).
    // The image bank of name plates, looked up whenever it is drawn from:
    // the script may release banks at any time.
    TMBF* NamePlateBank() const;
    // The name plate layout of a window layout: its name and "名前".
    tagTXTLAYOUT* NamePlateLayout(const tagTXTLAYOUT* layout) const;
    // The layout's "Win" surface made to the size of its area, or null for
    // an empty area.
    TDIBUnit* FitWinSurface(tagTXTLAYOUT* layout);
    // A picture drawn by its alpha over "Bg" at (x, y), and an area restored
    // from "Bg".
    void DrawOverBg(const TDIBUnit* picture, int32_t x, int32_t y);
    void RestoreFromBg(const TDIBUnit* unit, int32_t x, int32_t y);
    // The current screen becomes "Msg" and the erase background.
    void KeepScreenAsMsg();
    // The plate of the bank: the speaker's picture, or the clearing picture
    // for an empty name.
    void DrawPlatePicture(TMBF* bank, const std::string& name);
    // Types a name plate layout's row 0 after drawing its frame.
    void TypeIntoPlate(tagTXTLAYOUT* plate, const std::string& name);
    // One line of text drawn whole on the layout's row in the colour.
    void DrawLine(tagTXTLAYOUT* layout, int row, const std::string& text, int16_t colour);
    // A page's stored lines drawn whole, one a row from row 0: a speaker
    // record as 【name】 in the speaker colour, a text record in the text
    // colour, other records passed over. With newLineAfterEach the layout
    // also moves to a new line after each line drawn.
    void DrawPageLines(tagTXTLAYOUT* layout, const std::vector<TScriptRecord>& lines,
                       bool newLineAfterEach);
    // A framed window's frame over "Bg" and its clean copy in "Win"; the
    // window is shown. False when a hook ended the run meanwhile.
    bool DrawFramedWindow(tagTXTLAYOUT* layout);
    void RemoveWindowRecord(int index);
    // The typed "%" line of a novel page: 【name】 in the speaker colour and a
    // new line.
    void DrawSpeakerLine(tagTXTLAYOUT* layout, const std::string& name);

    TClock& clock_;
    TMessages& messages_;
    int32_t scriptSize_ = 0;
    uint32_t messageId_ = 0;  // of the message shown last
    uint32_t runSerial_ = 0;  // moves when a run is reset, started or ended
    uint32_t loadSerial_ = 0; // moves when a scenario is started
    int recordBudget_ = 0;
};
