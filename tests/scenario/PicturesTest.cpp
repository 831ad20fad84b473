// Picture layers, overlay parts, the strip reveal, the picture move and the
// animations, and the scene they make through the instant transition: run
// as scripts against a picture archive, sprite bundles and image banks made
// by the writers.
#include "PlayerFixture.h"

#include "platform/ShiftJis.h"
#include "support/Golden.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/MbfWriter.h"

#include <map>
#include <utility>

namespace {

// Tests for how the scenario player loads pictures into layers, draws and erases overlay parts,
// runs the strip reveal, the picture move and the animations, and composes the scene through
// transitions. Each test builds pictures in memory, writes them with the archive, bank or bundle
// writers, and loads each payload through an archive entry of its own. It then runs a script with
// Start and RunFrames or Update and inspects the screen, the Bg and Work units, the layer units
// and the play-state records. Probe records call the fixture's onCommand hook, which ProbeAt or a
// test's own lambda points at a snapshot of the state at that point in the script. Bundles and
// banks must be loaded before Start so the script can find them, and ProbeAt must be set before
// the frames run.
struct TColour {
    uint8_t B = 0, G = 0, R = 0;
};
// Fields run B, G, R, so kRed is {0, 0, 255} and kBlue is {255, 0, 0}, matching the byte order
// Solid writes and Is reads.
const TColour kBlack{0, 0, 0};
const TColour kRed{0, 0, 255};
const TColour kGreen{0, 255, 0};
const TColour kBlue{255, 0, 0};
const TColour kGrey{128, 128, 128};

// A 24-bit picture of one colour with its drawing position.
TPicture Solid(int32_t w, int32_t h, TColour c, int16_t x = 0, int16_t y = 0) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    // The buffer is zero-filled to the row stride times the height before painting, so any bytes
    // past the w pixels of a row stay zero.
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, 0);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) {
            uint8_t* px = p.Pixel(col, row);
            // Bytes go in B, G, R order, the same order Is and ProbeAt compare.
            px[0] = c.B;
            px[1] = c.G;
            px[2] = c.R;
        }
    p.X = x;
    p.Y = y;
    return p;
}

// An 8-bit cel of palette index 1 (red) in a frame of the transparent
// index 0, for the bundles' patterns.
std::vector<uint8_t> RingCel(int32_t size) {
    TPicture p;
    p.Width = size;
    p.Height = size;
    p.Bits = 8;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * size, 0);
    // Only rows and columns 1 to size-2 are visited, so the outer frame keeps the transparent
    // index 0 from the assign; within them, only the border cells get index 1. For size 8 this is
    // a 6x6 red outline at offsets 1 to 6 with a transparent 4x4 centre, so a part drawn at (20,
    // 30) has red at (21, 31).
    for (int32_t y = 1; y < size - 1; ++y)
        for (int32_t x = 1; x < size - 1; ++x)
            p.Pixel(x, y)[0] = (x == 1 || y == 1 || x == size - 2 || y == size - 2) ? 1 : 0;
    // 256 palette entries of 4 bytes each; entry 1 starts at byte 4, and its third byte is red in
    // B, G, R order.
    p.Palette.assign(1024, 0);
    p.Palette[4 + 2] = 255; // index 1: red
    return TDb0Writer::CelBitmap(p);
}

bool Is(const TDIBUnit* u, int32_t x, int32_t y, TColour c) {
    // A null address counts as no match, so a check outside the unit fails instead of reading
    // memory.
    const uint8_t* p = TDIBBox::PixelAddress(u, x, y);
    return p && p[0] == c.B && p[1] == c.G && p[2] == c.R;
}

// Used to build Shift-JIS names whose byte lengths the tests count, two bytes per kana.
std::string Sjis(const std::string& utf8) {
    return Utf8ToSjis(utf8);
}

// Test fixture that adds the loaders, the script start, part listing and screen probes to the
// player fixture.
class PicturesTest : public PlayerFixture {
protected:
    // An archive entry of its own, opened: the handle the loaders take.
    THandle Entry(const std::vector<uint8_t>& bytes) {
        // The counter gives every call a fresh file, so a handle returned earlier is never pointed
        // at a rewritten archive.
        const std::string path = dir.file("part" + std::to_string(++entries_) + ".arc");
        TArcWriter w;
        w.Add("data\\entry", bytes);
        EXPECT_TRUE(w.Write(path));
        TArcLoad arc(messages);
        EXPECT_TRUE(arc.OpenArchive(path));
        EXPECT_TRUE(arc.Open("data\\entry"));
        THandle h = arc.EntryHandle;
        // Detach is called before arc is destroyed, so the entry handle remains with the caller
        // and not with the local loader.
        arc.Detach();
        return h;
    }

    // The bundle "parts": pattern "ring", a 6x6 red ring whose part sits at
    // (20, 30), and pattern "far" at (300, 300); sequence "blink" shows the
    // ring cel at the animation's position.
    void LoadPartsBundle() {
        TAnmWriter anm;
        anm.AddPattern({"ring", {{0, 0, 20, 30}}});
        anm.AddPattern({"far", {{0, 0, 300, 300}}});
        anm.AddSequence({"blink", {TAnmStep{1, 0, 1, 0, 0, 0, 0, 0}}});
        TDb0Writer db;
        // One cel of RingCel(8): both patterns show it, so the red outline appears one pixel in
        // from the pattern's position, e.g. (21, 31) for "ring" and (301, 301) for "far".
        db.Add({0, 0, 1, 0, RingCel(8)});
        box.LoadBal(Entry(BuildBal(anm.Build(), db.Build())), "parts");
    }

