/*
 * Draws a thin bar comparing a value before and after a change. changeBarCapsules turns the two
 * values into fractions of the larger, with a floor of 1. The widget paints a grey track, then
 * each capsule over it in list order. The longer capsule comes first at reduced opacity, so the
 * shorter one stays visible on top.
 */
#include "settingswindow/ChangeBar.h"

#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Shapes.h"

#include <QPainter>
#include <algorithm>

namespace tolvenmark {

namespace {

constexpr int trackHeight = 5;
constexpr int shortestTrack = 80;
constexpr double backOpacity = 0.45;

} // namespace

std::vector<ChangeCapsule> changeBarCapsules(double before, std::optional<double> after, bool improved) {
    // The floor of 1 keeps values below 1 from filling the track: before 0.5 and after 0.25 give
    // fractions 0.5 and 0.25.
    const double scale = std::max({1.0, before, after.value_or(0.0)});
    if (!after) {
        return {{before / scale, ChangeTone::before, 1}};
    }
    const ChangeTone afterTone = improved ? ChangeTone::improved : ChangeTone::after;
    // Example: before 2 and after 4 give the after capsule 1.0, drawn faint, then before 0.5,
    // drawn solid on top.
    if (*after > before) {
        return {{*after / scale, afterTone, backOpacity}, {before / scale, ChangeTone::before, 1}};
    }
    return {{before / scale, ChangeTone::before, backOpacity}, {*after / scale, afterTone, 1}};
}

ChangeBar::ChangeBar(double before, std::optional<double> after, bool improved, QWidget* parent)
    : QWidget(parent), m_capsules(changeBarCapsules(before, after, improved)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hideFromAccessibility(this);
}

QSize ChangeBar::sizeHint() const {
    return {shortestTrack, trackHeight};
}

QSize ChangeBar::minimumSizeHint() const {
    return sizeHint();
}

void ChangeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - trackHeight) / 2.0, width(), trackHeight);
    painter.fillPath(capsulePath(track), quaternaryFill(palette()));
    for (const ChangeCapsule& capsule : m_capsules) {
        QColor color;
        switch (capsule.tone) {
        case ChangeTone::before:
            color = tertiaryText(palette());
            break;
        case ChangeTone::after:
            color = secondaryText(palette());
            break;
        case ChangeTone::improved:
            color = levelGreen();
            break;
        }
        // Clamped so that a negative value draws nothing and no capsule overflows the track.
        const QRectF shape(track.left(), track.top(), track.width() * std::clamp(capsule.fraction, 0.0, 1.0),
                           track.height());
        if (shape.width() > 0) {
            painter.fillPath(capsulePath(shape), withOpacity(color, capsule.opacity));
        }
    }
}

} // namespace tolvenmark
