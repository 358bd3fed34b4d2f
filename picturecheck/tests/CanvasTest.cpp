#include "picturecheck/Canvas.h"

#include "picturecheck/Limits.h"

#include <gtest/gtest.h>

using picturecheck::Canvas;
using picturecheck::Point;
using picturecheck::Screen;
using picturecheck::Transform;

namespace {

// 1920 pixels over 508 millimetres.
const Screen kScreen;

// Whether the logical point lands within the device pixels a drawing may reach.
bool Lands(Canvas& canvas, double x, double y = 0) {
    return canvas.MoveTo(Point{x, y});
}

TEST(Canvas, FixedMapModesScaleByTheScreensMeasures) {
    struct Mode {
        std::int64_t mode;
        double unitsPerMillimetre;
    };
    const double pixelsPerMillimetre = 1920.0 / 508;
    for (const Mode m :
         {Mode{2, 10}, Mode{3, 100}, Mode{4, 1000 / 254.0}, Mode{5, 10000 / 254.0}, Mode{6, 14400 / 254.0}}) {
        SCOPED_TRACE(m.mode);
        Canvas canvas(kScreen, Transform{});
        ASSERT_TRUE(canvas.SetMapMode(m.mode));
        const double edge = picturecheck::limits::kCoordinate / pixelsPerMillimetre * m.unitsPerMillimetre;
        EXPECT_TRUE(Lands(canvas, edge * 0.99));
        EXPECT_FALSE(Lands(canvas, edge * 1.01));
        // The y axis points up in these modes; the distance is the same.
        EXPECT_TRUE(Lands(canvas, 0, edge * 0.99));
        EXPECT_FALSE(Lands(canvas, 0, edge * 1.01));
    }
}

TEST(Canvas, ExtentsCountOnlyInTheScalingModes) {
    Canvas text(kScreen, Transform{});
    EXPECT_TRUE(text.SetViewportExtent(1000, 1000)); // ignored in the default mode
    EXPECT_TRUE(Lands(text, 30000));

    Canvas anisotropic(kScreen, Transform{});
    anisotropic.SetMapMode(8);
    anisotropic.SetViewportExtent(1000, 1);
    EXPECT_FALSE(Lands(anisotropic, 40));
    EXPECT_TRUE(Lands(anisotropic, 0, 30000));

    // Isotropic mapping keeps a unit equally long both ways: the longer extent shrinks to the shorter.
    Canvas isotropic(kScreen, Transform{});
    isotropic.SetMapMode(7);
    isotropic.SetWindowExtent(1, 1);
    isotropic.SetViewportExtent(1000, 10);
    EXPECT_TRUE(Lands(isotropic, 3000));
    EXPECT_FALSE(Lands(isotropic, 0, 4000));
}

TEST(Canvas, RestoringGoesBackToTheSavedMapping) {
    Canvas canvas(kScreen, Transform{});
    canvas.SetMapMode(8);
    canvas.Save();
    canvas.SetViewportExtent(1000, 1000);
    EXPECT_FALSE(Lands(canvas, 100));
    canvas.Restore(5); // no such level: nothing changes
    EXPECT_FALSE(Lands(canvas, 100));
    canvas.Restore(-1);
    EXPECT_TRUE(Lands(canvas, 100));
    canvas.SetViewportExtent(1000, 1000);
    canvas.Restore(-1); // nothing saved any more
    EXPECT_FALSE(Lands(canvas, 100));
}

TEST(Canvas, WorldTransformChangesMultiplyOnTheSideAsked) {
    const Transform shift{1, 0, 0, 1, 20000, 0};
    const Transform twice{2, 0, 0, 2, 0, 0};
    Canvas left(kScreen, Transform{});
    ASSERT_TRUE(left.SetWorldTransform(shift));
    ASSERT_TRUE(left.ModifyWorldTransform(twice, 2)); // doubled first, then shifted
    EXPECT_TRUE(Lands(left, 0));

    Canvas right(kScreen, Transform{});
    ASSERT_TRUE(right.SetWorldTransform(shift));
    ASSERT_TRUE(right.ModifyWorldTransform(twice, 3)); // shifted first, then doubled
    EXPECT_FALSE(Lands(right, 0));

    ASSERT_TRUE(right.ModifyWorldTransform(Transform{}, 1));
    EXPECT_TRUE(Lands(right, 0));
}

TEST(Canvas, TheMapOntoThePictureComesLast) {
    Canvas canvas(kScreen, Transform{0.5, 0, 0, 0.5, -30000, 0});
    EXPECT_TRUE(Lands(canvas, 0));
    EXPECT_FALSE(Lands(canvas, -10000));
    EXPECT_TRUE(Lands(canvas, 100000));
}

} // namespace
