#pragma once

#include "health/MemoryPressure.h"
#include "panel/kit/Glyphs.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <variant>
#include <vector>

namespace tolvenmark {

class Surface;

// The text of a value that has no reading yet: an en dash.
QString missingValue();

// A pressure reading drawn as a dot in its level's colour and the level's name; "–" without a reading.
struct PressureValue {
    std::optional<MemoryPressure> pressure;

    QString text() const;
    bool operator==(const PressureValue&) const = default;
};

// One side of a value: plain text or a pressure reading.
using StatSide = std::variant<QString, PressureValue>;

// Two values with an arrow between them: "6.2 GB → 0.3 GB" (the arrow is not read).
struct BeforeAfter {
    StatSide before;
    StatSide after;

    bool operator==(const BeforeAfter&) const = default;
};

// What a row shows at its right: plain text, a pressure reading, or a change from one to another.
using StatValue = std::variant<QString, PressureValue, BeforeAfter>;
QString textOf(const StatValue& value);

// One row of readings: a symbol and a label, faded, at the left; the value at the right; 13 pt. Read as one
// element: "label, value".
class StatRow : public QWidget {
    Q_OBJECT

public:
    StatRow(Surface& surface, Glyph symbol, QString label, StatValue value, QWidget* parent = nullptr);

    void setContent(Glyph symbol, QString label, StatValue value);
    Glyph symbol() const { return m_symbol; }
    const QString& label() const { return m_label; }
    const StatValue& value() const { return m_value; }

    // Where the symbol and the pressure dot are drawn, in widget coordinates (tests probe them).
    QRectF symbolRect() const;
    QRectF pressureDotRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece;
    std::vector<Piece> pieces() const;
    double valueWidth() const;

    Surface& m_surface;
    Glyph m_symbol;
    QString m_label;
    StatValue m_value;
};

} // namespace tolvenmark
