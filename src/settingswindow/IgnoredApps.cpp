#include "settingswindow/IgnoredApps.h"

#include "platform/desktop/ApplicationFolders.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "support/Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>
#include <QUrl>
#include <array>
#include <utility>

namespace tolvenmark {

namespace {

// The apps of the default list by their desktop IDs, for when one is not installed (product names: not
// translated). One name per app, so no two rows read alike.
constexpr std::array<std::pair<std::string_view, const char*>, 1> knownNames{{
    {"com.obsproject.Studio", "OBS Studio"},
}};

} // namespace

std::optional<QString> knownAppName(const std::string& app) {
    for (const auto& [id, name] : knownNames) {
        if (id == app) {
            return QString::fromUtf8(name);
        }
    }
    return std::nullopt;
}

IgnoredAppLook ignoredAppLook(const std::string& app, const DesktopEntries* entries) {
    const QString raw = QString::fromStdString(app);
    const QString known = knownAppName(app).value_or(raw);
    const DesktopEntry* entry = entries ? entries->byID(app) : nullptr;
    if (!entry) {
        return {known, std::nullopt, known};
    }
    std::optional<QString> icon;
    if (!entry->icon.empty()) {
        icon = QString::fromStdString(entry->icon);
    }
    return {entry->name.empty() ? known : QString::fromStdString(entry->name), icon, known};
}

QIcon ignoredAppIcon(const std::optional<QString>& icon, const std::function<QIcon(const QString&)>& fromTheme,
                     const QStyle& style) {
    if (icon) {
        if (QDir::isAbsolutePath(*icon)) {
            if (QFileInfo(*icon).isFile()) {
                return QIcon(*icon);
            }
        } else if (QIcon themed = fromTheme(*icon); !themed.isNull()) {
            return themed;
        }
    }
    if (QIcon executable = fromTheme(QStringLiteral("application-x-executable")); !executable.isNull()) {
        return executable;
    }
    return style.standardIcon(QStyle::SP_FileIcon);
}

std::optional<QString> chooseApplicationFile(QWidget* parent) {
    QList<QUrl> folders;
    QUrl start;
    for (const auto& folder : applicationFolders()) {
        const QString path = QString::fromStdString(folder);
        if (QFileInfo(path).isDir()) {
            folders.append(QUrl::fromLocalFile(path));
            // The system's folder holds most apps; the user's own is often nearly empty.
            if (start.isEmpty() || path == QLatin1String("/usr/share/applications")) {
                start = folders.last();
            }
        }
    }
    //: Title of the file dialog that adds an app to the apps whose keeping the display awake does not count
    QFileDialog dialog(parent, localized("ReminderSettings", "Add App"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    //: File dialog filter of application entries
    dialog.setNameFilter(localized("ReminderSettings", "Applications (*.desktop)"));
    // The desktop's own dialog could not show these folders in its side bar.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSidebarUrls(folders);
    if (!start.isEmpty()) {
        dialog.setDirectoryUrl(start);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

} // namespace tolvenmark