    // An image bank of these named pictures, registered under the name.
    TMBF* LoadBank(const std::string& name,
                   const std::vector<std::pair<std::string, TPicture>>& pictures) {
        TMbfWriter bank;
        for (const auto& [image, picture] : pictures)
            bank.Add(image, WriteBmp(picture));
        // The bank is registered under name, the name that "bank.image" part records look up.
        return box.LoadMBF(dir.path(), Entry(bank.Build()), name);
    }

    // Starts the scenario "start" of these records.
    void Start(const std::string& records) {
        // The header line is prepended, so records hold only the body of the scenario.
        Scenarios("scenario start\n" + records);
        player.StartScenario("start");
    }

    // The part records in use, as "bank.part/kind".
    std::vector<std::string> Parts() const {
        std::vector<std::string> out;
        // Only the first PartCount records are listed; slots past the count are ignored whatever
        // they hold.
        for (int i = 0; i < player.PlayState.PartCount; ++i) {
            const tagPARTREC& r = player.PlayState.Parts[static_cast<size_t>(i)];
            // In the expectations below, bundle parts show kind 0 and bank pictures kind 1, e.g.
            // "parts.ring/0" and "bank.a/1".
            out.push_back(r.BankName.Get() + "." + r.PartName.Get() + "/" + std::to_string(r.Kind));
        }
        return out;
    }

    const TDIBUnit* Screen() const { return box.Screen.get(); }

    // What the screen showed at each probe ("> name" records).
    void ProbeAt(int32_t x, int32_t y) {
        // Replaces any earlier hook; x and y are captured by value, so one probe point serves
        // every probe record of the script.
        onCommand = [this, x, y](const std::string& name) {
            const uint8_t* p = TDIBBox::PixelAddress(box.Screen.get(), x, y);
            // The bytes are stored in TColour's B, G, R field order, which is the order SawAt
            // compares.
            seen[name] = {p[0], p[1], p[2]};
            parts[name] = Parts();
            return 1;
        };
    }
    bool SawAt(const std::string& probe, TColour c) {
        // at() throws for a probe the script never reached, so a missing probe fails the test
        // instead of matching a default black.
        const TColour s = seen.at(probe);
        return s.B == c.B && s.G == c.G && s.R == c.R;
    }

    std::map<std::string, TColour> seen;
    std::map<std::string, std::vector<std::string>> parts;

private:
    // Numbers the archive files made by Entry.
    int entries_ = 0;
};

// ---- Layers

