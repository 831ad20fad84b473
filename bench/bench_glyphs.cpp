// Times the three cached glyph passes of the screen manager (ink, shadow,
// outline with ink) on the game's 800x600 24-bit back buffer, one glyph at a
// time over pages of Japanese text (a passage, then kanji after kanji, 720
// glyphs), with real fonts (the installed IPA
// Gothic through FreeType) and with the fake glyphs the tests draw (each
// character a pattern of its code's bits), and the whole character as the
// typewriter puts it (shadow, then outline and ink). The reference is memcpy
// of the same bytes: every row of each glyph's drawn box copied from another
// image. Ends with a table of the time per glyph and its ratio to that
// memcpy.
//
//   bench_glyphs [Google Benchmark flags, e.g. --benchmark_repetitions=5]
#include "bench/BenchTimes.h"
#include "bench/Scribble.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"
#include "screen/Fontcash.h"
#include "tools/writers/FakeGlyphs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Kana, kanji and punctuation as a script's message holds them, with a few
// half-width letters and digits.
const char* const kText = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
                          "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。"
                          "Pomu 2026 ＡＢＣ！？";

constexpr size_t kGlyphs = 720;

// One glyph of the line, fetched from the cache once, and where it lands.
struct TPlacedGlyph {
    const uint8_t* Bits;
    TGlyphMetrics Metrics;
    int32_t X, Y;
};

struct TLine {
    std::unique_ptr<TFakeGlyphs> fake; // before the box, which borrows it
    std::unique_ptr<TDIBBox> box;
    tagTXTLAYOUT* layout = nullptr;
    std::vector<uint16_t> codes;
    std::vector<TPlacedGlyph> glyphs;
    std::unique_ptr<TDIBUnit> other = std::make_unique<TDIBUnit>();

    explicit TLine(bool real) {
        if (!real) {
            fake = std::make_unique<TFakeGlyphs>();
            fake->PatternUnknownCodes = true;
        }
        box = real ? std::make_unique<TDIBBox>() : std::make_unique<TDIBBox>(fake.get());
        box->CreateScreen(800, 600);
        box->Font->Name = Utf8ToSjis("ＭＳ ゴシック");
        box->Font->Height = -24;
        box->CreateFontCash(1024);
        box->Antialias = true;
        layout = box->AddTextLayout();
        layout->Font->Name = box->Font->Name;
        layout->Font->Height = -24;
        layout->X = 8;
        layout->Y = 40;
        layout->Columns = 30;
        layout->Rows = 20;
        layout->CharSpacing = 1;
        layout->LineSpacing = 8;
        layout->ShadowColor = 14;
        layout->OutlineColor = 8;
        box->UpdateLayoutRect(layout);
        box->AttachFontCash(layout, 1024);
        Scribble(box->Screen.get(), 1);
        other->CreateBlank(800, 600, 24);
        Scribble(other.get(), 2);

        const std::string sjis = Utf8ToSjis(kText);
        for (size_t i = 0; i < sjis.size();) {
            const uint8_t b = static_cast<uint8_t>(sjis[i++]);
            uint16_t code = b;
            if (IsSjisLeadByte(b) && i < sjis.size())
                code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(sjis[i++]));
            if (code != 0x20 && code != 0x8140)
                codes.push_back(code);
        }
        // Then the first kanji of the code table, so that no two pages are
        // alike: the loops see text they cannot learn by heart.
        for (uint16_t code = 0x889F; codes.size() < kGlyphs; ++code)
            if ((code & 0xFF) >= 0x40 && (code & 0xFF) <= 0xFC && (code & 0xFF) != 0x7F)
                codes.push_back(code);
        // The glyphs laid out as the typewriter would, 30 to a row.
        const TFont* previous = box->Glyphs->SelectFont(layout->Font.get());
        int32_t x = layout->X, y = layout->Y;
        for (uint16_t code : codes) {
            TPlacedGlyph g{};
            g.Bits = layout->FontCash->GetGlyph(code, box->Glyphs, &g.Metrics);
            g.X = x;
            g.Y = y;
            glyphs.push_back(g);
            x += layout->MaxCharWidth + layout->CharSpacing;
            if (x > 760) {
                x = layout->X;
                y += layout->LinePitch();
                if (y > 560)
                    y = layout->Y;
            }
        }
        box->Glyphs->SelectFont(previous);
    }
};

TLine& Line(bool real) {
    static TLine realLine(true), fakeLine(false);
    return real ? realLine : fakeLine;
}

enum class TPass { Ink, Shadow, Outlined };

