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

// A look of the screen's plates: face, border and words, and the words'
// shadow.
struct TPlateLook {
    TColor Face, Mark, Shadow;
};
constexpr TPlateLook kNormal = {{30, 30, 80}, {200, 200, 240}, {8, 8, 30}};
constexpr TPlateLook kFocus = {{90, 80, 170}, {255, 250, 200}, {40, 30, 90}};
constexpr TPlateLook kChosen = {{170, 90, 120}, {255, 230, 240}, {90, 40, 60}};
constexpr TPlateLook kOff = {{50, 50, 60}, {100, 100, 110}, {30, 30, 36}};

// A plate with a border at its place on the screen, with its words in the
// middle.
TCanvas Plate(int32_t width, int32_t height, const TPlateLook& look) {
    TCanvas c(width, height);
    c.Box(0, 0, width, height, look.Face);
    c.Frame(0, 0, width, height, 2, look.Mark);
    return c;
}

std::vector<uint8_t> Labelled(TLettering& letters, TBox box, const TPlateLook& look,
                              const std::string& words, int32_t size, TEdge edge = TEdge::Shadow) {
    TCanvas c = Plate(box.Width, box.Height, look);
    c.Text(letters, words, {4, 1, box.Width - 8, box.Height - 2},
           {.Size = size, .Ink = look.Mark, .Edge = edge, .EdgeColour = look.Shadow});
    return WriteBmp(c.PictureAt(box.X, box.Y));
}

// The frame: twelve page buttons down the left edge (items 0 to 11 in page
// order), the execute and return buttons under them, and the caption of
// each mode above.
std::vector<uint8_t> FrameBank(TLettering& letters) {
    TMbfWriter frame;
    for (int page = 0; page < 12; ++page) {
        const std::string name = SaveName::kPageItemPrefix + std::to_string(page + 1);
        const std::string words = "ページ " + std::to_string(page + 1);
        const TBox box = {8, 70 + page * 34, 84, 30};
        frame.Add("N_" + name, Labelled(letters, box, kNormal, words, 14));
        frame.Add("F_" + name, Labelled(letters, box, kFocus, words, 14));
        frame.Add("S_" + name, Labelled(letters, box, kChosen, words, 14));
    }
    const std::string exec = SaveName::kExecItem, back = SaveName::kReturnItem;
    const TBox execBox = {8, 488, 84, 44}, backBox = {8, 540, 84, 44};
    frame.Add("N_" + exec, Labelled(letters, execBox, kNormal, "決定", 18));
    frame.Add("F_" + exec, Labelled(letters, execBox, kFocus, "決定", 18));
    frame.Add("D_" + exec, Labelled(letters, execBox, kOff, "決定", 18));
    frame.Add("N_" + back, Labelled(letters, backBox, kNormal, "戻る", 18));
    frame.Add("F_" + back, Labelled(letters, backBox, kFocus, "戻る", 18));
    const TBox caption = {8, 10, 84, 50};
    frame.Add(std::string("P_") + SaveName::kSavePart,
              Labelled(letters, caption, {{150, 50, 40}, {250, 200, 160}, {70, 20, 15}}, "セーブ",
                       20, TEdge::Outline));
    frame.Add(std::string("P_") + SaveName::kLoadPart,
              Labelled(letters, caption, {{40, 80, 150}, {160, 210, 250}, {15, 30, 70}}, "ロード",
                       20, TEdge::Outline));
    return frame.Build();
}

// A page: four slot buttons, wide enough for the slot's number at the left,
// then the thumbnail, and the date, chapter and summary lines beside it.
std::vector<uint8_t> PageBank(TLettering& letters, int page) {
    TMbfWriter bank;
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = "slot" + std::to_string(slot);
        const int number = page * 4 + slot + 1;
        const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
        for (const auto& [role, look] : {std::pair{'N', kNormal}, {'F', kFocus}, {'S', kChosen}}) {
            TCanvas c = Plate(692, 142, look);
            const TTextStyle style = {
                .Ink = look.Mark, .Edge = TEdge::Shadow, .EdgeColour = look.Shadow};
            TTextStyle small = style, large = style;
            small.Size = 13;
            large.Size = 26;
            c.Text(letters, "No.", {4, 44, 64, 16}, small);
            c.Text(letters, digits, {4, 62, 64, 30}, large);
            bank.Add(std::string(1, role) + "_" + name,
                     WriteBmp(c.PictureAt(100, 12 + slot * 147)));
        }
    }
    return bank.Build();
}

} // namespace

void AddDemoSaveMenus(TArcWriter& systemArchive, TLettering& letters) {
    systemArchive.Add(SaveName::kFrameBank, FrameBank(letters));
    for (int n = 0; n < 12; ++n)
        systemArchive.Add(SaveName::PageBank(n), PageBank(letters, n));
}
