/*
 * Tests the notch glyph's outline, the hello title and the hello line for each place, and how the
 * HelloBanner changes colour. The glyph test walks the flattened path and checks that every point
 * below the dip's centre line lies on one of two corner arcs or on the flat floor.
 */
#include "notch/HelloBanner.h"
#include "notch/NotchGlyph.h"
#include "panel/header/ScrubHeader.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <QLineF>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(NotchGlyph, DipsIntoARoundedNotchInTheMiddle) {
    // A 16 by 3.5 box: the dip is 6.72 wide and centred on x = 8, so it spans 4.64 to 11.36.
    const QPainterPath path = notchGlyphPath(QRectF(0, 0, 16, 3.5));
    EXPECT_EQ(path.elementAt(0), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(4.64, 0)); // 8 − 6.72 / 2
    EXPECT_EQ(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(16, 0));
    EXPECT_NEAR(path.boundingRect().bottom(), 3.5, 1e-9);
    // The dip: 6.72 wide at the top edge, its corners arcs of radius 1.75 about (6.39, 1.75) and
    // (9.61, 1.75), its floor flat between them.
    const QPointF leftCentre(4.64 + 1.75, 1.75);
    const QPointF rightCentre(11.36 - 1.75, 1.75);
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (const QPointF& point : polygon) {
            // Only the lower half of the dip is checked; points up to the arcs' centre line are
            // skipped.
            if (point.y() <= 1.75 + 1e-9) {
                continue;
            }
            if (point.x() < leftCentre.x()) {
                EXPECT_NEAR(QLineF(point, leftCentre).length(), 1.75, 1e-3) << point.x() << "," << point.y();
            } else if (point.x() > rightCentre.x()) {
                EXPECT_NEAR(QLineF(point, rightCentre).length(), 1.75, 1e-3) << point.x() << "," << point.y();
            } else {
                EXPECT_NEAR(point.y(), 3.5, 1e-9);
            }
        }
    }
    const QPolygonF outline = path.toSubpathPolygons().front();
    // The outline must reach x = 11.36, which is 8 + 6.72 / 2 and the mirror of 4.64.
    EXPECT_TRUE(std::any_of(outline.begin(), outline.end(), [](QPointF p) { return std::abs(p.x() - 11.36) < 1e-9; }));
}

TEST(Hello, LinesForEachPlace) {
    EXPECT_EQ(Hello::title(), QStringLiteral("Tolvenmark is here"));
    EXPECT_EQ(helloLine(WelcomePlace::notch), QStringLiteral("Rest the pointer on the pill anytime."));
    // The notch and the pill share one line; the tray gets its own.
    EXPECT_EQ(helloLine(WelcomePlace::pill), QStringLiteral("Rest the pointer on the pill anytime."));
    EXPECT_EQ(helloLine(WelcomePlace::menuBar), QStringLiteral("Click it in the tray anytime."));
}

TEST(HelloBanner, GreetsInTheLevelColourAndFadesToANewOne) {
    Surface surface;
    HelloBanner banner(surface, Hello{WelcomePlace::menuBar}, HealthLevel::green);
    EXPECT_EQ(banner.width(), 300);
    EXPECT_EQ(banner.placeMark().color(), levelGreen());
    banner.show();
    banner.setLevel(HealthLevel::red);
    ASSERT_TRUE(banner.colorChange().isRunning());
    // The banner's colour change lasts 320 ms, and jumping to its end shows the mark in the new
    // level's colour.
    EXPECT_EQ(banner.colorChange().animation().duration(), 320);
    banner.colorChange().animation().setCurrentTime(320);
    EXPECT_EQ(banner.placeMark().color(), levelRed());
}

} // namespace
} // namespace tolvenmark
