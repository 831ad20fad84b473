/*
 * Checks how TDBL picture libraries, TAnm animations and the TBal bundles that join them read the
 * bytes the writers produce. Handle-based tests write those bytes as the entry b\x.bal behind a
 * 37-byte pad entry, open it through TArcLoad and pass the copied handle to LoadFromHandle. Damage
 * is made by overwriting words at fixed offsets of a good image. Each case states whether the load
 * still succeeds and which parts keep their data or fall back to their defaults. Stream-based
 * tests bound a memory stream with Range, so that a read past the entry meets filler bytes, and
 * compare the one log line each refusal writes.
 */
#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/ReadStream.h"
#include "resource/Arcload.h"
#include "resource/Bal.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BundleWriters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A cel whose bytes count up from `seed` and whose palette entry i is
// (i, 255 - i, 0x40).
std::vector<uint8_t> CelBitmap(int w, int h, int bits, uint8_t seed = 1) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = bits;
    // Stride() times h bytes, filled below with seed + i cut to 8 bits, so any row padding is
    // filled too and values wrap past 255; with seed 1 the first pixel byte is 1, as
    // BothDirectoryVersionsGiveTheSameCels reads back.
    p.Pixels.resize(static_cast<size_t>(p.Stride()) * h);
    for (size_t i = 0; i < p.Pixels.size(); ++i)
        p.Pixels[i] = static_cast<uint8_t>(seed + i);
    // Only 8-bit cels get a palette: 256 four-byte entries, so entry 5's second byte is 255 - 5 =
    // 250, the value read through GetPalette(0)[4 * 5 + 1].
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            p.Palette.insert(p.Palette.end(),
                             {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0x40, 0});
    return TDb0Writer::CelBitmap(p);
}

class BundleFiles : public ::testing::Test {
protected:
    // Writes bytes as the archive entry "b\x.bal" and opens it.
    THandle OpenEntry(const std::vector<uint8_t>& bytes) {
        TArcWriter w;
        w.Add("b\\pad", std::vector<uint8_t>(37, 0xEE)); // the entry does not start at 0
        w.Add("b\\x.bal", bytes);
        // Each call rewrites t.arc in the same temporary directory and reopens it through the same
        // TArcLoad, so a test can call OpenEntry once per case.
        path = dir.file("t.arc");
        EXPECT_TRUE(w.Write(path));
        EXPECT_TRUE(arc.OpenArchive(path));
        EXPECT_TRUE(arc.Open("b\\x.bal"));
        // EntryHandle is copied out before Detach; the tests then use this copy and close it
        // themselves with FileClose where they do.
        THandle h = arc.EntryHandle;
        arc.Detach();
        return h;
    }

    TTempDir dir;
    std::string path;
    TFakeMessages messages;
    // Declared after messages, so the fake message sink it is built with already exists when it is
    // constructed.
    TArcLoad arc{messages};
};

