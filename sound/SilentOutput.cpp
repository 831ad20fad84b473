#include "sound/AudioOutput.h"

#include <algorithm>

namespace {
// More time than this between two calls is mixed only up to this much: the
// sounds that could still be playing are then long over or looping anyway.
constexpr uint32_t kMaxCatchUpMs = 2000;
constexpr int kChunkFrames = 1024;
} // namespace

TSilentOutput::TSilentOutput(TClock& clock, int rate) : clock_(clock), rate_(rate) {}

TSilentOutput::TSilentOutput(std::unique_ptr<TClock> clock, int rate)
    : owned_(std::move(clock)), clock_(*owned_), rate_(rate) {}

void TSilentOutput::Start(TMixSource& source) {
    source_ = &source;
    last_ = clock_.Milliseconds();
    carry_ = 0;
    scratch_.assign(2 * kChunkFrames, 0);
}

void TSilentOutput::Pump() {
    if (!source_)
        return;
    const uint32_t now = clock_.Milliseconds();
    const uint32_t elapsed = std::min(now - last_, kMaxCatchUpMs);
    last_ = now;
    carry_ += static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(rate_);
    uint64_t frames = carry_ / 1000;
    carry_ %= 1000;
    while (frames > 0) {
        int n = static_cast<int>(std::min<uint64_t>(frames, kChunkFrames));
        source_->Render(scratch_.data(), n);
        frames -= static_cast<uint64_t>(n);
    }
}
