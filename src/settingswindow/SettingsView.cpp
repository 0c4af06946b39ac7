/*
 * Builds the settings window from three pages, each wrapped in a TabPage so that only the shown
 * page sets the window's size. The tab widget's current index and the shared SettingsNavigation
 * drive each other: a click writes the navigation, and a navigation change calls showTab, whose
 * m_isFollowing flag stops the click handler from writing back. The History page is refilled from
 * the recorder whenever it reports a change. Window-level shortcuts mirror the app menu, and an
 * accepted close emits closed, which the opener uses to drop the window.
 */
#include "settingswindow/SettingsView.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "records/RestartHistoryRecorder.h"
#include "services/AppMenu.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/GeneralSettings.h"
#include "settingswindow/HistorySettings.h"
#include "settingswindow/SettingsNavigation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace tolvenmark {

namespace {

// Falls back to the gear glyph for an out-of-range value, like title() falls back to an empty
// string.
Glyph tabGlyph(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return Glyph::gearshape;
    case SettingsTab::reminders:
        return Glyph::bell;
    case SettingsTab::history:
        return Glyph::clockArrowCirclepath;
    }
    return Glyph::gearshape;
}

// A tab's page, which counts towards the window's size only while it is the shown one: QTabWidget makes
// room for its largest page, whatever its size policy.
class TabPage : public QWidget {
public:
    // Zero margins keep the page exactly the size of its content, so the fitted window has no
    // extra border.
    explicit TabPage(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    // updateGeometry makes the tab widget ask again for this page's hints; without it the old size
    // would stay cached.
    void setCounted(bool counted) {
        m_counted = counted;
        updateGeometry();
    }
    // A zero hint for hidden pages makes QTabWidget's largest-page size equal to the shown page's
    // size.
    QSize sizeHint() const override { return m_counted ? QWidget::sizeHint() : QSize(0, 0); }
    QSize minimumSizeHint() const override { return m_counted ? QWidget::minimumSizeHint() : QSize(0, 0); }

private:
    bool m_counted = true;
};

// The shared pointer keeps one index alive for as long as any copy of the returned callable
// exists, and each call reads its current entries.
ReminderSettings::InstalledApps thisUsersApps() {
    auto index = std::make_shared<DesktopEntryIndex>();
    return [index] { return index->entries(); };
}

} // namespace

// The pages are built without a parent; adding each to a TabPage layout and then to the tab widget
// makes m_tabs their owner. An empty installedApps falls back to this user's applications.
SettingsView::SettingsView(SettingsServices services, QWidget* parent)
    : QWidget(parent), m_navigation(services.navigation), m_tabs(new QTabWidget(this)),
      m_general(new GeneralSettings(services.settings, services.launchAtLogin, services.updater, services.now,
                                    services.calendar)),
      m_reminders(new ReminderSettings(
          services.settings, services.installedApps ? services.installedApps : thisUsersApps(), services.chooseApp)),
      m_history(new HistorySettings(services.history.history(), services.now, services.calendar)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    const QColor ink = palette().color(QPalette::WindowText);
    // Indexed by the enum's value, so this array, the enum and allSettingsTabs must list the tabs
    // in the same order.
    const std::array<QWidget*, 3> pages{m_general, m_reminders, m_history};
    for (const SettingsTab tab : allSettingsTabs) {
        m_tabs->addTab(new TabPage(pages.at(static_cast<std::size_t>(tab))), glyphIcon(tabGlyph(tab), ink), title(tab));
    }

    // The recorder is captured by reference and must outlive the view; the connection ends with
    // m_history.
    connect(&services.history, &RestartHistoryRecorder::historyChanged, m_history,
            [this, &recorder = services.history] { m_history->setHistory(recorder.history()); });
    // Index -1 means no tab and writes nothing. While showTab is running, the change came from the
    // navigation and is not written back.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        fitShownTab();
        if (!m_isFollowing && index >= 0) {
            m_navigation.setTab(allSettingsTabs.at(static_cast<std::size_t>(index)));
        }
    });
    // A change made elsewhere, such as the opener selecting History, switches the shown tab here.
    connect(&m_navigation, &SettingsNavigation::tabChanged, this, [this] { showTab(m_navigation.tab()); });
    // The first addTab already made General current, so showing General emits no currentChanged;
    // the explicit fitShownTab below covers that case.
    showTab(m_navigation.tab());
    fitShownTab();
    addShortcuts(std::move(services.quit));
}

// The shortcuts are children of the window, so they only act while the window has focus and go
// away with it.
void SettingsView::addShortcuts(std::function<void()> quit) {
    const auto add = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    add(QKeySequence(AppMenu::quitShortcut, QKeySequence::PortableText), [quit = std::move(quit)] { quit(); });
    add(QKeySequence(AppMenu::settingsShortcut, QKeySequence::PortableText), [this] { Q_EMIT settingsRequested(); });
    // Escape and Ctrl+W both close through close(), so closeEvent and the closed signal run as for
    // the title bar button.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        add(keys, [this] { close(); });
    }
}

// QWidget's handler accepts the event. closed is emitted only if it is still accepted, so a
// refused close keeps the window.
void SettingsView::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        Q_EMIT closed();
    }
}

// Clamps -1 (no current tab) to the first tab instead of indexing out of range.
SettingsTab SettingsView::shownTab() const {
    return allSettingsTabs.at(static_cast<std::size_t>(std::max(0, m_tabs->currentIndex())));
}

// currentChanged is emitted synchronously inside setCurrentIndex, so the handler sees the guard
// set. The title is set here too because an unchanged index emits nothing.
void SettingsView::showTab(SettingsTab tab) {
    m_isFollowing = true;
    m_tabs->setCurrentIndex(static_cast<int>(tab));
    m_isFollowing = false;
    setWindowTitle(title(tab));
}

// Only the current page counts, so the tab widget's hint becomes that page's size. For example, a
// 900-pixel-tall tab on a screen with 800 available pixels gives an 800-pixel-tall window.
// setFixedSize also stops the user from resizing it.
void SettingsView::fitShownTab() {
    for (int i = 0; i < m_tabs->count(); ++i) {
        static_cast<TabPage*>(m_tabs->widget(i))->setCounted(i == m_tabs->currentIndex());
    }
    setWindowTitle(title(shownTab()));
    m_tabs->adjustSize();
    QSize fitted = m_tabs->sizeHint();
    // A tab taller than the screen scrolls instead.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        fitted = fitted.boundedTo(screen->availableGeometry().size());
    }
    setFixedSize(fitted);
}

} // namespace tolvenmark
