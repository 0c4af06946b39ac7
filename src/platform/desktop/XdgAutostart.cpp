#include "platform/desktop/XdgAutostart.h"

#include "platform/FileSystemRoot.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/ExecQuoting.h"
#include "platform/desktop/XdgFolders.h"
#include "support/Log.h"
#include "support/StoredFile.h"

#include <QDir>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark {

namespace {

constexpr char ourMark[] = "X-Tolvenmark-Disabled";

// GLib reads booleans of key files as "true"/"1" and "false"/"0".
bool isTrue(const std::string& value) {
    return value == "true" || value == "1";
}
bool isFalse(const std::string& value) {
    return value == "false" || value == "0";
}

std::string lastValue(const std::vector<DesktopEntryKey>& keys, std::string_view key) {
    std::string value;
    for (const DesktopEntryKey& entry : keys) {
        if (entry.key == key) {
            value = entry.value;
        }
    }
    return value;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isValidUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString() == text;
}

} // namespace

std::string AutostartError::text() const {
    switch (kind) {
    case Kind::executableNotFound:
        return errorText("executableNotFound", detail);
    case Kind::executableNotUTF8:
        return errorText("executableNotUTF8", detail);
    case Kind::writeFailed:
        return errorText("writeFailed", detail);
    case Kind::removeFailed:
        return errorText("removeFailed", detail);
    }
    return detail;
}

XdgAutostart::Folders XdgAutostart::Folders::fromEnvironment() {
    XdgFolders config = xdgFolders(XdgKind::config);
    return Folders{std::move(config.home), std::move(config.dirs)};
}

XdgAutostart::XdgAutostart(std::string appId, std::string displayName, Folders folders, ExecutableReader executable,
                           UrlOpener open)
    : m_appId(std::move(appId)), m_displayName(std::move(displayName)), m_folders(std::move(folders)),
      m_executable(std::move(executable)), m_open(std::move(open)) {}

std::string XdgAutostart::folder() const {
    return m_folders.configHome.empty() ? std::string() : m_folders.configHome + "/autostart";
}

std::string XdgAutostart::entryPath() const {
    return m_folders.configHome.empty() ? std::string() : folder() + "/" + m_appId + ".desktop";
}

XdgAutostart::EntryState XdgAutostart::readEntry(const std::string& path) {
    if (path.empty()) {
        return EntryState::absent;
    }
    // An entry that cannot be read or has no [Desktop Entry] group starts nothing.
    const auto text = readSmallFile(path);
    const auto keys = text ? desktopEntryGroup(*text) : std::nullopt;
    if (!keys) {
        return EntryState::absent;
    }
    const bool off = isTrue(lastValue(*keys, "Hidden")) || isFalse(lastValue(*keys, "X-GNOME-Autostart-enabled"));
    if (!off) {
        return EntryState::inForce;
    }
    return isTrue(lastValue(*keys, ourMark)) ? EntryState::masked : EntryState::switchedOff;
}

bool XdgAutostart::systemEntryInForce() const {
    for (const std::string& dir : m_folders.configDirs) {
        const EntryState state = readEntry(dir + "/autostart/" + m_appId + ".desktop");
        if (state != EntryState::absent) {
            return state == EntryState::inForce;
        }
    }
    return false;
}

std::optional<std::string> XdgAutostart::executable() const {
    auto path = m_executable();
    if (!path || !isExecutableFile(*path)) {
        return std::nullopt;
    }
    return path;
}

LoginItemStatus XdgAutostart::status() const {
    if (!executable()) {
        return LoginItemStatus::notFound;
    }
    switch (readEntry(entryPath())) {
    case EntryState::inForce:
        return LoginItemStatus::enabled;
    case EntryState::switchedOff:
        return LoginItemStatus::requiresApproval;
    case EntryState::masked:
        return LoginItemStatus::notRegistered;
    case EntryState::absent:
        break;
    }
    return systemEntryInForce() ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

std::expected<void, AutostartError> XdgAutostart::write(const std::string& text) const {
    if (m_folders.configHome.empty()) {
        return std::unexpected(
            AutostartError{AutostartError::Kind::writeFailed, "neither XDG_CONFIG_HOME nor HOME is set"});
    }
    const QString path = QString::fromStdString(entryPath());
    // The entry is never loaded through a StoredFile, which would take away what an interrupted write left.
    removeInterruptedSaves(path, logLaunchAtLogin());
    const auto written = writeFileAtomically(path, QByteArray::fromStdString(text));
    if (!written) {
        return std::unexpected(AutostartError{AutostartError::Kind::writeFailed, written.error().toStdString()});
    }
    return {};
}

std::expected<void, AutostartError> XdgAutostart::registerEntry() const {
    const auto path = executable();
    if (!path) {
        return std::unexpected(
            AutostartError{AutostartError::Kind::executableNotFound, m_executable().value_or(std::string())});
    }
    // Desktop entries are UTF-8: a reader would reject the whole entry.
    if (!isValidUtf8(*path)) {
        return std::unexpected(AutostartError{AutostartError::Kind::executableNotUTF8,
                                              QString::fromUtf8(path->data(), qsizetype(path->size())).toStdString()});
    }
    return write("[Desktop Entry]\nType=Application\nName=" + escapedDesktopString(m_displayName) +
                 "\nExec=" + execValue(*path) + "\n");
}

std::expected<void, AutostartError> XdgAutostart::unregisterEntry() const {
    if (systemEntryInForce()) {
        return write("[Desktop Entry]\nType=Application\nName=" + escapedDesktopString(m_displayName) +
                     "\nHidden=true\n" + ourMark + "=true\n");
    }
    const std::string path = entryPath();
    if (path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    return std::unexpected(AutostartError{AutostartError::Kind::removeFailed, path + ": " + std::strerror(errno)});
}

void XdgAutostart::openFolder() const {
    const QString path = QString::fromStdString(folder());
    if (path.isEmpty() || !QDir().mkpath(path) || !m_open(QUrl::fromLocalFile(path))) {
        qCWarning(logLaunchAtLogin, "Couldn't open the autostart folder %s", qUtf8Printable(path));
    }
}

std::optional<std::string> XdgAutostart::runningExecutable() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer) {
        return std::nullopt;
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    struct stat info {};
    if (path.ends_with(deleted) && ::stat(path.c_str(), &info) != 0) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

} // namespace tolvenmark
