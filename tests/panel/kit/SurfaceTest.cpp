/*
 * Checks how colors follow the panel surface. On the notch, button fills and ink are white at set
 * alphas. In the popover they come from the desktop palette's Highlight and WindowText roles. The
 * file also covers how a Surface picks its color scheme, how reduced transparency raises contrast,
 * when `changed` fires, and that mixing from transparent keeps the target's channels. A fixed
 * light palette makes every expected color exact.
 */
#include "panel/kit/Surface.h"

#include "panel/kit/Colors.h"
#include "panel/kit/PanelSurface.h"

#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

// Only the three roles the popover colors draw from are set, each to a distinct value, so an
// expected color shows which role it came from.
QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, QColor(20, 20, 20));
    palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
    return palette;
}

struct FillCase {
    const char* name;
    PanelSurface surface;
    bool isProminent;
    bool isHovering;
    // Compared with QColor equality, so the alpha must round to the same stored value as the one
    // buttonFill builds.
    QColor expected;
    friend void PrintTo(const FillCase& row, std::ostream* out) { *out << row.name; }
};

class ButtonFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ButtonFill, FollowsTheSurface) {
    const FillCase& c = GetParam();
    // Notch cases expect white at 1.0, 0.86, 0.13 and 0.21. Popover prominent cases expect the
    // Highlight color at 1.0 and 0.85. Popover plain cases expect WindowText at 0.1 and 0.16.
    EXPECT_EQ(buttonFill(c.surface, c.isProminent, c.isHovering, lightPalette()), c.expected);
}

// Builds an opaque color and then sets a fractional alpha, matching how the expected fills are
// written.
QColor rgba(int r, int g, int b, double alpha) {
    QColor color(r, g, b);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

INSTANTIATE_TEST_SUITE_P(
    Surface, ButtonFill,
    ::testing::Values(FillCase{"NotchProminent", PanelSurface::notch, true, false, rgba(255, 255, 255, 1.0)},
                      FillCase{"NotchProminentHover", PanelSurface::notch, true, true, rgba(255, 255, 255, 0.86)},
                      FillCase{"NotchPlain", PanelSurface::notch, false, false, rgba(255, 255, 255, 0.13)},
                      FillCase{"NotchPlainHover", PanelSurface::notch, false, true, rgba(255, 255, 255, 0.21)},
                      FillCase{"PopoverProminent", PanelSurface::popover, true, false, rgba(0, 100, 220, 1.0)},
                      FillCase{"PopoverProminentHover", PanelSurface::popover, true, true, rgba(0, 100, 220, 0.85)},
                      FillCase{"PopoverPlain", PanelSurface::popover, false, false, rgba(20, 20, 20, 0.1)},
                      FillCase{"PopoverPlainHover", PanelSurface::popover, false, true, rgba(20, 20, 20, 0.16)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, InkIsWhiteOnTheNotchAndTheWindowTextInThePopover) {
    // The alpha passed to ink becomes the color's alpha unchanged, on either surface.
    EXPECT_EQ(ink(PanelSurface::notch, lightPalette(), 0.55), rgba(255, 255, 255, 0.55));
    EXPECT_EQ(ink(PanelSurface::popover, lightPalette(), 0.4), rgba(20, 20, 20, 0.4));
}

TEST(Surface, TheNotchIsAlwaysDarkAndThePopoverFollowsTheDesktop) {
    Surface surface(PanelSurface::notch);
    surface.setDesktopColorScheme(ColorScheme::light);
    // The notch reads dark even when the desktop is light. Switching the same Surface to the
    // popover adopts the desktop's scheme.
    EXPECT_EQ(surface.colorScheme(), ColorScheme::dark);
    surface.setPanelSurface(PanelSurface::popover);
    EXPECT_EQ(surface.colorScheme(), ColorScheme::light);
    // A palette with a light window and dark text is classed as light.
    EXPECT_EQ(schemeOfPalette(lightPalette()), ColorScheme::light);
}

TEST(Surface, ReducedTransparencyCountsAsIncreasedContrastForTheGraphics) {
    Surface surface;
    EXPECT_FALSE(surface.contrast().isIncreased);
    // Contrast counts as increased with only reduced transparency set; increased contrast itself
    // was never turned on.
    surface.setReducesTransparency(true);
    EXPECT_TRUE(surface.contrast().isIncreased);
}

TEST(Surface, NotifiesOnlyRealChanges) {
    Surface surface;
    QSignalSpy changes(&surface, &Surface::changed);
    // These match the defaults (shown, motion not reduced), so neither emits.
    surface.setPanelShown(true);
    surface.setReducesMotion(false);
    EXPECT_EQ(changes.count(), 0);
    surface.setPanelShown(false);
    surface.setReducesMotion(true);
    surface.setIncreasesContrast(true);
    // Each of the three calls changes a value, giving one signal apiece.
    EXPECT_EQ(changes.count(), 3);
}

TEST(Colors, MixingFromClearKeepsTheTargetsHue) {
    // A plain per-channel mix with transparent black would halve red and green. The test requires
    // them to keep the yellow's values while only alpha moves to half.
    const QColor halfway = mixColors(Qt::transparent, levelYellow(), 0.5);
    EXPECT_EQ(halfway.red(), levelYellow().red());
    EXPECT_EQ(halfway.green(), levelYellow().green());
    EXPECT_NEAR(halfway.alphaF(), 0.5, 0.01);
}

} // namespace
} // namespace tolvenmark
