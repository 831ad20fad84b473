#include "tools/runner/RunScreen.h"

#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

void SetUpTextLayouts(TDIBBox& box) {
    constexpr int kCacheCapacity = 1024;
    box.Font->Name = Utf8ToSjis("ＭＳ ゴシック");
    box.Font->Height = -28;
    box.CreateFontCash(kCacheCapacity);

    tagTXTLAYOUT* l = box.AddTextLayout();
    l->Name = Utf8ToSjis("イベント");
    l->Font->Name = box.Font->Name;
    l->Font->Height = -24;
    l->X = 37;
    l->Y = 506;
    l->Columns = 25;
    l->Rows = 3;
    l->CharSpacing = 1;
    l->LineSpacing = 4;
    l->ShadowColor = 14;
    l->OutlineColor = 8;
    box.UpdateLayoutRect(l);
    box.AttachFontCash(l, kCacheCapacity);

    box.Antialias = box.CanAntialiasText();
}

TRgbImage GrabBackBuffer(const TDIBBox& box) {
    TRgbImage image;
    const TDIBUnit* screen = box.Screen.get();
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
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    return image;
}
