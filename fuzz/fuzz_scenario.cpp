// Runs arbitrary bytes as a scenario, frame by frame: as "start" and as
// "sub", so that jumps, calls and returns across scenarios happen, with hooks
// that restart the player at the end of a run. Nothing may read outside the
// script block or hang.
#include "FuzzMemory.h"
#include "platform/Messages.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "sound/SoundTable.h"
#include "tools/writers/ArcWriter.h"

#include <memory>
#include <string>

namespace {

class TSilent : public TMessages {
public:
    TMsgResult Box(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override {
        return TMsgResult::Ok;
    }
};

class TStepClock : public TClock {
public:
    uint32_t Milliseconds() override { return now += 7; }
    void Sleep(uint32_t ms) override { now += ms; }
    uint32_t now = 0xFFFFF000u; // wraps during the run
};

// A sound library with every switch on that takes every sound, so that the
// sound records go their whole way.
const TSoundTable kTakingSound = {
    [](void*) {},
    [](const char*) {},
    [] {},
    [](int32_t) {},
    [](int32_t, int32_t) {},
    [](int32_t, int32_t, int32_t) {},
    [] {},
    [](int32_t) {},
    [](int32_t) {},
    [](const char*, const char*, int32_t, int32_t, int32_t, int32_t) {},
    [](const char*, int32_t, int32_t, int32_t) {},
    [] {},
    []() -> int32_t { return 1; },
    [](int32_t) {},
    [](int32_t) {},
    [](const char*, int32_t, int32_t, int32_t) -> int32_t { return 0; },
    []() -> int32_t { return 1; },
    [] {},
    []() -> int32_t { return 1; },
    [](int32_t) {},
    [](int32_t) {},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small screen: the work surfaces are made for every input, and the
    // script never looks at their size.
    static TDIBBox* box = [] {
        auto* b = new TDIBBox;
        b->CreateScreen(16, 12);
        return b;
    }();
    std::vector<uint8_t> script(data, data + size);
    TArcWriter writer;
    writer.Add("start", script);
    writer.Add("sub", script);
    const std::vector<uint8_t> archive = writer.Build();
    TMemoryFile file(archive.data(), archive.size());
    if (!file.valid())
        return 0;

    TSilent messages;
    TStepClock clock;
    TScnPlay player({clock, messages, &kTakingSound});
    player.SetDIBBox(box);
    auto arc = std::make_unique<TArcLoad>(messages);
    arc->OpenArchive(file.path());
    player.ScenarioArchive = std::move(arc);

    int restarts = 0;
    player.OnCommand = [&](const std::string& text) { return static_cast<int>(text.size() % 2); };
    player.OnScenarioEnd = [&](int) {
        if (restarts++ < 3)
            player.StartScenario(restarts % 2 ? "sub" : "start");
    };
    player.StartScenario("start");
    for (int frame = 0; frame < 8 && player.Running; ++frame) {
        player.Update(true);
        // Waits for a click, a key or a choice end only on input: put the
        // interpreter back, so that every frame runs more of the script.
        if (player.State != TScnPlay::kStateInterpreter && player.State != TScnPlay::kStateRunEnded)
            player.State = TScnPlay::kStateInterpreter;
        if (player.Suspended)
            player.SetSuspend(false);
    }
    return 0;
}
