#include "screen/GameLayouts.h"

#include "resource/Arcload.h"
#include "screen/Dibbox.h"

namespace {

// The frame picture of a layout, from wherever the game finds it; null when
// it is nowhere or holds no pixels.
TDIBUnit* FindFrame(TDIBBox& box, TArcLoad* archive, const std::string& image) {
    if (TDIBUnit* named = box.FindNamedUnit(image))
        return named->Bits ? named : nullptr;
    const std::string path = "DATA\\" + image;
    TDIBUnit* unit = nullptr;
    if (archive && archive->Open(path)) {
        unit = box.LoadNamedUnitFromHandle(archive->EntryHandle, image);
        archive->Detach(); // the unit closed the handle
    } else {
        unit = box.LoadNamedUnitFromFile(path);
    }
    return unit && unit->Bits ? unit : nullptr;
}

} // namespace

tagTXTLAYOUT* AddGameLayout(TDIBBox& box, TArcLoad* systemArchive, const std::string& face,
                            const TGameLayoutRow& row) {
    tagTXTLAYOUT* l = box.AddTextLayout();
    l->Name = row.Name;
    l->Font->Name = face;
    l->Font->Height = -row.Height;
    l->X = row.X;
    l->Y = row.Y;
    l->Columns = row.Columns;
    l->Rows = row.Rows;
    l->CharSpacing = row.CharSpacing;
    l->LineSpacing = row.LineSpacing;
    l->Alignment = row.Alignment;
    l->ShadowColor = row.ShadowColor;
    l->OutlineColor = row.OutlineColor;
    if (row.FrameImage) {
        l->Frame = FindFrame(box, systemArchive, row.FrameImage);
        l->FrameX = row.FrameX;
        l->FrameY = row.FrameY;
    }
    box.UpdateLayoutRect(l);
    // The config screen's sample keeps its own font and renders each time.
    if (l->Name != GameLayoutName::kConfig)
        box.AttachFontCash(l, kGameGlyphCacheCapacity);
    return l;
}

void CreateGameLayouts(TDIBBox& box, TArcLoad* systemArchive, const std::string& face) {
    box.Font->Name = face;
    box.Font->Height = kBoxFontHeight;
    box.CreateFontCash(kGameGlyphCacheCapacity);
    for (const TGameLayoutRow& row : kGameLayoutRows)
        AddGameLayout(box, systemArchive, face, row);
}

std::string SelectLayoutName(int n) {
    return "SELECT" + std::to_string(n);
}
