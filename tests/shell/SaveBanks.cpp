/*
 * Builds the save/load screen's picture banks for the fixture's system archive, each image a solid
 * block written as a bitmap that carries its own place. The frame bank holds N_ and S_ images for
 * the twelve page buttons, N_, F_ and D_ for the execute item, N_ and F_ for the return item, and
 * P_ images for the save and load parts. The page bank holds N_ and S_ images for four slots, and
 * AddSaveBanks stores it once under each page's name.
 */
#include "SaveBanks.h"

#include "shell/SaveNames.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <string>

namespace {

// The place is narrowed to 16 bits; every place used here, at most 550, fits.
std::vector<uint8_t> Block(int32_t w, int32_t h, TBgr colour, int32_t x, int32_t y) {
    return WriteBmp(
        SolidPicture(w, h, colour, 24, 255, static_cast<int16_t>(x), static_cast<int16_t>(y)));
}

std::vector<uint8_t> FrameBank() {
    using namespace SaveBank;
    TMbfWriter frame;
    for (int page = 0; page < 12; ++page) {
        // Page 0 gets the prefix followed by 1 and page 11 the prefix followed by 12; page 11 sits
        // at y = 40 + 11 * 20 = 260.
        const std::string name = SaveName::kPageItemPrefix + std::to_string(page + 1);
        const int32_t y = kPageY + page * kPageStep;
        frame.Add("N_" + name, Block(30, 16, {90, 90, 90}, 0, y));
        frame.Add("S_" + name, Block(30, 16, {20, 220, 240}, 0, y));
    }
    const std::string exec = SaveName::kExecItem, back = SaveName::kReturnItem;
    frame.Add("N_" + exec, Block(40, 30, {200, 100, 50}, 0, kExecY));
    frame.Add("F_" + exec, Block(40, 30, {250, 200, 50}, 0, kExecY));
    frame.Add("D_" + exec, Block(40, 30, {60, 60, 60}, 0, kExecY));
    frame.Add("N_" + back, Block(40, 30, {200, 100, 50}, 0, kReturnY));
    frame.Add("F_" + back, Block(40, 30, {250, 200, 50}, 0, kReturnY));
    frame.Add(std::string("P_") + SaveName::kSavePart, Block(40, 30, {30, 30, 220}, 0, 0));
    frame.Add(std::string("P_") + SaveName::kLoadPart, Block(40, 30, {220, 30, 30}, 0, 0));
    return frame.Build();
}

std::vector<uint8_t> PageBank() {
    using namespace SaveBank;
    TMbfWriter page;
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = "slot" + std::to_string(slot);
        // Slots stand 150 apart and are 140 high, so slot 3 covers y 450 to 589 with a 10-pixel
        // gap above it.
        const int32_t y = slot * kSlotStep;
        page.Add("N_" + name, Block(kSlotWidth, kSlotHeight, kSlotNormal, kSlotX, y));
        page.Add("S_" + name, Block(kSlotWidth, kSlotHeight, kSlotChosen, kSlotX, y));
    }
    return page.Build();
}

} // namespace

void AddSaveBanks(TArcWriter& system, bool frame, int pages) {
    if (frame)
        system.Add(SaveName::kFrameBank, FrameBank());
    // Built once and added unchanged for each n from 0 to pages - 1; zero or fewer pages add none,
    // and a false frame leaves the frame bank out.
    const std::vector<uint8_t> page = PageBank();
    for (int n = 0; n < pages; ++n)
        system.Add(SaveName::PageBank(n), page);
}
