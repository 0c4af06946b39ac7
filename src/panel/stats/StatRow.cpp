/*
 * Draws one reading row: a faded glyph and label on the left and a value flush right, and names
 * itself "label, value" for accessibility. pieces() splits the value into drawn parts (an optional
 * pressure dot, texts, an arrow) with measured widths; valueWidth sums them with spacing.
 * sizeHint, paintEvent and pressureDotRect all place the value from that one width, so they stay
 * consistent. textOf renders the same value as plain text for the accessible name.
 */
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
// Width of the glyph slot; the 12-unit symbol is centred inside it.
constexpr double symbolFrame = 16;
constexpr double innerSpacing = 6;
constexpr double rowSpacing = 8;
constexpr double dotSize = 6;
// Ink opacity shared by the glyph and the label.
constexpr double labelOpacity = 0.55;

} // namespace

QString missingValue() {
    return QStringLiteral("\u2013");
}

QString PressureValue::text() const {
    // Without a reading the text is the en dash.
    return pressure ? localizedName(*pressure) : missingValue();
}

namespace {

QString textOfSide(const StatSide& side) {
    if (const auto* text = std::get_if<QString>(&side)) {
        return *text;
    }
    // The only other alternative is a pressure reading.
    return std::get<PressureValue>(side).text();
}

constexpr double arrowOpacity = 0.4;

QString arrow() {
    return QStringLiteral("\u2192");
}

} // namespace

QString textOf(const StatValue& value) {
    if (const auto* change = std::get_if<BeforeAfter>(&value)) {
        // Both sides joined by the arrow with a space on each side; this string becomes part of
        // the accessible name.
        return textOfSide(change->before) + QLatin1Char(' ') + arrow() + QLatin1Char(' ') + textOfSide(change->after);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    return std::get<PressureValue>(value).text();
}

// One drawn part of a value, left to right: a pressure dot, a text, or the arrow.
struct StatRow::Piece {
    std::optional<MemoryPressure> dot;
    QString text;
    double opacity = 1;
    double width = 0;
};

std::vector<StatRow::Piece> StatRow::pieces() const {
    const QFontMetricsF metrics(panelFont(fontSize));
    std::vector<Piece> pieces;
    const auto addSide = [&](const StatSide& side) {
        // A dot is added only with a reading; an empty pressure side yields just its dash text.
        if (const auto* pressure = std::get_if<PressureValue>(&side); pressure && pressure->pressure) {
            pieces.push_back({pressure->pressure, {}, 1, dotSize});
        }
        const QString text = textOfSide(side);
        // Every side ends with its text, so a pressure side with a reading gives two pieces: dot,
        // then level name.
        pieces.push_back({std::nullopt, text, 1, metrics.horizontalAdvance(text)});
    };
    if (const auto* change = std::get_if<BeforeAfter>(&m_value)) {
        addSide(change->before);
        // The arrow is drawn fainter, at 0.4.
        pieces.push_back({std::nullopt, arrow(), arrowOpacity, metrics.horizontalAdvance(arrow())});
        addSide(change->after);
    } else if (const auto* pressure = std::get_if<PressureValue>(&m_value)) {
        addSide(*pressure);
    } else {
        addSide(std::get<QString>(m_value));
    }
    return pieces;
}

StatRow::StatRow(Surface& surface, Glyph symbol, QString label, StatValue value, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_symbol(symbol) {
    repaintOnChange(surface, this);
    // Fixed vertical policy: the height comes from sizeHint alone.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    makeAccessibleElement(this);
    setContent(symbol, std::move(label), std::move(value));
}

void StatRow::setContent(Glyph symbol, QString label, StatValue value) {
    m_symbol = symbol;
    m_label = std::move(label);
    m_value = std::move(value);
    setAccessibleName(m_label + QStringLiteral(", ") + textOf(m_value));
    // updateGeometry is needed because label and value widths feed sizeHint.
    updateGeometry();
    update();
}

double StatRow::valueWidth() const {
    const std::vector<Piece> parts = pieces();
    // n pieces get n−1 gaps of 6. Example: a dot (6) and a 40-wide name give 6 + 40 + 6 = 52.
    double width = parts.empty() ? 0 : innerSpacing * static_cast<double>(parts.size() - 1);
    for (const Piece& piece : parts) {
        width += piece.width;
    }
    return width;
}

QRectF StatRow::symbolRect() const {
    // Centres the 12-unit glyph horizontally in the 16-unit frame: (16 − 12) / 2 = 2.
    return {(symbolFrame - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize};
}

QRectF StatRow::pressureDotRect() const {
    // Placed at the left edge of the value, where the first piece is drawn.
    return {width() - valueWidth(), (height() - dotSize) / 2, dotSize, dotSize};
}

QSize StatRow::sizeHint() const {
    const QFontMetricsF metrics(panelFont(fontSize));
    // Glyph slot, gap, full label, row gap and value, with the label not elided here.
    const double width = symbolFrame + innerSpacing + metrics.horizontalAdvance(m_label) + rowSpacing + valueWidth();
    // Height is the larger of the font height and the 16-unit frame, rounded up.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(metrics.height(), symbolFrame)))};
}

void StatRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(panelFont(fontSize));
    const QColor faded = m_surface.ink(labelOpacity);
    drawGlyph(painter, m_symbol, symbolRect(), faded);

    const double valueLeft = width() - valueWidth();
    // The label gets what is left between the glyph slot and the value, clamped at 0; a long label
    // is elided instead of pushing the value.
    const QRectF label(symbolFrame + innerSpacing, 0,
                       std::max(valueLeft - rowSpacing - symbolFrame - innerSpacing, 0.0), height());
    painter.setPen(faded);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_label, Qt::ElideRight, static_cast<int>(label.width())));

    double x = valueLeft;
    for (const Piece& piece : pieces()) {
        if (piece.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(pressureColor(*piece.dot));
            painter.drawEllipse(QRectF(x, (height() - dotSize) / 2, dotSize, dotSize));
        } else {
            painter.setPen(m_surface.ink(piece.opacity));
            // The text rect is one unit wider than the measured advance.
            painter.drawText(QRectF(x, 0, piece.width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, piece.text);
        }
        // Advance past this piece and one gap, mirroring the sum in valueWidth.
        x += piece.width + innerSpacing;
    }
}

} // namespace tolvenmark
