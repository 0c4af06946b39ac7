/*
 * Builds and draws the 22-pt miniature of one reminder statistic. miniSignalShape turns the
 * signal, snapshot, thresholds and pressure day into a MiniSignalShape value. setContent compares
 * that value with the current shape and repaints only on a change, asking for a new layout when
 * the height changes. paintEvent draws a bar as a track plus a fill, and draws cells or dashes as
 * equal parts across the width.
 */
#include "panel/header/MiniSignal.h"

#include "panel/graphics/GraphicModels.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Shapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double miniWidth = 22;
constexpr double miniSpacing = 1;
constexpr std::size_t pressureCells = 6;

// White at the given opacity: the miniature's neutral colours on the dark notch.
QColor white(double opacity) {
    return withOpacity(Qt::white, opacity);
}

MiniSignalShape pressureShape(const PressureSlots& pressureDay) {
    MiniSignalShape shape{MiniSignalShape::Kind::cells, 10, {}, 0, {}};
    // Only the newest six slots are kept: 48 slots start at index 42, while 4 slots start at 0 and
    // all are drawn.
    const std::size_t first = pressureDay.size() > pressureCells ? pressureDay.size() - pressureCells : 0;
    for (std::size_t index = first; index < pressureDay.size(); ++index) {
        const auto slot = pressureDay[index];
        const bool isNewest = index + 1 == pressureDay.size();
        // A slot without a reading draws faint white. The newest reading is opaque and older ones
        // are drawn at 0.75.
        shape.parts.push_back(slot ? withOpacity(pressureColor(*slot), isNewest ? 1.0 : 0.75) : white(0.18));
    }
    return shape;
}

double barFraction(double value, double limit) {
    // A zero, negative or NaN limit draws the bar full.
    if (!(limit > 0)) {
        return 1;
    }
    return std::clamp(value / limit, 0.0, 1.0);
}

} // namespace

MiniSignalShape miniSignalShape(ReminderSignal signal, const std::optional<HealthSnapshot>& snapshot,
                                const HealthThresholds& thresholds, const PressureSlots& pressureDay) {
    switch (signal) {
    case ReminderSignal::pressure:
        return pressureShape(pressureDay);
    case ReminderSignal::swap: {
        // Without a snapshot the used amount and fraction are 0, and the bar is never yellow.
        const std::uint64_t used = snapshot ? snapshot->swapUsed : 0;
        const bool over = snapshot && used > thresholds.swapUsed;
        const double fraction = snapshot ? swapFraction(used, thresholds.swapUsed) : 0;
        return {MiniSignalShape::Kind::bar, 5, {}, fraction, over ? levelYellow() : white(0.82)};
    }
    case ReminderSignal::uptime: {
        const int count = dashCount(thresholds.uptime);
        const int days = snapshot ? wholeDays(snapshot->uptime) : 0;
        // The fill turns yellow only when the days exceed the dash count; with 7 dashes, for
        // example, it takes 8 whole days.
        const QColor filled = days > count ? levelYellow() : white(0.82);
        MiniSignalShape shape{MiniSignalShape::Kind::dashes, 4, {}, 0, {}};
        for (int index = 0; index < count; ++index) {
            shape.parts.push_back(index < days ? filled : white(0.18));
        }
        return shape;
    }
    case ReminderSignal::awake: {
        // A snapshot that names a known bug takes that bug's awake limit; otherwise the uptime
        // threshold is the limit.
        const double limit = snapshot && snapshot->knownBug ? snapshot->knownBug->awakeLimit : thresholds.uptime;
        const double awake = snapshot ? snapshot->awake : 0;
        // The awake bar is always yellow, whatever its fraction.
        return {MiniSignalShape::Kind::bar, 5, {}, barFraction(awake, limit), levelYellow()};
    }
    }
    // Reached only for a signal value outside the enum, which gets the default shape.
    return {};
}

MiniSignal::MiniSignal(QWidget* parent) : QWidget(parent) {
    hideFromAccessibility(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MiniSignal::setContent(ReminderSignal signal, std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds,
                            PressureSlots pressureDay) {
    MiniSignalShape shape = miniSignalShape(signal, snapshot, thresholds, pressureDay);
    if (shape == m_shape) {
        return;
    }
    // Only the height feeds sizeHint, because the width is fixed at 22, so only a height change
    // needs updateGeometry.
    const bool resized = shape.height != m_shape.height;
    m_shape = std::move(shape);
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize MiniSignal::sizeHint() const {
    return {static_cast<int>(miniWidth), static_cast<int>(m_shape.height)};
}

void MiniSignal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame is centred vertically when the widget is taller than the shape.
    const QRectF frame(0, (height() - m_shape.height) / 2, miniWidth, m_shape.height);
    switch (m_shape.kind) {
    case MiniSignalShape::Kind::bar:
        painter.fillPath(capsulePath(frame), white(0.18));
        painter.fillPath(capsulePath(QRectF(frame.topLeft(), QSizeF(frame.width() * m_shape.fraction, frame.height()))),
                         m_shape.fill);
        return;
    case MiniSignalShape::Kind::cells:
    case MiniSignalShape::Kind::dashes: {
        // The parts share the whole width, however many there are.
        const auto count = static_cast<double>(m_shape.parts.size());
        // With six cells, each part is (22 − 5 × 1) / 6 ≈ 2.83 pt wide. With no parts the loop
        // below draws nothing.
        const double width = (frame.width() - miniSpacing * (count - 1)) / count;
        for (std::size_t index = 0; index < m_shape.parts.size(); ++index) {
            const QRectF part(frame.left() + index * (width + miniSpacing), frame.top(), width, frame.height());
            // Cells get a corner radius of 1, while dashes are capsules.
            painter.fillPath(m_shape.kind == MiniSignalShape::Kind::cells ? roundedRectPath(part, 1)
                                                                          : capsulePath(part),
                             m_shape.parts[index]);
        }
        return;
    }
    }
}

} // namespace tolvenmark
