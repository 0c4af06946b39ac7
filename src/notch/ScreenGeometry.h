#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QScreen;

namespace tolvenmark {

struct WorkAreaFacts;

// One screen as the placement needs it. Rectangles are in the toolkit's logical pixels, y down, in the
// virtual desktop whose origin is the X root window's; as in the toolkit, a screen's top-left corner is its
// physical position and only its size is divided by the pixel ratio.
struct ScreenGeometry {
    QRectF frame;
    // The frame without the strip that panels keep at the top (the menu bar's place here); only its top edge
    // is read.
    QRectF visibleFrame;
    // The notch in the same coordinates; no screen reports one on this platform.
    std::optional<QRectF> notch;
    double devicePixelRatio = 1;

    bool operator==(const ScreenGeometry&) const = default;

    double topStrip() const { return visibleFrame.top() - frame.top(); }

    // The notch between the two top areas beside it: it reaches down by the top inset and spans what the
    // areas leave of the width. None without a positive inset or without either area.
    static std::optional<QRectF> notchBetween(const QRectF& frame, double topInset, std::optional<double> leftAreaWidth,
                                              std::optional<double> rightAreaWidth);

    // A screen of the toolkit, its top strip from the window manager's facts (physical pixels) when they
    // know it, else from the toolkit's available geometry.
    static ScreenGeometry of(const QScreen& screen, const std::optional<WorkAreaFacts>& facts, int screenCount);
};

// The screens in the toolkit's order, the primary one (which holds the panels) first.
std::vector<ScreenGeometry> currentScreens(const std::optional<WorkAreaFacts>& facts);

// Text forms for the controller's log.
QString describe(const QRectF& rect);
QString describe(const ScreenGeometry& screen);
QString describe(const std::vector<ScreenGeometry>& screens);

} // namespace tolvenmark