TEST_F(PicturesTest, LayersLoadBmpBcAndJpegEntriesAndTheRuleLayerRefusesJpeg) {
    // The BMP and BC payloads carry the position (5, 6); the JPEG below is written without one.
    const TPicture picture = Solid(32, 16, kBlue, 5, 6);
    PictureArchive({{"BG\\bmp", WriteBmp(picture)},
                    {"BG\\bc", WriteBc(picture)},
                    {"BG\\jpg", WriteJpeg(Solid(32, 16, kBlue))}});
    Start("");
    struct Case {
        const char* name;
        int layer;
        bool loads; // into a unit with pixels
        const char* unitName;
    } cases[] = {
        {"BG\\bmp", 2, true, "PIC2"}, {"BG\\bc", 7, true, "PIC7"}, {"BG\\jpg", 3, true, "PIC3"},
        {"BG\\bmp", 10, true, "EFF"}, {"BG\\bc", 10, true, "EFF"}, {"BG\\jpg", 10, false, "EFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " into layer " + std::to_string(c.layer));
        // Loading into a layer that already holds a unit replaces it, so the unit count grows by
        // one only when the layer was empty.
        const size_t units = box.Units.size() + (player.Layers.Unit(c.layer) ? 0 : 1);
        TDIBUnit* unit = player.LoadPicture(c.name, -40, 300, c.layer);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(box.Units.size(), units) << "the old picture of the layer goes";
        EXPECT_EQ(unit->Name, c.unitName);
        EXPECT_EQ(unit->SecondName, c.name);
        EXPECT_EQ(player.Layers.Unit(c.layer), unit);
        EXPECT_EQ(unit->Width, c.loads ? 32 : 0);
        // The JPEG cases are skipped here: layer 3 loads one without a position check, and the
        // rule layer refuses it, leaving a unit with zero width.
        if (c.loads && c.layer != 3) {
            EXPECT_EQ(unit->X, 5) << "the picture keeps its own position";
            EXPECT_TRUE(Is(unit, 31, 15, kBlue));
        }
        // The rule layer, number 10, keeps its record in slot 8, after the eight picture layers.
        const tagLAYERREC& record = player.PlayState.Layers[c.layer == 10 ? 8 : c.layer];
        EXPECT_EQ(record.State, 1);
        EXPECT_EQ(record.X, -40);
        EXPECT_EQ(record.Y, 300);
        EXPECT_EQ(record.Name.Get(), c.name);
    }
    // Even the refused JPEG raises no message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PicturesTest, GRecordsLoadAndEmptyOnlyTheLayersThereAre) {
    PictureArchive({{"BG\\a", WriteBmp(Solid(4, 4, kRed))}});
    // Layers 9, 11 and -1 are outside the picture layers and the rule layer, so those three
    // records load nothing.
    Start(R"(G 9 0 0 "BG\\a"
G 11 0 0 "BG\\a"
G -1 0 0 "BG\\a"
> "none"
G 10 0 0 "BG\\a"
G 6 1 2 "BG\\a"
> "loaded"
G 10 0 0 ""
G 6 0 0 ""
G 4 0 0 ""
> "emptied"
)");
    std::vector<std::string> log;
    onCommand = [&](const std::string& name) {
        std::string s = name;
        // Each snapshot is the probe name, eight unit flags for layers 0-7, E or - for the
        // rule-layer unit, then the State of every layer record.
        for (int n = 0; n < 8; ++n)
            s += player.Layers.LayerUnits[n] ? "1" : "0";
        s += player.Layers.EffectLayerUnit ? "E" : "-";
        for (const tagLAYERREC& r : player.PlayState.Layers)
            s += std::to_string(r.State);
        log.push_back(s);
        return 1;
    };
    RunFrames();
    // After "loaded" only layer 6 and the rule layer hold units, and record slots 6 and 8 show
    // State 1; the empty names then clear both again.
    EXPECT_EQ(log, (std::vector<std::string>{"none00000000-000000000", "loaded00000010E000000101",
                                             "emptied00000000-000000000"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PicturesTest, ALayerZeroLoadClearsTheSceneBeforeIt) {
    PictureArchive({{"BG\\a", WriteBmp(Solid(4, 4, kRed))}});
    LoadPartsBundle();
    Start(R"(G 1 0 0 "BG\\a"
G 3 0 0 "BG\\a"
G 10 0 0 "BG\\a"
P 'O' b:0 "parts.ring"
> "before"
G 2 0 0 "BG\\a"
> "layer2"
G 0 0 0 "BG\\a"
> "layer0"
)");
    // Two message windows on the screen, with faces.
    player.PlayState.WindowCount = 2;
    for (tagMSGWINDOW& w : player.PlayState.Windows) {
        w.Flags = tagMSGWINDOW::kFlagShown | tagMSGWINDOW::kFlagPageEnded;
        w.FaceName.Set("face");
    }
    // The animation and the counts are set by hand so the layer 0 load has an animation, a count
    // and buttons to clear.
    auto anim = std::make_unique<SOANM>();
    anim->SetBal(box.FindBal("parts"));
    player.Layers.Animations.push_back(std::move(anim));
    player.PlayState.AnimationCount = 1;
    player.PlayState.ButtonCount = 2;

    std::map<std::string, std::string> layers;
    onCommand = [&](const std::string& name) {
        std::string s;
        // Each layer appears as its record State followed by + when a unit is present, e.g. "1+"
        // for a loaded layer.
        for (int n = 0; n < 8; ++n)
            s += std::to_string(player.PlayState.Layers[n].State) +
                 (player.Layers.LayerUnits[n] ? "+" : "-");
        layers[name] = s;
        parts[name] = Parts();
        return 1;
    };
    RunFrames();
    // Layers 1 and 3 are loaded; the rule layer is not among the eight listed.
    EXPECT_EQ(layers["before"], "0-1+0-1+0-0-0-0-");
    EXPECT_EQ(layers["layer2"], "0-1+1+1+0-0-0-0-") << "other layers clear nothing";
    EXPECT_EQ(parts["layer2"], std::vector<std::string>{"parts.ring/0"});
    // The layer 0 load frees layers 1-7 along with the parts, animations and buttons, leaving only
    // its own picture.
    EXPECT_EQ(layers["layer0"], "1+0-0-0-0-0-0-0-");
    EXPECT_TRUE(parts["layer0"].empty());
    EXPECT_EQ(player.PlayState.PartCount, 0);
    EXPECT_EQ(player.PlayState.AnimationCount, 0);
    EXPECT_EQ(player.PlayState.ButtonCount, 0);
    EXPECT_TRUE(player.Layers.Animations.empty());
    EXPECT_NE(player.Layers.EffectLayerUnit, nullptr) << "the rule picture stays";
    EXPECT_EQ(player.PlayState.Layers[8].State, 1);
    // Every load of layers 0-7 hides the windows in use; the rule layer's
    // did not, and windows past the count are not touched.
    for (int i = 0; i < 8; ++i) {
        const tagMSGWINDOW& w = player.PlayState.Windows[i];
        EXPECT_EQ(w.Flags, i < 2 ? tagMSGWINDOW::kFlagPageEnded
                                 : tagMSGWINDOW::kFlagShown | tagMSGWINDOW::kFlagPageEnded)
            << i;
        EXPECT_EQ(w.FaceName.Empty(), i < 2) << i;
    }
}

TEST_F(PicturesTest, RuleLayerLoadLeavesTheWindowsAlone) {
    PictureArchive({{"EFF\\rule", WriteBmp(Solid(4, 4, kGrey))}});
    Start(R"(G 10 0 0 "EFF\\rule")");
    // The window is set after Start but before RunFrames, so the G record runs while the window is
    // shown.
    player.PlayState.WindowCount = 1;
    player.PlayState.Windows[0].Flags = tagMSGWINDOW::kFlagShown;
    player.PlayState.Windows[0].FaceName.Set("face");
    RunFrames();
    ASSERT_NE(player.Layers.EffectLayerUnit, nullptr);
    EXPECT_EQ(player.PlayState.Windows[0].Flags, tagMSGWINDOW::kFlagShown);
    EXPECT_EQ(player.PlayState.Windows[0].FaceName.Get(), "face");
}

TEST_F(PicturesTest, OnlyLayerZeroMarksItsPictureSeen) {
    PictureArchive({{"EV\\one", WriteBmp(Solid(4, 4, kRed))},
                    {"EV\\two", WriteBmp(Solid(4, 4, kRed))},
                    {"EV\\rule", WriteBmp(Solid(4, 4, kRed))}});
    Start(R"(G 1 0 0 "EV\\two"
G 10 0 0 "EV\\rule"
G 0 0 0 "EV\\one"
)");
    RunFrames();
    // Layer 0 is loaded last, so the rule layer and layer 1 loads of the same archive do not mark
    // their pictures seen.
    EXPECT_TRUE(player.IsPictureSeen("EV\\one"));
    EXPECT_FALSE(player.IsPictureSeen("EV\\two"));
    EXPECT_FALSE(player.IsPictureSeen("EV\\rule"));
}

TEST_F(PicturesTest, AMissingPictureIsSaidTwiceAndChangesNothing) {
    PictureArchive({{"BG\\a", WriteBmp(Solid(4, 4, kRed))}});
    Start(R"(G 0 3 4 "BG\\a"
G 0 0 0 "BG\\gone"
> "after"
)");
    RunFrames();
    // One message comes from the archive failing to find the entry and one from the player; the
    // Japanese text is compared byte for byte.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "ファイルが見つかりません:BG\\gone");
    EXPECT_EQ(messages.shown[1].text, "存在しないＣＧ:BG\\gone");
    EXPECT_EQ(commands, std::vector<std::string>{"after"}) << "the script goes on";
    // The failed load leaves layer 0's earlier unit and its record, including X 3 from the first G
    // record, as they were.
    ASSERT_NE(player.Layers.LayerUnits[0], nullptr);
    EXPECT_EQ(player.Layers.LayerUnits[0]->SecondName, "BG\\a");
    EXPECT_EQ(player.PlayState.Layers[0].Name.Get(), "BG\\a");
    EXPECT_EQ(player.PlayState.Layers[0].X, 3);
    EXPECT_FALSE(player.IsPictureSeen("BG\\gone"));

    // Without a picture archive only the player's own message is shown.
    player.PictureArchive.reset();
    // LoadPicture returns null when there is no picture archive to read from.
    EXPECT_EQ(player.LoadPicture("BG\\a", 0, 0, 1), nullptr);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, "存在しないＣＧ:BG\\a");
}

TEST_F(PicturesTest, LayerNamesAreCutToTheirRoomBetweenCharacters) {
    // 4 + 14 x 2 = 32 bytes; the room keeps 29, which would split the 13th
    // character: 28 bytes stay.
    const std::string name = "CG\\a" + Sjis("あいうえおかきくけこさしす") + Sjis("せ");
    ASSERT_EQ(name.size(), 32u);
    PictureArchive({{name, WriteBmp(Solid(4, 4, kRed))}});
    Start("");
    ASSERT_NE(player.LoadPicture(name, 0, 0, 4), nullptr);
    // 28 bytes: the 4-byte prefix and 12 two-byte characters.
    EXPECT_EQ(player.PlayState.Layers[4].Name.Get(), name.substr(0, 28));
    EXPECT_EQ(player.Layers.LayerUnits[4]->SecondName, name) << "the unit keeps it whole";
}

TEST_F(PicturesTest, ShowCGDrawsAWholePictureAtTheCornerAndKeepsTheLayers) {
    PictureArchive({{"SYS\\title", WriteBmp(Solid(10, 10, kGreen, 50, 50))}});
    Start("");
    const size_t units = box.Units.size();
    // Dirty is cleared first so the check below shows ShowCG itself set it.
    player.Dirty = 0;
    player.ShowCG("SYS\\title");
    EXPECT_TRUE(Is(Screen(), 0, 0, kGreen)) << "its own position is not applied";
    EXPECT_TRUE(Is(Screen(), 9, 9, kGreen));
    // The 10x10 picture covers (0, 0) to (9, 9) only; (10, 10) stays black.
    EXPECT_TRUE(Is(Screen(), 10, 10, kBlack));
    EXPECT_EQ(player.Dirty, 1);
    EXPECT_EQ(box.Units.size(), units);
    for (const tagLAYERREC& r : player.PlayState.Layers)
        EXPECT_EQ(r.State, 0);
    EXPECT_FALSE(player.IsPictureSeen("SYS\\title"));

    // A missing picture again gives two messages, and the second is the player's own.
    player.ShowCG("SYS\\none");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "存在しないＣＧ:SYS\\none");
}

// ---- The scene and the instant transition

TEST_F(PicturesTest, LoadsShowNothingUntilTheTransitionComposesThem) {
    PictureArchive({{"BG\\red", WriteBmp(Solid(800, 600, kRed))},
                    {"CH\\blue", WriteBmp(Solid(10, 10, kBlue, 100, 50))},
                    {"CH\\small", WriteBmp(Solid(10, 10, kGreen))}});
    Start(R"(G 0 0 0 "BG\\red"
G 1 5 -5 "CH\\blue"
> "loaded"
~ 0
> "shown"
G 0 0 0 "CH\\small"
~ 0
> "over"
)");
    // The blue picture's own position (100, 50) plus the record's (5, -5) puts it at (105, 45) to
    // (114, 54), so (106, 46) is blue and (104, 44) is the red background.
    ProbeAt(106, 46);
    bool windowShow = true;
    player.OnWindowShow = [&](bool shown) { windowShow = shown; };
    // WindowShown is set so the check after the update shows the transition hid the window.
    player.WindowShown = 1;
    // One update is enough to reach the instant transition and compose Bg, Work and the screen.
    player.Update(true);
    EXPECT_TRUE(SawAt("loaded", kBlack)) << "two loads leave the screen as it was";
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter) << "the instant transition goes on";
    EXPECT_FALSE(windowShow);
    EXPECT_EQ(player.WindowShown, 0);
    EXPECT_TRUE(Is(Screen(), 106, 46, kBlue)) << "at its own position plus the record's";
    EXPECT_TRUE(Is(Screen(), 105, 45, kBlue));
    EXPECT_TRUE(Is(Screen(), 104, 44, kRed));
    EXPECT_TRUE(Is(player.BgUnit, 106, 46, kBlue));
    EXPECT_TRUE(Is(player.WorkUnit, 106, 46, kBlue));
    RunFrames();
    EXPECT_TRUE(SawAt("shown", kBlue));
    // "Work" is not cleared: the small picture is drawn over the old scene.
    EXPECT_TRUE(SawAt("over", kBlue));
    // The small green picture has no position, so it lands at (0, 0) to (9, 9), and (10, 10) keeps
    // the red of the previous scene.
    EXPECT_TRUE(Is(Screen(), 0, 0, kGreen));
    EXPECT_TRUE(Is(Screen(), 10, 10, kRed));
}

TEST_F(PicturesTest, TheLayerZoomsLeaveTheirTopLayerOutUnlessTheTransitionIsInstant) {
    PictureArchive({{"BG\\red", WriteBmp(Solid(800, 600, kRed))},
                    {"CH\\blue", WriteBmp(Solid(10, 10, kBlue))},
                    {"CH\\green", WriteBmp(Solid(10, 10, kGreen, 20, 0))}});
    struct Case {
        const char* record;
        int effectLevel;
        bool suppressed;
        int32_t state; // after the update that ran the record
        bool topInWork;
    } cases[] = {
        {"~ 23", 0, false, TScnPlay::kStateTransition, false},
        {"~ 24", 1, false, TScnPlay::kStateTransition, false},
        {"~ 23", 2, false, TScnPlay::kStateInterpreter, true},
        {"~ 24", 0, true, TScnPlay::kStateInterpreter, true},
        {"~ 5", 0, false, TScnPlay::kStateTransition, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " at level " + std::to_string(c.effectLevel));
        // Layer 2 is the top layer: green at its own position (20, 0), clear of blue at (0, 0) to
        // (9, 9) on layer 1.
        Start(std::string("G 0 0 0 \"BG\\\\red\"\nG 2 0 0 \"CH\\\\green\"\nG 1 0 0 "
                          "\"CH\\\\blue\"\n") +
              c.record + "\n");
        // Work is blackened first, so green at (20, 0) can only come from this update's
        // composition.
        box.Fill(player.WorkUnit, 0, 0, 0);
        // According to the table, "~ 23" and "~ 24" leave layer 2 out of Work and start a real
        // transition only at effect levels 0 and 1 with effects not suppressed; otherwise they run
        // instantly. "~ 5" composes every layer yet still transitions.
        player.SetEffectLevel(c.effectLevel);
        player.EffectsSuppressed = c.suppressed;
        player.Update(true);
        EXPECT_EQ(player.State, c.state);
        EXPECT_TRUE(Is(player.WorkUnit, 0, 0, kBlue));
        EXPECT_EQ(Is(player.WorkUnit, 20, 0, kGreen), c.topInWork);
        if (c.state == TScnPlay::kStateTransition) {
            EXPECT_EQ(player.ReturnState, TScnPlay::kStateInterpreter);
            if (!c.topInWork) {
                // When the top layer is left out, the effects record layer 2 as the one the zoom
                // brings in.
                EXPECT_EQ(player.Effects.EffectTopLayer, 2);
            }
        }
    }
}

TEST_F(PicturesTest, TheEndOfATransitionShowsWorkAndReturns) {
    struct Case {
        const char* what;
        bool gallery, novel, closeSub;
        int32_t state;
        uint8_t windowShown;
        int refreshes;
    } cases[] = {
        {"plain", false, false, false, TScnPlay::kStateTypewriter, 0, 0},
        {"gallery", true, false, false, TScnPlay::kStateMessageWait, 0, 0},
        {"novel", false, true, false, TScnPlay::kStateTypewriter, 1, 1},
        {"closing the sub-window", false, true, true, TScnPlay::kStateTypewriter, 0, 0},
    };
    Start("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int refreshes = 0;
        std::vector<std::string> scenarios;
        player.OnRefreshBar = [&](TScnPlay&) { ++refreshes; };
        player.OnScenarioChanged = [&](const std::string& name) { scenarios.push_back(name); };
        // Fill(1, 2, 3) is checked below as B 3, G 2, R 1, so its arguments run opposite to
        // TColour's field order.
        box.Fill(player.WorkUnit, 1, 2, 3);
        player.GalleryMode = c.gallery;
        player.NovelMode = c.novel;
        player.WindowShown = 0;
        // The sub-window close request is consumed by EndTransition: the check below finds none
        // left in every case.
        if (c.closeSub)
            player.Effects.RequestSubWindowClose();
        player.ReturnState = TScnPlay::kStateTypewriter;
        player.State = TScnPlay::kStateTransition;
        // In the table, gallery mode goes to the message wait, not the return state. Novel mode
        // shows the window and fires one bar refresh and one scenario change, unless a sub-window
        // close was requested.
        player.EndTransition();
        EXPECT_EQ(player.State, c.state);
        EXPECT_EQ(player.WindowShown, c.windowShown);
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_EQ(scenarios.size(), static_cast<size_t>(c.refreshes));
        EXPECT_FALSE(player.Effects.TakeSubWindowClose());
        // (799, 599) is the last pixel of an 800x600 Bg, so the whole of Work is copied into it.
        EXPECT_TRUE(Is(player.BgUnit, 799, 599, {3, 2, 1}));
        EXPECT_TRUE(Is(Screen(), 0, 0, {3, 2, 1}));
    }
}

TEST_F(PicturesTest, ClearScreenBlanksTheSceneAndKeepsTheRulePicture) {
    PictureArchive({{"BG\\red", WriteBmp(Solid(800, 600, kRed))},
                    {"EFF\\rule", WriteBmp(Solid(4, 4, kGrey))}});
    LoadPartsBundle();
    Start(R"(G 0 0 0 "BG\\red"
G 3 0 0 "BG\\red"
G 10 0 0 "EFF\\rule"
~ 0
P 'O' b:0 "parts.ring"
)");
    RunFrames();
    player.PlayState.WindowCount = 1;
    player.PlayState.Windows[0].Flags = tagMSGWINDOW::kFlagShown;
    std::vector<bool> shows;
    player.OnWindowShow = [&](bool shown) { shows.push_back(shown); };
    player.WindowShown = 1;
    const size_t units = box.Units.size();
    // The check below expects two fewer units after ClearScreen: layers 0 and 3 lose their
    // pictures while the rule layer keeps its own.
    player.ClearScreen();
    EXPECT_TRUE(Is(Screen(), 400, 300, kBlack));
    EXPECT_TRUE(Is(player.BgUnit, 400, 300, kBlack));
    // Work still holds the red scene composed by "~ 0".
    EXPECT_TRUE(Is(player.WorkUnit, 400, 300, kRed)) << "Work stays";
    EXPECT_EQ(shows, std::vector<bool>{false});
    EXPECT_EQ(player.WindowShown, 0);
    EXPECT_EQ(player.PlayState.PartCount, 0);
    // The window's flags are cleared, but the window count and its record are kept.
    EXPECT_EQ(player.PlayState.Windows[0].Flags, 0);
    EXPECT_EQ(player.PlayState.WindowCount, 1) << "the window records remain";
    EXPECT_EQ(box.Units.size(), units - 2);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(player.PlayState.Layers[n].State, 0);
    EXPECT_NE(player.Layers.EffectLayerUnit, nullptr);
    EXPECT_EQ(player.PlayState.Layers[8].State, 1);
}

// One composed scene, compared with the picture kept in
// golden/ComposedScene.png (the top-left corner where everything lies). Set
// POMU_WRITE_GOLDEN=1 to write it anew after a deliberate change.
TEST_F(PicturesTest, AComposedSceneLooksAsItDid) {
    // Only this 160x120 corner of the screen is compared.
    const int32_t kWidth = 160, kHeight = 120;
    // The JPEG holds flat 16-pixel blocks, which every decoder gives back
    // alike.
    TPicture blocks = Solid(64, 48, kBlack);
    const TColour colours[] = {{40, 200, 240}, {200, 60, 30}, {90, 90, 90}, {250, 250, 250}};
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Colours cycle along diagonals of 16-pixel blocks: pixel (20, 5) lies in block (1,
            // 0), index (1 + 0) % 4 = 1.
            const TColour& c = colours[(x / 16 + y / 16) % 4];
            uint8_t* px = blocks.Pixel(x, y);
            px[0] = c.B;
            px[1] = c.G;
            px[2] = c.R;
        }
    PictureArchive({{"BG\\sky", WriteBc(GradientPicture(800, 600))},
                    {"EV\\blocks", WriteJpeg(blocks, {.Quality = 100})}});
    LoadPartsBundle();
    Start(R"(G 0 0 0 "BG\\sky"
G 1 48 32 "EV\\blocks"
~ 0
P 'O' b:0 "parts.ring"
)");
    RunFrames();
    TRgbImage actual;
    actual.Width = kWidth;
    actual.Height = kHeight;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = TDIBBox::PixelAddress(Screen(), x, y);
            // The golden image holds R, G, B, while screen pixels run B, G, R, hence the reversed
            // bytes.
            actual.Pixels.insert(actual.Pixels.end(), {p[2], p[1], p[0]});
        }
    ExpectGolden(GoldenBeside(__FILE__, "ComposedScene.png"), actual);
}

