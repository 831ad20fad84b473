// The pictures of the scene: layers 0-7 and the effect (rule) layer, whose
// units are registered with the screen manager and deleted through it, and
// the names of the image banks preloaded by the script. The overlay parts
// are records of the play state; the running animations, the strip reveal
// and the picture move join it with the picture layers.
#pragma once

#include "scenario/Playstate.h"

#include <array>
#include <string>
#include <vector>

class TDIBUnit;

struct TPlayLayers {
    static constexpr int kPictureLayerCount = 8; // layers 0-7

    std::array<TDIBUnit*, kPictureLayerCount> LayerUnits{}; // null: an empty layer
    TDIBUnit* EffectLayerUnit = nullptr;
    std::vector<std::string> PreloadList;
};

// The play state keeps a record for each picture layer and one for the
// effect layer.
static_assert(tagPLAYSTATE::kLayerRecordCount == TPlayLayers::kPictureLayerCount + 1);
static_assert(tagPLAYSTATE::kEffectLayerRecord == TPlayLayers::kPictureLayerCount);
