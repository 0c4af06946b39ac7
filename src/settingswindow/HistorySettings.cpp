#include "settingswindow/HistorySettings.h"

#include "panel/kit/Colors.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/RestartMonths.h"
#include "settingswindow/RestartRow.h"
#include "support/Text.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tolvenmark {

namespace {

constexpr int emptyGlyphSize = 40;

} // namespace

HistorySettings::HistorySettings(const RestartHistory& history, Clock now, Calendar calendar, QWidget* parent)
    : QWidget(parent), m_now(std::move(now)), m_calendar(std::move(calendar)), m_stack(new QStackedLayout(this)),
      m_empty(makeEmptyState()) {
    m_empty->setFixedSize(size);
    m_stack->addWidget(m_empty);
    setHistory(history);
}

QWidget* HistorySettings::makeEmptyState() {
    auto* empty = new QWidget;
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(48, 0, 48, 0);
    layout->setSpacing(8);
    layout->addStretch();
    auto* icon = new QLabel;
    icon->setPixmap(glyphIcon(Glyph::clockArrowCirclepath, secondaryText(palette()), emptyGlyphSize)
                        .pixmap(QSize(emptyGlyphSize, emptyGlyphSize), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);
    //: Restart history before the first restart
    auto* title = new QLabel(localized("HistorySettings", "No restarts yet"));
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    //: Restart history before the first restart, under No restarts yet
    QLabel* description = makeNote(localized("HistorySettings", "The next restart shows up here with what it changed: "
                                                                "swap, memory pressure and free disk, before and "
                                                                "after."));
    description->setAlignment(Qt::AlignHCenter);
    layout->addWidget(description);
    layout->addStretch();
    return empty;
}

void HistorySettings::setHistory(const RestartHistory& history) {
    const QLocale locale;
    std::vector<RestartMonth> months = restartMonths(history.records, m_calendar, m_now(), locale);
    // Every reading changes the history, but seldom what the list shows: rebuilt for nothing, the list would
    // jump back to its top every few minutes.
    if (m_shown && *m_shown == months) {
        return;
    }
    m_titles.clear();
    m_rows.clear();
    m_footnote = nullptr;
    if (months.empty()) {
        if (m_form) {
            m_form->clear();
        }
        m_stack->setCurrentWidget(m_empty);
        m_shown = std::move(months);
        return;
    }
    if (!m_form) {
        m_form = new SettingsForm(size);
        m_stack->addWidget(m_form);
    } else {
        m_form->clear(); // in the same scroll area, which keeps its place
    }
    for (const RestartMonth& month : months) {
        // Whole before it joins the form, which shows it at once with its rows.
        auto* section = new FormSection(month.title);
        m_titles.push_back(month.title);
        for (const RestartRecord& record : month.records) {
            auto* row = new RestartRow(record, m_calendar, locale);
            section->addRow(row);
            m_rows.push_back(row);
        }
        m_form->addWidget(section);
    }
    //: Restart history footnote; %1 is how many restarts are kept, e.g. The last 50 restarts.
    m_footnote = makeNote(localized("HistorySettings", "Kept on this computer. The last %1 restarts.")
                              .arg(locale.toString(static_cast<qulonglong>(RestartHistory::maxRecords))));
    m_footnote->setAlignment(Qt::AlignHCenter);
    m_form->addWidget(m_footnote);
    m_stack->setCurrentWidget(m_form);
    m_shown = std::move(months);
}

bool HistorySettings::isEmptyStateShown() const {
    return m_stack->currentWidget() == m_empty;
}

std::vector<QString> HistorySettings::sectionTitles() const {
    return m_titles;
}

} // namespace tolvenmark