// ---- Overlay parts

TEST_F(PicturesTest, BundlePartsAreDrawnAndErasedWhileTheirRecordsStay) {
    PictureArchive({{"BG\\green", WriteBmp(Solid(800, 600, kGreen))}});
    LoadPartsBundle();
    Start(R"(G 0 0 0 "BG\\green"
~ 0
P 'O' b:0 "PARTS.ring"
> "drawn"
P 'O' b:0 "-parts.ring"
> "erased"
P 'O' b:0 "none.ring"
P 'O' b:0 "ring"
P 'A' b:0 "parts.ring"
> "ignored"
)");
    // (21, 31) is the first red pixel of the ring drawn at (20, 30).
    ProbeAt(21, 31);
    RunFrames();
    EXPECT_TRUE(SawAt("drawn", kRed)) << "bundles are found without regard to case";
    EXPECT_EQ(parts["drawn"], std::vector<std::string>{"PARTS.ring/0"});
    // Erasing restores the area from Bg, but the record stays, as parts["erased"] shows.
    EXPECT_TRUE(SawAt("erased", kGreen)) << "restored from Bg";
    EXPECT_EQ(parts["erased"], std::vector<std::string>{"PARTS.ring/0"});
    // An unknown bundle, a name without a bundle, and kind 'A' each add no record.
    EXPECT_EQ(parts["ignored"], std::vector<std::string>{"PARTS.ring/0"});
}

