/*
 * Drives one headless run of the scenario player: the constructor builds the fake clock, message
 * boxes, sound table and box, Start opens the data, installs the hooks and starts the scenario at
 * frame 0, and Run then advances one frame at a time. Each frame sets the fake clock, delivers the
 * inputs that are due and lets the shell's frame loop call back into TRunFrame. AfterFrame then
 * runs the caller's OnFrame, the grabs and the PNG files of that frame. The hooks and fakes all
 * report through Note, which first writes any pending state change, so lines keep the order in
 * which things happened.
 */
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/FrameLoop.h"
#include "shell/PlayerSetup.h"
#include "tools/fakes/FakeMessages.h"
#include "tools/runner/RunData.h"
#include "tools/runner/RunLines.h"
#include "tools/runner/RunScreen.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/FakeGlyphs.h"
#include "tools/writers/FakeSound.h"
#include "tools/writers/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// The file of the given name in the folder, matched without case as the
// game's file names are; empty when there is none.
std::string FileInFolder(const std::string& folder, const std::string& name) {
    // An empty folder gives empty without looking at the disk; a name that is missing or is a
    // folder also gives empty.
    if (folder.empty())
        return {};
    const TNativePath path = JoinPath(TNativePath(folder), name);
    std::error_code ec;
    // The error_code form keeps a failing check from throwing; such a path counts as no file.
    return std::filesystem::is_regular_file(path.str(), ec) ? path.str() : std::string();
}

} // namespace

TScnRunner::TScnRunner(TRunOptions options)
    : options_(std::move(options)), clock_(std::make_unique<TFakeClock>()),
      messages_(std::make_unique<TFakeMessages>()) {
    // Boxes become lines; questions are answered as Escape would.
    messages_->escapeWhenUnscripted = true;
    // Each box that is shown becomes a "message" line at the current frame.
    messages_->whileShown = [this](const TFakeMessages::Shown& box) { Note("message", box.text); };
    const TSoundTable* table = options_.Sound;
    // With no real table, the recording fake plays, and its calls become "sound" lines only when
    // SoundLog is set; with a real table sound_ stays null, and FakeSound() then returns null.
    if (!table) {
        sound_ = std::make_unique<TFakeSound>();
        table = &sound_->Table();
        sound_->OnCall = [this](const std::string& call) {
            if (options_.SoundLog)
                NoteSjis("sound", call);
        };
    }
    // services_ refers to clock_ and messages_, and the player is built on services_, so those
    // must outlive the player.
    services_ = std::make_unique<TPlayServices>(TPlayServices{*clock_, *messages_, table});
    if (options_.RealFonts) {
        box_ = std::make_unique<TDIBBox>();
    } else {
        // glyphs_ is declared before box_, so it is destroyed after the box that draws through it.
        glyphs_ = std::make_unique<TFakeGlyphs>();
        glyphs_->PatternUnknownCodes = true;
        box_ = std::make_unique<TDIBBox>(glyphs_.get());
    }
    box_->CreateScreen(800, 600);
    player_ = std::make_unique<TScnPlay>(*services_);
    // Taken before the start, so the state the scenario start sets gives a line, as "0 state 1" in
    // the header's example.
    lastState_ = player_->State;
    // RunFrame walks the inputs with one cursor that stops at the first later frame, so they must
    // be sorted by frame; stable_sort keeps inputs of the same frame in the order given.
    std::stable_sort(options_.Inputs.begin(), options_.Inputs.end(),
                     [](const TRunInput& a, const TRunInput& b) { return a.Frame < b.Frame; });
}

TScnRunner::~TScnRunner() {
    // The player's last words (its destructor stops nothing, but a hook may
    // still be called) go nowhere.
    if (sound_)
        sound_->OnCall = nullptr;
    messages_->whileShown = nullptr;
    // The hooks are cleared first so the player's destruction writes no lines; the player goes
    // before the sound library it plays through.
    player_.reset();
    // Close runs only when OpenData got as far as Init, so a run that failed earlier closes
    // nothing.
    if (soundStarted_)
        services_->Sound->Close();
}

TRgbImage TScnRunner::BackBuffer() const {
    return GrabBackBuffer(*box_);
}

void TScnRunner::Note(const std::string& kind, const std::string& utf8Text) {
    // A pending state change is written first, so it comes before the event it led to; an empty
    // text gives a bare line such as "3 end".
    NoteState();
    std::string line = std::to_string(frame_) + " " + kind;
    if (!utf8Text.empty())
        line += " " + LineText(utf8Text);
    lines_.push_back(std::move(line));
}

void TScnRunner::NoteSjis(const std::string& kind, const std::string& sjisText) {
    // Script texts and names are Shift-JIS; every line is UTF-8.
    Note(kind, SjisToUtf8(sjisText));
}

void TScnRunner::NoteState() {
    if (!player_ || player_->State == lastState_)
        return;
    lastState_ = player_->State;
    lines_.push_back(std::to_string(frame_) + " state " + std::to_string(lastState_));
}

