// The game's one window: an 800x600 client area that shows the back buffer,
// takes movie frames, and delivers the window's input as plain event records.
#pragma once

#include "platform/Events.h"
#include "platform/PresentTarget.h"
#include "platform/Rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// Byte order of a movie frame's pixels, rows top first.
enum class TFramePixels { Bgr24, Rgb24 };

class TGameWindow : public TPresentTarget, public TEventSource {
public:
    static constexpr int32_t kClientWidth = 800;
    static constexpr int32_t kClientHeight = 600;

    TGameWindow() = default;
    ~TGameWindow() override;
    TGameWindow(const TGameWindow&) = delete;
    TGameWindow& operator=(const TGameWindow&) = delete;

    // Opens the window with a black client area, hidden until Show when
    // visible is false. False when no display or window can be had.
    bool Create(const std::string& sjisTitle, bool visible = true);
    void Destroy();
    bool IsCreated() const { return window_ != nullptr; }
    void Show();
    // 800x600 while the window exists, else 0x0.
    TPoint ClientSize() const;

    // Copies a part of a bottom-up image (3 or 4 bytes per pixel, blue first)
    // to the same place of the client area and shows it; the part is clipped
    // to the image and to the client area.
    void PutPixels(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                   int32_t bytesPerPixel, const TRect& area) override;
    // Shows one movie frame (rows top first, stride bytes apart) stretched
    // over the whole client area. What PutPixels copied stays underneath and
    // comes back with the next copy.
    void PutFrame(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                  TFramePixels format);

    bool PollEvent(TWindowEvent& event) override;
    bool WaitEvent(TWindowEvent& event, uint32_t timeoutMs) override;

    // What the client area shows (the copied picture, or the last movie
    // frame when one came after it), 800x600 blue, green, red, top row
    // first; false without a window.
    bool ReadClient(std::vector<uint8_t>& bgr);

private:
    void Translate(const SDL_Event& e);
    void Render(SDL_Texture* texture);
    uint32_t ShiftState() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr; // what PutPixels has copied, kept whole
    SDL_Texture* frame_ = nullptr;  // the last movie frame's size and format
    SDL_Texture* shown_ = nullptr;  // the one of the two on the screen
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    TFramePixels frameFormat_ = TFramePixels::Bgr24;
    bool videoStarted_ = false;
    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    std::deque<TWindowEvent> pending_;
};
