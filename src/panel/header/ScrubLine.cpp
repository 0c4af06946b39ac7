#include "panel/header/ScrubLine.h"

#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double fontSize = 13;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

ScrubLine::ScrubLine(Surface& surface, QString text, QWidget* parent) : QWidget(parent), m_surface(surface) {
    repaintOnChange(surface, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(std::move(text));
}

void ScrubLine::setText(QString text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    setAccessibleName(m_text);
    updateGeometry();
    update();
    Q_EMIT textChanged();
}

QSize ScrubLine::sizeHint() const {
    // Rounded up, so that laying the line out at its own width never wraps its last word.
    const int width =
        std::min(static_cast<int>(std::ceil(QFontMetricsF(panelFont(fontSize)).horizontalAdvance(m_text))) + 1, 280);
    return {width, heightForWidth(width)};
}

int ScrubLine::heightForWidth(int width) const {
    const QFontMetrics metrics(panelFont(fontSize));
    return std::max(metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), textFlags, m_text).height(),
                    metrics.height());
}

void ScrubLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(panelFont(fontSize));
    painter.setPen(m_surface.ink(0.7));
    painter.drawText(rect(), textFlags, m_text);
}

} // namespace tolvenmark
