// Times, on 800x600 24-bit images, the screen operations every transition is
// built from, with memcpy of one image, SDL's alpha-modulated blit and
// pixman's composite (OVER with a constant mask, on 24-bit and on 32-bit
// pixels) of the same size as references, and prints each time as a ratio
// to them.
//
//   bench_blend [Google Benchmark flags, e.g. --benchmark_repetitions=5]
#include "bench/BenchTimes.h"
#include "bench/Scribble.h"
#include "screen/BlendRows.h"
#include "screen/Dibbox.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The image is 800 by 600 pixels at 3 bytes each, so one image is 1,440,000 bytes; that count
// sizes the plain buffers below and is the unit Touches multiplies by.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kImageBytes = double(kWidth) * kHeight * 3;

// Holds the same scribbled pixels four ways: as the box's units, as plain buffers for memcpy, as
// SDL surfaces and as pixman images over vectors owned here. One instance is shared by every
// benchmark through Fx.
struct TFixture {
    TDIBBox box;
    TDIBUnit* src = nullptr;
    TDIBUnit* bg = nullptr;
    TDIBUnit* store = nullptr;
    // The mask is 8-bit and the overlay 32-bit with one alpha byte. Both are outside the box,
    // which is why they are owned here and not by NewUnit.
    std::unique_ptr<TDIBUnit> mask = std::make_unique<TDIBUnit>();
    std::unique_ptr<TDIBUnit> overlay = std::make_unique<TDIBUnit>();
    std::vector<uint8_t> plainA = std::vector<uint8_t>(kImageBytes);
    std::vector<uint8_t> plainB = std::vector<uint8_t>(kImageBytes);
    SDL_Surface* sdlSrc = nullptr;
    SDL_Surface* sdlDst = nullptr;
    // pixman's images own no pixels: these do.
    std::vector<uint8_t> pixSrc24 = std::vector<uint8_t>(kImageBytes);
    std::vector<uint8_t> pixDst24 = std::vector<uint8_t>(kImageBytes);
    std::vector<uint32_t> pixSrc32 = std::vector<uint32_t>(kWidth * kHeight);
    std::vector<uint32_t> pixDst32 = std::vector<uint32_t>(kWidth * kHeight);
    pixman_image_t* pixmanSrc24 = nullptr;
    pixman_image_t* pixmanDst24 = nullptr;
    pixman_image_t* pixmanSrc32 = nullptr;
    pixman_image_t* pixmanDst32 = nullptr;
    pixman_image_t* pixmanMask = nullptr;

    // Each image gets a distinct seed, so source, background, store and screen all differ. plainB
    // stays zero until Memcpy first writes it.
    TFixture() {
        box.CreateScreen(kWidth, kHeight);
        src = box.NewUnit(kWidth, kHeight, "Src");
        bg = box.NewUnit(kWidth, kHeight, "Bg");
        store = box.NewUnit(kWidth, kHeight, "Store");
        mask->CreateBlank(kWidth, kHeight, 8);
        overlay->CreateBlank(kWidth, kHeight, 32);
        overlay->AlphaBytes = 1;
        Scribble(src, 1);
        Scribble(bg, 2);
        Scribble(store, 3);
        Scribble(box.Screen.get(), 4);
        Scribble(mask.get(), 5);
        Scribble(overlay.get(), 6);
        // plainA takes the source's first kImageBytes bytes as the memcpy input.
        std::memcpy(plainA.data(), src->Bits, plainA.size());

        // SDL chooses its own pitch, so the rows are copied one at a time at that pitch rather
        // than in one block.
        sdlSrc = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_BGR24);
        sdlDst = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_BGR24);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(static_cast<uint8_t*>(sdlSrc->pixels) + y * sdlSrc->pitch,
                        src->GetScanLine(y), kWidth * 3);
            std::memcpy(static_cast<uint8_t*>(sdlDst->pixels) + y * sdlDst->pitch,
                        bg->GetScanLine(y), kWidth * 3);
        }
        // With blend mode and alpha modulation 128, every blit mixes the source about half into
        // the destination, comparable to the blends timed below.
        SDL_SetSurfaceBlendMode(sdlSrc, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(sdlSrc, 128);

        // The same pixels for pixman: packed 24-bit rows (its r8g8b8 is blue,
        // green, red in memory, as ours), and 32-bit ones with an unused byte.
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* s = src->GetScanLine(y);
            const uint8_t* d = bg->GetScanLine(y);
            std::memcpy(pixSrc24.data() + y * kWidth * 3, s, kWidth * 3);
            std::memcpy(pixDst24.data() + y * kWidth * 3, d, kWidth * 3);
            for (int x = 0; x < kWidth; ++x) {
                // The bytes blue, green, red 0x10, 0x20, 0x30 pack to 0x00302010. The top byte
                // stays zero, as x8r8g8b8 ignores it.
                pixSrc32[y * kWidth + x] = s[3 * x] | s[3 * x + 1] << 8 | s[3 * x + 2] << 16;
                pixDst32[y * kWidth + x] = d[3 * x] | d[3 * x + 1] << 8 | d[3 * x + 2] << 16;
            }
        }
        pixmanSrc24 = Pixman(PIXMAN_r8g8b8, pixSrc24.data(), kWidth * 3);
        pixmanDst24 = Pixman(PIXMAN_r8g8b8, pixDst24.data(), kWidth * 3);
        pixmanSrc32 = Pixman(PIXMAN_x8r8g8b8, pixSrc32.data(), kWidth * 4);
        pixmanDst32 = Pixman(PIXMAN_x8r8g8b8, pixDst32.data(), kWidth * 4);
        // pixman colours are 16-bit per channel, so 0x8080 is about half alpha. A solid-fill mask
        // applies that same alpha to every pixel of the OVER.
        const pixman_color_t half = {0, 0, 0, 0x8080};
        pixmanMask = pixman_image_create_solid_fill(&half);
    }
    // The pixel vectors are members, destroyed after this body, so they outlive the pixman images
    // that point into them.
    ~TFixture() {
        SDL_FreeSurface(sdlSrc);
        SDL_FreeSurface(sdlDst);
        for (pixman_image_t* i : {pixmanSrc24, pixmanDst24, pixmanSrc32, pixmanDst32, pixmanMask})
            pixman_image_unref(i);
    }

    // The image borrows bits and does not copy them; the stride is in bytes (2400 for 24-bit, 3200
    // for 32-bit).
    static pixman_image_t* Pixman(pixman_format_code_t format, void* bits, int stride) {
        return pixman_image_create_bits(format, kWidth, kHeight, static_cast<uint32_t*>(bits),
                                        stride);
    }
};

