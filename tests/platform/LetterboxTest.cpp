#include "platform/Letterbox.h"
#include "support/PrintRect.h"

#include <gtest/gtest.h>

namespace {

constexpr TPoint kPicture{800, 600};

// Desktops of every shape: the picture's own, wider, taller, odd sizes.
const struct {
    TPoint area;
    TRect place;
} kAreas[] = {
    {{800, 600}, {0, 0, 800, 600}},       {{1024, 768}, {0, 0, 1024, 768}},
    {{1280, 720}, {160, 0, 1120, 720}},   {{1920, 1080}, {240, 0, 1680, 1080}},
    {{1280, 1024}, {0, 32, 1280, 992}},   {{1366, 768}, {171, 0, 1195, 768}},
    {{801, 601}, {0, 0, 801, 600}},       {{600, 800}, {0, 175, 600, 625}},
    {{3840, 1600}, {853, 0, 2986, 1600}},
};

TEST(Letterbox, PlacesThePictureAsLargeAsItFitsCentred) {
    for (const auto& a : kAreas)
        EXPECT_EQ(TLetterbox(kPicture, a.area).Place(), a.place) << a.area.X << "x" << a.area.Y;
}

TEST(Letterbox, TheScreensCentreIsThePicturesCentre) {
    for (const auto& a : kAreas) {
        if (a.area.X < 800 || a.area.Y < 600)
            continue;
        EXPECT_EQ(TLetterbox(kPicture, a.area).ToPicture(a.area.X / 2, a.area.Y / 2),
                  (TPoint{400, 300}))
            << a.area.X << "x" << a.area.Y;
    }
}

TEST(Letterbox, EveryPicturePixelComesBackFromItsPlaceOnTheScreen) {
    for (const auto& a : kAreas) {
        const TLetterbox box(kPicture, a.area);
        // Shown at least at its size, no picture pixel is lost.
        for (int32_t x = 0; x < 800 && a.area.X >= 800 && a.area.Y >= 600; ++x) {
            const TPoint c = box.CentreInArea(x, x * 3 / 4);
            ASSERT_EQ(box.ToPicture(c.X, c.Y), (TPoint{x, x * 3 / 4}))
                << a.area.X << "x" << a.area.Y;
        }
        // Every screen pixel of the place maps into the picture, the borders
        // outside it.
        const TRect& p = box.Place();
        EXPECT_EQ(box.ToPicture(p.Left, p.Top), (TPoint{0, 0}));
        EXPECT_EQ(box.ToPicture(p.Right - 1, p.Bottom - 1), (TPoint{799, 599}));
        if (p.Left > 0) {
            EXPECT_LT(box.ToPicture(p.Left - 1, p.Top).X, 0);
        }
        if (p.Right < a.area.X) {
            EXPECT_GE(box.ToPicture(p.Right, p.Top).X, 800);
        }
        if (p.Top > 0) {
            EXPECT_LT(box.ToPicture(p.Left, p.Top - 1).Y, 0);
        }
        // A part of the picture covers the matching part of the place.
        EXPECT_EQ(box.ToArea({0, 0, 800, 600}), p);
    }
}

TEST(Letterbox, AreasWithoutPixelsMapPositionsAsTheyAre) {
    for (TPoint area : {TPoint{0, 0}, TPoint{0, 600}, TPoint{-5, 100}}) {
        const TLetterbox box(kPicture, area);
        EXPECT_EQ(box.Place(), TRect{});
        EXPECT_EQ(box.ToPicture(12, 34), (TPoint{12, 34}));
    }
}

} // namespace
