// The demo's whole story skipped through, as a player holding skip would:
// both routes from the title to their endings and the title again, then the
// grand ending the three scenes opened. The game runs on the system's own
// clock, its frames spending their rest in player updates while it skips;
// each choice is taken and each movie cut short. The reference is the same
// records run by a bare player with no screen manager, so nothing is drawn:
// the same choices, updates back to back on a clock that moves a millisecond
// an update, as the game's fast updates are spaced.
//
// It reports the frames and seconds to the end, the player updates a 33 ms
// frame holds while skipping (aim: at least 10), the time an update takes
// with drawing next to the bare player's, and the peak memory of the whole
// play (aim: under 150 MB).
#include "ProgramRig.h"

#include "platform/Clock.h"
#include "resource/Arcload.h"
#include "scenario/PlayServices.h"
#include "scenario/Scnplay.h"
#include "shell/DataFiles.h"
#include "shell/FrameLoop.h"
#include "shell/GameNames.h"
#include "tools/fakes/FakeMessages.h"
#include "tools/writers/FakeClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using TSteady = std::chrono::steady_clock;

double SecondsSince(TSteady::time_point start) {
    return std::chrono::duration<double>(TSteady::now() - start).count();
}

struct TPoint2 {
    int32_t X, Y;
};

// A choice as the game's player clicks it, and the label that click follows,
// for the bare player that has nothing to click.
struct TChoice {
    TPoint2 At;
    const char* Label; // Shift-JIS
};

struct TGame {
    const char* Scenario;
    std::vector<TChoice> Choices;
};

// The rooftop or the library, the red or the blue wish paper, Kotone or Mio;
// then the grand ending, which has no choice.
const std::vector<TGame> kGames = {
    {GameName::kStartScenario,
     {{{400, 188}, "\x89\xae\x8f\xe3"},                                    // 屋上
      {{310, 245}, "\x90\xd4\x82\xa2\x92\x5a\x8d\xfb"},                    // 赤い短冊
      {{400, 223}, "@\x82\xb1\x82\xc6\x82\xcb\x83\x8b\x81\x5b\x83\x67"}}}, // @ことねルート
    {GameName::kStartScenario,
     {{{400, 258}, "\x90\x7d\x8f\x91\x8e\xba"},                    // 図書室
      {{490, 245}, "\x90\xc2\x82\xa2\x92\x5a\x8d\xfb"},            // 青い短冊
      {{400, 293}, "@\x82\xdd\x82\xa8\x83\x8b\x81\x5b\x83\x67"}}}, // @みおルート
    {GameName::kGrandEndingScenario, {}},
};

bool Waits(const TScnPlay& p) {
    return p.State == TScnPlay::kStateLineWait || p.State == TScnPlay::kStatePageWait ||
           p.State == TScnPlay::kStateCornerWait;
}

// The program's frame with the player's updates counted and timed, the
// choices taken and the movies stopped.
class TSkippingFrame : public TFrameClient {
public:
    explicit TSkippingFrame(TMainForm& form) : form_(form) {}

    void StartGame(const TGame& game) {
        game_ = &game;
        choice_ = 0;
    }

    void Tick() override {
        const auto start = TSteady::now();
        TScnPlay* p = form_.Player();
        if (form_.ScreenState() == kScreenGameMovie || form_.ScreenState() == kScreenEndingMovie)
            form_.StopMovie();
        if (p && p->Running) {
            if (p->State == TScnPlay::kStateMenuWait && choice_ < game_->Choices.size())
                Choose(game_->Choices[choice_++].At);
            if (!p->SkipOn)
                p->SetSkip(true);
            if (Waits(*p))
                p->Advance();
        }
        form_.Tick();
        busySeconds += SecondsSince(start);
    }
    void StepMovie() override {}
    bool RunsFast() override {
        const TScnPlay* p = form_.Player();
        return p && (p->SkipNow || p->RunToEnd);
    }
    void FastUpdate() override {
        const auto start = TSteady::now();
        form_.Player()->Update(false);
        busySeconds += SecondsSince(start);
        ++updates;
    }

    long updates = 0;
    double busySeconds = 0; // in ticks and updates, not asleep

private:
    void Choose(TPoint2 at) {
        form_.FormMouseMove(0, at.X, at.Y);
        form_.FormMouseDown(mbLeft, 0, at.X, at.Y);
        form_.FormMouseUp(mbLeft, 0, at.X, at.Y);
    }

    TMainForm& form_;
    const TGame* game_ = nullptr;
    size_t choice_ = 0;
};

struct TDrawnPlay {
    long frames = 0;
    long updates = 0;
    double seconds = 0;
    double busySeconds = 0;
    bool ended = false;
    double peakMb = 0;
};

