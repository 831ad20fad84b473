// One running sprite animation: a bundle, a sequence of it, a screen
// position, and where in the sequence it stands. Stepped once a frame by
// TDIBBox::StepAnimation.
#pragma once

#include "resource/Bal.h"

#include <cstdint>
#include <memory>
#include <string>

struct SOANM {
    SOANM();
    SOANM(const SOANM&) = delete;
    SOANM& operator=(const SOANM&) = delete;

    // Stores the bundle and shares its ownership; called once.
    void SetBal(std::shared_ptr<TBal> bal);
    // Keeps the full name and splits it at the first "." into the set name
    // (before) and the part name (after; the whole name without a ".").
    void SetName(const std::string& name);

    // Shared with the screen manager's list, or held alone when a loaded
    // save re-created the bundle: it lives as long as the animation.
    std::shared_ptr<TBal> Bal;
    std::string FullName;
    std::string PartName;
    std::string SetNamePart;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Sequence = 0;
    int32_t Step = 0; // -1: stopped
    int32_t Wait = 0;
    const TAnmStep* LastDrawn = nullptr; // the show step whose picture is on the screen
    const TAnmStep* Current = nullptr;
};