TEST_F(PicturesTest, BankPicturesAreDrawnErasedAndTakenBackInRecordOrder) {
    PictureArchive({{"BG\\green", WriteBmp(Solid(800, 600, kGreen))}});
    LoadPartsBundle();
    LoadBank("bank", {{"a", Solid(4, 4, kBlue, 30, 40)}, {"b", Solid(4, 4, kRed, 50, 40)}});
    Start(R"(G 0 0 0 "BG\\green"
~ 0
P 'M' b:0 "bank.a"
P 'M' b:0 "BANK.b"
P 'M' b:0 "bank.a"
> "three"
P 'M' b:0 "-bank.a"
> "erased"
P 'M' b:0 "bank.A"
P 'M' b:0 "bank.zz"
P 'M' b:0 "nobank"
P 'M' 'X' "bank.a"
P 'M' b:0 "-bank.zz"
> "ignored"
P 'O' b:0 "parts.ring"
P 'M' b:0 ""
> "lastIsABundlePart"
P 'O' b:0 "-parts.ring"
)");
    // Picture a at its own position (30, 40) covers (31, 41), so the probe sees it and not b at
    // (50, 40).
    ProbeAt(31, 41);
    RunFrames();
    EXPECT_EQ(parts["three"], (std::vector<std::string>{"bank.a/1", "BANK.b/1", "bank.a/1"}));
    EXPECT_TRUE(SawAt("three", kBlue)) << "at the picture's own position";
    EXPECT_EQ(parts["erased"], (std::vector<std::string>{"BANK.b/1", "bank.a/1"}))
        << "only the first of two is removed; the rest keep their order";
    EXPECT_TRUE(SawAt("erased", kGreen));
    // "bank.A" and "bank.zz" match no image, "nobank" names no image, the 'X' record adds nothing,
    // and "-bank.zz" removes nothing.
    EXPECT_EQ(parts["ignored"], parts["erased"]) << "image names are exact";
    // The empty name took nothing back here, because the last record is a bundle part.
    EXPECT_EQ(parts["lastIsABundlePart"],
              (std::vector<std::string>{"BANK.b/1", "bank.a/1", "parts.ring/0"}));

    // Taking back the last picture: its record goes and its area is restored.
    Start(R"(G 0 0 0 "BG\\green"
~ 0
P 'M' b:0 "bank.a"
P 'M' b:0 "bank.b"
P 'M' b:0 ""
> "one"
P 'M' b:0 "-"
> "none"
P 'M' b:0 ""
> "still"
)");
    // b is drawn at (50, 40), so (51, 41) shows whether taking it back restored that area.
    ProbeAt(51, 41);
    RunFrames();
    EXPECT_EQ(parts["one"], std::vector<std::string>{"bank.a/1"});
    EXPECT_TRUE(SawAt("one", kGreen));
    // a's area (31, 41) is green again once "-" has removed the last record.
    EXPECT_TRUE(Is(Screen(), 31, 41, kGreen));
    EXPECT_TRUE(parts["none"].empty());
    EXPECT_TRUE(parts["still"].empty());
}

