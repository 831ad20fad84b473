/*
 * Backs the game window with SDL. Create starts the video subsystem and makes a window, a renderer
 * and screen_, an 800x600 streaming texture cleared to opaque black. PutPixels writes into screen_
 * and PutFrame into frame_, and both end in Present, whose Render draws screen_ at its letterbox
 * place and frame_ over it while frameShown_ is set. PollEvent and WaitEvent turn SDL events
 * through Translate into TWindowEvent records queued in pending_, with held_ following modifiers
 * and buttons. Destroy undoes Create and runs again from the destructor.
 */
#include "platform/Window.h"

#include "platform/Letterbox.h"
#include "platform/ShiftJis.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// SDL key symbols to the virtual-key codes the game's key handlers expect.
uint16_t VirtualKey(SDL_Keycode k) {
    // Letters, digits and F1-F12 run consecutively in both numberings, so an offset maps them:
    // SDLK_c gives 'C', and SDLK_F3 gives VK_F1 + 2.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<uint16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<uint16_t>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<uint16_t>(VK_F1 + (k - SDLK_F1));
    // SDLK_KP_5 gives VK_NUMPAD0 + 5; SDL numbers keypad 0 after keypad 9, so the switch maps it.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<uint16_t>(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    // 0 marks a key the game has no code for; Translate drops such key events.
    default:
        return 0;
    }
}

// Buttons other than left, right and middle give false, and Translate drops their events.
bool MouseButton(uint8_t sdlButton, int32_t& button) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        button = mbLeft;
        return true;
    case SDL_BUTTON_RIGHT:
        button = mbRight;
        return true;
    case SDL_BUTTON_MIDDLE:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

} // namespace

TGameWindow::~TGameWindow() {
    Destroy();
}

bool TGameWindow::Create(const std::string& sjisTitle, bool visible) {
    // A second Create on a live window succeeds without changing anything.
    if (window_)
        return true;
    // Closing the window is the game's Close event only; it decides itself
    // whether to end.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Losing the focus in full screen is handled by the game (it goes back
    // to a window); the system must not minimise it on its own.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // videoStarted_ is set only after a successful init, so Destroy quits the subsystem once for
    // each start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    videoStarted_ = true;
    const std::string title = SjisToUtf8(sjisTitle);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kClientWidth, kClientHeight, visible ? 0 : SDL_WINDOW_HIDDEN);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // When the default renderer cannot be made, a software one is tried.
    if (window_ && !renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
        // In full screen Render scales the picture itself and Translate maps
        // mouse positions back, both through one TLetterbox.
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kClientWidth, kClientHeight);
    }
    // Every failure above leaves screen_ null; Destroy then frees what was made, the video
    // subsystem included.
    if (!screen_) {
        Destroy();
        return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    // Rows step by pitch, which may exceed 800 × 4 bytes; each pixel gets zero in bytes 0-2 and
    // 255 in byte 3, which is opaque black.
    if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) == 0) {
        for (int32_t y = 0; y < kClientHeight; ++y) {
            uint8_t* row = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
            for (int32_t x = 0; x < kClientWidth; ++x) {
                row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = 0;
                row[4 * x + 3] = 255;
            }
        }
        SDL_UnlockTexture(screen_);
    }
    // The game reads keys, never composed text: no input method.
    SDL_StopTextInput();
    Present();
    return true;
}

