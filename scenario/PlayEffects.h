// The state that the transitions and the screen effects share: the counters
// of the effect running, the position of the wipes (which the strip reveal
// of the overlay parts also moves), the request of system sub-command 24 to
// close the layout "サブ" when the next transition ends, and the screen
// effects' constants.
#pragma once

#include <array>
#include <cstdint>

class TPlayEffects {
public:
    // The screen effects' constants: the quake's offsets of "Bg" in the
    // order it shakes, and the mosaic pulse's number and steps.
    struct TOffset {
        int32_t X = 0;
        int32_t Y = 0;
    };
    static constexpr int32_t kQuakeSteps = 6;
    static constexpr std::array<TOffset, kQuakeSteps> kQuakeOffsets{
        {{-2, -8}, {0, 8}, {2, -4}, {0, 4}, {-2, -2}, {0, 2}}};
    static constexpr int32_t kMosaicPulse = 6;
    static constexpr int32_t kMosaicPulseSteps = 30;

    void RequestSubWindowClose() { closeSubWindow_ = true; }
    // Whether a close was requested; the request is gone afterwards.
    bool TakeSubWindowClose() {
        const bool was = closeSubWindow_;
        closeSubWindow_ = false;
        return was;
    }
    void ForgetSubWindowClose() { closeSubWindow_ = false; }

    int32_t EffectNumber = 0;
    int32_t EffectStart = 0; // the main counter runs from start to end by step
    int32_t EffectEnd = 0;
    int32_t EffectStep = 0;
    int32_t EffectMode = 0; // the cross-fade's blend mode
    int32_t EffectValue = 0;
    int32_t EffectValue2 = 0; // a second counter and its step
    int32_t EffectStep2 = 0;
    int32_t EffectDivisor = 0;
    int32_t EffectTopLayer = 0; // the layer the layer zooms move
    int32_t SweepPos = 0;       // of the wipes, the blinds and the strip reveal
    // The row offsets of the random-row effect (its first 64 entries) or the
    // sine table of the wave.
    std::array<int32_t, 256> EffectTable{};

private:
    bool closeSubWindow_ = false;
};
