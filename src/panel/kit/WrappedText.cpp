/*
 * Draws a word-wrapped sentence in the surface's ink, with its opacity multiplied by fade. It
 * reports a height for each width so layouts give it the lines it needs. sizeHint, heightForWidth
 * and paint all use the same flags and the same indent, so the measured text matches the drawn
 * text.
 */
#include "panel/kit/WrappedText.h"

#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// The widest a sentence asks to be; a card gives it its own width anyway.
constexpr int naturalWidth = 280;

} // namespace

WrappedText::WrappedText(Surface& surface, double fontSize, double opacity, QString text, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_fontSize(fontSize), m_opacity(opacity) {
    // Repaints when the surface's colours change.
    repaintOnChange(surface, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(std::move(text));
}

void WrappedText::setText(QString text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    // The accessible name follows the painted text.
    setAccessibleName(m_text);
    updateGeometry();
    update();
    Q_EMIT textChanged();
}

void WrappedText::setFade(double fade) {
    // An unchanged fade skips the repaint. setIndent has no such check.
    if (fade == m_fade) {
        return;
    }
    m_fade = fade;
    update();
}

void WrappedText::setIndent(int indent) {
    m_indent = indent;
    updateGeometry();
    update();
}

QSize WrappedText::sizeHint() const {
    const double natural = QFontMetricsF(panelFont(m_fontSize)).horizontalAdvance(m_text);
    // Takes the single-line width plus the indent, capped at naturalWidth. A 400-px sentence asks
    // for 280.
    const int width = std::min(static_cast<int>(std::ceil(natural)) + 1 + m_indent, naturalWidth);
    return {width, heightForWidth(width)};
}

int WrappedText::heightForWidth(int width) const {
    const QFontMetrics metrics(panelFont(m_fontSize));
    // Wraps in the width left after the indent, at least 1. The room is tall enough for any wrap.
    const QRect room(0, 0, std::max(width - m_indent, 1), 100000);
    // At least one line high, so empty text still takes a line.
    return std::max(metrics.boundingRect(room, textFlags, m_text).height(), metrics.height());
}

void WrappedText::paintEvent(QPaintEvent*) {
    // Text faded to 0 or below draws nothing.
    if (m_fade <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setFont(panelFont(m_fontSize));
    painter.setPen(m_surface.ink(m_opacity * m_fade));
    painter.drawText(rect().adjusted(m_indent, 0, 0, 0), textFlags, m_text);
}

} // namespace tolvenmark
