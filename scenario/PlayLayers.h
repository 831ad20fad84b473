// The pictures of the scene: layers 0-7 and the effect (rule) layer, whose
// units are registered with the screen manager and deleted through it, with
// their records in the play state; the overlay-part records; the running
// animations; the strip reveal and the picture move in progress; and the
// names of the image banks preloaded by the script.
#pragma once

#include "scenario/Playstate.h"
#include "screen/Soanm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDIBUnit;

class TPlayLayers {
public:
    static constexpr int kPictureLayerCount = 8; // layers 0-7
    static constexpr int kEffectLayer = 10;      // how "G" records name the rule layer

    // Part kinds as the records keep them.
    enum : int16_t { kBundlePart = 0, kBankPicture = 1, kStandAnimation = 2 };

    explicit TPlayLayers(tagPLAYSTATE& state) : state_(state) {}

    // ---- Layers
    // The record of a layer (0-7, or 10 for the effect layer's record 8);
    // null for a number that names no layer.
    tagLAYERREC* Record(int layer);
    // The picture of a layer (0-7 or 10); null when it is empty or there is
    // no such layer.
    TDIBUnit* Unit(int layer) const;
    // Where the layer keeps its picture; null when there is no such layer.
    TDIBUnit** Slot(int layer);
    // The highest layer 0-7 that holds a picture; 0 when none does.
    int TopLayer() const;
    // Whether the layer swap has a layer to swap: a count of 2 or more and a
    // layer record 1..count-1 waiting in state 4.
    bool SwapWaiting() const;

    // ---- Overlay parts. The names are cut to their rooms as the records
    // keep them.
    // Appends a record; false (nothing recorded) when all 25 are taken.
    bool AddPart(const std::string& bank, const std::string& part, int16_t kind);
    // Removes the first record of that kind with both names equal, the later
    // ones moving down in order; false when there is none.
    bool RemovePart(const std::string& bank, const std::string& part, int16_t kind);
    // Takes the last record away when it is of that kind.
    std::optional<tagPARTREC> TakeLastPart(int16_t kind);
    // The records in use.
    int PartCount() const;

    // ---- Strip reveal. The image is kept by its bank and its name, never as
    // a pointer: a bank may be deleted, or a big bank drop the decoded image,
    // while the reveal runs.
    struct TReveal {
        std::string Bank;
        std::string Image;
        uint8_t Mode = 0;
    };
    void StartReveal(TReveal reveal) { reveal_ = std::move(reveal); }
    void ForgetReveal() { reveal_.reset(); }
    const std::optional<TReveal>& Reveal() const { return reveal_; }

    // ---- Picture move of layer 0: where it goes and how far it moves a step.
    struct TPictureMove {
        int32_t TargetX = 0;
        int32_t TargetY = 0;
        int32_t StepX = 0;
        int32_t StepY = 0;
    };
    TPictureMove Move;

    std::array<TDIBUnit*, kPictureLayerCount> LayerUnits{}; // null: an empty layer
    TDIBUnit* EffectLayerUnit = nullptr;
    std::vector<std::unique_ptr<SOANM>> Animations; // stepped in list order
    std::vector<std::string> PreloadList;

private:
    tagPLAYSTATE& state_;
    std::optional<TReveal> reveal_;
};

// The play state keeps a record for each picture layer and one for the
// effect layer.
static_assert(tagPLAYSTATE::kLayerRecordCount == TPlayLayers::kPictureLayerCount + 1);
static_assert(tagPLAYSTATE::kEffectLayerRecord == TPlayLayers::kPictureLayerCount);
