/*
 * Records each box in UTF-8 and lets whileShown act, then answers: OK for an informing box when
 * only questions are scripted, else the next scripted answer, then Escape's answer, then Yes or
 * OK.
 */
#include "tools/fakes/FakeMessages.h"

#include "platform/ShiftJis.h"

TMsgResult TFakeMessages::Box(const std::string& sjisText, const std::string& sjisCaption,
                              TMsgButtons buttons, TMsgIcon icon) {
    shown.push_back({SjisToUtf8(sjisText), SjisToUtf8(sjisCaption), buttons, icon});
    if (whileShown) {
        // A copy, because whileShown may show another box, which grows shown and can move the
        // element back() refers to.
        const Shown box = shown.back();
        whileShown(box);
    }
    if (scriptQuestionsOnly && buttons == TMsgButtons::Ok)
        return TMsgResult::Ok;
    if (!answers.empty()) {
        TMsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    if (escapeWhenUnscripted)
        return EscapeAnswer(buttons);
    return buttons == TMsgButtons::YesNo ? TMsgResult::Yes : TMsgResult::Ok;
}
