#include "tools/demodata/DemoSaveMenus.h"

#include "shell/SaveNames.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A plate with a border, at its place on the screen, with `dots` small
// discs along its left (the canvas draws no text).
std::vector<uint8_t> Plate(int32_t x, int32_t y, int32_t width, int32_t height, TColor face,
                           TColor mark, int dots = 0) {
    TCanvas c(width, height);
    c.Box(0, 0, width, height, face);
    c.Frame(0, 0, width, height, 2, mark);
    for (int dot = 0; dot < dots; ++dot)
        c.Disc(8 + (dot % 6) * 8, height / 2 + (dot / 6) * 8 - 4, 3, mark);
    TPicture picture = c.Picture();
    picture.X = static_cast<int16_t>(x);
    picture.Y = static_cast<int16_t>(y);
    return WriteBmp(picture);
}

constexpr TColor kFace = {30, 30, 80}, kMark = {200, 200, 240};
constexpr TColor kFocusFace = {90, 80, 170}, kFocusMark = {255, 250, 200};
constexpr TColor kChosenFace = {170, 90, 120}, kChosenMark = {255, 230, 240};
constexpr TColor kOffFace = {50, 50, 60}, kOffMark = {100, 100, 110};

// The frame: twelve page buttons down the left edge (items 0 to 11 in page
// order, each with as many dots as its number), the execute and return
// buttons under them, and the caption of each mode above.
std::vector<uint8_t> FrameBank() {
    TMbfWriter frame;
    for (int page = 0; page < 12; ++page) {
        const std::string name = SaveName::kPageItemPrefix + std::to_string(page + 1);
        const int32_t y = 70 + page * 34;
        frame.Add("N_" + name, Plate(8, y, 84, 30, kFace, kMark, page + 1));
        frame.Add("F_" + name, Plate(8, y, 84, 30, kFocusFace, kFocusMark, page + 1));
        frame.Add("S_" + name, Plate(8, y, 84, 30, kChosenFace, kChosenMark, page + 1));
    }
    const std::string exec = SaveName::kExecItem, back = SaveName::kReturnItem;
    frame.Add("N_" + exec, Plate(8, 488, 84, 44, kFace, kMark, 1));
    frame.Add("F_" + exec, Plate(8, 488, 84, 44, kFocusFace, kFocusMark, 1));
    frame.Add("D_" + exec, Plate(8, 488, 84, 44, kOffFace, kOffMark, 1));
    frame.Add("N_" + back, Plate(8, 540, 84, 44, kFace, kMark, 2));
    frame.Add("F_" + back, Plate(8, 540, 84, 44, kFocusFace, kFocusMark, 2));
    frame.Add(std::string("P_") + SaveName::kSavePart,
              Plate(8, 10, 84, 50, {150, 50, 40}, {250, 200, 160}));
    frame.Add(std::string("P_") + SaveName::kLoadPart,
              Plate(8, 10, 84, 50, {40, 80, 150}, {160, 210, 250}));
    return frame.Build();
}

// A page: four slot buttons, wide enough for the thumbnail at the left and
// the date, chapter and summary lines beside it.
std::vector<uint8_t> PageBank() {
    TMbfWriter page;
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = "slot" + std::to_string(slot);
        const int32_t y = 12 + slot * 147;
        page.Add("N_" + name, Plate(100, y, 692, 142, kFace, kMark));
        page.Add("F_" + name, Plate(100, y, 692, 142, kFocusFace, kFocusMark));
        page.Add("S_" + name, Plate(100, y, 692, 142, kChosenFace, kChosenMark));
    }
    return page.Build();
}

} // namespace

void AddDemoSaveMenus(TArcWriter& systemArchive) {
    systemArchive.Add(SaveName::kFrameBank, FrameBank());
    const std::vector<uint8_t> page = PageBank();
    for (int n = 0; n < 12; ++n)
        systemArchive.Add(SaveName::PageBank(n), page);
}
