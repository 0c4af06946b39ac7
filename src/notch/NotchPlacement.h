#pragma once

#include "notch/ScreenGeometry.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace tolvenmark {

// Where the notch surface lives: the real notch of a screen that has one, else a pill below the top strip of
// the first screen. Logical pixels, y down.
struct NotchPlacement {
    // What is drawn: the notch with its size, or the pill.
    struct Shape {
        std::optional<QSizeF> notchSize;

        static Shape pill() { return {}; }
        static Shape notch(QSizeF size) { return {size}; }
        bool isPill() const { return !notchSize; }

        bool operator==(const Shape&) const = default;
    };

    // A screen's frame in the X root window's physical pixels, where the interruption rules compare it with
    // other apps' windows, and the top strip in the same pixels.
    struct WindowServerFrame {
        QRectF frame;
        double topInset = 0;

        bool operator==(const WindowServerFrame&) const = default;
    };

    static constexpr double panelWidth = 560;
    static constexpr double panelHeight = 620;
    static constexpr double pillGap = 6; // between the top strip and the pill

    Shape shape;
    QRectF panelFrame;
    double topInset = 0; // from the panel's top edge down to the shape
    bool isVisible = true;
    QRectF windowServerScreenFrame;
    double windowServerMenuBarHeight = 0;
    double menuBarHeight = 0; // the chosen screen's top strip

    bool operator==(const NotchPlacement&) const = default;

    // None for an empty list. A forced pill goes to the first screen, notch or not.
    static std::optional<NotchPlacement> make(const std::vector<ScreenGeometry>& screens, bool forcesPill);

    // The X root is the origin of the virtual desktop and a screen keeps its physical top-left there, so
    // only the size is multiplied by the pixel ratio; no reference screen is needed to turn the frame over.
    static WindowServerFrame windowServerFrame(const ScreenGeometry& screen);
};

QString describe(const NotchPlacement::Shape& shape);

} // namespace tolvenmark