TEST_F(PicturesTest, PartsPastTheRecordsAreDrawnButNotRecorded) {
    LoadPartsBundle();
    std::string script;
    // Exactly enough ring records to fill every part slot.
    for (int i = 0; i < tagPLAYSTATE::kPartCount; ++i)
        script += "P 'O' b:0 \"parts.ring\"\n";
    Start(script + "P 'O' b:0 \"parts.far\"\n");
    RunFrames();
    EXPECT_EQ(player.PlayState.PartCount, tagPLAYSTATE::kPartCount);
    EXPECT_EQ(Parts().back(), "parts.ring/0");
    // The "far" part past the table is still drawn, its ring red at (301, 301), though no record
    // holds it.
    EXPECT_TRUE(Is(Screen(), 301, 301, kRed));
}

TEST_F(PicturesTest, LongPartNamesAreKeptCutAndErasedByTheirWholeName) {
    // 34 bytes each, cut to 30 in rooms of 32: a 31st byte would split a
    // character.
    const std::string bank = Sjis("ながいながいながいなまえのがぞうこ");
    const std::string image = Sjis("えのなまえもまたながいながいですね");
    ASSERT_EQ(bank.size(), 34u);
    ASSERT_EQ(image.size(), 34u);
    LoadBank(bank, {{image, Solid(4, 4, kBlue, 30, 40)}});
    Start("P 'M' b:0 \"ながいながいながいなまえのがぞうこ.えのなまえもまたながいながいですね\"\n"
          "> \"drawn\"\n"
          "P 'M' b:0 \"-ながいながいながいなまえのがぞうこ.えのなまえもまたながいながいですね\"\n");
    ProbeAt(31, 41);
    RunFrames();
    // The records keep the names cut to 30 bytes at a character boundary.
    EXPECT_EQ(parts["drawn"],
              std::vector<std::string>{bank.substr(0, 30) + "." + image.substr(0, 30) + "/1"});
    EXPECT_TRUE(SawAt("drawn", kBlue));
    // The erase record gives the whole 34-byte names, and the record cut to 30 bytes is still
    // found and removed.
    EXPECT_EQ(player.PlayState.PartCount, 0);
}

