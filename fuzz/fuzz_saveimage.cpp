// Feeds arbitrary bytes to the save-image reader and to the player's loading
// of them. A file the reader takes must write back to the same bytes; a
// player that loads it rebuilds its screen from the records (layers, message
// windows with their pages, overlay parts), runs a few frames of the loaded
// game and builds a save image again. Nothing may read or write outside the
// file, the records or the screen, whatever the counts and positions claim,
// and no input may leave a file open behind it.
//
// Mutations keep the size of a save image, the base size plus whole call
// levels, with the call-depth field following a change of levels: any other
// size is refused at once, and the mutations would hardly reach the rest.
#include "FuzzMemory.h"
#include "platform/ByteIO.h"
#include "platform/Messages.h"
#include "scenario/SaveImage.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "tests/support/OpenDescriptors.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/FakeGlyphs.h"
#include "tools/writers/ScnAssembler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class TSilent : public TMessages {
public:
    TMsgResult Box(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override {
        return TMsgResult::Ok;
    }
};

// What every input is loaded into: a screen with the game's layouts (the
// framed ones with their frames), scenarios "start" and "sub", a picture.
struct TWorld {
    TWorld() {
        TArcWriter system;
        TPicture frame = GradientPicture(798, 136);
        system.Add("DATA\\MainWin.bmp", WriteBmp(frame));
        systemBytes = system.Build();
        TArcWriter pictures;
        pictures.Add("BG\\a", WriteBmp(GradientPicture(64, 48)));
        pictureBytes = pictures.Build();
        TArcWriter scenarios;
        scenarios.Add("start", AssembleScenario("text \"\x82\xa0\"\npage\n! \"!@sub\"\n@\n"));
        scenarios.Add("sub", AssembleScenario("text \"\x82\xa2\"\n@\n"));
        scenarioBytes = scenarios.Build();
        systemFile = std::make_unique<TMemoryFile>(systemBytes.data(), systemBytes.size());
        pictureFile = std::make_unique<TMemoryFile>(pictureBytes.data(), pictureBytes.size());
        scenarioFile = std::make_unique<TMemoryFile>(scenarioBytes.data(), scenarioBytes.size());
        if (!systemFile->valid() || !pictureFile->valid() || !scenarioFile->valid())
            std::abort();

        box = std::make_unique<TDIBBox>(&glyphs);
        box->CreateScreen(800, 600);
        player = std::make_unique<TScnPlay>(TPlayServices{clock, messages, nullptr});
        player->SetDIBBox(box.get());
        player->SystemArchive = Open(*systemFile);
        player->PictureArchive = Open(*pictureFile);
        player->ScenarioArchive = Open(*scenarioFile);
        CreateGameLayouts(*box, player->SystemArchive.get(), kGothicFace);
        player->StartScenario("start");
    }
    std::unique_ptr<TArcLoad> Open(const TMemoryFile& f) {
        auto arc = std::make_unique<TArcLoad>(messages);
        if (!arc->OpenArchive(f.path()))
            std::abort();
        return arc;
    }

    std::vector<uint8_t> systemBytes, pictureBytes, scenarioBytes;
    std::unique_ptr<TMemoryFile> systemFile, pictureFile, scenarioFile;
    TSilent messages;
    TFakeClock clock;
    TFakeGlyphs glyphs;
    std::unique_ptr<TDIBBox> box;
    std::unique_ptr<TScnPlay> player;
};

void LoadAndPlay(TWorld& world, const std::vector<uint8_t>& bytes) {
    TScnPlay& player = *world.player;
    if (!player.LoadFromImage(bytes))
        return;
    for (int frame = 0; frame < 4 && player.Running; ++frame) {
        world.clock.now += 33;
        player.Update(true);
    }
    player.BuildSaveImage();
}

constexpr size_t kLevel = tagSAVEPOSITION::kSize;

// The call levels an image of this size holds, or -1 for no image's size.
int64_t LevelsOf(size_t size) {
    if (size < tagSAVEIMAGE::kBaseSize || size > tagSAVEIMAGE::kMaxSize ||
        (size - tagSAVEIMAGE::kBaseSize) % kLevel != 0)
        return -1;
    return static_cast<int64_t>((size - tagSAVEIMAGE::kBaseSize) / kLevel);
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int) {
    const int64_t levelsBefore = LevelsOf(size);
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (maxSize < tagSAVEIMAGE::kBaseSize)
        return size;
    if (size < tagSAVEIMAGE::kBaseSize) {
        std::memset(data + size, 0, tagSAVEIMAGE::kBaseSize - size);
        size = tagSAVEIMAGE::kBaseSize;
    }
    size = std::min(size, tagSAVEIMAGE::kMaxSize);
    size -= (size - tagSAVEIMAGE::kBaseSize) % kLevel;
    const int64_t levels = LevelsOf(size);
    if (levels != levelsBefore)
        StoreLE32(data + tagSAVEIMAGE::kPlayStateOffset + 28, static_cast<uint32_t>(levels + 1));
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TWorld* world = new TWorld;
    const std::vector<uint8_t> bytes(data, data + size);
    if (const std::optional<tagSAVEIMAGE> image = ReadSaveImage(bytes))
        if (WriteSaveImage(*image) != bytes)
            std::abort(); // a file the reader takes must read back as it stands

    const int open = OpenDescriptorCount();
    LoadAndPlay(*world, bytes);
    if (OpenDescriptorCount() != open)
        std::abort(); // a load or the play after it left a file open
    return 0;
}
