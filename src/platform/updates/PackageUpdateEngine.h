#pragma once

#include "platform/desktop/SoftwareUpdater.h"
#include "platform/updates/UpdateEngine.h"

#include <string>

namespace tolvenmark {

class UserDefaults;

// Tolvenmark has no update feed of its own: it is installed and updated through the system's packages or built
// from its source. This engine says so honestly: it schedules nothing, and a check opens the desktop's
// software updater, reporting a failed check when there is none. Its automatic-check flag is only stored.
class PackageUpdateEngine : public UpdateEngine {
public:
    // Outside the settings keys: the settings' resets leave it alone.
    static constexpr char flagKey[] = "AutomaticUpdateChecks";

    explicit PackageUpdateEngine(UserDefaults& defaults, UpdaterLauncher launcher = {});

    void setDelegate(UpdateEngineDelegate* delegate) override { m_delegate = delegate; }
    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    bool hasFeed() const override { return false; }
    void start() override {}
    void checkForUpdates() override;
    // Only with an updater installed: there is nothing else to check with.
    bool canCheckNow() const override { return m_launcher.installed().has_value(); }

private:
    UserDefaults& m_defaults;
    UpdaterLauncher m_launcher;
    UpdateEngineDelegate* m_delegate = nullptr;
};

} // namespace tolvenmark