// ---- Strip reveal

TEST_F(PicturesTest, AStripRevealOpensFortyPixelsInThreeStepsAndReturns) {
    const TPicture picture = [] {
        TPicture p = PatternPicture(40, 8, 24);
        p.X = 100;
        p.Y = 50;
        return p;
    }();
    LoadBank("bank", {{"wipe", picture}});
    Start(R"(P 'M' 'H' "bank.wipe"
> "again"
> "after"
)");
    // Compares row 7 of the picture with the screen at the picture's position (100, 50) plus the
    // offset, so x maps to screen column 100 + x on row 57.
    auto revealed = [&](int32_t x) {
        const uint8_t* want = picture.Pixel(x, 7);
        const uint8_t* got = TDIBBox::PixelAddress(Screen(), 100 + x, 57);
        return got[0] == want[0] && got[1] == want[1] && got[2] == want[2];
    };
    std::vector<int32_t> sweeps;
    for (int update = 0; update < 4; ++update) {
        player.Update(true);
        sweeps.push_back(player.Effects.SweepPos);
        if (update == 0) {
            EXPECT_EQ(player.State, TScnPlay::kStateStripReveal);
            EXPECT_EQ(player.ReturnState, TScnPlay::kStateInterpreter);
            // Strips 0-2: widths 16, 15 and 14 (cut at the image's edge).
            EXPECT_TRUE(revealed(0) && revealed(15) && revealed(16) && revealed(30));
            EXPECT_FALSE(revealed(31));
            EXPECT_TRUE(revealed(32) && revealed(39));
            EXPECT_TRUE(Is(Screen(), 140, 57, kBlack)) << "nothing past the image";
        }
    }
    // The sweep grows 16 per update until it reaches 48, past the 40-pixel width. It stays there
    // on the fourth update, when the reveal returns.
    EXPECT_EQ(sweeps, (std::vector<int32_t>{16, 32, 48, 48}));
    EXPECT_TRUE(revealed(31));
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter) << "back on the fourth update";
    // "again" runs only once the reveal has returned, and "after" waits for the next update.
    EXPECT_EQ(commands, std::vector<std::string>{"again"});
    EXPECT_EQ(player.PlayState.PartCount, 0) << "a reveal makes no record";
    player.Update(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"again", "after"}));
}

