#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace tolvenmark {

// Whether an XEmbed system tray runs: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, read on the
// toolkit's connection. A tray that starts announces itself with a MANAGER client message on the root window;
// one that ends destroys its owner window, whose destruction is followed (System Tray Protocol, freedesktop).
// Off the xcb platform there is never an owner and nothing is reported. Main thread only.
class X11TraySelection : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11TraySelection(QObject* parent = nullptr);
    ~X11TraySelection() override;

    bool hasOwner() const { return m_owner != 0; }
    std::uint32_t owner() const { return m_owner; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void ownerChanged();

private:
    void readOwner();

    bool m_available;
    std::uint32_t m_selection = 0;
    std::uint32_t m_manager = 0;
    std::uint32_t m_owner = 0;
};

} // namespace tolvenmark
