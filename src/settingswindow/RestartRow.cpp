/*
 * Builds one row of the restart history: a header with the restart kind and uptime, an optional
 * reason, a grid of readings, and an optional note after the restart. The swap and free-disk rows
 * each pair a label, a ChangeBar and a values label. The label carries the whole spoken sentence,
 * and the values are hidden from accessibility. Memory pressure is shown by PressureCells, which
 * paints a coloured dot and a name for each level, with an arrow between them when there is a
 * level after the restart. PressureCells speaks through its own accessible name.
 */
#include "settingswindow/RestartRow.h"

#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "settingswindow/ChangeBar.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/HistoryTexts.h"
#include "support/Text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tolvenmark {

namespace {

constexpr double calloutText = 0.92;
constexpr double dotSize = 7;
constexpr int cellSpacing = 4;

QFont callout(QFont font) {
    // Scales the point size, so 13 pt becomes 11.96 pt.
    font.setPointSizeF(font.pointSizeF() * calloutText);
    return font;
}

QString arrow() {
    return QStringLiteral("→");
}

// "4.1 GB → 1.2 GB", the after value green when the restart improved it.
QLabel* valuesLabel(const ReadingChange& change) {
    // Both values are escaped because the label is rich text. Only the after value gets the green
    // span.
    QString html = change.before.toHtmlEscaped();
    if (change.after) {
        QString after = change.after->toHtmlEscaped();
        if (change.improved) {
            after = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(levelGreen().name(), after);
        }
        html += QStringLiteral(" %1 %2").arg(arrow(), after);
    }
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hideFromAccessibility(label);
    return label;
}

QString valuesText(const ReadingChange& change) {
    // The plain form used for the spoken name: "before → after", or only the before value when
    // there is no after value.
    return change.after ? QStringLiteral("%1 %2 %3").arg(change.before, arrow(), *change.after) : change.before;
}

QLabel* rowLabel(const QString& text) {
    auto* label = new QLabel(text);
    setTextStrength(label, secondaryText);
    return label;
}

void addChangeRow(QGridLayout& grid, const QString& name, const ReadingChange& change) {
    // Each change row goes in at rowCount(), below the rows already added.
    const int row = grid.rowCount();
    QLabel* label = rowLabel(name);
    // The row reads as one sentence; the bar and the values are not read apart.
    label->setAccessibleName(QStringLiteral("%1, %2").arg(name, valuesText(change)));
    grid.addWidget(label, row, 0);
    grid.addWidget(new ChangeBar(change.barBefore, change.barAfter, change.improved), row, 1);
    grid.addWidget(valuesLabel(change), row, 2);
}

} // namespace

PressureCells::PressureCells(MemoryPressure before, std::optional<MemoryPressure> after, QWidget* parent)
    : QWidget(parent), m_before(localizedName(before)), m_beforeLevel(before), m_afterLevel(after) {
    if (after) {
        m_after = localizedName(*after);
    }
    // The painted dots and names carry no text of their own, so the widget is read as one element
    // under this name.
    setAccessibleName(pressureSpokenText(before, after));
    makeAccessibleElement(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PressureCells::sizeHint() const {
    const QFontMetrics metrics(font());
    const auto cell = [&metrics](const QString& name) {
        // Each cell is a dot, the spacing, then the name. For example, a 40-pixel name gives 7 + 4
        // + 40 = 51.
        return static_cast<int>(dotSize) + cellSpacing + metrics.horizontalAdvance(name);
    };
    int width = cell(m_before);
    if (m_after) {
        // Adds the spacing, the arrow, the spacing again and the second cell, the same steps
        // paintEvent takes along x.
        width += cellSpacing + metrics.horizontalAdvance(arrow()) + cellSpacing + cell(*m_after);
    }
    return {width, metrics.height()};
}

void PressureCells::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    double x = 0;
    const double middle = height() / 2.0;
    const auto drawCell = [&](MemoryPressure level, const QString& name) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressureColor(level));
        // The dot is centred on the widget's vertical middle.
        painter.drawEllipse(QRectF(x, middle - dotSize / 2, dotSize, dotSize));
        x += dotSize + cellSpacing;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(name) + 1, height()), Qt::AlignVCenter, name);
        x += metrics.horizontalAdvance(name) + cellSpacing;
    };
    drawCell(m_beforeLevel, m_before);
    // The constructor sets m_after only when there is a level after the restart, so the two are
    // set together.
    if (m_afterLevel && m_after) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(arrow()) + 1, height()), Qt::AlignVCenter, arrow());
        x += metrics.horizontalAdvance(arrow()) + cellSpacing;
        drawCell(*m_afterLevel, *m_after);
    }
}

RestartRow::RestartRow(const RestartRecord& record, const Calendar& calendar, const QLocale& locale, QWidget* parent)
    : QWidget(parent), m_id(record.id()), m_kind(new QLabel(restartKindLine(record, calendar, locale))),
      m_uptime(new QLabel(restartUptimeLine(record, locale))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(3);

    auto* header = new QHBoxLayout;
    QFont medium = m_kind->font();
    medium.setWeight(QFont::Medium);
    m_kind->setFont(medium);
    setTextStrength(m_uptime, secondaryText);
    header->addWidget(m_kind);
    header->addStretch();
    header->addWidget(m_uptime);
    layout->addLayout(header);

    if (const auto reason = restartReasonLine(record)) {
        m_reason = new QLabel(*reason);
        // Plain text, so any markup characters in a reason show as they are.
        m_reason->setTextFormat(Qt::PlainText);
        m_reason->setWordWrap(true);
        m_reason->setFont(callout(m_reason->font()));
        setTextStrength(m_reason, secondaryText);
        layout->addWidget(m_reason);
    }

    auto* readings = new QWidget;
    readings->setFont(callout(readings->font()));
    auto* grid = new QGridLayout(readings);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    // The bar column takes the spare width, while the labels and values keep their natural size.
    grid->setColumnStretch(1, 1);
    //: Restart history, label of the swap row
    addChangeRow(*grid, localized("HistorySettings", "Swap"), swapChange(record, locale));
    const int pressureRow = grid->rowCount();
    //: Restart history, label of the memory pressure row
    QLabel* pressureLabel = rowLabel(localized("HistorySettings", "Pressure"));
    hideFromAccessibility(pressureLabel); // the cells say it
    grid->addWidget(pressureLabel, pressureRow, 0);
    // Pressure has no bar or values label, so its cells span columns 1 and 2.
    grid->addWidget(new PressureCells(record.before.pressure, pressureAfter(record)), pressureRow, 1, 1, 2);
    // The free-disk row appears only when freeDiskChange returns a value.
    if (const auto free = freeDiskChange(record, locale)) {
        //: Restart history, label of the free disk row
        addChangeRow(*grid, localized("HistorySettings", "Free"), *free);
    }
    layout->addWidget(readings);

    // The italic note is added only when there is one for this record.
    if (const auto note = restartAfterNote(record, calendar, locale)) {
        m_afterNote = new QLabel(*note);
        QFont italic = callout(m_afterNote->font());
        italic.setItalic(true);
        m_afterNote->setFont(italic);
        setTextStrength(m_afterNote, secondaryText);
        layout->addWidget(m_afterNote);
    }
}

} // namespace tolvenmark
