/*
 * Builds the config bank in memory: two solid 40 x 30 BMP blocks per button, an "N_" and an "S_"
 * one, each placed at a spot derived from the button's index in the combined list.
 * ConfigButtonCentre gives the middle of that same block, so clicks in the tests land on the
 * button the bank holds. Reordering either list moves every block after the change.
 */
#include "ConfigBank.h"

#include "platform/ShiftJis.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Picture.h"

#include <algorithm>
#include <stdexcept>

const std::string kConfigBankName = Utf8ToSjis("Data\\コンフィグ.mbf");

// Twenty-two fixed names, then ten numbered buttons for each of four rows, "AUTO_00" to
// "VOICE_09": 62 names, 66 with the odd ones.
const std::vector<std::string> kConfigButtons = [] {
    std::vector<std::string> names = {
        "RETURN", "TITLE",  "RSKIP",  "ASKIP",   "MSG_Q",  "MSG_F",  "MSG_N",    "MSG_S",
        "FONT_N", "FONT_P", "BGM_ON", "BGM_OFF", "SE_ON",  "SE_OFF", "VOICE_ON", "VOICE_OFF",
        "EFF_N",  "EFF_F",  "CUR_S",  "CUR_N",   "SCREEN", "WINDOW"};
    for (const char* prefix : {"AUTO_", "BGM_", "SE_", "VOICE_"})
        for (int i = 0; i < 10; ++i)
            names.push_back(prefix + std::string("0") + std::to_string(i));
    return names;
}();

const std::vector<std::string> kOddConfigButtons = {"AUTO_ab", "BGM_10", "SE_x9", "HELP"};

namespace {

constexpr int32_t kWidth = 40, kHeight = 30, kPerRow = 16;

std::vector<std::string> AllButtons() {
    std::vector<std::string> all = kConfigButtons;
    all.insert(all.end(), kOddConfigButtons.begin(), kOddConfigButtons.end());
    return all;
}

// Index i puts the block at column i % 16 and row i / 16, 48 pixels apart across and 40 down;
// "AUTO_00", index 22, lands at (298, 50), with its centre at (318, 65). A name in neither list
// throws.
TPoint Corner(const std::string& name) {
    const std::vector<std::string> all = AllButtons();
    const auto at = std::find(all.begin(), all.end(), name);
    if (at == all.end())
        throw std::invalid_argument("no config button " + name);
    const auto i = static_cast<int32_t>(at - all.begin());
    return {10 + (i % kPerRow) * (kWidth + 8), 10 + (i / kPerRow) * (kHeight + 10)};
}

} // namespace

std::vector<uint8_t> ConfigMenuBank() {
    TMbfWriter bank;
    for (const std::string& name : AllButtons()) {
        const TPoint at = Corner(name);
        bank.Add("N_" + name,
                 WriteBmp(SolidPicture(kWidth, kHeight, {200, 60, 30}, 24, 255, at.X, at.Y)));
        bank.Add("S_" + name,
                 WriteBmp(SolidPicture(kWidth, kHeight, {30, 60, 220}, 24, 255, at.X, at.Y)));
    }
    return bank.Build();
}

TPoint ConfigButtonCentre(const std::string& name) {
    const TPoint at = Corner(name);
    return {at.X + kWidth / 2, at.Y + kHeight / 2};
}
