// Message boxes with the game's fixed Shift-JIS texts. The real sink shows
// them through SDL when a display is there; otherwise it writes them to
// standard error and answers questions as Escape would (Cancel, No). Tests
// hand in a fake that records texts and scripts the answers.
#pragma once

#include <string>

enum class TMsgButtons { Ok, OkCancel, YesNo };
enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgResult { Ok, Cancel, Yes, No };

// The answer of a box closed without a button, as Escape closes it: Cancel,
// No, or OK for a box that only informs.
TMsgResult EscapeAnswer(TMsgButtons buttons);

class TMessages {
public:
    virtual ~TMessages() = default;
    // Shows one box and waits for the user's answer.
    virtual TMsgResult Box(const std::string& sjisText, const std::string& sjisCaption,
                           TMsgButtons buttons, TMsgIcon icon) = 0;

    // A plain message with an OK button and no caption or icon; waits until
    // it is closed.
    void ShowMessage(const std::string& sjisText) {
        Box(sjisText, {}, TMsgButtons::Ok, TMsgIcon::None);
    }
    // An OK/Cancel question with a caption; true for OK.
    bool AskOkCancel(const std::string& sjisText, const std::string& sjisCaption) {
        return Box(sjisText, sjisCaption, TMsgButtons::OkCancel, TMsgIcon::Question) ==
               TMsgResult::Ok;
    }
};

class TSystemMessages : public TMessages {
public:
    // The caption used when a box names none (the program's title).
    explicit TSystemMessages(std::string sjisTitle = "Pomu") : title_(std::move(sjisTitle)) {}
    TMsgResult Box(const std::string& sjisText, const std::string& sjisCaption, TMsgButtons buttons,
                   TMsgIcon icon) override;

private:
    std::string title_;
};