bool TScnRunner::OpenData() {
    try {
        // The scratch folder takes the archives packed from folders and the assembled scenarios;
        // it lives as long as the runner.
        scratch_ = std::make_unique<TTempDir>("pomu-run");
    } catch (const std::exception& e) {
        error_ = std::string("no scratch folder: ") + e.what();
        return false;
    }
    TScnPlay& p = *player_;
    p.SetScenarioArchive(
        OpenScenarios(options_.Scenarios, options_.ScenarioSource, *scratch_, *messages_, &error_));
    // The helpers set error_ on failure; a null archive stops the run, and Start then returns
    // false.
    if (!p.ScenarioArchive)
        return false;
    if (!options_.Pictures.empty()) {
        p.SetPictureArchive(
            OpenArchiveOrFolder(options_.Pictures, "Pomu.BMX", *scratch_, *messages_, &error_));
        if (!p.PictureArchive)
            return false;
    }
    if (!options_.System.empty() &&
        !p.SetSystemArchive(
            OpenArchiveOrFolder(options_.System, "Pomu.arc", *scratch_, *messages_, &error_)))
        return false;

    // An explicit path wins over the sound folder; a folder without the file leaves the path
    // empty, and an empty path is no error.
    std::string voices = options_.VoicePack, music = options_.Music;
    if (voices.empty())
        voices = FileInFolder(options_.SoundFolder, "Pomu.VPK");
    if (music.empty())
        music = FileInFolder(options_.SoundFolder, "Pomu.MZS");
    std::string sjisMusic;
    if (!music.empty() && !GamePath(music, "Pomu.MZS", *scratch_, sjisMusic, &error_))
        return false;
    // The sound library starts before the player gets its voice pack.
    services_->Sound->Init(nullptr);
    soundStarted_ = true;
    // With no music, sjisMusic stays empty and LoadMZS still gets the empty name.
    services_->Sound->LoadMZS(sjisMusic.c_str());
    if (!voices.empty()) {
        std::error_code ec;
        // A voice pack taken from the folder is already known to be a file; an explicitly named
        // one that is not stops the run.
        if (!std::filesystem::is_regular_file(voices, ec)) {
            error_ = "no voice pack " + voices;
            return false;
        }
        std::string sjisVoices;
        if (!GamePath(voices, "Pomu.VPK", *scratch_, sjisVoices, &error_))
            return false;
        p.SetVoicePack(sjisVoices);
    }
    return true;
}

// The hooks and settings as the shell gives them, through the shell's own
// set-up; the hooks report instead of driving the shell's screens.
void TScnRunner::SetUpPlayer() {
    TScnPlay& p = *player_;
    p.SetDIBBox(box_.get());
    TPlayerHooks hooks;
    hooks.ScreenChanged = [this](TScnPlay&) {
        TNoWindow window;
        // The box still presents on each screen change, but the pixels go into a window that drops
        // them.
        box_->Present(window);
    };
    hooks.WindowShow = [this](bool shown) { Note("window-show", shown ? "1" : "0"); };
    hooks.Command = [this](const std::string& text) {
        NoteSjis("host-command", text);
        return options_.CommandAnswer ? options_.CommandAnswer(text) : 0;
    };
    // Requests to turn auto or skip mode off are ignored; only the options set these modes.
    hooks.AutoSkipOff = [](int) {};
    hooks.ScenarioChanged = [this](const std::string& name) { NoteSjis("scenario", name); };
    hooks.FlagChanged = [this](int n) {
        // A number outside Flags gives "?" instead of a value, as in "5 flag 900 ?" when Flags is
        // shorter.
        const bool in = n >= 0 && n < static_cast<int>(player_->Flags.size());
        Note("flag", std::to_string(n) + " " + (in ? std::to_string(player_->Flags[n]) : "?"));
    };
    hooks.RegisterChanged = [this](int n) {
        // A number outside Registers gives "?" instead of a value, as with flags.
        const bool in = n >= 0 && n < static_cast<int>(player_->Registers.size());
        Note("register",
             std::to_string(n) + " " + (in ? std::to_string(player_->Registers[n]) : "?"));
    };
    TPlayerSettings settings;
    settings.TextSpeed = options_.TextSpeed;
    settings.AutoWait = options_.AutoWait;
    settings.EffectLevel = options_.EffectLevel;
    settings.SkipReadOnly = options_.SkipRead;
    InstallPlayer(p, std::move(hooks), settings);
    p.OnScriptValue = [this](int16_t v) { Note("script-value", std::to_string(v)); };
    p.OnSystemSwitch = [this](int v) { Note("system-switch", std::to_string(v)); };
    p.OnSystemValue = [this](int v) { Note("system-value", std::to_string(v)); };
    p.OnScenarioEnd = [this](int) {
        // Run uses ended_ to stop early once nothing is left to do.
        ended_ = true;
        Note("end");
    };
    // The game's archive always holds the name tables; a test's often holds
    // neither, and is spared the two missing-entry messages.
    TArcLoad& scenarios = *p.ScenarioArchive;
    if (scenarios.FindIndex("FlgTbl") >= 0 || scenarios.FindIndex("RegTbl") >= 0)
        p.LoadVariableNames();
}