void TGameWindow::Destroy() {
    // Cursors go while window_ is still set, textures before their renderer, the renderer before
    // the window, and the video subsystem last. Every pointer is checked and reset, so a later
    // Destroy, such as the destructor's, finds nothing left to free.
    FreeCursors();
    if (frame_)
        SDL_DestroyTexture(frame_);
    if (screen_)
        SDL_DestroyTexture(screen_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    frame_ = nullptr;
    screen_ = nullptr;
    frameShown_ = false;
    renderer_ = nullptr;
    window_ = nullptr;
    frameWidth_ = frameHeight_ = 0;
    fullScreen_ = false;
    pending_.clear();
    held_ = {};
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

void TGameWindow::Show() {
    if (window_)
        SDL_ShowWindow(window_);
}

TPoint TGameWindow::ClientSize() const {
    if (!window_)
        return {0, 0};
    // The size stays 800x600 whatever the window or screen size is; only Render and ToClient
    // scale.
    return {kClientWidth, kClientHeight};
}

TLetterbox TGameWindow::InWindow() const {
    int w = 0, h = 0;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    return TLetterbox({kClientWidth, kClientHeight}, {w, h});
}

TLetterbox TGameWindow::InOutput() const {
    int w = 0, h = 0;
    // The output in pixels can be larger than the window size, as on high-density displays, so
    // drawing and reading use this one.
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return TLetterbox({kClientWidth, kClientHeight}, {w, h});
}

TPoint TGameWindow::ToClient(int32_t windowX, int32_t windowY) const {
    // Mouse positions come in window coordinates and are mapped back into the 800x600 picture.
    return InWindow().ToPicture(windowX, windowY);
}

namespace {

SDL_Rect SdlRect(const TRect& r) {
    // {10, 20, 110, 70} gives x 10, y 20, width 100, height 50.
    return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

} // namespace

void TGameWindow::Render() {
    // Clearing to black paints the bars around the placed picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const TLetterbox box = InOutput();
    const SDL_Rect place = SdlRect(box.Place());
    SDL_RenderCopy(renderer_, screen_, nullptr, &place);
    if (frameShown_ && frame_) {
        // frameDest_ stays in client coordinates and is mapped at each Render, so the frame
        // follows a change of output size.
        const SDL_Rect dest = SdlRect(box.ToArea(frameDest_));
        SDL_RenderCopy(renderer_, frame_, nullptr, &dest);
    }
}

void TGameWindow::Present() {
    Render();
    SDL_RenderPresent(renderer_);
}

void TGameWindow::PutPixels(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                            int32_t bytesPerPixel, const TRect& area) {
    // Another pixel size, no bits or texture, or a stride shorter than one row leaves the screen
    // as it is.
    if (!screen_ || !bits || (bytesPerPixel != 3 && bytesPerPixel != 4) || width <= 0 ||
        height <= 0 || stride < width * bytesPerPixel)
        return;
    const int32_t left = std::max(area.Left, 0);
    const int32_t top = std::max(area.Top, 0);
    // Area {-10, 0, 900, 700} of a 1024x768 image gives left 0, top 0, right min(900, 1024, 800) =
    // 800 and bottom min(700, 768, 600) = 600.
    const int32_t right = std::min({area.Right, width, kClientWidth});
    const int32_t bottom = std::min({area.Bottom, height, kClientHeight});
    if (right <= left || bottom <= top)
        return;
    const SDL_Rect rect{left, top, right - left, bottom - top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_, &rect, &pixels, &pitch) != 0)
        return;
    // Client row y reads image row height - 1 - y: with height 600, row 0 reads row 599.
    for (int32_t y = top; y < bottom; ++y) {
        // Row 0 of the image is its bottom row.
        const uint8_t* s = bits +
                           static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride) +
                           static_cast<size_t>(left) * bytesPerPixel;
        uint8_t* d = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y - top) * pitch;
        for (int32_t x = left; x < right; ++x, s += bytesPerPixel, d += 4) {
            // Blue, green and red are copied; a fourth source byte is ignored, and alpha is set to
            // 255.
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
    SDL_UnlockTexture(screen_);
    // New pixels clear frameShown_, so a movie frame stops covering the picture.
    frameShown_ = false;
    Present();
}

void TGameWindow::PutFrame(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                           const TRect& dest) {
    if (!renderer_ || !pixels || width <= 0 || height <= 0 || stride < width * 4 ||
        dest.Right <= dest.Left || dest.Bottom <= dest.Top)
        return;
    // frame_ is remade only when the frame size changes; on failure the stored size becomes 0, so
    // the next call tries again.
    if (!frame_ || width != frameWidth_ || height != frameHeight_) {
        if (frame_)
            SDL_DestroyTexture(frame_);
        // Blue, green, red and an unused byte: 0x00RRGGBB words.
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
        frameWidth_ = frame_ ? width : 0;
        frameHeight_ = frame_ ? height : 0;
        if (!frame_)
            return;
    }
    if (SDL_UpdateTexture(frame_, nullptr, pixels, stride) != 0)
        return;
    frameShown_ = true;
    frameDest_ = dest;
    Present();
}

bool TGameWindow::ReadClient(std::vector<uint8_t>& bgr) {
    if (!renderer_)
        return false;
    // Render draws into the back buffer without presenting it, so the read sees the picture and
    // any frame.
    Render();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_BGR24, out.data(), w * 3) != 0)
        return false;
    // Each client pixel from the output pixel at its centre: the output
    // itself in a window, the scaled picture in full screen.
    const TLetterbox box = InOutput();
    std::vector<int32_t> column(kClientWidth);
    // CentreInArea is asked once per column (with y 0) and once per row (with x 0), and the clamps
    // keep every index inside the output.
    for (int32_t x = 0; x < kClientWidth; ++x)
        column[x] = std::clamp(box.CentreInArea(x, 0).X, 0, w - 1);
    bgr.assign(static_cast<size_t>(kClientWidth) * kClientHeight * 3, 0);
    uint8_t* d = bgr.data();
    for (int32_t y = 0; y < kClientHeight; ++y) {
        const int32_t row = std::clamp(box.CentreInArea(0, y).Y, 0, h - 1);
        const uint8_t* s = out.data() + static_cast<size_t>(row) * w * 3;
        for (int32_t x = 0; x < kClientWidth; ++x, d += 3)
            std::memcpy(d, s + static_cast<size_t>(column[x]) * 3, 3);
    }
    return true;
}

