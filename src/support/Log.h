#pragma once

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tolvenmark {

Q_DECLARE_LOGGING_CATEGORY(logApp)
Q_DECLARE_LOGGING_CATEGORY(logHealth)
Q_DECLARE_LOGGING_CATEGORY(logMemoryPressure)
Q_DECLARE_LOGGING_CATEGORY(logReminders)
Q_DECLARE_LOGGING_CATEGORY(logQuit)
Q_DECLARE_LOGGING_CATEGORY(logRestart)
Q_DECLARE_LOGGING_CATEGORY(logHistory)
Q_DECLARE_LOGGING_CATEGORY(logStatus)
Q_DECLARE_LOGGING_CATEGORY(logNotch)
Q_DECLARE_LOGGING_CATEGORY(logMenuBar)
Q_DECLARE_LOGGING_CATEGORY(logWelcome)
Q_DECLARE_LOGGING_CATEGORY(logLaunchAtLogin)
Q_DECLARE_LOGGING_CATEGORY(logUpdates)

// An error's log text: its case name with its payload in parentheses.
//   errorText("unavailable")                          -> unavailable
//   errorText("sysctlFailed", {{"errno", "1"}})       -> sysctlFailed(errno: 1)
//   errorText("unknownLevel", "3")                    -> unknownLevel(3)
std::string errorText(std::string_view caseName);
std::string errorText(std::string_view caseName, std::string_view unlabelledPayload);
std::string errorText(std::string_view caseName,
                      std::initializer_list<std::pair<std::string_view, std::string>> labelledPayload);

// A named interval ("Poll") logged at debug level with its duration. It may begin on one thread and end
// in a completion elsewhere: move it there and call end(); an interval never ended ends when destroyed.
class LogInterval {
public:
    LogInterval(const QLoggingCategory& category, const char* name);
    LogInterval(LogInterval&& other) noexcept;
    LogInterval& operator=(LogInterval&& other) noexcept;
    LogInterval(const LogInterval&) = delete;
    LogInterval& operator=(const LogInterval&) = delete;
    ~LogInterval();

    void end();
    bool isOpen() const { return m_category != nullptr; }

private:
    const QLoggingCategory* m_category;
    const char* m_name;
    std::chrono::steady_clock::time_point m_begin;
};

// The application's logging while it exists: the debug lines of its categories stay off unless
// QT_LOGGING_RULES turns them on, and every message is one line, the line breaks inside it (a remote error's
// text, a traceback) written as "\n". Undone when destroyed. One at a time, on the main thread.
class LogSetup {
public:
    LogSetup();
    ~LogSetup();
    LogSetup(const LogSetup&) = delete;
    LogSetup& operator=(const LogSetup&) = delete;

    // `text` on one line: each line break (CR LF, LF or CR) becomes the two characters "\n", trailing ones dropped.
    static QString oneLine(const QString& text);
};

inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tolvenmark
