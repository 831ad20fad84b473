// The window bar's buttons, in its bank's order. Auto and skip stay down
// until pressed again; a replay takes the quick save away.
#pragma once

enum TBarButton : int {
    kBarAuto = 0,
    kBarSkip = 1,
    kBarHistory = 2,
    kBarQuickSave = 3,
    kBarSystemMenu = 4,
};
