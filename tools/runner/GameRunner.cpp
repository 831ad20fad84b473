/*
 * Runs the whole program headless on fakes, one frame at a time, and keeps a log whose lines each
 * start with the frame number: screen changes, files written under the data folder, message boxes,
 * sound calls, host commands, the shown window and the exit. Run configures the fakes and
 * services, starts the program, then for each frame queues the inputs due, runs the program once
 * and, in AfterFrame, notes changes, calls OnFrame, grabs pictures and writes PNGs. Inputs marked
 * DuringBox wait for the next message box. The destructor detaches the callbacks and restores the
 * current folder.
 */
#include "tools/runner/GameRunner.h"

#include "platform/MovieAudio.h"
#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/Main.h"
#include "tools/runner/FakeShell.h"
#include "tools/runner/RunLines.h"
#include "tools/runner/RunScreen.h"
#include "tools/writers/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so program goes before the services it uses and before
// the scratch folder.
struct TGameRunner::TFakes : TFakeShell {
    TTempDir scratch{"pomu-game"};
    std::unique_ptr<TShellServices> services;
    std::unique_ptr<TProgram> program;
};

namespace {

// An empty path stays empty; if it cannot be made absolute, it is kept as given.
std::string Absolute(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

// Stable, so inputs on the same frame keep the order they were given in.
TGameRunner::TGameRunner(TGameOptions options) : options_(std::move(options)) {
    std::stable_sort(options_.Inputs.begin(), options_.Inputs.end(),
                     [](const TRunInput& a, const TRunInput& b) { return a.Frame < b.Frame; });
    // The program changes the current folder: every path is taken now.
    options_.DataFolder = Absolute(options_.DataFolder);
    for (TPngRequest& png : options_.Pngs)
        png.Path = Absolute(png.Path);
    std::error_code ec;
    startFolder_ = fs::current_path(ec).string();
}

// The callbacks capture this and are cleared before the program is destroyed, so nothing the
// program does while being torn down reaches this runner.
TGameRunner::~TGameRunner() {
    if (fakes_) {
        fakes_->sound.OnCall = nullptr;
        fakes_->messages.whileShown = nullptr;
        fakes_->program.reset();
    }
    std::error_code ec;
    if (!startFolder_.empty())
        fs::current_path(startFolder_, ec);
}

// Null before Run and after the program is reset.
TMainForm* TGameRunner::Form() {
    return fakes_ && fakes_->program ? fakes_->program->Form() : nullptr;
}
TFakeClock& TGameRunner::Clock() {
    return fakes_->clock;
}
TFakeDisplay& TGameRunner::Display() {
    return fakes_->display;
}
TFakeCursors& TGameRunner::Cursors() {
    return fakes_->cursors;
}
TFakeSound& TGameRunner::Sound() {
    return fakes_->sound;
}
TFakeMessages& TGameRunner::Messages() {
    return fakes_->messages;
}

void TGameRunner::Note(const std::string& kind, const std::string& utf8Text) {
    // A screen change is logged before the event that follows it.
    NoteScreen();
    std::string line = std::to_string(frame_) + " " + kind;
    if (!utf8Text.empty())
        line += " " + LineText(utf8Text);
    lines_.push_back(std::move(line));
}

void TGameRunner::NoteScreen() {
    const TMainForm* form = Form();
    // Logs only when the state or substate differs from the last line written.
    if (!form || (form->ScreenState() == lastState_ && form->SubState() == lastSubState_))
        return;
    lastState_ = form->ScreenState();
    lastSubState_ = form->SubState();
    lines_.push_back(std::to_string(frame_) + " screen " + std::to_string(lastState_) + " " +
                     std::to_string(lastSubState_));
}

// Every regular file under the data folder whose size or change time moved
// since the last look.
void TGameRunner::NoteFilesWritten() {
    if (options_.DataFolder.empty())
        return;
    std::error_code ec;
    std::vector<std::string> written;
    for (auto it = fs::recursive_directory_iterator(options_.DataFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = fs::relative(it->path(), options_.DataFolder, ec).string();
        const auto size = static_cast<int64_t>(it->file_size(ec));
        const auto time = static_cast<int64_t>(it->last_write_time(ec).time_since_epoch().count());
        // A new file, or one whose size or time changed, falls through; an unchanged one is
        // skipped.
        auto [at, added] = files_.try_emplace(name, size, time);
        if (!added && at->second == std::pair{size, time})
            continue;
        at->second = {size, time};
        // At frame -1 the sizes are only remembered as a baseline.
        if (frame_ >= 0 && fakes_ && fakes_->program)
            written.push_back(name);
    }
    // Sorted because directory order varies, so the log stays the same between runs.
    std::sort(written.begin(), written.end());
    for (const std::string& name : written)
        Note("file", name);
}

void TGameRunner::Deliver(const TRunInput& input) {
    // Held until whileShown empties the list when the next box is up.
    if (input.DuringBox) {
        duringBox_.push_back(input);
        return;
    }
    for (const TWindowEvent& e : router_.Events(input))
        fakes_->events.events.push_back(e);
}

void TGameRunner::QueueInputsOf(int frame) {
    // nextInput_ only moves forward, which needs the sorting done in the constructor.
    for (; nextInput_ < options_.Inputs.size() && options_.Inputs[nextInput_].Frame <= frame;
         ++nextInput_)
        Deliver(options_.Inputs[nextInput_]);
}

TRgbImage TGameRunner::BackBuffer() {
    TMainForm* form = Form();
    // An empty image when there is no form or box yet.
    return form && form->Box() ? GrabBackBuffer(*form->Box()) : TRgbImage{};
}

bool TGameRunner::AfterFrame(TGameResult& result) {
    NoteScreen();
    NoteFilesWritten();
    if (options_.OnFrame)
        options_.OnFrame(*this, frame_);
    if (options_.Grabs.count(frame_))
        result.Pictures[frame_] = BackBuffer();
    for (const TPngRequest& png : options_.Pngs)
        if (png.Frame == frame_ && !WritePng(png.Path, BackBuffer())) {
            result.Error = "cannot write " + png.Path;
            return false;
        }
    return true;
}

TGameResult TGameRunner::Run() {
    TGameResult result;
    try {
        // A failure while building the fakes ends the run before any frame.
        fakes_ = std::make_unique<TFakes>();
    } catch (const std::exception& e) {
        result.Error = std::string("no scratch folder: ") + e.what();
        return result;
    }
    TFakes& f = *fakes_;
    f.display.desktop = options_.Desktop;
    f.display.refuseFullScreen = options_.RefuseFullScreen;
    for (const std::string& disc : options_.Discs)
        f.drives.drives.push_back({Absolute(disc), "iso9660"});
    // Informing boxes close with OK, questions take the --answers list, then get Escape's answer.
    f.messages.escapeWhenUnscripted = true;
    f.messages.scriptQuestionsOnly = true;
    f.messages.answers.assign(options_.Answers.begin(), options_.Answers.end());
    f.messages.whileShown = [this](const TFakeMessages::Shown& box) {
        Note("message", box.text);
        // What the user does while the box is up.
        for (const TRunInput& input : duringBox_)
            for (const TWindowEvent& e : router_.Events(input))
                fakes_->events.events.push_back(e);
        duringBox_.clear();
    };
    f.sound.OnCall = [this](const std::string& call) {
        if (options_.SoundLog)
            Note("sound", SjisToUtf8(call));
    };
    f.glyphs.PatternUnknownCodes = true;

    // Without given paths, the program, settings and lock all live in the scratch folder.
    const std::string programFolder =
        options_.ProgramFolder.empty() ? f.scratch.path() : Absolute(options_.ProgramFolder);
    std::string settings = options_.SettingsFile;
    if (settings.empty()) {
        settings = f.scratch.file("registry.ini");
        // Creates the empty settings file.
        std::ofstream{settings};
    }
    f.services = std::make_unique<TShellServices>(
        f.Services(f.movies, programFolder + "/Pomu",
                   options_.Args ? *options_.Args : std::vector<std::string>{options_.DataFolder},
                   Absolute(settings),
                   options_.LockFile.empty() ? f.scratch.file("POMULAREMI-BRIX.lock")
                                             : Absolute(options_.LockFile),
                   options_.RealFonts));
    f.services->ShowWindow = [this] { Note("window-shown"); };
    f.program = std::make_unique<TProgram>(*f.services);

    // Records the data folder's files before the program starts.
    frame_ = -1; // what the data folder holds before the start is not news
    NoteFilesWritten();
    frame_ = 0;
    bool running = f.program->Start();
    if (TMainForm* form = Form(); form && form->Box()) {
        // Movies keep the run's time and play silent, so that a run goes the
        // same each time.
        form->Box()->SetMovieSeams(&f.clock, [] { return std::unique_ptr<TMovieAudio>(); });
    }
    if (TMainForm* form = Form(); form && form->Player()) {
        // The host commands are told on their way to the window.
        TScnPlay& player = *form->Player();
        // The window's handler is kept and still called; without one the command gets 0.
        auto toWindow = std::move(player.OnCommand);
        player.OnCommand = [this, toWindow](const std::string& text) {
            Note("host-command", SjisToUtf8(text));
            return toWindow ? toWindow(text) : 0;
        };
    }
    // Frame 0 is the state right after Start.
    bool ok = AfterFrame(result);
    // With Frames 300, frames 1 to 300 each run once, unless the program stops or a PNG fails
    // first.
    while (ok && running && frame_ < options_.Frames) {
        ++frame_;
        QueueInputsOf(frame_);
        running = f.program->RunOnce();
        ok = AfterFrame(result);
    }
    // Only a program that ended by itself gives an exit code; one still running is closed down
    // without one.
    if (!running) {
        result.ExitCode = f.program->Finish();
        NoteFilesWritten();
        Note("exit", std::to_string(*result.ExitCode));
    } else {
        f.program->Finish();
    }
    // The program is destroyed while the runner and its fakes still exist.
    f.program.reset();
    result.Ok = ok;
    result.Lines = lines_;
    result.LastFrame = frame_;
    return result;
}

TGameResult RunGame(TGameOptions options) {
    TGameRunner runner(std::move(options));
    return runner.Run();
}