// One iteration draws the whole line; the time is per glyph.
void Pass(benchmark::State& state, bool real, TPass pass) {
    TLine& l = Line(real);
    TDIBBox& box = *l.box;
    TDIBUnit* screen = box.Screen.get();
    for (auto _ : state) {
        for (const TPlacedGlyph& g : l.glyphs) {
            box.GlyphBits = g.Bits;
            switch (pass) {
            case TPass::Ink:
                box.BlitGlyph(&g.Metrics, screen, l.layout->CharHeight, g.Y, g.X);
                break;
            case TPass::Shadow:
                box.BlitGlyphShadow(&g.Metrics, screen, l.layout->CharHeight, g.Y, g.X);
                break;
            case TPass::Outlined:
                box.BlitGlyphOutlined(&g.Metrics, screen, l.layout->CharHeight, g.Y, g.X);
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(l.glyphs.size()));
}

// The rows of every glyph's drawn box copied from the other image.
void Memcpy(benchmark::State& state, bool real) {
    TLine& l = Line(real);
    TDIBUnit* screen = l.box->Screen.get();
    for (auto _ : state) {
        for (const TPlacedGlyph& g : l.glyphs) {
            const int32_t left = g.X + g.Metrics.gmptGlyphOriginX;
            const int32_t top = g.Y + l.layout->CharHeight - g.Metrics.gmptGlyphOriginY;
            const size_t bytes = size_t{g.Metrics.gmBlackBoxX} * 3;
            for (uint32_t r = 0; r < g.Metrics.gmBlackBoxY; ++r)
                std::memcpy(TDIBBox::PixelAddress(screen, left, top + int32_t(r)),
                            TDIBBox::PixelAddress(l.other.get(), left, top + int32_t(r)), bytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(l.glyphs.size()));
}

// Whole characters through the layout, shadow and outline on.
void Typewriter(benchmark::State& state, bool real) {
    TLine& l = Line(real);
    TDIBBox& box = *l.box;
    box.TextShadow = true;
    box.TextOutline = true;
    for (auto _ : state) {
        box.BeginText(l.layout, 0, "");
        box.BeginPutChar(nullptr, l.layout, 0, 0);
        for (uint16_t code : l.codes) {
            box.PutChar(l.layout, code);
            if (l.layout->CursorX > 760)
                box.NewLine(l.layout);
            if (l.layout->CursorY > 560) {
                box.EndPutChar(l.layout);
                box.BeginText(l.layout, 0, "");
                box.BeginPutChar(nullptr, l.layout, 0, 0);
            }
        }
        box.EndPutChar(l.layout);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(l.codes.size()));
}

struct TRow {
    const char* Name;
    bool Real;
    int Kind; // 0 memcpy, 1-3 the passes, 4 the typewriter
};
const TRow kRows[] = {
    {"real memcpy", true, 0},        {"real ink", true, 1},       {"real shadow", true, 2},
    {"real outline + ink", true, 3}, {"real character", true, 4}, {"fake memcpy", false, 0},
    {"fake ink", false, 1},          {"fake shadow", false, 2},   {"fake outline + ink", false, 3},
    {"fake character", false, 4},
};

} // namespace

int main(int argc, char** argv) {
    for (const TRow& r : kRows) {
        benchmark::internal::Benchmark* b = nullptr;
        switch (r.Kind) {
        case 0:
            b = benchmark::RegisterBenchmark(r.Name, Memcpy, r.Real);
            break;
        case 4:
            b = benchmark::RegisterBenchmark(r.Name, Typewriter, r.Real);
            break;
        default:
            b = benchmark::RegisterBenchmark(r.Name, Pass, r.Real, static_cast<TPass>(r.Kind - 1));
        }
        b->Unit(benchmark::kMicrosecond);
    }

    TBenchTimes times;
    if (!RunBenchmarks(argc, argv, times))
        return 1;

    // Per glyph; "x memcpy" against the memcpy of the same boxes.
    std::printf("\n%-22s %8s %10s %12s %10s\n", "800x600x24, per glyph", "glyphs", "mean box",
                "us / glyph", "x memcpy");
    for (const TRow& r : kRows) {
        if (!times.Has(r.Name))
            continue;
        const TLine& l = Line(r.Real);
        const double n = static_cast<double>(r.Kind == 4 ? l.codes.size() : l.glyphs.size());
        const double t = times.Us(r.Name) / n;
        const char* mem = r.Real ? "real memcpy" : "fake memcpy";
        double w = 0, h = 0;
        for (const TPlacedGlyph& g : l.glyphs) {
            w += g.Metrics.gmBlackBoxX;
            h += g.Metrics.gmBlackBoxY;
        }
        char box[32];
        std::snprintf(box, sizeof box, "%.0fx%.0f", w / static_cast<double>(l.glyphs.size()),
                      h / static_cast<double>(l.glyphs.size()));
        const double m = times.Us(mem) / static_cast<double>(l.glyphs.size());
        if (times.Has(mem))
            std::printf("%-22s %8.0f %10s %12.3f %10.2f\n", r.Name, n, box, t, t / m);
        else
            std::printf("%-22s %8.0f %10s %12.3f %10s\n", r.Name, n, box, t, "-");
    }
    return 0;
}