TEST_F(BundleFiles, BothDirectoryVersionsGiveTheSameCels) {
    for (char version : {'0', '1'}) {
        TDb0Writer db(version);
        // The first cel is read back as Dx -3, Dy 7 and opaque. The second, with 0 in the third
        // field, reports not opaque and has a header but no pixels or palette. The third, seeded
        // 9, has pixels starting at 9.
        db.Add({-3, 7, 1, 0x30, CelBitmap(3, 2, 8)});
        db.Add({1, 2, 0, 0x10, CelBitmap(2, 2, 32)});
        db.Add({0, 0, 1, 0, CelBitmap(2, 1, 32, 9)});
        THandle h = OpenEntry(db.Build());
        TDBL lib;
        ASSERT_TRUE(lib.LoadFromHandle(h)) << version;
        FileClose(h);
        // Subtracting '0' turns the version character into the number the library reports.
        EXPECT_EQ(lib.Version, version - '0');
        EXPECT_EQ(lib.Count, 3);
        const TDBLEntry* e = lib.GetEntry(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Dx, -3);
        EXPECT_EQ(e->Dy, 7);
        EXPECT_TRUE(e->Opaque());
        EXPECT_FALSE(lib.GetEntry(1)->Opaque());
        ASSERT_NE(lib.GetBitmapInfo(0), nullptr);
        EXPECT_EQ(lib.GetBitmapInfo(0)->biWidth, 3);
        EXPECT_EQ(lib.GetBits(0)[0], 1);
        EXPECT_EQ(lib.GetPalette(0)[4 * 5 + 1], 250);
        // Not present: an entry and a header, but no pixels or palette.
        EXPECT_NE(lib.GetBitmapInfo(1), nullptr);
        EXPECT_EQ(lib.GetBits(1), nullptr);
        EXPECT_EQ(lib.GetPalette(1), nullptr);
        EXPECT_EQ(lib.GetBits(2)[0], 9);
        // Indexes outside 0..Count-1 on either side give null instead of an entry.
        EXPECT_EQ(lib.GetEntry(3), nullptr);
        EXPECT_EQ(lib.GetEntry(-1), nullptr);
    }
}

TEST_F(BundleFiles, NeverReadLibraryAnswersNothing) {
    TDBL lib;
    // A library that was never loaded reports Empty and the placeholder name, and each accessor
    // tried answers null.
    EXPECT_TRUE(lib.Empty);
    EXPECT_EQ(lib.Name, "No File");
    EXPECT_EQ(lib.GetEntry(0), nullptr);
    EXPECT_EQ(lib.GetBitmapInfo(0), nullptr);
    EXPECT_EQ(lib.GetBits(0), nullptr);
}

TEST_F(BundleFiles, DamagedLibrariesAreRejectedOrTheirCelsAbsent) {
    TDb0Writer db('1');
    db.Add({0, 0, 1, 0, CelBitmap(4, 4, 8)});
    db.Add({0, 0, 1, 0, CelBitmap(4, 4, 8)});
    const std::vector<uint8_t> good = db.Build();
    // The directory follows a 16-byte header in 32-byte records, so the second cel's record starts
    // at 16 + 32 = 48. Two cels take three records, and cel data starts at 16 + 3 * 32 = 112.
    const size_t entry1 = 16 + 32;

    // The header cases patch the word at offset 8, read as the cel count, or the +12 field of the
    // record after the last cel. The per-cel cases patch +12 of the second cel's record or that
    // cel's bitmap header. loads is what LoadFromHandle must return, and cel1 is whether the
    // second cel keeps its pixels.
    struct Case {
        const char* what;
        void (*apply)(std::vector<uint8_t>&, size_t);
        bool loads;
        bool cel1;
    } cases[] = {
        {"wrong magic", [](std::vector<uint8_t>& b, size_t) { b[0] = 'X'; }, false, false},
        {"count over the directory's room",
         [](std::vector<uint8_t>& b, size_t) { StoreLE32(b.data() + 8, 4096); }, false, false},
        {"negative count",
         [](std::vector<uint8_t>& b, size_t) { StoreLE32(b.data() + 8, 0xFFFFFFFF); }, false,
         false},
        {"end past the file",
         [](std::vector<uint8_t>& b, size_t) { StoreLE32(b.data() + 16 + 2 * 32 + 12, 1u << 30); },
         false, false},
        {"cel offset past the data",
         [](std::vector<uint8_t>& b, size_t e) { StoreLE32(b.data() + e + 12, 0x7FFFFF00); }, true,
         false},
        {"cel rows past the data",
         [](std::vector<uint8_t>& b, size_t) {
             // The first 4x4 8-bit cel takes 1094 = 14 + 40 + 1024 + 16 bytes from 112. Past the
             // second cel's 14-byte file header, +8 is the info header's height, so 5000 rows
             // cannot fit in its data.
             StoreLE32(b.data() + 16 + 3 * 32 + 1094 + 14 + 8, 5000); // second cel's height
         },
         true, false},
        {"cel of 16 bits",
         [](std::vector<uint8_t>& b, size_t) {
             // +14 in the same info header is the bit count; at 16 bits the second cel loses its
             // pixels while the library still loads.
             StoreLE16(b.data() + 16 + 3 * 32 + 1094 + 14 + 14, 16);
         },
         true, false},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of good, so damage never carries over to the next case.
        auto bytes = good;
        c.apply(bytes, entry1);
        THandle h = OpenEntry(bytes);
        TDBL lib;
        EXPECT_EQ(lib.LoadFromHandle(h), c.loads) << c.what;
        FileClose(h);
        if (c.loads) {
            // Whenever the library loads, the first cel must keep its pixels, whatever happened to
            // the second.
            EXPECT_NE(lib.GetBits(0), nullptr) << c.what;
            EXPECT_EQ(lib.GetBits(1) != nullptr, c.cel1) << c.what;
        }
    }
}

