/*
 * Defines the logging categories and builds error texts of the form Case(label: value). LogSetup
 * installs, for its lifetime, a handler that flattens each message to one line before passing it
 * to the previous handler. LogInterval logs a begin and an end, with the elapsed milliseconds, to
 * one category's debug output.
 */
#include "support/Log.h"

#include <utility>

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

std::string errorText(std::string_view caseName) {
    return std::string(caseName);
}

std::string errorText(std::string_view caseName, std::string_view unlabelledPayload) {
    // A single unlabelled payload: errorText("timeout", "5") gives "timeout(5)".
    return std::string(caseName) + "(" + std::string(unlabelledPayload) + ")";
}

std::string errorText(std::string_view caseName,
                      std::initializer_list<std::pair<std::string_view, std::string>> labelledPayload) {
    std::string text(caseName);
    text += "(";
    bool first = true;
    // Separators go only between pairs: {{"a","1"},{"b","2"}} gives "name(a: 1, b: 2)", and an
    // empty list gives "name()".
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

namespace {

// Qt's message handler is a plain function: the one the setup passes messages on to lives here.
QtMessageHandler passOn = nullptr;

void oneLineHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (passOn != nullptr) {
        // With no handler to pass on to, the message is dropped.
        passOn(type, context, LogSetup::oneLine(text));
    }
}

} // namespace

LogSetup::LogSetup() {
    // Rules set here give way to QT_LOGGING_RULES, which Qt reads after them.
    QLoggingCategory::setFilterRules(QStringLiteral("tolvenmark.*.debug=false"));
    // The previous handler is kept so messages still reach it and so the destructor can put it
    // back.
    passOn = qInstallMessageHandler(oneLineHandler);
}

LogSetup::~LogSetup() {
    qInstallMessageHandler(std::exchange(passOn, nullptr));
    QLoggingCategory::setFilterRules(QString());
}

QString LogSetup::oneLine(const QString& text) {
    qsizetype end = text.size();
    // Trailing line breaks are trimmed first, so a message ending in a newline gets no trailing
    // marker.
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r'))) {
        --end;
    }
    QString line;
    line.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            line += c;
            continue;
        }
        // A CR LF pair becomes one marker: "a\r\nb", "a\nb" and "a\rb" all give a, a literal
        // backslash-n, then b.
        if (c == QLatin1Char('\r') && i + 1 < end && text[i + 1] == QLatin1Char('\n')) {
            ++i;
        }
        line += QStringLiteral("\\n");
    }
    return line;
}

LogInterval::LogInterval(const QLoggingCategory& category, const char* name)
    : m_category(&category), m_name(name), m_begin(std::chrono::steady_clock::now()) {
    qCDebug(category, "%s begins", name);
}

// The moved-from interval loses its category, so only the new owner logs the end.
LogInterval::LogInterval(LogInterval&& other) noexcept
    : m_category(std::exchange(other.m_category, nullptr)), m_name(other.m_name), m_begin(other.m_begin) {}

LogInterval& LogInterval::operator=(LogInterval&& other) noexcept {
    if (this != &other) {
        // The interval being replaced logs its own end before taking over the other's.
        end();
        m_category = std::exchange(other.m_category, nullptr);
        m_name = other.m_name;
        m_begin = other.m_begin;
    }
    return *this;
}

LogInterval::~LogInterval() {
    end();
}

void LogInterval::end() {
    if (m_category == nullptr) {
        return;
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_begin);
    qCDebug(*m_category, "%s ends after %.3f ms", m_name, elapsed.count());
    // Clearing the category makes end idempotent, so the destructor does not log a second end.
    m_category = nullptr;
}

} // namespace tolvenmark
