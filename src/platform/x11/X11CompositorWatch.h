#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace tolvenmark {

// Whether a compositing manager runs for the toolkit's screen: the selection _NET_WM_CM_S<screen> has an
// owner (EWMH). A compositor that starts or stops later is followed through the XFixes selection events, on
// the toolkit's connection. Without one, translucent windows paint black where they are clear. Off the xcb
// platform, and on a server without XFixes after the first look, nothing is reported. Main thread only.
class X11CompositorWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11CompositorWatch(QObject* parent = nullptr);
    ~X11CompositorWatch() override;

    bool isRunning() const { return m_running; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void setRunning(bool running);

    bool m_filters = false;
    bool m_running = false;
    std::uint32_t m_selection = 0;
    std::uint8_t m_selectionNotify = 0; // the XFixes event's response type on this connection
};

} // namespace tolvenmark
