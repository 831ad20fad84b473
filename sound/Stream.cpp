/*
 * Turns decoded frames into output frames by linear interpolation between two source frames, prev_
 * and cur_, at the fractional position frac_. Pull advances frac_ by step_ per output frame, and
 * each whole step slides the pair forward by one frame from NextFrame. NextFrame serves frames
 * from buf_ and calls Refill when buf_ runs out. At the end of the data, Refill seeks back to the
 * loop start and counts down playsLeft_. The constructor must read the first pair before Pull
 * runs.
 */
#include "sound/Stream.h"

TStream::TStream(std::unique_ptr<TDecoder> decoder, int outRate, int plays, int64_t loopStart)
    : decoder_(std::move(decoder)), step_(static_cast<double>(decoder_->Rate()) / outRate),
      playsLeft_(plays <= 0 ? -1 : plays - 1), loopStart_(loopStart < 0 ? 0 : loopStart) {
    if (!NextFrame(prev_)) {
        ended_ = true;
        return;
    }
    haveCur_ = NextFrame(cur_);
}

bool TStream::Refill() {
    bufPos_ = 0;
    bufLen_ = decoder_->Read(buf_, kChunk);
    if (bufLen_ > 0)
        return true;
    if (playsLeft_ == 0)
        return false;
    // At the end: go back to the loop start, or to the beginning when the
    // loop start lies past the end; a repeat that yields nothing ends it.
    if (!decoder_->Seek(loopStart_) && !decoder_->Seek(0))
        return false;
    if (playsLeft_ > 0)
        --playsLeft_;
    bufLen_ = decoder_->Read(buf_, kChunk);
    if (bufLen_ <= 0 && loopStart_ != 0 && decoder_->Seek(0))
        bufLen_ = decoder_->Read(buf_, kChunk);
    if (bufLen_ <= 0) {
        bufLen_ = 0;
        return false;
    }
    return true;
}

bool TStream::NextFrame(float* lr) {
    if (bufPos_ >= bufLen_ && !Refill())
        return false;
    lr[0] = buf_[2 * bufPos_];
    lr[1] = buf_[2 * bufPos_ + 1];
    ++bufPos_;
    return true;
}

int TStream::Pull(float* out, int frames) {
    int n = 0;
    while (n < frames && !ended_) {
        float t = static_cast<float>(frac_);
        if (haveCur_) {
            out[2 * n] = prev_[0] + (cur_[0] - prev_[0]) * t;
            out[2 * n + 1] = prev_[1] + (cur_[1] - prev_[1]) * t;
        } else {
            out[2 * n] = prev_[0];
            out[2 * n + 1] = prev_[1];
        }
        ++n;
        frac_ += step_;
        while (frac_ >= 1.0) {
            frac_ -= 1.0;
            // With no cur_ left, prev_ is the last frame and is held for its full span before the
            // stream ends.
            if (!haveCur_) {
                ended_ = true;
                break;
            }
            prev_[0] = cur_[0];
            prev_[1] = cur_[1];
            haveCur_ = NextFrame(cur_);
        }
    }
    return n;
}
