/*
 * Checks the vector pictures the settings window draws for each appearance and reminder-style
 * choice. A drawing is walked as a sequence of named elements, each with a path, and the helpers
 * pick elements by name and compare their bounding boxes. Most tests repeat over several picture
 * sizes. This separates measures that scale as fractions of the width or height from those fixed
 * in points.
 */
#include "settingswindow/PictureDrawings.h"

#include "fakes/TextPrinter.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// Returns the bounding box of every element with this name, in drawing order. A name that is not
// drawn gives an empty vector.
std::vector<QRectF> frames(const PictureDrawing& drawing, const QString& name) {
    std::vector<QRectF> result;
    for (const PictureElement& element : drawing) {
        if (element.name == name) {
            result.push_back(element.path.boundingRect());
        }
    }
    return result;
}

// Expects exactly one element with the name and records a failure naming it otherwise. On zero
// matches it returns an empty QRectF, so the test goes on instead of reading from an empty vector.
QRectF frame(const PictureDrawing& drawing, const QString& name) {
    const auto all = frames(drawing, name);
    EXPECT_EQ(all.size(), 1U) << name.toStdString();
    return all.empty() ? QRectF() : all.front();
}

// All three sizes share the 8:5 aspect ratio (136/85 = 320/200 = 97/60.625 = 1.6), so only the
// scale changes between them.
const QSizeF sizes[] = {{136, 85}, {320, 200}, {97, 60.625}};

TEST(PictureDrawings, TheGlanceLeavesTheNotchClearAtAnySize) {
    for (const QSizeF size : sizes) {
        SCOPED_TRACE(size.width());
        const PictureDrawing glance = reminderStylePicture(ReminderStyle::glance, size);
        const QRectF gap = frame(glance, QStringLiteral("gap"));
        const QRectF notch = frame(glance, QStringLiteral("notch"));
        EXPECT_NEAR(gap.left(), notch.left(), 1e-9);
        EXPECT_NEAR(gap.right(), notch.right(), 1e-9);
        // With the notch 0.24 of the width wide, a left edge at 0.38 centres it, since 0.38 + 0.24
        // + 0.38 = 1. At 136 wide the gap runs from 51.68 to 84.32.
        EXPECT_NEAR(gap.left(), 0.38 * size.width(), 1e-9);
        // The meter on the notch's left, the summary on its right.
        EXPECT_LT(frames(glance, QStringLiteral("meter")).back().right(), gap.left());
        EXPECT_GT(frame(glance, QStringLiteral("summary")).left(), gap.right());
    }
}

TEST(PictureDrawings, PointSizesStayWhileFractionsScale) {
    for (const QSizeF size : sizes) {
        SCOPED_TRACE(size.width());
        const double w = size.width();
        const double h = size.height();
        const PictureDrawing pill = appearancePicture(AppearanceMode::pill, size);
        for (const QRectF& title : frames(pill, QStringLiteral("menu title"))) {
            EXPECT_DOUBLE_EQ(title.height(), 1.5);
        }
        EXPECT_DOUBLE_EQ(frames(pill, QStringLiteral("menu title")).front().width(), 0.09 * w);
        const QRectF line = frame(pill, QStringLiteral("line"));
        EXPECT_DOUBLE_EQ(line.height(), 1.5);
        EXPECT_DOUBLE_EQ(line.width(), 0.06 * w);

        const PictureDrawing glance = reminderStylePicture(ReminderStyle::glance, size);
        const QRectF underTheNotch = frame(glance, QStringLiteral("line"));
        EXPECT_DOUBLE_EQ(underTheNotch.height(), 1.5);
        EXPECT_DOUBLE_EQ(underTheNotch.width(), 0.09 * w);
        // The line's centre sits 2 points below 0.11 of the height, the notch's own height. At 200
        // high that is 24.
        EXPECT_DOUBLE_EQ(underTheNotch.center().y(), 0.11 * h + 2);
        const QRectF notchFrame = frame(glance, QStringLiteral("notch"));
        EXPECT_DOUBLE_EQ(notchFrame.width(), 0.24 * w);
        EXPECT_DOUBLE_EQ(notchFrame.height(), 0.11 * h);

        // The meter is four blocks with a fixed 0.6-point gap between the first two. The whole
        // meter spans 5% of the width, 6.8 at 136 wide.
        const auto meter = frames(reminderStylePicture(ReminderStyle::glance, size), QStringLiteral("meter"));
        ASSERT_EQ(meter.size(), 4U);
        EXPECT_NEAR(meter[1].left() - meter[0].right(), 0.6, 1e-9);
        EXPECT_NEAR(meter.back().right() - meter.front().left(), 0.05 * w, 1e-9);
    }
}

