// Times the loading of one 800x600 24-bit picture from an archive entry into
// a surface, stored as "BM", as "BC" (TX04-packed, from photograph-like and
// from flat content) and as JPEG, next to references run on the same bytes:
// memcpy of the pixels, liblz4's decoder on the rows the TX04 stream unpacks
// to, and libjpeg-turbo's decode of the same JPEG alone. Ends with a table of
// each time as a ratio to memcpy and to its own reference.
//
//   bench_picture [--photo=FILE.jpg] [Google Benchmark flags]
//
// --photo takes the photograph from a JPEG file instead (tiled or cropped
// to 800x600), to check the made-up one against real content.
#include "bench/BenchTimes.h"
#include "platform/Messages.h"
#include "resource/Arcload.h"
#include "resource/Dibunit.h"
#include "resource/JpegDecoder.h"
#include "resource/Tx04.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/Tx04Packer.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <lz4.h>
#include <lz4hc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class TSilentMessages : public TMessages {
public:
    TMsgResult Box(const std::string& text, const std::string&, TMsgButtons, TMsgIcon) override {
        std::fprintf(stderr, "bench_picture: %s\n", text.c_str());
        return TMsgResult::Ok;
    }
};

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench_picture: %s\n", why.c_str());
    std::exit(1);
}

// A picture from a JPEG file, repeated or cut to the benchmark's size.
TPicture PhotoFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TDIBUnit u;
    if (data.empty() || !DecodeJpegInto(data.data(), data.size(), u))
        Die("cannot read the JPEG " + path);
    TPicture p;
    p.Width = kWidth;
    p.Height = kHeight;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(p.Pixel(x, y), u.GetScanLine(y % u.Height) + (x % u.Width) * 3, 3);
    return p;
}

// One packed picture: the rows the TX04 stream unpacks to, the stream, its
// "BC" record, and the same rows packed by LZ4's fast and high-compression
// packers (whose streams decode at different speeds).
struct TPacked {
    Bytes Rows;
    Bytes Stream;
    Bytes Bc;
    Bytes Lz4;
    Bytes Lz4Hc;
};

Bytes PackLz4(const Bytes& rows, bool high) {
    Bytes out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(rows.size()))));
    const auto* src = reinterpret_cast<const char*>(rows.data());
    auto* dst = reinterpret_cast<char*>(out.data());
    const int size = static_cast<int>(rows.size()), room = static_cast<int>(out.size());
    const int n = high ? LZ4_compress_HC(src, dst, size, room, LZ4HC_CLEVEL_DEFAULT)
                       : LZ4_compress_default(src, dst, size, room);
    if (n <= 0)
        Die("LZ4 could not pack the rows");
    out.resize(static_cast<size_t>(n));
    return out;
}

TPacked Pack(const TPicture& p) {
    TPacked k;
    k.Rows = RowDifferences(p.Pixels, p.Width, p.Height, p.Stride(), p.BytesPerPixel());
    k.Stream = PackTX04(k.Rows, static_cast<int16_t>(p.Stride()), static_cast<int16_t>(p.Height));
    k.Bc = WriteBcWithStream(p, k.Stream);
    k.Lz4 = PackLz4(k.Rows, false);
    k.Lz4Hc = PackLz4(k.Rows, true);
    return k;
}

struct TFixture {
    TPicture Photo;
    TPicture Flat = FlatArtPicture(kWidth, kHeight);
    TPacked PhotoPacked;
    TPacked FlatPacked;
    Bytes Jpeg;
    std::string ArchivePath;
    TSilentMessages Messages;
    TArcLoad Arc{Messages};
    Bytes Out;
    Bytes OutB;

