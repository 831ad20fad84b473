// The movie library: FFmpeg's MPEG demuxers and decoders behind the entry
// points of platform/MovieDecoder.h. It is its own shared library, opened by
// the program when the first movie is, and links nothing of the program.
#include "platform/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

// How much sound is kept queued ahead of what plays, so that the output never
// runs dry between two steps of the game.
constexpr double kSoundAheadMs = 300;
// Compressed pictures held at most while reading ahead for the sound: the
// picture may be muxed a second or more ahead of it.
constexpr size_t kMaxPictureBytes = 32u << 20;
// Packets read or decoded at most in one step, so that a step always returns.
constexpr int kMaxPacketsPerStep = 2000;
// A sound output that takes nothing for this long is given up, and the
// picture goes on by the time since play.
constexpr uint32_t kSoundStallMs = 2000;
// A timestamp this far from where counting frames puts the frame is not
// believed.
constexpr double kTimestampJumpMs = 5000;
constexpr int kMaxSide = 4096;

struct TQueued {
    AVFrame* Frame;
    double Ms;
    int64_t Index;
};

// Everything one open movie holds; the destructor releases it all.
class TOpenMovie final : public TMovieDecoder {
public:
    TOpenMovie(TClock& clock, const TMovieAudioMaker& makeAudio)
        : clock_(clock), makeAudio_(makeAudio) {}
    ~TOpenMovie() override;
    TOpenMovie(const TOpenMovie&) = delete;
    TOpenMovie& operator=(const TOpenMovie&) = delete;

    bool Open(const std::string& nativePath);
    bool Consumed() const override { return consumed_; }
    bool HasSound() const override { return out_ && !soundLost_; }
    bool Running() const override { return running_; }
    void Run() override;
    void Stop() override;
    TMovieStep Update() override;
    TMoviePicture Picture() const override;
    int64_t ShownFrame() const override { return shown_; }
    double ShownTime() const override { return shownMs_; }

private:
    AVCodecContext* OpenDecoder(const AVStream* st, const AVCodec* codec);
    double Now();
    void Fill(double now);
    bool ReadPacket(); // sound is decoded at once, pictures kept for later
    void Decode(AVCodecContext* dec, const AVPacket* pkt, bool video);
    void TakeVideo(AVFrame* f);
    void TakeSound(AVFrame* f);
    double VideoTime(const AVFrame* f);
    void Show(const TQueued& q);
    double BytesPerMs() const { return outRate_ * outChannels_ * 2 / 1000.0; }
    bool SoundAhead();

    TClock& clock_;
    const TMovieAudioMaker& makeAudio_;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* sound_ = nullptr;
    int videoIndex_ = -1;
    int soundIndex_ = -1;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVChannelLayout swrLayout_{};
    int swrFormat_ = -1;
    int swrRate_ = 0;
    AVPacket* pkt_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::unique_ptr<TMovieAudio> out_;
    int32_t outRate_ = 0;
    int32_t outChannels_ = 0;
    std::vector<uint8_t> soundBuf_;

    double frameMs_ = 1000.0 / 30;
    double zeroMs_ = 0;
    bool running_ = false;
    bool consumed_ = false;
    bool demuxDone_ = false;
    bool videoDone_ = false;
    bool failed_ = false;
    std::deque<AVPacket*> picturePackets_;
    size_t pictureBytes_ = 0;
    std::deque<TQueued> queue_;
    double lastVideoMs_ = 0;
    bool haveLastVideo_ = false;
    int64_t decoded_ = 0;

    // The movie's clock: the sound's position while sound is queued,
    // otherwise running on from the last point (`anchorMs_` at `anchorAt_`).
    uint32_t anchorAt_ = 0;
    double anchorMs_ = 0;
    double lastMs_ = 0;
    uint64_t bytesQueued_ = 0;
    double soundBaseMs_ = 0;
    bool soundBaseSet_ = false;
    double soundLastPos_ = -1;
    uint32_t soundChangedAt_ = 0;
    bool soundLost_ = false;

