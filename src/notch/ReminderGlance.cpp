/*
 * Draws a reminder's one-line glance: the topic text, a miniature signal child and the state text.
 * All geometry comes from layout(), which measures the fonts afresh on each call. Painting,
 * sizeHint, the text rects and the child's placement on resize or new readings all use it. With a
 * notch size the glance spans the notch with equal sides around it, and without one it is a
 * 22-high pill laid out left to right.
 */
#include "notch/ReminderGlance.h"

#include "panel/header/MiniSignal.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double textSize = 13;
constexpr double signalGap = 6;
constexpr double pillSpacing = 8;
constexpr double pillPadding = 10;
constexpr double pillHeight = 22;

QFont topicFont() {
    return panelFont(textSize, QFont::Medium);
}
QFont stateFont() {
    return panelFont(textSize, QFont::DemiBold);
}

} // namespace

// Rounded up so that widths add without fractions, so text 57.2 wide counts as 58.
double measuredTextWidth(const QString& text, QFont::Weight weight) {
    return std::ceil(QFontMetricsF(panelFont(textSize, weight)).horizontalAdvance(text));
}

// The topic side is the topic plus 12, 6, 22 and 8, and the state side is the state capped at 130
// plus 20. For example, topic 60 and state 150 give max(108, 150) = 150.
double glanceSideWidth(double topicWidth, double stateWidth) {
    const double forTopic = topicWidth + 12 + 6 + 22 + 8;
    const double forState = std::min(stateWidth, ReminderGlance::maxStateWidth) + 8 + 12;
    return std::ceil(std::max(forTopic, forState));
}

struct ReminderGlance::Layout {
    QRectF topic;  // the topic's text
    QRectF signal; // the miniature beside it
    QRectF state;
    QSizeF size;
};

ReminderGlance::ReminderGlance(Reminder reminder, std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds,
                               PressureSlots pressureDay, std::optional<QSizeF> notchSize, QWidget* parent)
    : QWidget(parent), m_reminder(std::move(reminder)), m_notchSize(notchSize), m_signal(new MiniSignal(this)) {
    // Mouse events pass through, and assistive technology reads the whole glance as one button
    // named by the reminder's label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    makeAccessibleElement(this, QAccessible::Button);
    setAccessibleName(m_reminder.accessibilityLabel());
    setReadings(std::move(snapshot), thresholds, std::move(pressureDay));
}

void ReminderGlance::setReadings(std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds,
                                 PressureSlots pressureDay) {
    m_signal->setContent(m_reminder.signal, std::move(snapshot), thresholds, std::move(pressureDay));
    // The signal's size may change with its content, so the geometry is refreshed and the child
    // placed again from a new layout.
    updateGeometry();
    m_signal->setGeometry(layout().signal.toAlignedRect());
    update();
}

std::optional<double> ReminderGlance::sideWidth() const {
    if (!m_notchSize) {
        return std::nullopt;
    }
    return glanceSideWidth(measuredTextWidth(m_reminder.summary.topic, QFont::Medium),
                           measuredTextWidth(m_reminder.summary.state, QFont::DemiBold));
}

QString ReminderGlance::shownState() const {
    return QFontMetricsF(stateFont()).elidedText(m_reminder.summary.state, Qt::ElideMiddle, maxStateWidth);
}

ReminderGlance::Layout ReminderGlance::layout() const {
    const double topicWidth = measuredTextWidth(m_reminder.summary.topic, QFont::Medium);
    // The drawn state is elided at 130 and its measured width is capped there too.
    const double stateWidth = std::min(measuredTextWidth(shownState(), QFont::DemiBold), maxStateWidth);
    const QSizeF signalSize = m_signal->sizeHint();
    const double groupWidth = topicWidth + signalGap + signalSize.width();
    Layout result;
    double height = pillHeight;
    double groupX = pillPadding;
    double stateX = pillPadding + groupWidth + pillSpacing;
    // On a notch the topic group centres in the left side and the state in the right side, past
    // the notch, and the height is the notch's. For example, side 150, notch 200 and state 100 put
    // the state at 150 + 200 + 25 = 375, in a glance 500 wide.
    if (m_notchSize) {
        const double side = *sideWidth();
        height = m_notchSize->height();
        groupX = (side - groupWidth) / 2;
        stateX = side + m_notchSize->width() + (side - stateWidth) / 2;
        result.size = QSizeF(2 * side + m_notchSize->width(), height);
    } else {
        // In the pill the order is padding, group, 8 spacing, state, padding.
        result.size = QSizeF(stateX + stateWidth + pillPadding, height);
    }
    result.topic = QRectF(groupX, 0, topicWidth, height);
    // The signal is centred vertically, while the topic and state rects span the full height and
    // their text is centred when drawn.
    result.signal = QRectF(groupX + topicWidth + signalGap, (height - signalSize.height()) / 2, signalSize.width(),
                           signalSize.height());
    result.state = QRectF(stateX, 0, stateWidth, height);
    return result;
}

QRectF ReminderGlance::topicRect() const {
    return layout().topic;
}

QRectF ReminderGlance::stateRect() const {
    return layout().state;
}

QSize ReminderGlance::sizeHint() const {
    return layout().size.toSize();
}

void ReminderGlance::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_signal->setGeometry(layout().signal.toAlignedRect());
}

void ReminderGlance::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Layout placed = layout();
    painter.setFont(topicFont());
    painter.setPen(withOpacity(Qt::white, 0.5));
    painter.drawText(placed.topic, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_reminder.summary.topic);
    painter.setFont(stateFont());
    painter.setPen(withOpacity(Qt::white, 0.92));
    painter.drawText(placed.state, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownState());
}

} // namespace tolvenmark
