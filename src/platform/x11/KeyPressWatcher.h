#pragma once

#include "support/Timeout.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace tolvenmark {

class X11Connection;
class X11IdleTime;

// Follows the keyboard alone: the XInput 2 raw key presses that the X server sends to the root window, over a
// connection of its own, whichever window has the focus; the pointer, the wheel and touches play no part. Only
// the moment of the last press is kept, never which key it was. The connection is made off the main thread,
// then events are read only when the socket has data, so the main thread never waits on the X server. Without
// an X11 desktop, or where the server lacks XInput 2, it does not watch (logged once). Main thread only.
class KeyPressWatcher : public QObject {
    Q_OBJECT

public:
    struct Sources {
        std::optional<std::string> display; // none: no X11 desktop
        std::function<double()> clock;      // seconds that keep running in sleep; default: the boot clock
        Timeout<1000> replyTimeout;         // for the connection and its setup
    };

    // The running desktop's.
    explicit KeyPressWatcher(QObject* parent = nullptr);
    explicit KeyPressWatcher(Sources sources, QObject* parent = nullptr);
    ~KeyPressWatcher() override;

    // Connects in the background and watches from then on. Once.
    void start();

    bool isWatching() const { return m_watching; }
    // Seconds since the last key press; while none was seen, since the watch began (a key pressed before
    // cannot be told). None while not watching.
    std::optional<double> secondsSinceKeyPress() const;

    // Seconds since the user last typed, by `keys` while it watches, else by the idle time of every kind of input,
    // which a key press resets too: +infinity when neither can be read, so a reader that fails never says the
    // user just typed. `keys` is not owned and may go first.
    static std::function<double()> typingLull(KeyPressWatcher* keys, X11IdleTime allInput);

Q_SIGNALS:
    void watchingChanged();

private:
    struct Opened;

    void connected(const std::shared_ptr<Opened>& opened);
    void drain();
    void giveUp(const std::string& why);

    Sources m_sources;
    bool m_started = false;
    bool m_watching = false;
    double m_watchedSince = 0;
    std::optional<double> m_lastPress;
    std::uint8_t m_opcode = 0; // the extension's, which its events carry

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier; // destroyed before the connection closes its socket
};

} // namespace tolvenmark
