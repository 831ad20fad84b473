// The game's nine text layouts as the shared set-up makes them: table order,
// fonts, frame pictures from the three places the game looks, and the glyph
// caches they share.
#include "screen/GameLayouts.h"
#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/FakeGlyphs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

// The picture is 32-bit and every byte, alpha included, holds the given value; the byte count is
// Stride() times the height. The tests give each source its own width (40 in the archive, 30
// named, 50 loose) so a frame's Width shows where it came from.
TPicture Frame(int32_t w, int32_t h, uint8_t alpha) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 32;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, alpha);
    return p;
}

// Runs in a folder of its own for as long as it lives: the loose frame
// files are looked for there.
class TScopedCwd {
public:
    // The old folder is saved before the switch, and the destructor goes back to it however the
    // test ends, so later tests see the usual working folder.
    explicit TScopedCwd(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~TScopedCwd() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Members are built in the order they are declared, so glyphs already exists when box takes its
// address. The 800 x 600 screen is made before each test body runs, because the layout areas below
// are cut at its bottom edge.
class GameLayoutsTest : public ::testing::Test {
protected:
    GameLayoutsTest() { box.CreateScreen(800, 600); }

    // A system archive of these "DATA\" entries.
    std::unique_ptr<TArcLoad> System(const std::vector<std::string>& frames) {
        // Each name is stored as a 40 x 20 frame, alpha 128, under a "DATA\" entry in Pomu.arc in
        // the temporary folder. EXPECT rather than ASSERT is used here because gtest's ASSERT
        // macros only work in functions returning void.
        TArcWriter w;
        for (const std::string& name : frames)
            w.Add("DATA\\" + name, WriteBmp(Frame(40, 20, 128)));
        const std::string path = dir.file("Pomu.arc");
        EXPECT_TRUE(w.Write(path));
        auto arc = std::make_unique<TArcLoad>(messages);
        EXPECT_TRUE(arc->OpenArchive(path));
        return arc;
    }

    TTempDir dir;
    TFakeMessages messages;
    TFakeGlyphs glyphs;
    TDIBBox box{&glyphs};
};

// The nine layouts as the game needs them, in order.
struct TExpectedLayout {
    const char* name; // UTF-8
    int32_t height;
    int32_t x, y;
    int32_t columns, rows;
    int32_t charSpacing, lineSpacing;
    int32_t alignment;
    int16_t shadow, outline;
    const char* frame; // null: no frame
    int32_t frameX, frameY;
};

// Heights are positive here; the layouts hold them negated as font heights, so 24 is checked as
// -24.
constexpr TExpectedLayout kExpectedLayouts[] = {
    {"イベント", 24, 36, 46, 25, 3, 1, 4, 0, 14, 8, "MainWin.bmp", 1, 460},
    {"イベント名前", 24, 20, 4, 7, 1, 1, 0, 2, 14, 8, "NameWin.bmp", 23, 427},
    {"ノベル", 24, 46, 32, 22, 16, 1, 2, 0, 14, 8, nullptr, 0, 0},
    {"History", 24, 40, 48, 25, 20, 1, 2, 0, 0, 8, nullptr, 0, 0},
    {"選択パネル", 24, 14, 11, 22, 1, 0, 0, 2, 14, 8, "N_SEL.BMP", 0, 0},
    {"選択パネルF", 24, 14, 11, 22, 1, 0, 0, 2, 14, 8, "F_SEL.BMP", 0, 0},
    {"設定", 24, 128, 376, 12, 1, 1, 3, 0, 14, 8, nullptr, 0, 0},
    {"FileT", 24, 239, 15, 18, 2, 0, 2, 0, 14, 8, nullptr, 0, 0},
    {"FileM", 18, 239, 72, 25, 3, -1, 2, 0, 14, 8, nullptr, 0, 0},
};

TEST_F(GameLayoutsTest, TheNineLayoutsFollowTheTableInOrder) {
    auto arc = System({"MainWin.bmp", "NameWin.bmp", "N_SEL.BMP", "F_SEL.BMP"});
    CreateGameLayouts(box, arc.get(), kGothicFace);
    const std::string gothic = Utf8ToSjis("ＭＳ ゴシック");
    EXPECT_EQ(box.Font->Name, gothic);
    // The box's own font is 28 tall, taller than any layout's, and its cache holds 1024 glyphs.
    EXPECT_EQ(box.Font->Height, -28);
    ASSERT_NE(box.FontCash, nullptr);
    EXPECT_EQ(box.FontCash->Capacity, 1024);
    ASSERT_EQ(box.GetTextLayoutCount(), 9);
    for (size_t i = 0; i < std::size(kExpectedLayouts); ++i) {
        const TExpectedLayout& e = kExpectedLayouts[i];
        const std::string name = Utf8ToSjis(e.name);
        const tagTXTLAYOUT* l = box.GetTextLayout(static_cast<int>(i));
        SCOPED_TRACE(e.name);
        EXPECT_EQ(l->Name, name);
        // ListIndex must equal the row's position in kExpectedLayouts, and looking the layout up
        // by name must return that same object.
        EXPECT_EQ(l->ListIndex, i);
        EXPECT_EQ(box.FindTextLayout(name), l);
        EXPECT_EQ(l->Font->Name, gothic);
        EXPECT_EQ(l->Font->Height, -e.height);
        EXPECT_EQ(l->X, e.x);
        EXPECT_EQ(l->Y, e.y);
        EXPECT_EQ(l->Columns, e.columns);
        EXPECT_EQ(l->Rows, e.rows);
        EXPECT_EQ(l->CharSpacing, e.charSpacing);
        EXPECT_EQ(l->LineSpacing, e.lineSpacing);
        EXPECT_EQ(l->Alignment, e.alignment);
        EXPECT_EQ(l->ShadowColor, e.shadow);
        EXPECT_EQ(l->OutlineColor, e.outline);
        EXPECT_EQ(l->FrameX, e.frameX);
        EXPECT_EQ(l->FrameY, e.frameY);
        EXPECT_EQ(l->Frame != nullptr, e.frame != nullptr);
        if (l->Frame) {
            // A layout's frame is the unit found under the frame's file name, not a separate copy.
            EXPECT_EQ(l->Frame, box.FindNamedUnit(e.frame));
        }
    }
    // With all four frames in the archive, nothing is reported.
    EXPECT_TRUE(messages.shown.empty());

    // The message window's text area stands inside its frame.
    const tagTXTLAYOUT* event = box.FindTextLayout(GameLayoutName::kEvent);
    EXPECT_EQ(event->FrameX, 1);
    EXPECT_EQ(event->FrameY, 460);
    // Left 37 is X 36 plus FrameX 1, and Top 506 is Y 46 plus FrameY 460. Right is 37 plus 25
    // columns of 25 pixels plus 1, and Bottom is held at the 600-pixel screen edge.
    EXPECT_EQ(event->Area.Left, 37);
    EXPECT_EQ(event->Area.Top, 506);
    EXPECT_EQ(event->Area.Right, 37 + 25 * 25 + 1);
    EXPECT_EQ(event->Area.Bottom, 600) << "cut at the screen's bottom";
    const tagTXTLAYOUT* novel = box.FindTextLayout(GameLayoutName::kNovel);
    // The novel layout has no frame, so its Left is X itself and its Right is 46 plus 22 columns
    // of 25, with no extra pixel.
    EXPECT_EQ(novel->Area.Left, 46);
    EXPECT_EQ(novel->Area.Right, 46 + 22 * 25);
}

TEST_F(GameLayoutsTest, LayoutsOfOneFaceAndHeightShareOneCacheAndTheConfigSampleHasNone) {
    // With no archive there are no frames, so this test is only about fonts and caches.
    CreateGameLayouts(box, nullptr, kMinchoFace);
    std::set<const TFontCash*> caches;
    for (const auto& l : box.Layouts) {
        SCOPED_TRACE(l->Name);
        if (l->Name == GameLayoutName::kConfig) {
            EXPECT_EQ(l->FontCash, nullptr);
            continue;
        }
        ASSERT_NE(l->FontCash, nullptr);
        EXPECT_NE(l->FontCash, box.FontCash) << "the box font is taller";
        caches.insert(l->FontCash.get());
    }
    // There are two caches: one shared by the 24-pixel layouts and one for the 18-pixel "FileM".
    // The config layout is skipped.
    EXPECT_EQ(caches.size(), 2u) << "one for the 24-pixel layouts, one for \"FileM\"";
    const tagTXTLAYOUT* memo = box.FindTextLayout(GameLayoutName::kFileMemo);
    EXPECT_EQ(memo->OwnsCache, 1);
    EXPECT_EQ(memo->FontCash->Font.Height, -18);
    EXPECT_EQ(box.FindTextLayout(GameLayoutName::kEvent)->FontCash,
              box.FindTextLayout(GameLayoutName::kHistory)->FontCash);
}

TEST_F(GameLayoutsTest, FramesComeFromNamedImagesTheArchiveOrLooseFilesElseThereIsNone) {
    // "NameWin.bmp" is a named image already; "F_SEL.BMP" lies loose in the
    // data folder; "MainWin.bmp" is in the archive; "N_SEL.BMP" is nowhere.
    auto arc = System({"MainWin.bmp"});
    TTempDir other;
    const std::string named = other.file("NameWin.bmp");
    ASSERT_TRUE(WriteBytesFile(named, WriteBmp(Frame(30, 10, 200))));
    // This named unit is loaded from a second folder before the layouts are made, so it is already
    // known by its name when they look for it.
    TDIBUnit* preloaded = box.LoadNamedUnitFromFile(named);
    ASSERT_NE(preloaded, nullptr);
    // The loose file lies under DATA in the test folder, and the working folder is switched there,
    // so the relative path resolves.
    std::filesystem::create_directory(dir.file("DATA"));
    ASSERT_TRUE(WriteBytesFile(dir.file("DATA/F_SEL.BMP"), WriteBmp(Frame(50, 12, 90))));

    TScopedCwd cwd(dir.path());
    CreateGameLayouts(box, arc.get(), kGothicFace);
    const auto frame = [&](const char* name) { return box.FindTextLayout(name)->Frame; };
    EXPECT_EQ(frame(GameLayoutName::kEventName), preloaded);
    ASSERT_NE(frame(GameLayoutName::kEvent), nullptr);
    EXPECT_EQ(frame(GameLayoutName::kEvent)->Width, 40);
    // Loading MainWin.bmp from the archive leaves the archive without an open entry handle.
    EXPECT_EQ(arc->EntryHandle, kInvalidHandle) << "the archive let the picture have its handle";
    ASSERT_NE(frame(GameLayoutName::kChoiceFocused), nullptr);
    EXPECT_EQ(frame(GameLayoutName::kChoiceFocused)->Width, 50);
    // N_SEL.BMP is in none of the three places, so the choice layout has no frame, and the archive
    // reports it as missing.
    EXPECT_EQ(frame(GameLayoutName::kChoice), nullptr);
    // The archive said which entries it lacks; the named image was not asked for.
    EXPECT_FALSE(messages.shown.empty());
    for (const auto& m : messages.shown)
        EXPECT_EQ(m.text.find("NameWin"), std::string::npos) << m.text;
}

TEST_F(GameLayoutsTest, ADamagedFramePictureLeavesTheLayoutWithoutAFrame) {
    TArcWriter w;
    // The entry starts with the "BM" signature but is too short to read as a bitmap.
    w.Add("DATA\\MainWin.bmp", std::string("BM broken"));
    ASSERT_TRUE(w.Write(dir.file("Pomu.arc")));
    TArcLoad arc(messages);
    ASSERT_TRUE(arc.OpenArchive(dir.file("Pomu.arc")));
    CreateGameLayouts(box, &arc, kGothicFace);
    const tagTXTLAYOUT* event = box.FindTextLayout(GameLayoutName::kEvent);
    EXPECT_EQ(event->Frame, nullptr);
    // With no frame, Area.Left is X 36 alone, without the FrameX offset of 1.
    EXPECT_EQ(event->Area.Left, 36) << "measured as a layout without a frame";
}

} // namespace
