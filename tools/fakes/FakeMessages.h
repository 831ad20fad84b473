// Message boxes that record every text (converted to UTF-8 for readable
// assertions) and answer from a script; past the script a box answers OK or
// Yes, or as Escape would when asked to.
#pragma once

#include "platform/Messages.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class TFakeMessages : public TMessages {
public:
    struct Shown {
        std::string text; // UTF-8
        std::string caption;
        TMsgButtons buttons;
        TMsgIcon icon;
    };
    TMsgResult Box(const std::string& sjisText, const std::string& sjisCaption, TMsgButtons buttons,
                   TMsgIcon icon) override;
    // The texts shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& m : shown)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<Shown> shown;
    std::deque<TMsgResult> answers;
    bool escapeWhenUnscripted = false;
    // Only questions take the scripted answers; a box that only informs is
    // closed with OK.
    bool scriptQuestionsOnly = false;
    // Called while a box is up, after it was recorded and before it answers:
    // what the user does meanwhile.
    std::function<void(const Shown&)> whileShown;
};
