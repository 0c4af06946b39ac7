#pragma once

#include "fakes/FakeLoginItem.h"
#include "fakes/FakeUpdateEngine.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "records/RecorderHarness.h"
#include "services/AppUpdater.h"
#include "settings/AppSettings.h"
#include "settings/LaunchAtLogin.h"
#include "settingswindow/SettingsNavigation.h"
#include "settingswindow/SettingsView.h"

#include <QGuiApplication>
#include <memory>

namespace tolvenmark::testing {

// The application's long-lived objects the settings window works on: the settings over user defaults in a
// temporary file, a login item and an update engine the test controls, the restart-history recorder of the
// fake machine, and the shared tab.
class SettingsWindowTest : public RecorderTest {
protected:
    SettingsWindowTest() {
        // As in the application, which lives on with no window open.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        makeRecorder(thisBoot(), RestartHistory{}, false);
    }

    SettingsServices services() {
        SettingsServices services{settings, launchAtLogin, *recorder, updater, navigation};
        services.installedApps = [] { return std::make_shared<const DesktopEntries>(); };
        services.chooseApp = [](QWidget*) { return std::nullopt; };
        services.now = clock.clock();
        services.calendar = Calendar(QTimeZone::utc());
        return services;
    }

    UserDefaults defaults{dir.file(QStringLiteral("Defaults.json"))};
    AppSettings settings{&defaults};
    FakeLoginItem loginItem;
    LaunchAtLogin launchAtLogin{loginItem.service()};
    FakeUpdateEngine* engine = new FakeUpdateEngine(true, true, QStringLiteral("updates.example.org"));
    AppUpdater updater{std::unique_ptr<UpdateEngine>(engine)};
    SettingsNavigation navigation;
};

} // namespace tolvenmark::testing
