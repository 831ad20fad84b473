// The demo's story skipped through from its start to the title again, on the
// system's own clock, as a player holding skip would: the game's frames run
// their rest in player updates while it skips, each choice is taken (the
// first route's) and each movie cut short. It reports the player updates a
// 33 ms frame holds while skipping, next to the frames' own 33 ms (aim: at
// least 10 updates a frame), the seconds to the end, and the peak memory of
// the whole run (aim: under 150 MB).
#include "ProgramRig.h"

#include "platform/Clock.h"
#include "scenario/Scnplay.h"
#include "shell/FrameLoop.h"
#include "shell/GameNames.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

namespace {

struct TPoint2 {
    int32_t X, Y;
};

// The first route's choices: the rooftop, the red wish paper, Kotone.
constexpr TPoint2 kChoices[] = {{400, 188}, {310, 245}, {400, 223}};

// The program's frame with the player's updates counted, the choices taken
// and the movies stopped.
class TSkippingFrame : public TFrameClient {
public:
    explicit TSkippingFrame(TMainForm& form) : form_(form) {}

    void Tick() override {
        TScnPlay* p = form_.Player();
        if (form_.ScreenState() == kScreenGameMovie || form_.ScreenState() == kScreenEndingMovie)
            form_.StopMovie();
        if (p && p->Running) {
            if (p->State == TScnPlay::kStateMenuWait && choice_ < std::size(kChoices))
                Choose(kChoices[choice_++]);
            if (!p->SkipOn)
                p->SetSkip(true);
            if (p->State == TScnPlay::kStateLineWait || p->State == TScnPlay::kStatePageWait ||
                p->State == TScnPlay::kStateCornerWait)
                p->Advance();
        }
        form_.Tick();
    }
    void StepMovie() override {}
    bool RunsFast() override {
        const TScnPlay* p = form_.Player();
        return p && (p->SkipNow || p->RunToEnd);
    }
    void FastUpdate() override {
        form_.Player()->Update(false);
        ++updates;
    }

    long updates = 0;

private:
    void Choose(TPoint2 at) {
        form_.FormMouseMove(0, at.X, at.Y);
        form_.FormMouseDown(mbLeft, 0, at.X, at.Y);
        form_.FormMouseUp(mbLeft, 0, at.X, at.Y);
    }

    TMainForm& form_;
    size_t choice_ = 0;
};

} // namespace

int main() {
    const auto folder = std::filesystem::current_path();
    TSystemClock clock;
    TProgramRig rig(&clock);
    if (!rig.StartToFirstPresent()) {
        std::fprintf(stderr, "the program did not start on the demo data\n");
        return 1;
    }
    TMainForm& form = *rig.program->Form();
    form.StartFromTitle(GameName::kStartScenario);
    form.SetScreenState(kScreenGame);
    form.Player()->SkipReadOnly = 0; // skipping unread text too, as the config can set it

    TFrameLoop loop(clock);
    TSkippingFrame frame(form);
    constexpr long kFrameLimit = 20000;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (frames < kFrameLimit && form.ScreenState() != kScreenTitle) {
        loop.RunFrame(frame);
        rig.program->Form()->FreeRetired();
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ended = form.Player()->IsScenarioSeen(std::string(GameName::kHeroineEndings[0]));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    rig.program.reset();
    std::filesystem::current_path(folder);

    if (frames == kFrameLimit) {
        std::fprintf(stderr, "the story did not come back to the title in %ld frames\n", frames);
        return 1;
    }
    if (!ended) {
        std::fprintf(stderr, "the story came back to the title without its ending\n");
        return 1;
    }
    const double perFrame = static_cast<double>(frame.updates) / static_cast<double>(frames);
    std::printf("%-40s %12s %12s\n", "", "value", "aim");
    std::printf("%-40s %12ld\n", "frames from the start to the title", frames);
    std::printf("%-40s %12.2f\n", "seconds to the end", seconds);
    std::printf("%-40s %12.1f %12s\n", "player updates a 33 ms frame", perFrame, ">= 10");
    std::printf("%-40s %12.1f %12s\n", "peak memory (MB)", usage.ru_maxrss / 1024.0, "< 150");
    return 0;
}