bool TScnRunner::Start() {
    // A second call starts nothing and answers whether error_ is still empty.
    if (started_)
        return error_.empty();
    started_ = true;
    std::set<int> asked = options_.Grabs;
    for (const TPngRequest& png : options_.Pngs)
        asked.insert(png.Frame);
    // A picture asked for after the last frame could never be taken, so the run fails before any
    // data opens; for example, Frames 300 with a grab at 301.
    if (!asked.empty() && *asked.rbegin() > options_.Frames) {
        error_ = "a picture at frame " + std::to_string(*asked.rbegin()) +
                 " is after the last frame " + std::to_string(options_.Frames);
        return false;
    }
    if (!OpenData())
        return false;
    SetUpPlayer();
    // The system archive set by OpenData gives the layouts' frame pictures; it is null when none
    // was given.
    SetUpTextLayouts(*box_, player_->SystemArchive.get());
    frame_ = 0;
    clock_->now = 0;
    player_->StartScenario(Utf8ToSjis(options_.Start));
    // A start scenario that cannot be found leaves the player not running.
    if (!player_->Running) {
        error_ = "no scenario " + options_.Start;
        return false;
    }
    // Skip and auto mode are switched on only after the scenario has started.
    if (options_.Skip)
        player_->BeginSkip();
    if (options_.Auto)
        player_->SetAutoMode(true);
    // The start's own state change is written at frame 0, before OnFrame sees frame 0.
    NoteState();
    return AfterFrame();
}

// One frame of the game's frame loop, as the program runs it: the input
// that came since the last, then the tick's update unless a movie plays, the
// movie's step, and while skipping or running to the end as many more updates
// without animation as fit into the frame with a millisecond's sleep between
// them.
class TScnRunner::TRunFrame : public TFrameClient {
public:
    explicit TRunFrame(TScnRunner& runner) : r_(runner) {}
    void Tick() override {
        // While a movie plays the tick update is left out, and StepMovie advances the movie
        // instead.
        if (!r_.box_->MoviePlaying)
            r_.player_->Update(true);
    }
    void StepMovie() override {
        r_.box_->UpdateMovie();
        // A state change within the frame is written at this frame, not at the next Note.
        r_.NoteState();
    }
    bool RunsFast() override { return r_.player_->SkipNow || r_.player_->RunToEnd; }
    void FastUpdate() override {
        r_.player_->Update(false);
        r_.NoteState();
    }

private:
    TScnRunner& r_;
};

void TScnRunner::RunFrame() {
    // Frame f runs at f times kFrameMs; with 33 ms a frame, frame 3 runs at 99.
    clock_->now = static_cast<uint32_t>(frame_) * kFrameMs;
    // Every input whose frame is at or before this one is delivered now, so one given for frame 0
    // or less waits until frame 1, since frame 0 runs no RunFrame.
    for (; nextInput_ < options_.Inputs.size() && options_.Inputs[nextInput_].Frame <= frame_;
         ++nextInput_)
        input_.Deliver(*player_, options_.Inputs[nextInput_]);
    TRunFrame client(*this);
    // A new frame loop on the fake clock runs each frame and calls back into the client for ticks,
    // movie steps and fast updates.
    TFrameLoop(*clock_).RunFrame(client);
}

bool TScnRunner::AfterFrame() {
    if (options_.OnFrame)
        options_.OnFrame(*this, frame_);
    if (options_.Grabs.count(frame_))
        pictures_[frame_] = BackBuffer();
    for (const TPngRequest& png : options_.Pngs)
        if (png.Frame == frame_ && !WritePng(png.Path, BackBuffer())) {
            error_ = "cannot write " + png.Path;
            return false;
        }
    return true;
}

bool TScnRunner::SomethingAfter(int frame) const {
    // Undelivered input, or a grab or PNG file at a later frame, keeps the run going after its
    // end.
    if (nextInput_ < options_.Inputs.size())
        return true;
    if (!options_.Grabs.empty() && *options_.Grabs.rbegin() > frame)
        return true;
    return std::any_of(options_.Pngs.begin(), options_.Pngs.end(),
                       [frame](const TPngRequest& p) { return p.Frame > frame; });
}

TRunResult TScnRunner::Run() {
    TRunResult result;
    bool ok = Start();
    while (ok && frame_ < options_.Frames) {
        const bool idle = !player_->Running || player_->Suspended;
        // Running stops early only once the scenario has ended, the player is idle and nothing is
        // left to come; otherwise frames run up to Frames.
        if (ended_ && idle && !SomethingAfter(frame_))
            break;
        ++frame_;
        RunFrame();
        ok = AfterFrame();
    }
    result.Ok = ok;
    result.Error = error_;
    // The lines are copied, so Lines() still answers after Run; the pictures are moved out.
    result.Lines = lines_;
    result.Pictures = std::move(pictures_);
    // The last frame that ran, or 0 when Start failed.
    result.LastFrame = frame_;
    result.Ended = ended_;
    return result;
}

TRunResult RunScenario(TRunOptions options) {
    TScnRunner runner(std::move(options));
    return runner.Run();
}