TEST_F(PicturesTest, ARevealWhoseBankIsDeletedStopsAndTheScriptGoesOn) {
    TPicture picture = Solid(64, 8, kBlue, 0, 0);
    TMBF* bank = LoadBank("bank", {{"wipe", picture}});
    Start(R"(P 'M' 'H' "bank.wipe"
> "again"
> "after"
)");
    player.Update(true);
    ASSERT_EQ(player.State, TScnPlay::kStateStripReveal);
    EXPECT_FALSE(Is(Screen(), 31, 0, kBlue));
    // Deleting the bank in the middle of the reveal leaves the next update without a picture to
    // copy from.
    box.DeleteMBF(bank);
    player.Update(true);
    EXPECT_EQ(player.RevealUnit(), nullptr);
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    // Column 31 was not covered by the first strips and stays undrawn after the stop.
    EXPECT_FALSE(Is(Screen(), 31, 0, kBlue)) << "nothing more is drawn";
    player.Update(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"again", "after"}));
}

// ---- Picture move

TEST_F(PicturesTest, APictureMoveStepsLayerZeroToItsTargetAndStops) {
    PictureArchive({{"BG\\wide", WriteBmp(Solid(20, 10, kBlue, 0, 5))}});
    Start(R"(G 0 90 0 "BG\\wide"
~ 0
> "move"
. b:42 100 0 4 0
> "after"
)");
    std::vector<bool> shows;
    player.OnWindowShow = [&](bool shown) { shows.push_back(shown); };
    player.Update(true); // the scene
    shows.clear();
    std::vector<int> xs, states;
    // Four updates: three steps of the move and the one on which it returns.
    for (int update = 0; update < 4; ++update) {
        player.Update(true);
        xs.push_back(player.PlayState.Layers[0].X);
        states.push_back(player.State);
    }
    // Steps of 4 from 90: 94, 98, then 102 clamped to the target 100, where it stays.
    EXPECT_EQ(xs, (std::vector<int>{94, 98, 100, 100}));
    EXPECT_EQ(states, (std::vector<int>{4, 4, 4, 1}));
    EXPECT_EQ(player.PlayState.Layers[0].Y, 0) << "no step, no move";
    // The 20x10 picture with its own offset (0, 5) at X 100 covers (100, 5) to (119, 14).
    EXPECT_TRUE(Is(Screen(), 119, 14, kBlue));
    EXPECT_TRUE(Is(Screen(), 90, 5, kBlue)) << "nothing is erased";
    EXPECT_TRUE(Is(player.BgUnit, 119, 14, kBlue)) << "the screen became the scene";
    EXPECT_TRUE(Is(player.WorkUnit, 119, 14, kBlue));
    // The window is hidden once, when the move starts.
    EXPECT_EQ(shows, std::vector<bool>{false});
    EXPECT_EQ(commands, std::vector<std::string>{"move"});
    player.Update(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"move", "after"}));
}

TEST_F(PicturesTest, APictureMoveWithoutALayerZeroPictureReturnsAtOnce) {
    Start("");
    player.State = TScnPlay::kStateTypewriter;
    // Layer 0 has no picture after an empty script, so the move has nothing to step.
    player.StartPictureMove(0, 100, 0, -3);
    EXPECT_EQ(player.State, TScnPlay::kStatePictureMove);
    player.StepPictureMove();
    // The first step returns to the state saved when the move started, without touching the layer
    // record.
    EXPECT_EQ(player.State, TScnPlay::kStateTypewriter);
    EXPECT_EQ(player.PlayState.Layers[0].Y, 0);
}

// ---- Animations

TEST_F(PicturesTest, AnimationsStepOncePerTickExceptInTransitionsEffectsAndSkipping) {
    LoadPartsBundle();
    struct Case {
        const char* what;
        int32_t state;
        uint8_t skip;
        bool steps;
    } cases[] = {
        {"waiting", TScnPlay::kStateMessageWait, 0, true},
        {"transition", TScnPlay::kStateTransition, 0, false},
        {"screen effect", TScnPlay::kStateScreenEffect, 0, false},
        {"skipping", TScnPlay::kStateMessageWait, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.FreeAnimations();
        auto anim = std::make_unique<SOANM>();
        anim->SetBal(box.FindBal("parts"));
        anim->X = 200;
        anim->Y = 100;
        player.Layers.Animations.push_back(std::move(anim));
        // The screen is blackened and Background reset, so the red pixel and the Background
        // pointer can only come from this AnimateAll call.
        box.Fill(nullptr, 0, 0, 0);
        box.Background = nullptr;
        player.State = c.state;
        player.SkipOn = c.skip;
        player.Dirty = 0;
        player.AnimateAll();
        // The ring cel at the animation's (200, 100) puts red at (201, 101).
        EXPECT_EQ(Is(Screen(), 201, 101, kRed), c.steps);
        EXPECT_EQ(player.Dirty, c.steps);
        // A step sets Background to BgUnit; a case that does not step leaves it null.
        EXPECT_EQ(box.Background, c.steps ? player.BgUnit : nullptr);
    }
    player.FreeAnimations();
    EXPECT_TRUE(player.Layers.Animations.empty());
    EXPECT_EQ(player.PlayState.AnimationCount, 0);
}

} // namespace