    explicit TFixture(const std::string& photoFile)
        : Photo(photoFile.empty() ? PhotoLikePicture(kWidth, kHeight) : PhotoFromFile(photoFile)) {
        PhotoPacked = Pack(Photo);
        FlatPacked = Pack(Flat);
        Jpeg = WriteJpeg(Photo, {.Quality = 90});
        TArcWriter w;
        w.Add("pic\\photo.bmp", WriteBmp(Photo));
        w.Add("pic\\photo.bc", PhotoPacked.Bc);
        w.Add("pic\\flat.bc", FlatPacked.Bc);
        w.Add("pic\\photo.jpg", Jpeg);
        char dir[] = "/tmp/bench_picture.XXXXXX";
        if (!mkdtemp(dir))
            Die("no temporary folder");
        ArchivePath = std::string(dir) + "/pictures.arc";
        if (!w.Write(ArchivePath) || !Arc.OpenArchive(ArchivePath))
            Die("cannot write the archive");
        Out.resize(Photo.Pixels.size() + TDIBUnit::kFileSlack);
        OutB.resize(Photo.Pixels.size());
        Check();
    }
    ~TFixture() {
        const std::string dir = ArchivePath.substr(0, ArchivePath.rfind('/'));
        std::remove(ArchivePath.c_str());
        rmdir(dir.c_str());
    }

    // Every load and every reference gives back the pixels it was made from.
    void Check() {
        auto same = [](const TDIBUnit& u, const TPicture& p) {
            return u.Width == p.Width && u.Height == p.Height &&
                   std::memcmp(u.Bits, p.Pixels.data(), p.Pixels.size()) == 0;
        };
        for (const auto& [entry, picture] : {std::pair{"pic\\photo.bmp", &Photo},
                                             {"pic\\photo.bc", &Photo},
                                             {"pic\\flat.bc", &Flat}}) {
            TDIBUnit u;
            if (!Load(u, entry) || !same(u, *picture))
                Die(std::string("loading ") + entry + " does not give its picture back");
        }
        for (const TPacked* k : {&PhotoPacked, &FlatPacked}) {
            if (UnpackTX04Bounded(k->Stream.data(), k->Stream.size(), Out.data(), Out.size()) !=
                    static_cast<int>(k->Rows.size()) ||
                std::memcmp(Out.data(), k->Rows.data(), k->Rows.size()) != 0)
                Die("TX04 does not unpack to its rows");
            for (const Bytes* lz4 : {&k->Lz4, &k->Lz4Hc})
                if (Lz4(*lz4) != static_cast<int>(k->Rows.size()) ||
                    std::memcmp(Out.data(), k->Rows.data(), k->Rows.size()) != 0)
                    Die("LZ4 does not unpack to its rows");
        }
        TDIBUnit j;
        if (!Load(j, "pic\\photo.jpg") || DecodeJpegAlone() != kHeight)
            Die("the JPEG does not decode");
    }

    bool Load(TDIBUnit& u, const char* entry) {
        if (!Arc.Open(entry))
            return false;
        const bool ok = u.LoadFromHandleSized(Arc.EntryHandle, Arc.EntrySize);
        Arc.Close();
        return ok;
    }