// No screen has a notch here: each appearance draws what this computer shows, the pill below the top panel
// (the automatic place too) or our icon among the others in the panel's tray.
TEST(PictureDrawings, EachChoiceDrawsWhatItPutsOnScreen) {
    const QSizeF size(160, 100);
    // At 160 × 100 both modes centre the pill and its line at (80, 19), half the width across.
    for (const AppearanceMode mode : {AppearanceMode::automatic, AppearanceMode::pill}) {
        SCOPED_TRACE(std::string(name(mode)));
        const PictureDrawing pill = appearancePicture(mode, size);
        EXPECT_TRUE(frames(pill, QStringLiteral("notch")).empty());
        EXPECT_EQ(frame(pill, QStringLiteral("pill")).center(), QPointF(80, 19));
        EXPECT_EQ(frame(pill, QStringLiteral("line")).center(), QPointF(80, 19));
    }

    const PictureDrawing menuBar = appearancePicture(AppearanceMode::menuBar, size);
    EXPECT_TRUE(frames(menuBar, QStringLiteral("notch")).empty());
    // In the panel mode the line is centred at 128, which is 80% of the 160-point width.
    EXPECT_EQ(frame(menuBar, QStringLiteral("line")).center().x(), 128);
    // Our icon first in the tray, the other apps' icons after it, all inside the panel.
    const QRectF topPanel = frame(menuBar, QStringLiteral("menu bar"));
    const auto others = frames(menuBar, QStringLiteral("tray icon"));
    ASSERT_EQ(others.size(), 2U);
    for (const QRectF& icon : others) {
        // Each other tray icon must start right of the glyph's right edge, which keeps our icon
        // first in the tray.
        EXPECT_GT(icon.left(), frame(menuBar, QStringLiteral("glyph")).right());
        EXPECT_TRUE(topPanel.contains(icon));
    }
    // The status item's glyph, 2 pt above the line whatever the picture's size.
    for (const QSizeF other : sizes) {
        const PictureDrawing drawing = appearancePicture(AppearanceMode::menuBar, other);
        const QRectF glyph = frame(drawing, QStringLiteral("glyph"));
        EXPECT_NEAR(glyph.width(), 0.07 * other.width(), 1e-9);
        EXPECT_NEAR(glyph.height(), 2, 1e-9);
        EXPECT_NEAR(frame(drawing, QStringLiteral("line")).top() - glyph.bottom(), 2, 1e-9);
    }

    const PictureDrawing banner = reminderStylePicture(ReminderStyle::banner, size);
    const PictureDrawing panel = reminderStylePicture(ReminderStyle::panel, size);
    // Banners draw 16 slots and no bars, while panels draw two bars. The drop-down is 0.56 × 160 =
    // 89.6 wide for a banner and 0.40 × 160 = 64 for a panel. The panel's drop-down starts at the
    // top edge and is the taller of the two.
    EXPECT_EQ(frames(banner, QStringLiteral("slot")).size(), 16U);
    EXPECT_TRUE(frames(banner, QStringLiteral("bar")).empty());
    EXPECT_EQ(frames(panel, QStringLiteral("bar")).size(), 2U);
    EXPECT_DOUBLE_EQ(frame(banner, QStringLiteral("drop-down")).width(), 0.56 * 160);
    EXPECT_DOUBLE_EQ(frame(panel, QStringLiteral("drop-down")).width(), 0.40 * 160);
    EXPECT_EQ(frame(panel, QStringLiteral("drop-down")).top(), 0);
    EXPECT_GT(frame(panel, QStringLiteral("drop-down")).height(), frame(banner, QStringLiteral("drop-down")).height());
}

} // namespace
} // namespace tolvenmark
