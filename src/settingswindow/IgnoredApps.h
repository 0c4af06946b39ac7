#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QStyle;
class QWidget;

namespace tolvenmark {

class DesktopEntries;

// How an entry of the ignored-apps setting (a desktop ID or a process name) shows in the settings window.
struct IgnoredAppLook {
    QString name;                // the installed app's name, else the known name, else the entry itself
    std::optional<QString> icon; // the installed app's Icon, when it names one
    QString removeName;          // what "Remove %1" reads: the known name, else the entry itself
    bool operator==(const IgnoredAppLook&) const = default;
};

// The names of the apps in the default list, by their IDs, for when they are not installed.
std::optional<QString> knownAppName(const std::string& app);

// `entries` may be null: nothing is installed.
IgnoredAppLook ignoredAppLook(const std::string& app, const DesktopEntries* entries);

// The icon of an entry: its Icon (a theme name, or a file by its absolute path), else the theme's
// "application-x-executable", else the style's file icon. `fromTheme` looks a name up in the icon theme.
QIcon ignoredAppIcon(const std::optional<QString>& icon, const std::function<QIcon(const QString&)>& fromTheme,
                     const QStyle& style);

// Asks the user for an application; the chosen file's path, none when cancelled.
using AppChooser = std::function<std::optional<QString>(QWidget* parent)>;
// A file dialog over the folders of installed applications' desktop entries.
std::optional<QString> chooseApplicationFile(QWidget* parent);

} // namespace tolvenmark
