/*
 * Encodes a flat-colour test movie with libavformat and libavcodec. WriteMovieFile opens an MPEG-1
 * video track, plus an MP2 track for a program stream, then opens the file and writes the header.
 * For each frame it first encodes tone samples up to that frame's time, then the frame, with
 * Encode passing each packet to the muxer. Both encoders are flushed with a null frame before the
 * trailer. The unique_ptr deleters free the contexts, frames, packets and output on every early
 * return.
 */
#include "tools/writers/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <memory>

namespace {

struct TCodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TFrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TPacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TOutputFree {
    // The file handle is closed only when avio_open has set pb.
    void operator()(AVFormatContext* f) const {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using TCodecPtr = std::unique_ptr<AVCodecContext, TCodecFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TOutputPtr = std::unique_ptr<AVFormatContext, TOutputFree>;

struct TTrack {
    TCodecPtr codec;
    AVStream* stream = nullptr;
};

// Sends one frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* out, TTrack& track, AVFrame* frame, AVPacket* pkt) {
    // A null frame puts the encoder into draining mode; after that, receive reports EOF once every
    // held packet is out.
    if (avcodec_send_frame(track.codec.get(), frame) < 0)
        return false;
    for (;;) {
        int r = avcodec_receive_packet(track.codec.get(), pkt);
        // EAGAIN means the encoder wants more input; both it and EOF end this call successfully.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // Timestamps are in the codec's time base and are rescaled to the stream's, which
        // avformat_write_header may have changed.
        av_packet_rescale_ts(pkt, track.codec->time_base, track.stream->time_base);
        pkt->stream_index = track.stream->index;
        if (av_interleaved_write_frame(out, pkt) < 0)
            return false;
    }
}

// Opens the track's set-up encoder and gives the output a stream of its
// parameters and time base.
bool OpenStream(AVFormatContext* out, const AVCodec* codec, TTrack& track) {
    AVCodecContext* c = track.codec.get();
    // The encoder is opened before its parameters are copied, so codecpar gets what opening
    // decided, such as the audio frame size.
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    track.stream = avformat_new_stream(out, nullptr);
    if (!track.stream)
        return false;
    track.stream->time_base = c->time_base;
    return avcodec_parameters_from_context(track.stream->codecpar, c) >= 0;
}

bool OpenVideo(AVFormatContext* out, const TMovieRecipe& recipe, TTrack& track) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!codec)
        return false;
    track.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = track.codec.get();
    c->width = recipe.Width;
    c->height = recipe.Height;
    // A time base of 1/FrameRate makes a frame's pts its index.
    c->time_base = AVRational{1, recipe.FrameRate};
    c->framerate = AVRational{recipe.FrameRate, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Every frame a key frame at a fine quantiser: each keeps its colour.
    c->gop_size = 1;
    c->max_b_frames = 0;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // With AV_CODEC_FLAG_QSCALE, global_quality is the quantiser times FF_QP2LAMBDA, so this fixes
    // the quantiser at 2.
    c->global_quality = FF_QP2LAMBDA * 2;
    c->bit_rate = 4000000;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return OpenStream(out, codec, track);
}

bool OpenSound(AVFormatContext* out, const TMovieRecipe& recipe, TTrack& track) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!codec)
        return false;
    track.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = track.codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = recipe.SampleRate;
    c->bit_rate = 128000;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(&c->ch_layout, &stereo) < 0)
        return false;
    // A time base of 1/SampleRate makes a pts a sample count, matching samplesDone.
    c->time_base = AVRational{1, recipe.SampleRate};
    return OpenStream(out, codec, track);
}

// Limited-range BT.601, as MPEG-1 expects.
void FillFrame(AVFrame* f, uint32_t rgb) {
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto clamp = [](double v) {
        return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
    };
    // For example, white (255, 255, 255) gives Y 235, U 128, V 128, and black gives Y 16, U 128, V
    // 128.
    uint8_t y = clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    uint8_t u = clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    uint8_t v = clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
    for (int row = 0; row < f->height; ++row)
        std::fill_n(f->data[0] + row * f->linesize[0], f->width, y);
    // The chroma planes are half size, rounded up, so a 65-pixel-wide frame gets 33 chroma
    // columns.
    for (int row = 0; row < (f->height + 1) / 2; ++row) {
        std::fill_n(f->data[1] + row * f->linesize[1], (f->width + 1) / 2, u);
        std::fill_n(f->data[2] + row * f->linesize[2], (f->width + 1) / 2, v);
    }
}

} // namespace

uint32_t MovieFrameColour(int32_t index) {
    static const uint32_t kColours[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                         0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000};
    // Adding 8 keeps negative indices in range: -1 gives -1 % 8 = -1, then 7, which is black.
    return kColours[((index % 8) + 8) % 8];
}