// The fixture is built on the first benchmark's first call, outside any timed loop. Later
// benchmarks inherit its state, such as the screen contents and box.UseMMX.
TFixture& Fx() {
    static TFixture fx;
    return fx;
}

// Bytes each operation reads and writes, in images' worth (memcpy moves 2).
const std::map<std::string, double> kTouched = {
    {"memcpy", 2.0},
    {"SDL_BlitSurface alpha-mod", 3.0},
    {"pixman OVER, 24-bit", 3.0},
    {"pixman OVER, 32-bit", 4.0},
    {"BlendDraw mode 0, MMX row", 3.0},
    {"BlendDraw mode 0, table row", 3.0},
    {"BlendDraw mode 1, MMX row", 1.5 + 1.0},
    {"RuleBlend", 3.0 + 1.0 / 3},
    {"RuleWipeBelow", 3.0 + 1.0 / 3},
    {"DrawAlpha, 32-bit overlay", 2.0 + 4.0 / 3},
    {"Draw, 24-bit copy", 2.0},
};

// Reports iterations × 1,440,000 × the operation's factor. For example, 1000 memcpy iterations
// give 2.88e9 bytes. at() throws for a name missing from kTouched, so names here must match its
// keys exactly.
void Touches(benchmark::State& state, const std::string& name) {
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * kImageBytes * kTouched.at(name)));
}

void Memcpy(benchmark::State& state) {
    TFixture& fx = Fx();
    for (auto _ : state) {
        std::memcpy(fx.plainB.data(), fx.plainA.data(), fx.plainA.size());
        // ClobberMemory keeps the compiler from discarding the writes as unused.
        benchmark::ClobberMemory();
    }
    Touches(state, "memcpy");
}

void SdlAlphaBlit(benchmark::State& state) {
    TFixture& fx = Fx();
    for (auto _ : state) {
        SDL_BlitSurface(fx.sdlSrc, nullptr, fx.sdlDst, nullptr);
        benchmark::ClobberMemory();
    }
    Touches(state, "SDL_BlitSurface alpha-mod");
}

