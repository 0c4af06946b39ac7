/*
 * Runs tint2 on a test display as a panel holding only a tray, and counts it as running once the
 * tray selection has an owner. The constructor writes a config with the colour and height filled
 * in. It starts tint2 in its own process group, with HOME and XDG_CONFIG_HOME inside a temporary
 * folder. It then polls the selection until it is owned, tint2 exits or the limit passes. The
 * destructor ends the process group.
 */
#include "fakes/Tint2Panel.h"

#include "fakes/ProcessGroup.h"
#include "fakes/XcbRequests.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

namespace {

// Bounds the process start and the wait for the selection separately, so the constructor can take
// up to twice this.
constexpr int startupLimitMs = 15000;

// One background (id 1) for the panel, then the panel with the tray alone.
constexpr char configuration[] = R"(rounded = 0
border_width = 0
background_color = %1 100
border_color = #000000 0

panel_items = S
panel_monitor = all
panel_position = top center horizontal
panel_size = 100% %2
panel_margin = 0 0
panel_padding = 4 0 4
panel_background_id = 1
panel_layer = top
strut_policy = follow_size
wm_menu = 0
panel_dock = 0
systray_padding = 4 4 4
systray_background_id = 0
systray_icon_size = 22
systray_icon_asb = 100 0 0
)";

bool trayOwned(const std::string& display) {
    // Each poll opens a fresh connection; it is disconnected even when connecting failed, as xcb
    // requires to free it.
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        auto* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, internAtom(c, "_NET_SYSTEM_TRAY_S0")), nullptr);
        owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
    }
    xcb_disconnect(c);
    return owned;
}

} // namespace

Tint2Panel::Tint2Panel(const std::string& display, const QColor& background) {
    const QString tint2 = QStandardPaths::findExecutable(QStringLiteral("tint2"));
    if (tint2.isEmpty()) {
        return;
    }
    // %1 becomes the colour as #rrggbb and %2 the height, so a red background gives
    // "background_color = #ff0000 100" and "panel_size = 100% 30".
    const QString config =
        m_folder.write(QStringLiteral("tint2rc"),
                       QString::fromLatin1(configuration).arg(background.name(), QString::number(height)).toUtf8());
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("HOME"), m_folder.path()); // its own files in the test's folder
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.file(QStringLiteral("config")));
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    runInOwnProcessGroup(*m_process);
    m_process->start(tint2, {QStringLiteral("-c"), config});
    if (!m_process->waitForStarted(startupLimitMs)) {
        return;
    }
    const QDeadlineTimer deadline(startupLimitMs);
    // Leaves m_running false if tint2 exits or the limit passes before the selection is taken; 5
    // ms between polls.
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        if (trayOwned(display)) {
            m_running = true;
            return;
        }
        QThread::msleep(5);
    }
}

Tint2Panel::~Tint2Panel() {
    if (m_process) {
        endProcessGroup(*m_process);
    }
}

} // namespace tolvenmark::testing
