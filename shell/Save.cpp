#include "shell/Save.h"

// The screen itself comes with the save/load screen's own work; until then
// it never opens and takes nothing.
void TSavePanel::Open(bool) {}
void TSavePanel::Close() {}
void TSavePanel::Tick() {}
bool TSavePanel::KeyDown(uint16_t&, uint32_t) {
    return false;
}
bool TSavePanel::MouseDown(int32_t, uint32_t, int32_t, int32_t) {
    return false;
}
bool TSavePanel::MouseMove(uint32_t, int32_t, int32_t) {
    return false;
}
void TSavePanel::DblClick() {}
