#include "support/Log.h"

namespace tolvenmark {

Q_LOGGING_CATEGORY(logApp, "tolvenmark.app")
Q_LOGGING_CATEGORY(logHealth, "tolvenmark.health")
Q_LOGGING_CATEGORY(logMemoryPressure, "tolvenmark.memorypressure")
Q_LOGGING_CATEGORY(logReminders, "tolvenmark.reminders")
Q_LOGGING_CATEGORY(logQuit, "tolvenmark.quit")
Q_LOGGING_CATEGORY(logRestart, "tolvenmark.restart")
Q_LOGGING_CATEGORY(logHistory, "tolvenmark.history")
Q_LOGGING_CATEGORY(logStatus, "tolvenmark.status")
Q_LOGGING_CATEGORY(logNotch, "tolvenmark.notch")
Q_LOGGING_CATEGORY(logMenuBar, "tolvenmark.menubar")
Q_LOGGING_CATEGORY(logWelcome, "tolvenmark.welcome")
Q_LOGGING_CATEGORY(logLaunchAtLogin, "tolvenmark.launchatlogin")
Q_LOGGING_CATEGORY(logUpdates, "tolvenmark.updates")

std::string errorText(std::string_view caseName) { return std::string(caseName); }

std::string errorText(std::string_view caseName, std::string_view unlabelledPayload) {
    return std::string(caseName) + "(" + std::string(unlabelledPayload) + ")";
}

std::string errorText(std::string_view caseName,
                      std::initializer_list<std::pair<std::string_view, std::string>> labelledPayload) {
    std::string text(caseName);
    text += "(";
    bool first = true;
    for (const auto& [label, value] : labelledPayload) {
        if (!first) {
            text += ", ";
        }
        first = false;
        text += label;
        text += ": ";
        text += value;
    }
    text += ")";
    return text;
}

LogInterval::LogInterval(const QLoggingCategory& category, const char* name)
    : m_category(&category), m_name(name), m_begin(std::chrono::steady_clock::now()) {
    qCDebug(category, "%s begins", name);
}

LogInterval::LogInterval(LogInterval&& other) noexcept
    : m_category(std::exchange(other.m_category, nullptr)), m_name(other.m_name), m_begin(other.m_begin) {}

LogInterval& LogInterval::operator=(LogInterval&& other) noexcept {
    if (this != &other) {
        end();
        m_category = std::exchange(other.m_category, nullptr);
        m_name = other.m_name;
        m_begin = other.m_begin;
    }
    return *this;
}

LogInterval::~LogInterval() { end(); }

void LogInterval::end() {
    if (m_category == nullptr) {
        return;
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_begin);
    qCDebug(*m_category, "%s ends after %.3f ms", m_name, elapsed.count());
    m_category = nullptr;
}

} // namespace tolvenmark