    // The frame Picture() gives: shown_ is its index, -1 before the first.
    static constexpr int32_t kRowAlign = 64;
    std::vector<uint8_t> pixels_;
    int32_t stride_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t shown_ = -1;
    double shownMs_ = 0;
};

TOpenMovie::~TOpenMovie() {
    for (TQueued& q : queue_)
        av_frame_free(&q.Frame);
    for (AVPacket*& p : picturePackets_)
        av_packet_free(&p);
    out_.reset();
    sws_freeContext(sws_);
    swr_free(&swr_);
    av_channel_layout_uninit(&swrLayout_);
    av_frame_free(&frame_);
    av_packet_free(&pkt_);
    avcodec_free_context(&video_);
    avcodec_free_context(&sound_);
    avformat_close_input(&fmt_);
}

AVCodecContext* TOpenMovie::OpenDecoder(const AVStream* st, const AVCodec* codec) {
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return nullptr;
    if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

bool TOpenMovie::Open(const std::string& nativePath) {
    av_log_set_level(AV_LOG_FATAL);
    // Only local files, and only MPEG: a movie file cannot make the demuxer
    // fetch anything else.
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", "mpeg,mpegvideo,mpegts", 0);
    std::string url = "file:" + nativePath;
    int r = avformat_open_input(&fmt_, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0 || avformat_find_stream_info(fmt_, nullptr) < 0)
        return false;

    const AVCodec* vc = nullptr;
    videoIndex_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &vc, 0);
    if (videoIndex_ < 0 || !vc || !(video_ = OpenDecoder(fmt_->streams[videoIndex_], vc)))
        return false;

    const AVCodec* ac = nullptr;
    int a = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, &ac, 0);
    if (a >= 0 && ac && (sound_ = OpenDecoder(fmt_->streams[a], ac))) {
        outRate_ = sound_->sample_rate;
        outChannels_ = std::min(2, sound_->ch_layout.nb_channels);
        if (outRate_ > 0 && outChannels_ > 0)
            out_ = makeAudio_();
        if (out_ && out_->Open(outRate_, outChannels_))
            soundIndex_ = a;
        else
            out_.reset();
        // Without an output the movie plays silent, timed by the clock.
        if (!out_)
            avcodec_free_context(&sound_);
    }

    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!pkt_ || !frame_)
        return false;

    AVRational rate = av_guess_frame_rate(fmt_, fmt_->streams[videoIndex_], nullptr);
    if (rate.num > 0 && rate.den > 0) {
        double fps = av_q2d(rate);
        if (fps >= 1 && fps <= 240)
            frameMs_ = 1000 / fps;
    }
    if (fmt_->start_time != AV_NOPTS_VALUE)
        zeroMs_ = fmt_->start_time / 1000.0;
    return true;
}

void TOpenMovie::Run() {
    running_ = true;
    lastMs_ = anchorMs_ = 0;
    soundLastPos_ = -1;
    // Read ahead before the clock starts, so the sound starts with the picture.
    Fill(0);
    anchorAt_ = clock_.Milliseconds();
    if (out_)
        out_->Pause(false);
}

void TOpenMovie::Stop() {
    running_ = false;
    if (out_) {
        out_->Pause(true);
        out_->Clear();
    }
}

double TOpenMovie::Now() {
    uint32_t now = clock_.Milliseconds();
    bool sounding = false;
    if (HasSound()) {
        uint32_t queued = out_->QueuedBytes();
        if (queued > 0) {
            double pos = soundBaseMs_ + (bytesQueued_ - queued) / BytesPerMs();
            if (pos != soundLastPos_) {
                soundLastPos_ = pos;
                soundChangedAt_ = now;
            }
            if (now - soundChangedAt_ >= kSoundStallMs) {
                // Given up: the picture goes on from where the sound stopped.
                soundLost_ = true;
                out_->Clear();
                anchorAt_ = now;
            } else {
                sounding = true;
                anchorMs_ = pos;
                anchorAt_ = now;
            }
        }
    }
    double t = sounding ? anchorMs_ : anchorMs_ + static_cast<uint32_t>(now - anchorAt_);
    lastMs_ = std::max(t, lastMs_);
    return lastMs_;
}

