/*
 * Manages the login item as an XDG autostart entry. It reads our entry and the first readable
 * system entry of the same name, and turns them into a status. It writes our entry, and on removal
 * either masks a system entry in force or unlinks ours. The running executable comes from the
 * injected reader and counts only if it is an executable file. An entry counts only if its Exec
 * resolves to the same device and inode. Writes clear leftovers of interrupted saves, then replace
 * the file atomically.
 */
#include "platform/desktop/XdgAutostart.h"

#include "platform/FileSystemRoot.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/ExecQuoting.h"
#include "platform/desktop/XdgFolders.h"
#include "support/Log.h"
#include "support/StoredFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark {

namespace {

// Written into our mask, so that readEntry can tell our Hidden=true apart from one the desktop
// added.
constexpr char ourMark[] = "X-Tolvenmark-Disabled";

// GLib reads booleans of key files as "true"/"1" and "false"/"0".
bool isTrue(const std::string& value) {
    return value == "true" || value == "1";
}
bool isFalse(const std::string& value) {
    return value == "false" || value == "0";
}

// The last occurrence of a repeated key wins. A missing key gives an empty string, which is
// neither true nor false.
std::string lastValue(const std::vector<DesktopEntryKey>& keys, std::string_view key) {
    std::string value;
    for (const DesktopEntryKey& entry : keys) {
        if (entry.key == key) {
            value = entry.value;
        }
    }
    return value;
}

// stat follows symlinks. The target must be a regular file that this process may execute.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Invalid sequences are replaced when decoded, so the round trip differs from the input exactly
// when the text is not valid UTF-8.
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
    case Kind::executableNotLaunchable:
        return errorText("executableNotLaunchable", detail);
    case Kind::writeFailed:
        return errorText("writeFailed", detail);
    case Kind::removeFailed:
        return errorText("removeFailed", detail);
    }
    // Reached only for a value outside the enumerators; it gives the bare detail.
    return detail;
}

XdgAutostart::Folders XdgAutostart::Folders::fromEnvironment() {
    XdgFolders config = xdgFolders(XdgKind::config);
    return Folders{std::move(config.home), std::move(config.dirs)};
}

XdgAutostart::XdgAutostart(std::string appId, std::string displayName, std::string comment, Folders folders,
                           ExecutableReader executable, UrlOpener open)
    : m_appId(std::move(appId)), m_displayName(std::move(displayName)), m_comment(std::move(comment)),
      m_folders(std::move(folders)), m_executable(std::move(executable)), m_open(std::move(open)) {}

std::string XdgAutostart::folder() const {
    // An empty config home gives empty paths. readEntry treats an empty path as no entry, and
    // write refuses it.
    return m_folders.configHome.empty() ? std::string() : m_folders.configHome + "/autostart";
}

std::string XdgAutostart::entryPath() const {
    return m_folders.configHome.empty() ? std::string() : folder() + "/" + m_appId + ".desktop";
}

std::optional<XdgAutostart::Entry> XdgAutostart::readEntry(const std::string& path) const {
    if (path.empty()) {
        return std::nullopt;
    }
    // An entry that cannot be read or has no [Desktop Entry] group starts nothing.
    const auto text = readSmallFile(path);
    const auto keys = text ? desktopEntryGroup(*text) : std::nullopt;
    if (!keys) {
        return std::nullopt;
    }
    Entry entry;
    // For example, Hidden=1 or X-GNOME-Autostart-enabled=0 switches the entry off; if both keys
    // are absent, it stays on.
    entry.off = isTrue(lastValue(*keys, "Hidden")) || isFalse(lastValue(*keys, "X-GNOME-Autostart-enabled"));
    // Our mark counts only on an entry that is also off, so the mark alone masks nothing.
    entry.masked = entry.off && isTrue(lastValue(*keys, ourMark));
    // Desktop-string escapes are undone before the program is taken out of Exec.
    entry.startsUs = startsUs(unescapedDesktopString(lastValue(*keys, "Exec")));
    return entry;
}

bool XdgAutostart::startsUs(const std::string& exec) const {
    const auto executable = this->executable();
    // GLib finds the program as the entry writes it, before "%%" becomes "%", and skips the entry when it
    // cannot; a bare name is looked up on PATH.
    const std::string program = execProgram(exec);
    if (!executable || program.empty()) {
        return false;
    }
    std::string found = program;
    // A bare name is searched on PATH; if it is not found, the result is empty and fails the
    // absolute-path test below.
    if (program.find('/') == std::string::npos) {
        found = QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
    }
    // A relative path with a slash, such as "bin/app", is rejected, as is anything not executable.
    if (!found.starts_with('/') || !isExecutableFile(found)) {
        return false;
    }
    // The same file, whatever links or folders lead to it.
    struct stat ours {};
    struct stat theirs {};
    // Matching device and inode means the same file, whether reached through symlinks or other
    // folders.
    return ::stat(executable->c_str(), &ours) == 0 && ::stat(found.c_str(), &theirs) == 0 &&
           ours.st_dev == theirs.st_dev && ours.st_ino == theirs.st_ino;
}