    int Lz4(const Bytes& packed) {
        return LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
                                   reinterpret_cast<char*>(Out.data()),
                                   static_cast<int>(packed.size()), static_cast<int>(Out.size()));
    }

    // libjpeg-turbo straight from memory into rows of blue, green, red: the
    // decoder's own work, without the reader's copy and surface. The lines
    // decoded.
    int DecodeJpegAlone() {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, Jpeg.data(), static_cast<unsigned long>(Jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
        while (cinfo.output_scanline < cinfo.output_height &&
               (cinfo.output_scanline + 1) * stride <= Out.size()) {
            JSAMPROW row = Out.data() + cinfo.output_scanline * stride;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        const int lines = static_cast<int>(cinfo.output_scanline);
        jpeg_abort_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return lines;
    }
};

// Runs `work` once per iteration; the time is that of one picture.
template <typename F> void Time(benchmark::State& state, F work) {
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
}

// One line of the table: a benchmark, and the one it is compared with.
struct TRow {
    std::string Name;
    std::string Reference; // empty: none
    std::function<void()> Work;
};

std::vector<TRow> Rows(TFixture& fx) {
    auto unpack = [&fx](const TPacked& k) {
        return [&fx, &k] {
            benchmark::DoNotOptimize(
                UnpackTX04Bounded(k.Stream.data(), k.Stream.size(), fx.Out.data(), fx.Out.size()));
        };
    };
    auto lz4 = [&fx](const Bytes& packed) {
        return [&fx, &packed] { benchmark::DoNotOptimize(fx.Lz4(packed)); };
    };
    auto load = [&fx](const char* entry) {
        return [&fx, entry] {
            TDIBUnit u;
            fx.Load(u, entry);
            benchmark::DoNotOptimize(u.Bits);
        };
    };
    const TPicture& p = fx.Photo;
    return {
        {"memcpy", "",
         [&fx] { std::memcpy(fx.OutB.data(), fx.Photo.Pixels.data(), fx.OutB.size()); }},
        {"LZ4 decode, photo", "", lz4(fx.PhotoPacked.Lz4)},
        {"LZ4 decode, flat", "", lz4(fx.FlatPacked.Lz4)},
        {"LZ4 HC decode, photo", "", lz4(fx.PhotoPacked.Lz4Hc)},
        {"LZ4 HC decode, flat", "", lz4(fx.FlatPacked.Lz4Hc)},
        {"TX04 unpack, photo", "LZ4 decode, photo", unpack(fx.PhotoPacked)},
        {"TX04 unpack, flat", "LZ4 decode, flat", unpack(fx.FlatPacked)},
        {"UndoRowDifferences, 24-bit", "memcpy",
         [&fx, &p] { UndoRowDifferences(fx.Out.data(), p.Width, p.Height, p.Stride(), 3); }},
        {"libjpeg-turbo decode alone", "",
         [&fx] { benchmark::DoNotOptimize(fx.DecodeJpegAlone()); }},
        {"Load BM", "", load("pic\\photo.bmp")},
        {"Load BC, photo", "Load BM", load("pic\\photo.bc")},
        {"Load BC, flat", "Load BM", load("pic\\flat.bc")},
        {"Load JPEG", "libjpeg-turbo decode alone", load("pic\\photo.jpg")},
    };
}

} // namespace

int main(int argc, char** argv) {
    std::string photoFile;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--photo=", 8) == 0)
            photoFile = argv[i] + 8;
        else
            args.push_back(argv[i]);
    }
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data()))
        return 1;
    TFixture fx(photoFile);
    const std::vector<TRow> rows = Rows(fx);
    for (const TRow& r : rows)
        benchmark::RegisterBenchmark(r.Name.c_str(), [&r](benchmark::State& state) {
            Time(state, r.Work);
        })->Unit(benchmark::kMicrosecond);

    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    std::printf("\nbytes stored: BM %zu, JPEG %zu\n", fx.Photo.Pixels.size() + 54, fx.Jpeg.size());
    for (const auto& [name, k] : {std::pair{"photo", &fx.PhotoPacked}, {"flat", &fx.FlatPacked}})
        std::printf("  %-5s BC %zu, LZ4 %zu, LZ4 HC %zu\n", name, k->Bc.size(), k->Lz4.size(),
                    k->Lz4Hc.size());
    if (!times.Has("memcpy"))
        return 0;
    // GB/s of pixels given back (the same 1.44 MB for every line).
    const double pixelBytes = double(fx.Photo.Pixels.size());
    std::printf("\n%-28s %10s %10s %10s   %s\n", "800x600x24", "us", "GB/s", "x memcpy",
                "x reference");
    for (const TRow& r : rows) {
        if (!times.Has(r.Name))
            continue;
        const double t = times.Us(r.Name);
        std::printf("%-28s %10.1f %10.2f %10.2f", r.Name.c_str(), t, pixelBytes / t / 1e3,
                    t / times.Us("memcpy"));
        if (!r.Reference.empty() && times.Has(r.Reference))
            std::printf("   %6.2f  %s", t / times.Us(r.Reference), r.Reference.c_str());
        std::printf("\n");
    }
    return 0;
}
