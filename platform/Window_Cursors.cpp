// The game window's mouse cursors. SDL frees every cursor when its video
// subsystem ends, so the window that starts it owns them.
#include "platform/Window.h"

#include <SDL.h>

#include <cstring>

bool TGameWindow::SetGameCursor(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                                TPoint hotSpot) {
    if (!window_ || !bits || width <= 0 || height <= 0 || width > kMaxCursorSide ||
        height > kMaxCursorSide || stride < width * 4 || hotSpot.X < 0 || hotSpot.Y < 0 ||
        hotSpot.X >= width || hotSpot.Y >= height)
        return false;
    // Blue, green, red, alpha in memory: ARGB words.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    for (int32_t y = 0; y < height; ++y) // the picture's bottom row first
        std::memcpy(static_cast<uint8_t*>(surface->pixels) +
                        static_cast<size_t>(y) * surface->pitch,
                    bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride),
                    static_cast<size_t>(width) * 4);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotSpot.X, hotSpot.Y);
    SDL_FreeSurface(surface);
    if (!cursor)
        return false;
    SDL_Cursor* old = gameCursor_;
    gameCursor_ = cursor;
    if (cursorShape_ == TCursorShape::Game)
        ShowCursor(TCursorShape::Game);
    if (old)
        SDL_FreeCursor(old);
    return true;
}

void TGameWindow::ShowCursor(TCursorShape shape) {
    if (!window_)
        return;
    cursorShape_ = shape;
    SDL_Cursor* cursor = nullptr;
    if (shape == TCursorShape::Game)
        cursor = gameCursor_;
    if (shape == TCursorShape::Wait) {
        if (!waitCursor_)
            waitCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        cursor = waitCursor_;
    }
    if (!cursor) {
        if (!arrowCursor_)
            arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursor = arrowCursor_;
    }
    // Without cursor support (no display) there is nothing to show.
    if (cursor)
        SDL_SetCursor(cursor);
}

void TGameWindow::FreeCursors() {
    // The system's default cursor first, so that none of ours is current
    // while it goes.
    if (window_ && (gameCursor_ || arrowCursor_ || waitCursor_))
        SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor** c : {&gameCursor_, &arrowCursor_, &waitCursor_}) {
        if (*c)
            SDL_FreeCursor(*c);
        *c = nullptr;
    }
    cursorShape_ = TCursorShape::Arrow;
}