std::optional<XdgAutostart::Entry> XdgAutostart::systemEntry() const {
    // The first folder with a readable entry wins; an unreadable entry falls through to the next
    // folder.
    for (const std::string& dir : m_folders.configDirs) {
        if (auto entry = readEntry(dir + "/autostart/" + m_appId + ".desktop")) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<std::string> XdgAutostart::executable() const {
    auto path = m_executable();
    if (!path || !isExecutableFile(*path)) {
        return std::nullopt;
    }
    return path;
}

LoginItemStatus XdgAutostart::status() const {
    // With no usable executable the answer is notFound, whatever entries exist.
    if (!executable()) {
        return LoginItemStatus::notFound;
    }
    if (const auto ours = readEntry(entryPath())) {
        // Our entry, when readable, decides alone. Our mask, or an Exec naming another program,
        // means not registered. Switched off by the desktop means requiresApproval.
        if (ours->masked || !ours->startsUs) {
            return LoginItemStatus::notRegistered;
        }
        return ours->off ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
    }
    const auto system = systemEntry();
    // Without our entry, a system entry enables us only if it is on and starts this executable.
    return system && !system->off && system->startsUs ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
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

std::optional<AutostartError> XdgAutostart::refusal() const {
    const auto path = executable();
    if (!path) {
        // The detail carries whatever the reader returned, which is empty when it returned
        // nothing.
        return AutostartError{AutostartError::Kind::executableNotFound, m_executable().value_or(std::string())};
    }
    // A lossy decoding, used only to show the path in the error.
    const std::string shown = QString::fromUtf8(path->data(), qsizetype(path->size())).toStdString();
    // Desktop entries are UTF-8: a reader would reject the whole entry.
    if (!isValidUtf8(*path)) {
        return AutostartError{AutostartError::Kind::executableNotUTF8, shown};
    }
    if (path->find('%') != std::string::npos) {
        return AutostartError{AutostartError::Kind::executableNotLaunchable, shown};
    }
    return std::nullopt;
}

std::expected<void, AutostartError> XdgAutostart::registerEntry() const {
    if (auto refused = refusal()) {
        return std::unexpected(std::move(*refused));
    }
    // Exec is quoted by execValue; the icon is named by the app ID.
    return write("[Desktop Entry]\nType=Application\nName=" + escapedDesktopString(m_displayName) +
                 "\nComment=" + escapedDesktopString(m_comment) + "\nIcon=" + escapedDesktopString(m_appId) +
                 "\nExec=" + execValue(*executable()) + "\n");
}

std::expected<void, AutostartError> XdgAutostart::unregisterEntry() const {
    // A system entry in force starts some copy under our name, whichever it names: the mask stops it too.
    if (const auto system = systemEntry(); system && !system->off) {
        return write("[Desktop Entry]\nType=Application\nName=" + escapedDesktopString(m_displayName) +
                     "\nHidden=true\n" + ourMark + "=true\n");
    }
    const std::string path = entryPath();
    // An empty path, a successful unlink, or an entry already absent (ENOENT, ENOTDIR) all count
    // as removed.
    if (path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    return std::unexpected(AutostartError{AutostartError::Kind::removeFailed, path + ": " + std::strerror(errno)});
}

void XdgAutostart::openFolder() const {
    const QString path = QString::fromStdString(folder());
    // mkpath creates the folder first so that there is something to open. A failure at any step is
    // only logged.
    if (path.isEmpty() || !QDir().mkpath(path) || !m_open(QUrl::fromLocalFile(path))) {
        qCWarning(logLaunchAtLogin, "Couldn't open the autostart folder %s", qUtf8Printable(path));
    }
}

std::optional<std::string> XdgAutostart::runningExecutable() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink does not terminate the string, and a result that fills the buffer may be cut short,
    // so it is refused.
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer) {
        return std::nullopt;
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    struct stat info {};
    // The suffix is stripped only when nothing exists at the path as given, so a real file whose
    // name ends in " (deleted)" is kept.
    if (path.ends_with(deleted) && ::stat(path.c_str(), &info) != 0) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

} // namespace tolvenmark
