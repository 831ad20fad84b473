// The game's one window: an 800x600 client area that shows the back buffer,
// takes movie frames, and delivers the window's input as plain event records.
// It is also the real side of the display (window or full screen) and of the
// mouse cursors, which live as long as it does.
#pragma once

#include "platform/Cursors.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/FrameSink.h"
#include "platform/HeldInput.h"
#include "platform/PresentTarget.h"
#include "platform/Rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;
class TLetterbox;

class TGameWindow : public TPresentTarget,
                    public TFrameSink,
                    public TEventSource,
                    public TDisplay,
                    public TCursors {
public:
    static constexpr int32_t kClientWidth = 800;
    static constexpr int32_t kClientHeight = 600;

    TGameWindow() = default;
    ~TGameWindow() override;
    TGameWindow(const TGameWindow&) = delete;
    TGameWindow& operator=(const TGameWindow&) = delete;

    // Opens the window, bordered and centred, with a black client area,
    // hidden until Show when visible is false; text input (the input
    // method) is off, and losing the focus does not minimise it. False when
    // no display or window can be had.
    bool Create(const std::string& sjisTitle, bool visible = true);
    void Destroy();
    bool IsCreated() const { return window_ != nullptr; }
    void Show();
    // 800x600 while the window exists, else 0x0, in a window and in full
    // screen alike: the picture's size, in which input positions come.
    TPoint ClientSize() const;

    // Copies a part of a bottom-up image (3 or 4 bytes per pixel, blue first)
    // to the same place of the client area and shows it; the part is clipped
    // to the image and to the client area.
    void PutPixels(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                   int32_t bytesPerPixel, const TRect& area) override;
    // Shows one movie frame (4 bytes a pixel, blue first, rows top first)
    // stretched over dest of the client area. Around it, and with the next
    // copy everywhere, the picture that PutPixels built stays.
    void PutFrame(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                  const TRect& dest) override;

    bool PollEvent(TWindowEvent& event) override;
    bool WaitEvent(TWindowEvent& event, uint32_t timeoutMs) override;

    // What the client area shows (the copied picture, or the last movie
    // frame when one came after it), 800x600 blue, green, red, top row
    // first, taken from the scaled picture in full screen; false without a
    // window.
    bool ReadClient(std::vector<uint8_t>& bgr);

    // TDisplay (Window_Display.cpp). Before Create, the desktop size is the
    // first display's.
    TPoint DesktopSize() override;
    bool SetFullScreen() override;
    void RestoreDesktopMode() override;
    bool SetWindowed() override;
    bool IsFullScreen() const override { return fullScreen_; }

    // TCursors (Window_Cursors.cpp): they need the window; without one a
    // game cursor is refused and ShowCursor does nothing.
    bool SetGameCursor(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                       TPoint hotSpot) override;
    void ShowCursor(TCursorShape shape) override;

private:
    void Translate(const SDL_Event& e);
    void Render();
    void Present();
    // The picture's place in the window's own size (where mouse positions
    // come) and in the renderer's output pixels (which may be more).
    TLetterbox InWindow() const;
    TLetterbox InOutput() const;
    TPoint ToClient(int32_t windowX, int32_t windowY) const;
    void FreeCursors();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr; // what PutPixels has copied, kept whole
    SDL_Texture* frame_ = nullptr;  // of the last movie frame's size
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    bool frameShown_ = false; // the frame lies over the picture
    TRect frameDest_;
    bool videoStarted_ = false;
    bool fullScreen_ = false;
    SDL_Cursor* gameCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    SDL_Cursor* waitCursor_ = nullptr;
    TCursorShape cursorShape_ = TCursorShape::Arrow;
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    THeldInput held_; // the modifiers and buttons as of the event translated last
    std::deque<TWindowEvent> pending_;
};
