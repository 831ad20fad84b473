// The transitions that uncover the new scene piece by piece: rows, blinds,
// columns and bands of "Work" copied to the same place on the screen, the
// position kept in SweepPos. Copies are cut at the screen's right and bottom
// edges; pieces that start outside draw nothing.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

void TScnPlay::CopyWorkArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    Box->CopyRect(nullptr, x, y, WorkUnit, {x, y, width, height});
}

// Two combs of one-pixel rows, one from the top and one from the bottom,
// each running on to the opposite edge.
void TScnPlay::EffectRowsFromEdges() {
    const int32_t p = Effects.SweepPos;
    if (p > ScreenHeight) {
        EndTransition();
        return;
    }
    for (int32_t i = 0; i < 10; ++i) {
        CopyWorkArea(0, p + 2 * i, ScreenWidth, 1);
        CopyWorkArea(0, ScreenHeight - 1 - p - 2 * i, ScreenWidth, 1);
    }
    Effects.SweepPos = p + 20;
}

// Bands of 20, 18, ... 2 rows below the front, which moves 24 rows a step.
void TScnPlay::EffectHorizontalBlinds() {
    const int32_t p = Effects.SweepPos;
    if (p >= ScreenHeight) {
        EndTransition();
        return;
    }
    for (int32_t k = 0; k < 10 && p + 20 * k < ScreenHeight; ++k)
        CopyWorkArea(0, p + 20 * k, ScreenWidth, 20 - 2 * k);
    Effects.SweepPos = p + 24;
}

// Strips of full height, narrowing to the right of the front; wider and
// faster while skipping.
void TScnPlay::EffectVerticalBlinds() {
    const int32_t b = SkipOn == 1 ? 48 : 24;
    const int32_t c = SkipOn == 1 ? 4 : 2;
    const int32_t p = Effects.SweepPos;
    if (p >= ScreenWidth) {
        EndTransition();
        return;
    }
    for (int32_t k = 0; k < b / c && p + b * k < ScreenWidth; ++k)
        CopyWorkArea(p + b * k, 0, b - c * k, ScreenHeight);
    Effects.SweepPos = p + b;
}

// Two combs of one-pixel columns from the left and right edges, each running
// on to the opposite edge; twice as sparse and fast while skipping.
void TScnPlay::EffectCurtain() {
    const int32_t e = SkipOn == 1 ? 4 : 2;
    const int32_t p = Effects.SweepPos;
    if (p > ScreenWidth) {
        EndTransition();
        return;
    }
    // The columns in one go: each comb's ten lie within a few cache lines.
    TRect columns[20];
    for (int32_t i = 0; i < 10; ++i) {
        columns[2 * i] = {p + e * i, 0, 1, ScreenHeight};
        columns[2 * i + 1] = {ScreenWidth - 1 - p - e * i, 0, 1, ScreenHeight};
    }
    Box->CopyAreas(nullptr, WorkUnit, columns);
    Effects.SweepPos = p + 10 * e;
}

// ---- Bands of 20 pixels a step from one edge to the other

void TScnPlay::EffectWipeDown() {
    const int32_t p = Effects.SweepPos;
    if (p >= ScreenHeight) {
        EndTransition();
        return;
    }
    CopyWorkArea(0, p, ScreenWidth, 20);
    Effects.SweepPos = p + 20;
}

void TScnPlay::EffectWipeUp() {
    const int32_t p = Effects.SweepPos += 20;
    if (p > ScreenHeight) {
        EndTransition();
        return;
    }
    CopyWorkArea(0, ScreenHeight - p, ScreenWidth, 20);
}

void TScnPlay::EffectWipeRight() {
    const int32_t p = Effects.SweepPos;
    if (p >= ScreenWidth) {
        EndTransition();
        return;
    }
    CopyWorkArea(p, 0, 20, ScreenHeight);
    Effects.SweepPos = p + 20;
}

void TScnPlay::EffectWipeLeft() {
    const int32_t p = Effects.SweepPos += 20;
    if (p > ScreenWidth) {
        EndTransition();
        return;
    }
    CopyWorkArea(ScreenWidth - p, 0, 20, ScreenHeight);
}
