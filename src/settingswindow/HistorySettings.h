#pragma once

#include "records/RestartHistory.h"
#include "settingswindow/RestartMonths.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;

namespace tolvenmark {

class RestartRow;
class SettingsForm;

// The History tab: the restarts of the history, newest first, under the month they happened in, each with
// what it changed. Only reads the history; shown again only when what it shows changed, scrolled as it was.
class HistorySettings : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{500, 480};

    // `now` and `calendar` group the records into months and place their times.
    HistorySettings(const RestartHistory& history, Clock now, Calendar calendar, QWidget* parent = nullptr);

    void setHistory(const RestartHistory& history);

    bool isEmptyStateShown() const;
    // The month headers and rows shown, in order.
    std::vector<QString> sectionTitles() const;
    const std::vector<RestartRow*>& rows() const { return m_rows; }
    QLabel& footnote() const { return *m_footnote; }

private:
    QWidget* makeEmptyState();

    Clock m_now;
    Calendar m_calendar;
    QStackedLayout* m_stack;
    QWidget* m_empty;
    SettingsForm* m_form = nullptr;
    std::optional<std::vector<RestartMonth>> m_shown; // none before the first history
    QLabel* m_footnote = nullptr;
    std::vector<QString> m_titles;
    std::vector<RestartRow*> m_rows;
};

} // namespace tolvenmark