// The whole play in the program; frames.ended false when a game did not come
// back to the title.
TDrawnPlay PlayInTheProgram() {
    TDrawnPlay play;
    const auto folder = std::filesystem::current_path();
    TSystemClock clock;
    TProgramRig rig(&clock);
    if (!rig.StartToFirstPresent())
        return play;
    TMainForm& form = *rig.program->Form();
    TFrameLoop loop(clock);
    TSkippingFrame frame(form);
    constexpr long kFrameLimit = 20000;
    const auto start = TSteady::now();
    bool allBack = true;
    for (const TGame& game : kGames) {
        form.StartFromTitle(game.Scenario);
        form.SetScreenState(kScreenGame);
        form.Player()->SkipReadOnly = 0; // skipping unread text too, as the config can set it
        frame.StartGame(game);
        long frames = 0;
        while (frames < kFrameLimit && form.ScreenState() != kScreenTitle) {
            loop.RunFrame(frame);
            form.FreeRetired();
            ++frames;
        }
        play.frames += frames;
        allBack = allBack && frames < kFrameLimit;
    }
    play.seconds = SecondsSince(start);
    play.updates = frame.updates;
    play.busySeconds = frame.busySeconds;
    TScnPlay& p = *form.Player();
    play.ended = allBack && p.IsScenarioSeen(std::string(GameName::kHeroineEndings[0])) &&
                 p.IsScenarioSeen(std::string(GameName::kHeroineEndings[1])) &&
                 p.IsScenarioSeen(GameName::kAllClearEnding);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    play.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    rig.program.reset();
    std::filesystem::current_path(folder);
    return play;
}

struct TBarePlay {
    long updates = 0;
    double seconds = 0;
    bool ended = false;
};

std::unique_ptr<TArcLoad> OpenDemoArchive(TMessages& messages, std::string_view name) {
    auto archive = std::make_unique<TArcLoad>(messages);
    archive->OpenArchive(std::string(POMU_DEMO_DIR) + "/" + std::string(name));
    return archive;
}

// The same games in a player without a screen manager: each choice follows
// its label as the click would, updates run back to back.
TBarePlay PlayBare() {
    TBarePlay play;
    TFakeClock clock; // a millisecond an update, as the game's fast updates are spaced
    TFakeMessages messages;
    TScnPlay player(TPlayServices{clock, messages});
    player.SetScenarioArchive(OpenDemoArchive(messages, DataFileName::kScenarioArchive));
    player.LoadVariableNames();
    player.SetPictureArchive(OpenDemoArchive(messages, DataFileName::kPictureArchive));
    player.SetSystemArchive(OpenDemoArchive(messages, DataFileName::kSystemArchive));
    constexpr long kUpdateLimit = 200000;
    const auto start = TSteady::now();
    bool allEnded = true;
    for (const TGame& game : kGames) {
        player.StartScenario(game.Scenario);
        player.SkipReadOnly = 0;
        player.SetSkip(true);
        size_t choice = 0;
        long updates = 0;
        while (player.State != TScnPlay::kStateRunEnded && updates < kUpdateLimit) {
            if (player.State == TScnPlay::kStateMenuWait && choice < game.Choices.size()) {
                player.Jump(game.Choices[choice++].Label);
                player.State = TScnPlay::kStateMessageWait;
                player.Advance();
            } else if (Waits(player)) {
                player.Advance();
            }
            if (!player.SkipOn)
                player.SetSkip(true);
            player.Update(false);
            clock.now += 1;
            ++updates;
        }
        play.updates += updates;
        allEnded = allEnded && player.State == TScnPlay::kStateRunEnded;
    }
    play.seconds = SecondsSince(start);
    play.ended = allEnded && player.IsScenarioSeen(GameName::kAllClearEnding);
    return play;
}

} // namespace

int main() {
    // The movies' sound goes nowhere unless asked for: the run is timed, not
    // heard.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const TDrawnPlay drawn = PlayInTheProgram();
    if (!drawn.ended) {
        std::fprintf(stderr, "the story did not run through both routes and the grand ending\n");
        return 1;
    }
    const TBarePlay bare = PlayBare();
    if (!bare.ended) {
        std::fprintf(stderr, "the bare player did not run the same games to their ends\n");
        return 1;
    }
    const double perFrame = static_cast<double>(drawn.updates) / static_cast<double>(drawn.frames);
    // A frame's tick updates the player too.
    const double drawnUs =
        drawn.busySeconds * 1e6 / static_cast<double>(drawn.updates + drawn.frames);
    const double bareUs = bare.seconds * 1e6 / static_cast<double>(bare.updates);
    std::printf("%-44s %12s %12s\n", "", "value", "aim");
    std::printf("%-44s %12ld\n", "frames from the first start to the end", drawn.frames);
    std::printf("%-44s %12.2f\n", "seconds to the end", drawn.seconds);
    std::printf("%-44s %12.1f %12s\n", "player updates a 33 ms frame", perFrame, ">= 10");
    std::printf("%-44s %12ld\n", "player updates, drawn", drawn.updates + drawn.frames);
    std::printf("%-44s %12ld\n", "player updates, bare (reference)", bare.updates);
    std::printf("%-44s %12.3f\n", "seconds working, drawn", drawn.busySeconds);
    std::printf("%-44s %12.3f\n", "seconds working, bare (reference)", bare.seconds);
    std::printf("%-44s %12.1f\n", "us an update, drawn", drawnUs);
    std::printf("%-44s %12.1f\n", "us an update, bare (reference)", bareUs);
    std::printf("%-44s %12.1f\n", "x reference", drawnUs / bareUs);
    std::printf("%-44s %12.1f %12s\n", "peak memory of the whole play (MB)", drawn.peakMb, "< 150");
    return 0;
}