bool TOpenMovie::SoundAhead() {
    return !HasSound() || demuxDone_ || out_->QueuedBytes() >= kSoundAheadMs * BytesPerMs();
}

// Reads until the sound is queued ahead, keeping the picture's packets, then
// decodes pictures until one later than `now` is there.
void TOpenMovie::Fill(double now) {
    int budget = kMaxPacketsPerStep;
    while (budget-- > 0 && !failed_ && !SoundAhead() && pictureBytes_ < kMaxPictureBytes &&
           ReadPacket()) {
    }
    while (budget-- > 0 && !failed_ && !videoDone_ && (queue_.empty() || queue_.back().Ms <= now)) {
        if (!picturePackets_.empty()) {
            AVPacket* p = picturePackets_.front();
            picturePackets_.pop_front();
            pictureBytes_ -= p->size;
            Decode(video_, p, true);
            av_packet_free(&p);
        } else if (!demuxDone_) {
            ReadPacket();
        } else {
            // What the decoder still holds comes out, then the picture is over.
            Decode(video_, nullptr, true);
            videoDone_ = true;
        }
    }
}

bool TOpenMovie::ReadPacket() {
    if (demuxDone_)
        return false;
    consumed_ = true;
    int r = av_read_frame(fmt_, pkt_);
    if (r == AVERROR(EAGAIN))
        return true;
    if (r < 0) {
        // The end of the file and a read error alike end the movie once
        // what was read has played.
        demuxDone_ = true;
        if (HasSound())
            Decode(sound_, nullptr, false);
        return false;
    }
    if (pkt_->stream_index == videoIndex_) {
        AVPacket* keep = av_packet_alloc();
        if (!keep) {
            failed_ = true;
        } else {
            av_packet_move_ref(keep, pkt_);
            pictureBytes_ += keep->size;
            picturePackets_.push_back(keep);
        }
    } else if (pkt_->stream_index == soundIndex_ && HasSound())
        Decode(sound_, pkt_, false);
    av_packet_unref(pkt_);
    return !failed_;
}

void TOpenMovie::Decode(AVCodecContext* dec, const AVPacket* pkt, bool video) {
    int r = avcodec_send_packet(dec, pkt);
    if (r < 0 && r != AVERROR_EOF) {
        failed_ = true;
        return;
    }
    for (;;) {
        r = avcodec_receive_frame(dec, frame_);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return;
        if (r < 0) {
            failed_ = true;
            return;
        }
        if (video)
            TakeVideo(frame_);
        else
            TakeSound(frame_);
        av_frame_unref(frame_);
    }
}

double TOpenMovie::VideoTime(const AVFrame* f) {
    double counted = haveLastVideo_ ? lastVideoMs_ + frameMs_ : 0;
    double ms = counted;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
        double t = f->best_effort_timestamp * av_q2d(fmt_->streams[videoIndex_]->time_base) * 1000 -
                   zeroMs_;
        bool forward = !haveLastVideo_ || t > lastVideoMs_;
        if (std::isfinite(t) && forward && std::fabs(t - counted) <= kTimestampJumpMs)
            ms = t;
    }
    lastVideoMs_ = ms;
    haveLastVideo_ = true;
    return ms;
}

void TOpenMovie::TakeVideo(AVFrame* f) {
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide)
        return;
    AVFrame* keep = av_frame_alloc();
    if (!keep) {
        failed_ = true;
        return;
    }
    av_frame_move_ref(keep, f);
    double ms = VideoTime(keep);
    queue_.push_back({keep, ms, decoded_++});
}