TEST_F(BundleFiles, LibraryOfTheLargestCountFits) {
    TDb0Writer db('1');
    // kMaxCels cels with empty bitmaps: a directory at the largest count must still load, and its
    // last index must answer.
    for (int i = 0; i < TDBL::kMaxCels; ++i)
        db.Add({0, 0, 0, 0, {}});
    THandle h = OpenEntry(db.Build());
    TDBL lib;
    EXPECT_TRUE(lib.LoadFromHandle(h));
    FileClose(h);
    EXPECT_EQ(lib.Count, TDBL::kMaxCels);
    EXPECT_NE(lib.GetEntry(TDBL::kMaxCels - 1), nullptr);
}

TEST(Anm, DefaultsAndAccessorsOutOfRange) {
    TAnm anm;
    // A default TAnm already holds one sequence named Untitled0 with one default step, and one
    // pattern named 0 with no parts.
    ASSERT_EQ(anm.GetSequenceCount(), 1);
    EXPECT_EQ(*anm.GetSequenceName(0), "Untitled0");
    EXPECT_EQ(*anm.GetPatternName(0), "0");
    EXPECT_EQ(*anm.GetSequenceStep(0, 0), (TAnmStep{0, 0, 1, 4096, 4096, 0, 0, 0}));
    // AddSequence returns the new index and names the sequence after it.
    EXPECT_EQ(anm.AddSequence(), 1);
    EXPECT_EQ(*anm.GetSequenceName(1), "Untitled1");
    EXPECT_EQ(anm.GetSequenceStep(0, 1), nullptr); // the step count
    EXPECT_EQ(anm.GetSequenceName(2), nullptr);
    // An index with no sequence answers a step count of 0, not a failure.
    EXPECT_EQ(anm.GetSequenceStepCount(5), 0);
    EXPECT_EQ(anm.GetPatternPart(0, 0), nullptr);
}

TEST_F(BundleFiles, EveryAnmVersionWidensToTheSameRecords) {
    // Versions 0 to 5 are written from the same two patterns and one sequence with an empty
    // picture library, and each must read back the same names, part fields and step.
    for (int version = 0; version <= 5; ++version) {
        TAnmWriter anm(version);
        anm.AddPattern({"face", {{3, 0, -4, 5}, {250, 0, 10, -1}}});
        anm.AddPattern({"Body", {}});
        anm.AddSequence({"idle", {{1, 5, 10, 16, 32, 48, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0}}});
        THandle h = OpenEntry(BuildBal(anm.Build(), TDb0Writer().Build()));
        TBal bal;
        ASSERT_TRUE(bal.LoadFromHandle(h)) << version;
        EXPECT_EQ(bal.Animation.Version, version);
        ASSERT_EQ(bal.PatternCount, 2);
        EXPECT_EQ(bal.PatternNames, (std::vector<std::string>{"face", "Body"}));
        EXPECT_EQ(bal.SequenceNames, (std::vector<std::string>{"idle"}));
        // Pattern 0's part 1 was written as {250, 0, 10, -1}: its first, third and fourth fields
        // come back as Cel, Dx and Dy.
        const TAnmPart* p = bal.Animation.GetPatternPart(0, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Cel, 250);
        EXPECT_EQ(p->Dx, 10);
        EXPECT_EQ(p->Dy, -1);
        EXPECT_EQ(*bal.Animation.GetSequenceStep(0, 0), (TAnmStep{1, 5, 10, 16, 32, 48, 0, 0}));
        // Name lookups ignore case: BODY finds Body at 1 and Idle finds idle at 0, while an absent
        // name gives -1.
        EXPECT_EQ(bal.FindPattern("BODY"), 1);
        EXPECT_EQ(bal.FindSequence("Idle"), 0);
        EXPECT_EQ(bal.FindSequence("walk"), -1);
    }
}

