// The scenario runner: the player headless on a screen manager with an
// 800x600 back buffer, a clock that moves 33 ms a frame, the recording fake
// sound table (or a real one) and message boxes answered as Escape would.
// It replays an input list between frames, runs the frames the game's frame
// loop would, and reports what matters as lines "<frame> <event> [text]":
//   state N            the player's state changed
//   host-command TEXT  a script's host command
//   end                the run ended
//   message TEXT       a message box
//   scenario NAME      a jump or call went to another scenario
//   flag N V, register N V   a script changed a variable (its new value)
//   script-value N, system-switch N, system-value N, window-show N
//   sound CALL         with SoundLog, a call of the fake sound table
// Texts are UTF-8, with control characters written as \n, \t or \xHH.
//
// Frame 0 is the start; frame f runs at f * 33 ms: its input, then its
// update (the more updates that fit into the frame while skipping), then
// OnFrame, the grabs and the PNG files of f. Once the run has ended and no
// input, grab or PNG file is left, no more frames run. Like the fake sound
// table it records with, one runner runs at a time.
//
//   TRunOptions o;
//   o.ScenarioSource = "scenario start\n> \"Hello\"\n@\n";
//   o.Grabs = {1};
//   TRunResult r = RunScenario(std::move(o));
//   // r.Lines == {"0 state 1", "1 host-command Hello", "1 state 99", "2 end"}
#pragma once

#include "shell/FrameLoop.h"
#include "tools/runner/InputRouter.h"
#include "tools/runner/RunOptions.h"
#include "tools/writers/PngFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TDIBBox;
class TFakeClock;
class TFakeGlyphs;
class TFakeSound;
class TScnPlay;
class TTempDir;
class TFakeMessages;
struct TPlayServices;

struct TRunResult {
    bool Ok = false;   // the data could be had and every PNG file written
    std::string Error; // why not
    std::vector<std::string> Lines;
    std::map<int, TRgbImage> Pictures; // the back buffer at each frame of Grabs
    int LastFrame = 0;                 // the last frame that ran
    bool Ended = false;                // the run ended
};

class TScnRunner {
public:
    static constexpr uint32_t kFrameMs = TFrameLoop::kFrameMs;

    explicit TScnRunner(TRunOptions options);
    ~TScnRunner();
    TScnRunner(const TScnRunner&) = delete;
    TScnRunner& operator=(const TScnRunner&) = delete;

    // Opens the data, sets the player up as the shell does and starts the
    // scenario (frame 0). False, with Error, when the data cannot be had.
    // Run starts by itself; call Start first to look at the player or
    // change it before the first frame.
    bool Start();
    // Runs the frames and gives what the run did.
    TRunResult Run();

    TScnPlay& Player() { return *player_; }
    TDIBBox& Box() { return *box_; }
    TFakeClock& Clock() { return *clock_; }
    // The recording sound table, or null when a real one plays.
    TFakeSound* FakeSound() { return sound_.get(); }
    int Frame() const { return frame_; }
    const std::string& Error() const { return error_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    TRgbImage BackBuffer() const;
    // A line of the caller's own among the run's ("<frame> kind text").
    void Note(const std::string& kind, const std::string& utf8Text = {});

private:
    class TRunFrame;
    bool OpenData();
    void SetUpPlayer();
    void NoteState();
    void NoteSjis(const std::string& kind, const std::string& sjisText);
    void RunFrame();
    bool AfterFrame();
    bool SomethingAfter(int frame) const;

    TRunOptions options_;
    std::unique_ptr<TTempDir> scratch_;
    std::unique_ptr<TFakeClock> clock_;
    std::unique_ptr<TFakeMessages> messages_;
    std::unique_ptr<TFakeSound> sound_;
    std::unique_ptr<TPlayServices> services_;
    std::unique_ptr<TFakeGlyphs> glyphs_;
    std::unique_ptr<TDIBBox> box_; // before the player: the player goes first
    std::unique_ptr<TScnPlay> player_;
    TInputRouter input_;
    std::vector<std::string> lines_;
    std::map<int, TRgbImage> pictures_;
    std::string error_;
    size_t nextInput_ = 0;
    int frame_ = 0;
    int32_t lastState_ = 0;
    bool started_ = false;
    bool soundStarted_ = false;
    bool ended_ = false;
};

// One run with the given options.
TRunResult RunScenario(TRunOptions options);
