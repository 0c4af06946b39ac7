/*
 * Writes one desktop entry per test app and builds a RunningApps over an entry index that searches
 * only the test folder.
 */
#include "fakes/LiveApps.h"

#include "fakes/TempDir.h"
#include "platform/desktop/DesktopEntryIndex.h"

namespace tolvenmark::testing {

RunningApps liveApps(const TempDir& folder, const std::vector<TestApp>& apps) {
    for (const auto& app : apps) {
        const std::string entry = "[Desktop Entry]\nType=Application\nName=" + app.name + "\nExec=" + app.exec + "\n";
        folder.write(QString::fromStdString("applications/" + app.id + ".desktop"), QByteArray::fromStdString(entry));
    }
    // Makes the applications folder for the case where `apps` is empty and nothing was written.
    folder.makeFolder(QStringLiteral("applications"));
    return RunningApps(FileSystemRoot(),
                       std::make_shared<DesktopEntryIndex>(FileSystemRoot(),
                                                           std::vector<std::string>{folder.path().toStdString()}, ""));
}

} // namespace tolvenmark::testing