TEST_F(BundleFiles, CelNumbersOfOldPartsSitInTheHighByte) {
    // The raw field 0x0305: cel 3 below version 2, cel 773 from version 2.
    for (auto [version, cel] : {std::pair{1, 3}, std::pair{2, 773}}) {
        TByteWriter anm;
        // ANM and the version digit, then four 16-bit words; the last, 1, gives the one pattern
        // read below.
        anm.Str("ANM").U8(static_cast<uint8_t>('0' + version)).U16(0).U16(0).U16(0).U16(1);
        // The pattern record: a word, a second word of 1 for its one part, a 12-byte name, then a
        // four-word part whose first word is 0x0305.
        anm.U16(0).U16(1).Fixed("p", 12).U16(0x0305).U16(0).U16(0).U16(0);
        THandle h = OpenEntry(BuildBal(anm.bytes(), {}));
        TBal bal;
        // The return value is not checked; only the decoded part is compared.
        bal.LoadFromHandle(h);
        ASSERT_NE(bal.Animation.GetPatternPart(0, 0), nullptr);
        EXPECT_EQ(bal.Animation.GetPatternPart(0, 0)->Cel, cel);
    }
}

TEST_F(BundleFiles, BadPartsKeepTheDefaultsAndBadBundlesFindNothing) {
    // The animation part has a wrong magic and the library part is a single byte. The bundle still
    // loads, keeping the default sequence and pattern names and an empty picture library.
    THandle h = OpenEntry(BuildBal({'X', 'N', 'M', '4', 0, 0, 0, 0}, {'Y'}));
    TBal bal;
    EXPECT_TRUE(bal.LoadFromHandle(h));
    EXPECT_EQ(bal.SequenceNames, (std::vector<std::string>{"Untitled0"}));
    EXPECT_EQ(bal.PatternNames, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(bal.Pictures.Empty);

    auto bytes = BuildBal(TAnmWriter().Build(), {});
    // Damaging the bundle's own first byte instead fails the load. Names stay empty, without even
    // the defaults, so FindSequence finds nothing, and the handle is found closed afterwards.
    bytes[0] = 'Q';
    h = OpenEntry(bytes);
    TBal bad;
    EXPECT_FALSE(bad.LoadFromHandle(h));
    EXPECT_TRUE(bad.SequenceNames.empty());
    EXPECT_EQ(bad.FindSequence("Untitled0"), -1);
    EXPECT_EQ(FileSeek(h, 0, soFromCurrent), -1); // closed
}

TEST(Anm, CountsBeyondTheFileStopAtItsEnd) {
    TByteWriter anm;
    // The header claims 0xFFFF for both counts and the pattern 0xFFFF parts, but the bytes end
    // after one 8-byte part. The load still succeeds with one pattern holding that one part and no
    // sequences.
    anm.Str("ANM4").U16(0).U16(0xFFFF).U16(0).U16(0xFFFF);
    anm.U16(0).U16(0xFFFF).Fixed("huge", 28).U16(1).U16(0).U16(2).U16(3);
    TReadStream in = TReadStream::OverMemory(anm.bytes());
    TAnm a;
    EXPECT_TRUE(a.LoadFromStream(in));
    ASSERT_EQ(a.GetPatternCount(), 1);
    EXPECT_EQ(a.GetPatternPartCount(0), 1);
    EXPECT_EQ(a.GetSequenceCount(), 0);
}

TEST(Bal, ReferencesEndTheBundle) {
    // Reference counting alone is checked: dropping the copy leaves one owner, and dropping that
    // ends the TBal, which the weak_ptr sees as expired.
    auto bal = std::make_shared<TBal>();
    const std::weak_ptr<TBal> watch = bal;
    std::shared_ptr<TBal> second = bal;
    second.reset();
    EXPECT_EQ(bal.use_count(), 1);
    EXPECT_FALSE(watch.expired());
    bal.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Anm, NamesThatFillTheirFieldAreCut) {
    TByteWriter anm;
    // One sequence and no patterns; the sequence's 28-byte name field is filled with no
    // terminating zero, and all 28 characters come back.
    anm.Str("ANM4").U16(0).U16(1).U16(0).U16(0);
    anm.U16(0).U16(0).Str(std::string(28, 'n'));
    TReadStream in = TReadStream::OverMemory(anm.bytes());
    TAnm a;
    EXPECT_TRUE(a.LoadFromStream(in));
    EXPECT_EQ(*a.GetSequenceName(0), std::string(28, 'n'));
}

// Bundles and their parts as an archive entry's stream gives them: bytes
// lie behind the entry that a read past its end would take for records.
TReadStream EntryOf(const std::vector<uint8_t>& bytes, int64_t bound) {
    std::vector<uint8_t> block = bytes;
    block.resize(bytes.size() + 4096, 0x01);
    // Bytes past bound are 0x01 filler inside the same block, and the Range keeps reads within [0,
    // bound). The names set here begin each log line the tests compare.
    TReadStream entry = TReadStream::OverMemory(std::move(block)).Range(0, bound);
    entry.SetNames("t.arc", "b\\x.bal");
    return entry;
}

int64_t SizeOf(const std::vector<uint8_t>& b) {
    return static_cast<int64_t>(b.size());
}

TEST(BundleStreams, PictureLibrariesEndAtTheEntry) {
    TDb0Writer db('1');
    db.Add({0, 0, 1, 0, CelBitmap(4, 4, 8)});
    db.Add({0, 0, 1, 0, CelBitmap(2, 2, 32)});
    const std::vector<uint8_t> lib = db.Build();
    // why is the reason logged after the archive and entry names. The bounds cut the 16-byte
    // header at 15, the three-record directory one byte before 112, and the cel data one byte
    // before its end.
    struct Case {
        const char* what;
        int64_t bound;
        const char* why; // null: read
    } cases[] = {
        {"whole", SizeOf(lib), nullptr},
        {"an entry shorter than the header", 15, "no \"DB0\" picture library"},
        {"the directory past the entry", 16 + 3 * 32 - 1,
         "the picture library's directory runs past the end"},
        {"the data claimed past the entry", SizeOf(lib) - 1,
         "the picture library's data runs past the end"},
    };
    for (const Case& c : cases) {
        TLogCapture log("bundle");
        TReadStream in = EntryOf(lib, c.bound);
        TDBL l;
        EXPECT_EQ(l.LoadFromStream(in), c.why == nullptr) << c.what;
        if (!c.why) {
            // A full read leaves the stream just after the library's last byte.
            EXPECT_EQ(in.Tell(), SizeOf(lib)) << c.what;
            EXPECT_NE(l.GetBits(1), nullptr) << c.what;
            EXPECT_TRUE(log.Lines().empty()) << c.what;
        } else {
            // A refused library stays Empty and writes exactly one log line.
            EXPECT_TRUE(l.Empty) << c.what;
            EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                       std::string("pomu[bundle] t.arc: b\\x.bal: ") + c.why}))
                << c.what;
        }
    }
}

