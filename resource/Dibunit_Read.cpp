#include "resource/Dibunit.h"

// The picture file reader; the formats arrive with their own change.
bool TDIBUnit::LoadFromHandle(THandle h) {
    return LoadImage(h, 0, false);
}
bool TDIBUnit::LoadFromHandleSized(THandle h, uint32_t size) {
    return LoadImage(h, size, false);
}
bool TDIBUnit::LoadFromHandleAndClose(THandle h) {
    return LoadImage(h, 0, true);
}

bool TDIBUnit::LoadImage(THandle h, uint32_t, bool close) {
    if (close)
        FileClose(h);
    return false;
}
