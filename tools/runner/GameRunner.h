// The whole program headless: the game's entry and main window on the
// platform's fakes (a clock that moves only by the frames' sleeps, which
// movies keep too, playing silent and unseen; a desktop of the run's size, a
// drive list, scripted message-box answers, the recording sound table, drawn
// glyphs) with the input list delivered as the window's events. It reports, one line each, "<frame>
// <event> [text]":
//   window-shown       the window appeared
//   screen S SUB       the screen state and its sub-state changed
//   host-command TEXT  a script's host command reached the window
//   message TEXT       a message box (a question answered from the script,
//                      then as Escape would)
//   file PATH          a file of the data folder was written (PATH relative
//                      to it, '/' between folders)
//   sound CALL         with SoundLog, a call of the fake sound table
//   exit N             the program ended with that code
// Frame 0 is the start (the guard, the window's creation and showing); each
// frame after it is one turn of the message loop: the frame's input as
// window events, then one idle call. The run stops when the program ends or
// after Frames frames (the window is then destroyed as it stands, without
// its close). The data folder becomes the current folder while the program
// runs, as the program makes it; the runner gives the old one back.
#pragma once

#include "platform/Messages.h"
#include "platform/Rect.h"
#include "tools/runner/InputRouter.h"
#include "tools/runner/RunOptions.h"
#include "tools/writers/PngFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TFakeClock;
class TFakeCursors;
class TFakeDisplay;
class TFakeMessages;
class TFakeSound;
class TMainForm;
class TGameRunner;

struct TGameOptions {
    std::string DataFolder; // handed to the program as its first argument
    // The program's arguments in place of the data folder.
    std::optional<std::vector<std::string>> Args;
    // The folder the program lies in (a scratch folder when empty).
    std::string ProgramFolder;
    // The registry's settings file (an empty one in the scratch folder when
    // empty) and the instance guard's lock file (one in the scratch folder).
    std::string SettingsFile;
    std::string LockFile;

    TPoint Desktop{1024, 768};
    bool RefuseFullScreen = false;
    std::vector<std::string> Discs;  // folders taken for mounted discs, in order
    std::vector<TMsgResult> Answers; // of the questions, in order

    int Frames = 300;
    std::vector<TRunInput> Inputs;
    bool RealFonts = false;
    bool SoundLog = false;
    std::vector<TPngRequest> Pngs; // the back buffer after a frame
    std::set<int> Grabs;

    // Called after every frame (and after the start, with frame 0).
    std::function<void(TGameRunner& runner, int frame)> OnFrame;
};

struct TGameResult {
    bool Ok = false; // every PNG file written
    std::string Error;
    std::vector<std::string> Lines;
    std::map<int, TRgbImage> Pictures;
    int LastFrame = 0;
    std::optional<int> ExitCode; // empty when the frames ran out first
};

class TGameRunner {
public:
    explicit TGameRunner(TGameOptions options);
    ~TGameRunner();
    TGameRunner(const TGameRunner&) = delete;
    TGameRunner& operator=(const TGameRunner&) = delete;

    TGameResult Run();

    // While the run goes on (OnFrame): the window, null before it is made
    // and after the end; the fakes it runs on.
    TMainForm* Form();
    TFakeClock& Clock();
    TFakeDisplay& Display();
    TFakeCursors& Cursors();
    TFakeSound& Sound();
    TFakeMessages& Messages();
    int Frame() const { return frame_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // A line of the caller's own among the run's.
    void Note(const std::string& kind, const std::string& utf8Text = {});
    // Input for the next turn, after the input list's.
    void Deliver(const TRunInput& input);

private:
    struct TFakes;
    void NoteScreen();
    void NoteFilesWritten();
    void QueueInputsOf(int frame);
    bool AfterFrame(TGameResult& result);
    TRgbImage BackBuffer();

    TGameOptions options_;
    std::unique_ptr<TFakes> fakes_;
    TInputRouter router_;
    std::vector<TRunInput> duringBox_;
    std::vector<std::string> lines_;
    std::map<std::string, std::pair<int64_t, int64_t>> files_; // size, change time
    size_t nextInput_ = 0;
    int frame_ = 0;
    int32_t lastState_ = -1;
    int32_t lastSubState_ = -1;
    std::string startFolder_;
};

TGameResult RunGame(TGameOptions options);
