// What both runners share: the text of a report line, and a window that is
// never there.
#pragma once

#include "platform/FrameSink.h"
#include "platform/PresentTarget.h"

#include <string>

// The lines are UTF-8 and one line each: control characters are written out
// (\n, \t, \\, \xHH).
std::string LineText(const std::string& utf8);

// What is presented or played into it is dropped, as a game minimised would
// drop it.
class TNoWindow : public TPresentTarget, public TFrameSink {
public:
    void PutPixels(const uint8_t*, int32_t, int32_t, int32_t, int32_t, const TRect&) override {}
    void PutFrame(const uint8_t*, int32_t, int32_t, int32_t, const TRect&) override {}
};
