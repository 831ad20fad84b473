/*
 * Gives the runner's screen the game's text set-up and copies its back buffer out as a picture;
 * GrabBackBuffer reads whatever the box last drew.
 */
#include "tools/runner/RunScreen.h"

#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"

void SetUpTextLayouts(TDIBBox& box, TArcLoad* systemArchive) {
    CreateGameLayouts(box, systemArchive, kGothicFace);
    box.Antialias = box.CanAntialiasText();
}

TRgbImage GrabBackBuffer(const TDIBBox& box) {
    TRgbImage image;
    const TDIBUnit* screen = box.Screen.get();
    // A box with no screen, no pixel bits or fewer than three bytes a pixel gives an empty 0 by 0
    // image.
    if (!screen || !screen->Bits || screen->BytesPerPixel < 3)
        return image;
    image.Width = screen->Width;
    image.Height = screen->Height;
    image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 3);
    uint8_t* out = image.Pixels.data();
    const int32_t step = screen->BytesPerPixel;
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* p = TDIBBox::PixelAddress(screen, 0, y);
        for (int32_t x = 0; x < image.Width; ++x, p += step, out += 3) {
            // The screen's first three pixel bytes are taken in reverse order, so its byte 2
            // becomes red and its byte 0 blue.
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    return image;
}
