/*
 * Installs a Qt message handler that appends each message to the one live capture under its mutex,
 * and puts the previous handler back when the capture ends; the queries filter the stored list by
 * category, level or prefix.
 */
#include "fakes/LogCapture.h"

#include <stdexcept>

namespace tolvenmark::testing {

namespace {

// Qt's message handler is a plain function, so the active capture has to be found through this pointer.
LogCapture* active = nullptr;

} // namespace

LogCapture::LogCapture() {
    if (active != nullptr) {
        // A second capture would overwrite `active` and the saved handler, so construction fails
        // instead.
        throw std::logic_error("only one LogCapture at a time");
    }
    active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

std::vector<QString> LogCapture::texts(const QString& category, QtMsgType type) const {
    std::vector<QString> found;
    for (const Message& m : m_messages) {
        if (m.category == category && m.type == type) {
            found.push_back(m.text);
        }
    }
    return found;
}

std::vector<QString> LogCapture::lines(const QString& category) const {
    std::vector<QString> found;
    for (const Message& m : m_messages) {
        if (m.category == category) {
            found.push_back(m.text);
        }
    }
    return found;
}

long LogCapture::count(const QString& category, const QString& prefix) const {
    long n = 0;
    for (const Message& m : m_messages) {
        // An empty prefix matches every message of the category.
        n += m.category == category && m.text.startsWith(prefix) ? 1 : 0;
    }
    return n;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (active != nullptr) {
        const std::lock_guard lock(active->m_mutex);
        // A message logged without a category is stored under the empty string.
        active->m_messages.push_back(Message{type, QString::fromUtf8(context.category ? context.category : ""), text});
    }
}

} // namespace tolvenmark::testing
