#include "panel/stats/StatRow.h"

#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tolvenmark {

namespace {

constexpr double fontSize = 13;
constexpr double symbolSize = 12;
constexpr double symbolFrame = 16;
constexpr double innerSpacing = 6;
constexpr double rowSpacing = 8;
constexpr double dotSize = 6;
constexpr double labelOpacity = 0.55;

} // namespace

QString missingValue() {
    return QStringLiteral("\u2013");
}

QString PressureValue::text() const {
    return pressure ? localizedName(*pressure) : missingValue();
}

QString textOf(const StatValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    return std::get<PressureValue>(value).text();
}

StatRow::StatRow(Surface& surface, Glyph symbol, QString label, StatValue value, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_symbol(symbol) {
    repaintOnChange(surface, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    makeAccessibleElement(this);
    setContent(symbol, std::move(label), std::move(value));
}

void StatRow::setContent(Glyph symbol, QString label, StatValue value) {
    m_symbol = symbol;
    m_label = std::move(label);
    m_value = std::move(value);
    setAccessibleName(m_label + QStringLiteral(", ") + textOf(m_value));
    updateGeometry();
    update();
}

double StatRow::valueWidth() const {
    const double text = QFontMetricsF(panelFont(fontSize)).horizontalAdvance(textOf(m_value));
    const auto* pressure = std::get_if<PressureValue>(&m_value);
    return pressure && pressure->pressure ? dotSize + innerSpacing + text : text;
}

QRectF StatRow::symbolRect() const {
    return {(symbolFrame - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize};
}

QRectF StatRow::pressureDotRect() const {
    return {width() - valueWidth(), (height() - dotSize) / 2, dotSize, dotSize};
}

QSize StatRow::sizeHint() const {
    const QFontMetricsF metrics(panelFont(fontSize));
    const double width = symbolFrame + innerSpacing + metrics.horizontalAdvance(m_label) + rowSpacing + valueWidth();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(metrics.height(), symbolFrame)))};
}

void StatRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(panelFont(fontSize));
    const QColor faded = m_surface.ink(labelOpacity);
    drawGlyph(painter, m_symbol, symbolRect(), faded);

    const double valueLeft = width() - valueWidth();
    const QRectF label(symbolFrame + innerSpacing, 0,
                       std::max(valueLeft - rowSpacing - symbolFrame - innerSpacing, 0.0), height());
    painter.setPen(faded);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_label, Qt::ElideRight, static_cast<int>(label.width())));

    QRectF value(valueLeft, 0, valueWidth(), height());
    if (const auto* pressure = std::get_if<PressureValue>(&m_value); pressure && pressure->pressure) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressureColor(*pressure->pressure));
        painter.drawEllipse(pressureDotRect());
        value.setLeft(valueLeft + dotSize + innerSpacing);
    }
    painter.setPen(m_surface.ink());
    painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter, textOf(m_value));
}

} // namespace tolvenmark
