#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <vector>

namespace tolvenmark::testing {

// Collects the log messages emitted while it exists (one at a time), instead of printing them. Messages from
// other threads are collected too; read them once those threads are done.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Message>& messages() const { return m_messages; }
    // The messages of one category ("tolvenmark.app") at one level.
    std::vector<QString> texts(const QString& category, QtMsgType type) const;
    // The messages of one category at every level, in order.
    std::vector<QString> lines(const QString& category) const;
    // How many messages of one category start with `prefix`.
    long count(const QString& category, const QString& prefix) const;
    void clear() { m_messages.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    std::mutex m_mutex;
    std::vector<Message> m_messages;
    QtMessageHandler m_previous;
};

} // namespace tolvenmark::testing
