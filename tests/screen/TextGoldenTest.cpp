// A line of Japanese text through the installed IPA font into the back
// buffer, antialiased with shadow and outline and then plain, compared with
// the picture kept in golden/TextLine.png. Set POMU_WRITE_GOLDEN=1 to
// write the picture anew after a deliberate change.
#include "tools/writers/PngFile.h"

#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// The crop and the stored picture must both be this size, and only this top-left corner of the 800
// x 600 back buffer is compared, so text drawn beyond it goes unchecked.
const int32_t kWidth = 440, kHeight = 72;

// The unit keeps each pixel as B, G, R, so the three bytes are reversed into the picture's R, G, B
// order; rows go in from the top through PixelAddress, giving 440 * 72 * 3 = 95040 bytes.
TRgbImage Crop(TDIBUnit& u) {
    TRgbImage img;
    img.Width = kWidth;
    img.Height = kHeight;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = TDIBBox::PixelAddress(&u, x, y);
            img.Pixels.insert(img.Pixels.end(), {p[2], p[1], p[0]});
        }
    return img;
}

std::filesystem::path GoldenPath() {
    // Resolved from the source file's own path at build time, so the picture is found whatever the
    // working directory is, as long as the source tree is there.
    return std::filesystem::path(__FILE__).parent_path() / "golden" / "TextLine.png";
}

} // namespace

TEST(TextGolden, JapaneseLineOnTheBackBuffer) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    box.Font->Name = Utf8ToSjis("ＭＳ ゴシック");
    box.Font->Height = -24;
    box.CreateFontCash(1024);
    tagTXTLAYOUT* l = box.AddTextLayout();
    l->Name = "Golden";
    l->Font->Name = box.Font->Name;
    l->Font->Height = -24;
    l->X = 8;
    l->Y = 6;
    l->Columns = 16;
    l->Rows = 2;
    l->CharSpacing = 1;
    l->LineSpacing = 8;
    l->ShadowColor = 14;
    l->OutlineColor = 8;
    box.UpdateLayoutRect(l);
    box.AttachFontCash(l, 1024);
    // The layout's face and height match the box's, and attaching it must give it the very cache
    // the box made, not a separate one.
    ASSERT_EQ(l->FontCash, box.FontCash);
    // A null target draws on the back buffer; the ink count below treats exactly this fill, read
    // back as 96, 64, 64 in the cropped picture, as background.
    box.Fill(nullptr, 96, 64, 64);

    box.Antialias = true;
    // Without antialiasing the first line would be drawn the plain way and compared with the wrong
    // picture, so the test stops here.
    ASSERT_TRUE(box.CanAntialiasText());
    box.TextShadow = true;
    box.TextOutline = true;
    const std::string line1 = Utf8ToSjis("こんにちは、世界！Pomu");
    // The text goes in as Shift-JIS, and the second argument picks the layout's row: 0 for this
    // line, 1 for the next.
    box.BeginText(l, 0, line1.c_str());
    box.DrawLayoutText(nullptr, l);
    box.Antialias = false;
    const std::string line2 = Utf8ToSjis("日本語のテキスト");
    box.BeginText(l, 1, line2.c_str());
    box.DrawLayoutText(nullptr, l);

    TRgbImage actual = Crop(*box.Screen);
    // In write mode the new picture is stored and the test skipped, so it never passes by
    // comparing a picture with itself.
    if (std::getenv("POMU_WRITE_GOLDEN")) {
        std::filesystem::create_directories(GoldenPath().parent_path());
        ASSERT_TRUE(WritePng(GoldenPath().string(), actual));
        GTEST_SKIP() << "wrote " << GoldenPath();
    }
    TRgbImage golden;
    ASSERT_TRUE(ReadPng(GoldenPath().string(), golden)) << GoldenPath();
    ASSERT_EQ(golden.Width, kWidth);
    ASSERT_EQ(golden.Height, kHeight);
    // Another version of the font may move an edge here and there: allow a
    // few pixels to differ, but not the text.
    size_t differing = 0, inkActual = 0, inkGolden = 0;
    auto ink = [](const uint8_t* p) { return !(p[0] == 96 && p[1] == 64 && p[2] == 64); };
    for (size_t i = 0; i < actual.Pixels.size(); i += 3) {
        const uint8_t* a = &actual.Pixels[i];
        const uint8_t* g = &golden.Pixels[i];
        int diff = 0;
        for (int c = 0; c < 3; ++c)
            diff = std::max(diff, std::abs(int(a[c]) - int(g[c])));
        // A pixel counts as differing when its largest channel change is above 48.
        differing += diff > 48;
        inkActual += ink(a);
        inkGolden += ink(g);
    }
    const size_t pixels = size_t(kWidth) * kHeight;
    // More than one pixel in 50 differing fails: 31680 / 50 = 633.6, so 634 or more; the drawn
    // picture is written to the temp directory to be looked at.
    if (differing * 50 > pixels) {
        std::string out = (std::filesystem::temp_directory_path() / "TextLine.actual.png").string();
        WritePng(out, actual);
        ADD_FAILURE() << differing << " pixels differ; this run drew " << out;
    }
    // A golden picture with almost no ink would let the comparison pass on a blank buffer, so it
    // must hold more than 31680 / 20 = 1584 ink pixels.
    EXPECT_GT(inkGolden, pixels / 20);
    EXPECT_NEAR(double(inkActual), double(inkGolden), inkGolden * 0.1);
}

// The same face into work images, both ways: the text lands there and not
// on the back buffer.
TEST(TextRealFont, LinesLandOnWorkImagesInBothModes) {
    for (bool antialias : {true, false}) {
        TDIBBox box;
        box.CreateScreen(800, 600);
        box.Font->Name = Utf8ToSjis("ＭＳ 明朝");
        box.Font->Height = -24;
        box.CreateFontCash(64);
        tagTXTLAYOUT* l = box.AddTextLayout();
        l->Font->Name = box.Font->Name;
        l->Font->Height = -24;
        l->X = 4;
        l->Y = 4;
        l->Columns = 10;
        l->Rows = 1;
        l->CharSpacing = 1;
        box.UpdateLayoutRect(l);
        box.AttachFontCash(l, 64);
        box.Antialias = antialias;
        TDIBUnit* work = box.NewDIBSectionUnit(300, 40, "Work");
        const std::string text = Utf8ToSjis("日本語");
        box.BeginText(l, 0, text.c_str());
        box.DrawLayoutText(work, l);
        // Each of the three characters moves the cursor on by the layout's widest cell plus the
        // spacing of 1; with a 24-pixel cell that is 4 + 3 * 25 = 79.
        EXPECT_EQ(l->CursorX, 4 + 3 * (l->MaxCharWidth + 1)) << antialias;
        int ink = 0;
        for (int32_t y = 0; y < work->Height; ++y)
            for (int32_t x = 0; x < work->Width; ++x)
                ink += TDIBBox::PixelAddress(work, x, y)[0] > 100; // the text colour
        // The threshold on the first byte counts pixels in the text colour; more than 100 of them
        // shows the glyphs reached the work image.
        EXPECT_GT(ink, 100) << antialias;
        const uint8_t* bits = box.Screen->Bits;
        // Nothing draws on the back buffer in this test, so every byte of its block, slack
        // included, must still be zero.
        EXPECT_TRUE(std::all_of(bits, bits + box.Screen->BlockSize(), [](uint8_t b) {
            return b == 0;
        })) << antialias;
    }
}