TEST(BundleStreams, AnimationRecordsEndAtTheEntry) {
    TAnmWriter w(4);
    w.AddPattern({"a", {{1, 0, 0, 0}, {2, 0, 0, 0}}});
    w.AddPattern({"b", {{3, 0, 0, 0}, {4, 0, 0, 0}}});
    w.AddSequence({"s", {{1, 0, 1, 0, 0, 0, 0, 0}, {2, 0, 1, 0, 0, 0, 0, 0}}});
    const std::vector<uint8_t> anm = w.Build();
    // 12 header bytes, the first pattern's 32-byte header and its two 8-byte parts give 72.
    const int64_t patternB = 12 + 32 + 2 * 8; // the second pattern's header
    // A cut in the 12-byte header leaves no patterns and the one default sequence. A cut 3 bytes
    // into the second pattern's second part keeps one of its parts and reads no sequence. A cut in
    // the steps still counts the sequence.
    struct Case {
        const char* what;
        int64_t bound;
        std::vector<int> parts; // of each pattern read
        int sequences;          // read, or the one default sequence
        bool logged;
    } cases[] = {
        {"whole", SizeOf(anm), {2, 2}, 1, false},
        {"cut in the header", 10, {}, 1, true},
        {"cut in the second pattern's parts", patternB + 32 + 8 + 3, {2, 1}, 0, true},
        {"cut in the sequence's steps", SizeOf(anm) - 1, {2, 2}, 1, true},
    };
    for (const Case& c : cases) {
        TLogCapture log("bundle");
        TReadStream in = EntryOf(anm, c.bound);
        TAnm a;
        // Cut records still load: LoadFromStream returns true, keeps what was read whole and logs
        // one line.
        EXPECT_TRUE(a.LoadFromStream(in)) << c.what;
        ASSERT_EQ(a.GetPatternCount(), static_cast<int>(c.parts.size())) << c.what;
        for (size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(a.GetPatternPartCount(static_cast<int>(i)), c.parts[i]) << c.what;
        EXPECT_EQ(a.GetSequenceCount(), c.sequences) << c.what;
        EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << c.what;
    }
}

TEST(BundleStreams, PartsOutsideTheEntryKeepTheirDefaults) {
    TAnmWriter w(4);
    w.AddPattern({"face", {{0, 0, 0, 0}}});
    TDb0Writer db('1');
    db.Add({0, 0, 1, 0, CelBitmap(4, 4, 8)});
    const std::vector<uint8_t> bal = BuildBal(w.Build(), db.Build());
    std::vector<uint8_t> farParts = bal;
    // The words at offsets 8 and 16 of the bundle header are set one past the bundle's size, the
    // offsets the case name places past the entry.
    StoreLE32(farParts.data() + 8, static_cast<uint32_t>(bal.size() + 1));
    StoreLE32(farParts.data() + 16, static_cast<uint32_t>(bal.size() + 1));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int64_t bound;
        bool loads, animation, pictures;
    } cases[] = {
        {"whole", bal, SizeOf(bal), true, true, true},
        {"an entry shorter than the header", bal, 31, false, false, false},
        {"parts whose offsets lie past the entry", farParts, SizeOf(bal), true, false, false},
        {"the library cut by the entry", bal, SizeOf(bal) - 1, true, true, false},
    };
    // A bound of 31 cuts the bundle's header and fails the load. One byte short cuts only the
    // library, which comes last, so the animation survives. Far offsets lose both parts while the
    // load still succeeds.
    for (const Case& c : cases) {
        TReadStream in = EntryOf(c.bytes, c.bound);
        TBal b;
        EXPECT_EQ(b.LoadFromStream(in), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(b.PatternNames,
                      (std::vector<std::string>{c.animation ? std::string("face") : "0"}))
                << c.what;
        }
        // Pictures is checked even when the load fails, where it must stay Empty.
        EXPECT_EQ(!b.Pictures.Empty, c.pictures) << c.what;
    }
}

} // namespace
