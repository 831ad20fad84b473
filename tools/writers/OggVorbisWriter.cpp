/*
 * Encodes interleaved float PCM into an in-memory Ogg Vorbis stream with libvorbisenc at a VBR
 * quality. TEncoder owns the libvorbis and libogg state and tears down only what was set up. The
 * three header packets are flushed onto their own pages, then samples go in 1024-frame chunks,
 * with finished pages drained after each chunk. The end of input is then signalled and the rest
 * flushed. The result is empty when channels or rate is below 1, or when VBR set-up fails.
 */
#include "tools/writers/OggVorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the encoder's state for one stream.
struct TEncoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    // Set only once the analysis, block and stream state exist, so a failed vorbis_encode_init_vbr
    // leads to clearing only the comment and info.
    bool dsp = false;

    TEncoder() {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    ~TEncoder() {
        if (dsp) {
            ogg_stream_clear(&os);
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    TEncoder(const TEncoder&) = delete;
    TEncoder& operator=(const TEncoder&) = delete;

    void Drain(std::vector<uint8_t>& out) {
        ogg_packet op;
        ogg_page og;
        // Each ready block is analysed and passed through the bitrate manager. Its packets go into
        // the stream, and pageout hands back only full pages, leaving a partial page for a later
        // flush.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                    Append(out, og);
            }
        }
    }
};

} // namespace

std::vector<uint8_t> BuildOggVorbis(const TPcmData& pcm, float quality) {
    std::vector<uint8_t> out;
    if (pcm.channels < 1 || pcm.rate < 1)
        return out;
    TEncoder e;
    if (vorbis_encode_init_vbr(&e.vi, pcm.channels, pcm.rate, quality) != 0)
        return out;
    vorbis_comment_add_tag(&e.vc, "ENCODER", "pomu writers");
    vorbis_analysis_init(&e.vd, &e.vi);
    vorbis_block_init(&e.vd, &e.vb);
    // The stream serial is fixed rather than random, so every file carries the same serial.
    ogg_stream_init(&e.os, 0x504F4D55);
    e.dsp = true;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.os, &header);
    ogg_stream_packetin(&e.os, &comments);
    ogg_stream_packetin(&e.os, &codebooks);
    ogg_page og;
    // Flushing here puts the headers on pages of their own, so the audio starts on a fresh page.
    while (ogg_stream_flush(&e.os, &og))
        Append(out, og);

    const int64_t frames = pcm.Frames();
    constexpr int64_t kChunk = 1024;
    for (int64_t at = 0; at < frames; at += kChunk) {
        // The last chunk is shorter: 2500 frames go in as 1024, 1024 and 452.
        int n = static_cast<int>(std::min(kChunk, frames - at));
        float** buf = vorbis_analysis_buffer(&e.vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c)
                buf[c][i] = pcm.samples[static_cast<size_t>((at + i) * pcm.channels + c)];
        vorbis_analysis_wrote(&e.vd, n);
        e.Drain(out);
    }
    // Writing zero samples marks the end of input, so the last blocks come out in the following
    // Drain.
    vorbis_analysis_wrote(&e.vd, 0);
    e.Drain(out);
    // The final flush writes any partial page that remains, including the one that ends the
    // stream.
    while (ogg_stream_flush(&e.os, &og))
        Append(out, og);
    return out;
}