void TOpenMovie::TakeSound(AVFrame* f) {
    if (!soundBaseSet_) {
        soundBaseSet_ = true;
        if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
            double t =
                f->best_effort_timestamp * av_q2d(fmt_->streams[soundIndex_]->time_base) * 1000 -
                zeroMs_;
            if (std::isfinite(t) && t > 0 && t < kTimestampJumpMs)
                soundBaseMs_ = t;
        }
    }
    if (!swr_ || f->format != swrFormat_ || f->sample_rate != swrRate_ ||
        av_channel_layout_compare(&f->ch_layout, &swrLayout_) != 0) {
        swr_free(&swr_);
        av_channel_layout_uninit(&swrLayout_);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, outChannels_);
        int r =
            swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, outRate_, &f->ch_layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (r < 0 || swr_init(swr_) < 0 || av_channel_layout_copy(&swrLayout_, &f->ch_layout) < 0) {
            failed_ = true;
            return;
        }
        swrFormat_ = f->format;
        swrRate_ = f->sample_rate;
    }
    int room = swr_get_out_samples(swr_, f->nb_samples);
    if (room <= 0)
        return;
    soundBuf_.resize(static_cast<size_t>(room) * outChannels_ * 2);
    uint8_t* dst[1] = {soundBuf_.data()};
    int n =
        swr_convert(swr_, dst, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (n < 0) {
        failed_ = true;
        return;
    }
    uint32_t bytes = static_cast<uint32_t>(n) * outChannels_ * 2;
    out_->Queue(soundBuf_.data(), bytes);
    bytesQueued_ += bytes;
}

void TOpenMovie::Show(const TQueued& q) {
    const AVFrame* f = q.Frame;
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                f->width, f->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr,
                                nullptr, nullptr);
    if (!sws_) {
        failed_ = true;
        return;
    }
    // The converter's vector code writes whole blocks of pixels, past the
    // end of a row whose width is not a multiple of its block: every row
    // gets room to a multiple of 64 bytes, and the last row as much again.
    stride_ = (f->width * 4 + kRowAlign - 1) / kRowAlign * kRowAlign;
    pixels_.resize(static_cast<size_t>(stride_) * f->height + kRowAlign);
    uint8_t* dst[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride_, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride);
    width_ = f->width;
    height_ = f->height;
    shown_ = q.Index;
    shownMs_ = q.Ms;
}

TMovieStep TOpenMovie::Update() {
    if (failed_)
        return TMovieStep::End;
    if (!running_)
        return TMovieStep::Pending;
    double now = Now();
    Fill(now);
    // The last frame that is due is shown; those before it came too late.
    // The first picture shows at once, even when the sound leads it a little.
    TQueued due{nullptr, 0, -1};
    while (!failed_ && !queue_.empty() &&
           (queue_.front().Ms <= now || (shown_ < 0 && !due.Frame))) {
        av_frame_free(&due.Frame);
        due = queue_.front();
        queue_.pop_front();
    }
    if (due.Frame) {
        Show(due);
        av_frame_free(&due.Frame);
    }
    if (failed_)
        return TMovieStep::End;
    bool soundOver = !HasSound() || out_->QueuedBytes() == 0;
    if (videoDone_ && queue_.empty() && now >= shownMs_ + frameMs_ && soundOver)
        return TMovieStep::End;
    return shown_ >= 0 ? TMovieStep::Frame : TMovieStep::Pending;
}

TMoviePicture TOpenMovie::Picture() const {
    if (shown_ < 0)
        return {};
    return {pixels_.data(), stride_, width_, height_};
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint32_t PomuMovieInterfaceVersion() {
    return kMovieInterfaceVersion;
}

extern "C" __attribute__((visibility("default"))) TMovieDecoder*
PomuMovieOpen(const char* nativePath, TClock* clock, const TMovieAudioMaker* makeAudio) {
    if (!nativePath || !clock || !makeAudio || !*makeAudio)
        return nullptr;
    auto movie = std::make_unique<TOpenMovie>(*clock, *makeAudio);
    return movie->Open(nativePath) ? movie.release() : nullptr;
}
