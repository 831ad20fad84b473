/*
 * Shows a message box through SDL, converting the Shift-JIS text and caption to UTF-8 first. When
 * nothing else has started video, it starts the video subsystem only for this box. A failed start,
 * a headless driver or a box that fails to show all fall back to standard error and the escape
 * answer. Button ids are TMsgResult values, so the id of the pressed button casts straight back to
 * the answer.
 */
#include "platform/Messages.h"

#include "platform/ShiftJis.h"

#include <SDL.h>
#include <cstdio>
#include <vector>

// A box with only OK answers Ok however it is closed.
TMsgResult EscapeAnswer(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::OkCancel:
        return TMsgResult::Cancel;
    case TMsgButtons::YesNo:
        return TMsgResult::No;
    default:
        return TMsgResult::Ok;
    }
}

namespace {

// SDL has only error, warning and information icons, so None, Information and Question all map to
// information.
Uint32 IconFlags(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case TMsgIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Without a display there is nobody to answer: the box goes to standard
// error and a question takes the escape answer, so that a retry question
// ("insert the disc") ends instead of being asked for ever.
TMsgResult Fallback(const std::string& text, const std::string& caption, TMsgButtons buttons) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return EscapeAnswer(buttons);
}

} // namespace

TMsgResult TSystemMessages::Box(const std::string& sjisText, const std::string& sjisCaption,
                                TMsgButtons buttons, TMsgIcon icon) {
    std::string text = SjisToUtf8(sjisText);
    // An empty caption takes the title given at construction.
    std::string caption = SjisToUtf8(sjisCaption.empty() ? title_ : sjisCaption);

    bool ownVideo = false;
    // ownVideo records whether this call started video, so that only what it started is shut down
    // again.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fallback(text, caption, buttons);
        ownVideo = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers have no screen to show a box on.
    if (!driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0) {
        if (ownVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fallback(text, caption, buttons);
    }

    std::vector<SDL_MessageBoxButtonData> btns;
    switch (buttons) {
    case TMsgButtons::Ok:
        // With a single button, both Enter and Escape choose OK.
        btns = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                 static_cast<int>(TMsgResult::Ok), "OK"}};
        break;
    case TMsgButtons::OkCancel:
        btns = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(TMsgResult::Ok), "OK"},
                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(TMsgResult::Cancel),
                 "キャンセル"}};
        break;
    case TMsgButtons::YesNo:
        btns = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(TMsgResult::Yes), "はい"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(TMsgResult::No), "いいえ"}};
        break;
    }
    SDL_MessageBoxData data{};
    data.flags = IconFlags(icon);
    // The box is attached to the window whose GL context is current.
    data.window = SDL_GL_GetCurrentWindow();
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(btns.size());
    data.buttons = btns.data();
    // If the window manager closes the box without a button, hit stays negative.
    int hit = -1;
    TMsgResult result;
    // A box that cannot be shown falls back to standard error, a box closed without a button takes
    // the escape answer, and otherwise the button id is the answer.
    if (SDL_ShowMessageBox(&data, &hit) != 0)
        result = Fallback(text, caption, buttons);
    else if (hit < 0) // closed by the window manager
        result = EscapeAnswer(buttons);
    else
        result = static_cast<TMsgResult>(hit);
    // Video is shut down only on the paths where this call started it.
    if (ownVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}