bool WriteMovieFile(const std::string& nativePath, const TMovieRecipe& recipe) {
    // Zero frames are allowed; the file then gets a header, flushes and a trailer but no pictures.
    if (recipe.Width <= 0 || recipe.Height <= 0 || recipe.FrameRate <= 0 || recipe.Frames < 0)
        return false;
    av_log_set_level(AV_LOG_ERROR);
    bool sound = recipe.Kind == TMovieRecipe::TKind::ProgramStream;
    // A program stream uses the "mpeg" muxer; a raw video file uses the "mpeg1video" muxer.
    const char* format = sound ? "mpeg" : "mpeg1video";
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, format, nativePath.c_str()) < 0 || !raw)
        return false;
    TOutputPtr out(raw);
    // Keeping pb null until avio_open succeeds means the deleter closes only a file that was
    // actually opened.
    out->pb = nullptr;

    TTrack video, audio;
    if (!OpenVideo(out.get(), recipe, video))
        return false;
    if (sound && !OpenSound(out.get(), recipe, audio))
        return false;
    if (avio_open(&out->pb, nativePath.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(out.get(), nullptr) < 0)
        return false;

    TPacketPtr pkt(av_packet_alloc());
    TFramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = recipe.Width;
    picture->height = recipe.Height;
    if (!pkt || av_frame_get_buffer(picture.get(), 0) < 0)
        return false;

    TFramePtr samples;
    int64_t totalSamples = 0, samplesDone = 0;
    if (sound) {
        samples.reset(av_frame_alloc());
        samples->format = AV_SAMPLE_FMT_S16;
        samples->sample_rate = recipe.SampleRate;
        // frame_size comes from the opened MP2 encoder, and every audio frame must carry exactly
        // that many samples.
        samples->nb_samples = audio.codec->frame_size;
        if (av_channel_layout_copy(&samples->ch_layout, &audio.codec->ch_layout) < 0 ||
            av_frame_get_buffer(samples.get(), 0) < 0)
            return false;
        // With the defaults this is 44100 * 10 / 25 = 17640 samples.
        totalSamples = static_cast<int64_t>(recipe.SampleRate) * recipe.Frames / recipe.FrameRate;
    }

    // Interleave by time: the sound is written up to each picture's time.
    for (int32_t i = 0; i <= recipe.Frames; ++i) {
        // This is the start time of frame i in samples: frame 1 at 25 fps and 44100 Hz is 1764.
        // Whole audio frames can overshoot it, for example 16 MP2 frames of 1152 samples give
        // 18432, past 17640.
        int64_t soundUntil = i == recipe.Frames
                                 ? totalSamples
                                 : static_cast<int64_t>(recipe.SampleRate) * i / recipe.FrameRate;
        while (sound && samplesDone < soundUntil) {
            // The encoder may still hold a reference to the previous buffer, so the frame is made
            // writable before it is refilled.
            if (av_frame_make_writable(samples.get()) < 0)
                return false;
            auto* s = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int n = 0; n < samples->nb_samples; ++n) {
                int64_t t = samplesDone + n;
                // Samples past totalSamples are silent, so padding in the last audio frame adds no
                // tone. The tone is 440 Hz at an amplitude of 8000.
                int16_t v = t < totalSamples
                                ? static_cast<int16_t>(
                                      8000 * std::sin(2 * M_PI * 440 * t / recipe.SampleRate))
                                : 0;
                // Packed S16 keeps both channels interleaved in data[0], and both get the same
                // value.
                s[2 * n] = s[2 * n + 1] = v;
            }
            samples->pts = samplesDone;
            samplesDone += samples->nb_samples;
            if (!Encode(out.get(), audio, samples.get(), pkt.get()))
                return false;
        }
        if (i == recipe.Frames)
            break;
        if (av_frame_make_writable(picture.get()) < 0)
            return false;
        // An entry in Colours takes the place of the built-in colour for its index; indices past
        // the end fall back to MovieFrameColour.
        FillFrame(picture.get(), static_cast<size_t>(i) < recipe.Colours.size()
                                     ? recipe.Colours[i]
                                     : MovieFrameColour(i));
        picture->pts = i;
        if (!Encode(out.get(), video, picture.get(), pkt.get()))
            return false;
    }
    // After the last frame, both encoders are drained, video first, so their held packets reach
    // the file before the trailer.
    if (!Encode(out.get(), video, nullptr, pkt.get()))
        return false;
    if (sound && !Encode(out.get(), audio, nullptr, pkt.get()))
        return false;
    return av_write_trailer(out.get()) >= 0;
}