void PixmanOver(benchmark::State& state, bool wide, const char* name) {
    TFixture& fx = Fx();
    pixman_image_t* src = wide ? fx.pixmanSrc32 : fx.pixmanSrc24;
    pixman_image_t* dst = wide ? fx.pixmanDst32 : fx.pixmanDst24;
    for (auto _ : state) {
        // The whole image is composited from origin 0,0 each time, so the destination keeps
        // accumulating earlier results.
        pixman_image_composite32(PIXMAN_OP_OVER, src, fx.pixmanMask, dst, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    Touches(state, name);
}

void PixmanOver24(benchmark::State& state) {
    PixmanOver(state, false, "pixman OVER, 24-bit");
}
void PixmanOver32(benchmark::State& state) {
    PixmanOver(state, true, "pixman OVER, 32-bit");
}

void BlendDraw(benchmark::State& state, bool mmx, int mode, const char* name) {
    TFixture& fx = Fx();
    // UseMMX stays set on the shared box after this benchmark. Each BlendDraw variant sets it
    // itself, while the rule and draw benchmarks run with whatever was last set.
    fx.box.UseMMX = mmx;
    int opacity = 0;
    for (auto _ : state) {
        fx.box.BlendDraw(nullptr, fx.src, fx.bg, 0, 0, opacity, mode);
        // Opacity steps through 0 to 255 and wraps (255 + 1 masked by 255 is 0), so the time
        // spreads over every opacity rather than one.
        opacity = (opacity + 1) & 255;
        benchmark::ClobberMemory();
    }
    Touches(state, name);
}

void BlendDrawMMX(benchmark::State& state) {
    BlendDraw(state, true, 0, "BlendDraw mode 0, MMX row");
}
void BlendDrawTables(benchmark::State& state) {
    BlendDraw(state, false, 0, "BlendDraw mode 0, table row");
}
void BlendDrawEveryOther(benchmark::State& state) {
    BlendDraw(state, true, 1, "BlendDraw mode 1, MMX row");
}

void RuleBlend(benchmark::State& state) {
    TFixture& fx = Fx();
    int offset = -255;
    for (auto _ : state) {
        fx.box.RuleBlend(nullptr, fx.src, fx.bg, fx.mask.get(), offset, 0);
        // The offset runs from -255 up to 255 and then restarts, cycling through 511 values.
        offset = offset >= 255 ? -255 : offset + 1;
        benchmark::ClobberMemory();
    }
    Touches(state, "RuleBlend");
}

void RuleWipeBelow(benchmark::State& state) {
    TFixture& fx = Fx();
    uint32_t threshold = 0;
    for (auto _ : state) {
        fx.box.RuleWipeBelow(nullptr, fx.src, fx.bg, fx.mask.get(), threshold);
        // The threshold steps through 0 to 255 and wraps like BlendDraw's opacity.
        threshold = (threshold + 1) & 255;
        benchmark::ClobberMemory();
    }
    Touches(state, "RuleWipeBelow");
}

void DrawAlpha(benchmark::State& state) {
    TFixture& fx = Fx();
    for (auto _ : state) {
        fx.box.DrawAlpha(nullptr, fx.store, fx.overlay.get(), 0, 0);
        benchmark::ClobberMemory();
    }
    Touches(state, "DrawAlpha, 32-bit overlay");
}

void DrawCopy(benchmark::State& state) {
    TFixture& fx = Fx();
    for (auto _ : state) {
        // Copies the 24-bit source onto the screen at the origin, the plain draw the blends are
        // built on.
        fx.box.Draw(nullptr, fx.src, 0, 0);
        benchmark::ClobberMemory();
    }
    Touches(state, "Draw, 24-bit copy");
}

} // namespace

// Each registered name must also be a kTouched key, since both Touches and the table's per-byte
// column look it up with at().
int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("memcpy", Memcpy)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SDL_BlitSurface alpha-mod", SdlAlphaBlit)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pixman OVER, 24-bit", PixmanOver24)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pixman OVER, 32-bit", PixmanOver32)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BlendDraw mode 0, MMX row", BlendDrawMMX)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BlendDraw mode 0, table row", BlendDrawTables)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BlendDraw mode 1, MMX row", BlendDrawEveryOther)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RuleBlend", RuleBlend)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RuleWipeBelow", RuleWipeBelow)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DrawAlpha, 32-bit overlay", DrawAlpha)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw, 24-bit copy", DrawCopy)->Unit(benchmark::kMicrosecond);

    TBenchTimes times;
    if (!RunBenchmarks(argc, argv, times))
        return 1;

    // Entries 1 to 3 are the divisors of the last three columns, and memcpy is the divisor of the
    // first two.
    const char* references[] = {"memcpy", "SDL_BlitSurface alpha-mod", "pixman OVER, 24-bit",
                                "pixman OVER, 32-bit"};
    // If any reference was filtered out, its time would read as 0, so the table is skipped rather
    // than dividing by zero.
    for (const char* r : references)
        if (!times.Has(r))
            return 0;
    // "per byte" compares time per byte read and written with memcpy's.
    std::printf("\n%-30s %10s %10s %14s %10s %10s %10s\n", "800x600x24", "us", "x memcpy",
                "x memcpy/byte", "x SDL blit", "x pixman24", "x pixman32");
    const double mem = times.Us("memcpy");
    // Order lists only the benchmarks that ran, in run order; all of them are kTouched keys, so
    // at() succeeds.
    for (const std::string& name : times.Order()) {
        const double t = times.Us(name);
        // This divides time per image's worth touched by memcpy's. For example, 300 us over 3
        // images against 100 us over 2 gives (300/3)/(100/2) = 2.0.
        const double perByte = (t / kTouched.at(name)) / (mem / kTouched.at("memcpy"));
        std::printf("%-30s %10.1f %10.2f %14.2f %10.2f %10.2f %10.2f\n", name.c_str(), t, t / mem,
                    perByte, t / times.Us(references[1]), t / times.Us(references[2]),
                    t / times.Us(references[3]));
    }
    return 0;
}