void TGameWindow::Translate(const SDL_Event& e) {
    TWindowEvent ev;
    switch (e.type) {
    case SDL_QUIT:
        ev.Type = TEventType::Quit;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            ev.Type = TEventType::Close;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ev.Type = TEventType::Paint;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Changes made while the window was unfocused went unseen, so held_ is reloaded from
            // SDL's current modifier and mouse state.
            held_.TakeState(SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr));
            ev.Type = TEventType::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            held_.KeyboardLost();
            ev.Type = TEventType::FocusLost;
            break;
        default:
            return;
        }
        break;
    case SDL_MOUSEMOTION: {
        const TPoint p = ToClient(e.motion.x, e.motion.y);
        // Wheel events reuse this last position.
        mouseX_ = p.X;
        mouseY_ = p.Y;
        ev.Type = TEventType::MouseMove;
        ev.X = mouseX_;
        ev.Y = mouseY_;
        ev.Shift = held_.Shift();
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!MouseButton(e.button.button, ev.Button))
            return;
        const TPoint p = ToClient(e.button.x, e.button.y);
        mouseX_ = p.X;
        mouseY_ = p.Y;
        ev.X = mouseX_;
        ev.Y = mouseY_;
        // The shift state is what held_.Button returns once it is told of this press or release.
        ev.Shift = held_.Button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        if (e.type == SDL_MOUSEBUTTONUP) {
            ev.Type = TEventType::MouseUp;
            break;
        }
        ev.Type = TEventType::MouseDown;
        // Counts of 2, 4, 6 and so on mark the second press of a pair; a third quick press, with
        // count 3, is a plain press.
        if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) {
            // The second press of a double click is marked as double for any
            // button; only the left one's is a double click, which comes
            // before the press itself.
            if (ev.Button == mbLeft) {
                TWindowEvent dbl = ev;
                dbl.Type = TEventType::DoubleClick;
                pending_.push_back(dbl);
            }
            ev.Shift |= ssDouble;
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        int32_t steps = e.wheel.y;
        // A flipped wheel reports reversed values, and negating restores the usual sense; a
        // horizontal-only scroll gives 0 and is dropped.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        if (steps == 0)
            return;
        ev.Type = TEventType::Wheel;
        // One step is 120 units, as in the Windows wheel delta: y -2 gives -240.
        ev.WheelDelta = steps * 120;
        ev.X = mouseX_;
        ev.Y = mouseY_;
        ev.Shift = held_.Shift();
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A key the game does not know still tells the modifiers held.
        ev.Shift = held_.Key(e.key.keysym.mod);
        ev.Key = VirtualKey(e.key.keysym.sym);
        if (ev.Key == 0)
            return;
        ev.Type = e.type == SDL_KEYDOWN ? TEventType::KeyDown : TEventType::KeyUp;
        break;
    default:
        return;
    }
    pending_.push_back(ev);
}

bool TGameWindow::PollEvent(TWindowEvent& event) {
    // Translating stops as soon as the queue holds a record, so SDL events become records only as
    // needed and in order; without video, only records already queued come out.
    if (pending_.empty() && videoStarted_) {
        SDL_Event e;
        while (pending_.empty() && SDL_PollEvent(&e))
            Translate(e);
    }
    if (pending_.empty())
        return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool TGameWindow::WaitEvent(TWindowEvent& event, uint32_t timeoutMs) {
    if (pending_.empty() && videoStarted_) {
        SDL_Event e;
        // Waits for at most one SDL event, with the timeout capped at INT32_MAX for SDL's int;
        // PollEvent then returns its record, or polls further when it gave none.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX))))
            Translate(e);
    }
    return PollEvent(event);
}
