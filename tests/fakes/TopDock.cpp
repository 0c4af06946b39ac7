/*
 * Runs tint2 as a task-list panel along the top of a display and judges it by its effect: it is
 * running once _NET_WORKAREA starts TopDock::height pixels down. The constructor writes the
 * config, starts tint2 in its own process group and waits for that. The destructor ends the group
 * and, if the strip was reserved, waits for the work area to start at 0 again so the next test
 * sees the full screen.
 */
#include "fakes/TopDock.h"

#include "fakes/ProcessGroup.h"
#include "fakes/WaitUntil.h"
#include "fakes/XcbRequests.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

namespace {

constexpr std::chrono::milliseconds startupLimit{15000};

// The strut follows the panel's size; "T" alone: a task list, so that no tray is offered to other tests.
QByteArray configuration() {
    return QByteArrayLiteral("panel_items = T\n"
                             "panel_position = top center horizontal\n"
                             "panel_size = 100% ") +
           QByteArray::number(TopDock::height) +
           QByteArrayLiteral("\n"
                             "panel_margin = 0 0\n"
                             "panel_padding = 0 0 0\n"
                             "panel_dock = 0\n"
                             "panel_layer = top\n"
                             "panel_monitor = all\n"
                             "strut_policy = follow_size\n"
                             "autohide = 0\n"
                             "wm_menu = 0\n"
                             "taskbar_mode = single_desktop\n");
}

} // namespace

TopDock::TopDock(const std::string& display) : m_display(display) {
    const QString tint2 = QStandardPaths::findExecutable(QStringLiteral("tint2"));
    if (tint2.isEmpty()) {
        return;
    }
    // The returned path goes to tint2 through -c.
    const QString rc = m_folder.write(QStringLiteral("tint2rc"), configuration());
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    runInOwnProcessGroup(*m_process);
    m_process->start(tint2, {QStringLiteral("-c"), rc});
    // waitUntil runs the event loop between checks, each on a fresh connection; after 15 s without
    // the strip, m_reserved stays false.
    m_reserved = waitUntil([this] { return workAreaStartsAt(height); }, startupLimit);
}

TopDock::~TopDock() {
    if (!m_process) {
        return;
    }
    endProcessGroup(*m_process);
    if (m_reserved) {
        // The result is ignored: the wait only holds the test's end until the strip is given back,
        // bounded by the same limit.
        waitUntil([this] { return workAreaStartsAt(0); }, startupLimit);
    }
}

bool TopDock::isRunning() const {
    // False once tint2 has exited, even if the strip was reserved earlier.
    return m_reserved && m_process->state() != QProcess::NotRunning;
}

bool TopDock::workAreaStartsAt(int top) const {
    xcb_connection_t* c = xcb_connect(m_display.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        // A failed xcb connection still has to be disconnected to free it.
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, internAtom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool starts =
        reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 8 &&
        static_cast<const std::uint32_t*>(xcb_get_property_value(reply))[1] == static_cast<std::uint32_t>(top);
    std::free(reply);
    xcb_disconnect(c);
    return starts;
}

} // namespace tolvenmark::testing
