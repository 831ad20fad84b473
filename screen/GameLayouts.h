// The game's nine built-in text layouts: their names, the table they are
// made from, and the one set-up that the game program, the scenario runner
// and the tests share: the box font with its glyph cache, then every layout
// of the table in order with its font, frame picture and shared cache.
// Glyphs come from the screen manager's glyph source, so a screen manager
// built on a fake source gives exact, font-free text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TArcLoad;
class TDIBBox;
struct tagTXTLAYOUT;

// Layout names, Shift-JIS.
namespace GameLayoutName {
inline constexpr char kEvent[] = "\x83\x43\x83\x78\x83\x93\x83\x67"; // イベント
inline constexpr char kEventName[] =
    "\x83\x43\x83\x78\x83\x93\x83\x67\x96\xbc\x91\x4f";      // イベント名前
inline constexpr char kNovel[] = "\x83\x6d\x83\x78\x83\x8b"; // ノベル
inline constexpr char kHistory[] = "History";
inline constexpr char kChoice[] = "\x91\x49\x91\xf0\x83\x70\x83\x6c\x83\x8b"; // 選択パネル
inline constexpr char kChoiceFocused[] = "\x91\x49\x91\xf0\x83\x70\x83\x6c\x83\x8b"
                                         "F";         // 選択パネルF
inline constexpr char kConfig[] = "\x90\xdd\x92\xe8"; // 設定
inline constexpr char kFileTitle[] = "FileT";
inline constexpr char kFileMemo[] = "FileM";
} // namespace GameLayoutName

// One row of the layout table. Positions of a framed layout are relative to
// its frame, which stands at (FrameX, FrameY) on the screen.
struct TGameLayoutRow {
    const char* Name;
    int32_t Height; // character height in pixels; the font takes its negative
    int32_t X, Y;
    int32_t Columns, Rows;
    int32_t CharSpacing, LineSpacing;
    int32_t Alignment; // 0 left, 2 centred
    int16_t ShadowColor, OutlineColor;
    const char* FrameImage; // null: no frame
    int32_t FrameX, FrameY;
};

inline constexpr std::array<TGameLayoutRow, 9> kGameLayoutRows = {{
    {GameLayoutName::kEvent, 24, 36, 46, 25, 3, 1, 4, 0, 14, 8, "MainWin.bmp", 1, 460},
    {GameLayoutName::kEventName, 24, 20, 4, 7, 1, 1, 0, 2, 14, 8, "NameWin.bmp", 23, 427},
    {GameLayoutName::kNovel, 24, 46, 32, 22, 16, 1, 2, 0, 14, 8, nullptr, 0, 0},
    {GameLayoutName::kHistory, 24, 40, 48, 25, 20, 1, 2, 0, 0, 8, nullptr, 0, 0},
    {GameLayoutName::kChoice, 24, 14, 11, 22, 1, 0, 0, 2, 14, 8, "N_SEL.BMP", 0, 0},
    {GameLayoutName::kChoiceFocused, 24, 14, 11, 22, 1, 0, 0, 2, 14, 8, "F_SEL.BMP", 0, 0},
    {GameLayoutName::kConfig, 24, 128, 376, 12, 1, 1, 3, 0, 14, 8, nullptr, 0, 0},
    {GameLayoutName::kFileTitle, 24, 239, 15, 18, 2, 0, 2, 0, 14, 8, nullptr, 0, 0},
    {GameLayoutName::kFileMemo, 18, 239, 72, 25, 3, -1, 2, 0, 14, 8, nullptr, 0, 0},
}};

// The two faces the game offers, in the order of its font list.
inline constexpr char kGothicFace[] =
    "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";                   // ＭＳ ゴシック
inline constexpr char kMinchoFace[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9"; // ＭＳ 明朝

inline constexpr int32_t kBoxFontHeight = -28;
inline constexpr int kGameGlyphCacheCapacity = 1024;

// On a screen manager with its back buffer and no layouts yet: the box font
// becomes `face` at kBoxFontHeight with a default glyph cache, then the nine
// layouts are added in table order. A frame picture is the screen manager's
// named image of that name, else the entry "DATA\" + name of the system
// archive (which shows its own message when the entry is missing), else the
// loose file of that path; a layout whose picture is found nowhere has no
// frame. Every layout but the config screen's sample shares the glyph cache
// of its face and height. systemArchive may be null.
void CreateGameLayouts(TDIBBox& box, TArcLoad* systemArchive, const std::string& face);

// One layout of a row, added as CreateGameLayouts adds each of the nine (its
// frame found the same way, the glyph cache shared the same way).
tagTXTLAYOUT* AddGameLayout(TDIBBox& box, TArcLoad* systemArchive, const std::string& face,
                            const TGameLayoutRow& row);

// The name of the layout of the n-th text choice ("?" records): "SELECT" and
// n in decimal. The nine layouts hold none; data that offers text choices
// adds them.
std::string SelectLayoutName(int n);
