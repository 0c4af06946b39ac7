#pragma once

// The real executable on a desktop of the test's own: Xvfb with openbox, a private session bus, no system bus,
// and empty XDG folders; it is started and looked at from outside (the X server, the bus, its files and its log).

#include "DesktopScreen.h"
#include "fakes/Openbox.h"
#include "fakes/PrivateBus.h"
#include "fakes/ProcessGroup.h"
#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark::e2e {

const QString welcomeTitle = QStringLiteral("Welcome to Tolvenmark");
const QString settingsTitle = QStringLiteral("General");

class AppEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
        ASSERT_TRUE(windowManager.isRunning()) << "openbox did not start";
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        ASSERT_TRUE(screen.isConnected());
        if (qEnvironmentVariableIsSet("TOLVENMARK_SCREENSHOTS")) {
            screen.paintBackdrop(0x3b4a5c);
        }
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("run"))));
        QFile::setPermissions(home.file(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME",
                                 "QT_LOGGING_RULES", "DESKTOP_SESSION"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.file(QStringLiteral("no-system-bus")));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.file(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.file(QStringLiteral("state")));
        // The toolkit's keymap library copies the server's key names, packed without terminators, with strndup:
        // the strict string checks of the sanitizer build report that, inside the library, as an overflow.
        const QString suppressions = home.write(QStringLiteral("asan-suppressions"),
                                                QByteArrayLiteral("interceptor_via_lib:libxkbcommon-x11.so\n"));
        QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
        sanitizer +=
            (sanitizer.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("suppressions=") + suppressions;
        env.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvenmark.*=true"));
        return env;
    }

    // Starts the app; its output (both channels) goes to `logName` in the home folder. `startupId`: as a
    // launcher that announces its launches hands it on.
    std::unique_ptr<QProcess> start(const QString& logName, const QString& startupId = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (!startupId.isEmpty()) {
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), startupId);
        }
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(home.file(logName));
        process->setProcessChannelMode(QProcess::MergedChannels);
        testing::runInOwnProcessGroup(*process);
        process->start(QStringLiteral(TOLVENMARK_EXECUTABLE), {});
        return process;
    }

    QString log(const QString& logName) const { return QString::fromUtf8(home.read(logName)); }

    // Waits until the launch has run to its end and the app answers on the bus.
    bool launched(const QProcess& app, const QString& logName) {
        return testing::waitUntil(
            [&] {
                return app.state() == QProcess::Running &&
                       log(logName).contains(QStringLiteral("Launch step 13: welcome"));
            },
            patience);
    }

    std::optional<nlohmann::json> readJson(const QString& relative) const {
        if (!home.exists(relative)) {
            return std::nullopt;
        }
        const nlohmann::json parsed = nlohmann::json::parse(home.read(relative).toStdString(), nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional(parsed);
    }

    std::optional<bool> welcomeShown() const {
        const auto defaults = readJson(QStringLiteral("config/Tolvenmark/Defaults.json"));
        if (!defaults || !defaults->contains("WelcomeShown")) {
            return std::nullopt;
        }
        return defaults->at("WelcomeShown").get<bool>();
    }

    // The health action, as a script asks it; the verdict it answers.
    QString askHealth() {
        QDBusInterface actions(QStringLiteral("org.tolvenmark.Tolvenmark"),
                               QStringLiteral("/org/tolvenmark/Tolvenmark"),
                               QStringLiteral("org.tolvenmark.Tolvenmark.Actions"), bus.connection());
        actions.setTimeout(static_cast<int>(std::chrono::milliseconds(patience).count()));
        const QDBusMessage reply = actions.call(QStringLiteral("GetMacHealth"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return reply.errorMessage();
        }
        const auto health = qdbus_cast<QVariantMap>(reply.arguments().front());
        return health.value(QStringLiteral("verdict")).toString();
    }

    // Starts the app a second time and waits until that start has handed over and ended; whether it said so.
    bool reopen(const QString& logName, const QString& startupId = {}) {
        auto again = start(logName, startupId);
        return again->waitForFinished(static_cast<int>(std::chrono::milliseconds(patience).count())) &&
               again->exitStatus() == QProcess::NormalExit && again->exitCode() == 0;
    }

    // SIGTERM, as the session sends it at logout; the exit status, or none when it did not end in time.
    static std::optional<int> terminate(QProcess& app) {
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        if (!app.waitForFinished(static_cast<int>(std::chrono::milliseconds(patience).count())) ||
            app.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return app.exitCode();
    }

    // "'Welcome to Tolvenmark' (viewable), ...", for failures.
    QString titles(qint64 pid) {
        QStringList all;
        for (const AppWindow& window : screen.windowsOf(pid)) {
            all.push_back(QLatin1Char('\'') + window.title + QLatin1Char('\'') +
                          (window.viewable ? QStringLiteral(" (viewable)") : QString()));
        }
        return all.join(QStringLiteral(", "));
    }

    // scripts/screenshots asks for pictures of the running app: each is taken once the screen stopped changing.
    // With `before`, only once the screen changed from it.
    QImage shoot(const char* name, const QImage& before = {}) {
        const QByteArray folder = qgetenv("TOLVENMARK_SCREENSHOTS");
        if (folder.isEmpty()) {
            return {};
        }
        if (!before.isNull()) {
            testing::waitUntil([&] { return screen.grab() != before; }, patience);
        }
        QImage last = screen.grab();
        int unchanged = 0;
        testing::waitUntil(
            [&] {
                QImage now = screen.grab();
                unchanged = now == last ? unchanged + 1 : 0;
                last = std::move(now);
                return unchanged >= 50;
            },
            patience);
        EXPECT_TRUE(
            last.save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
        return last;
    }

    testing::XvfbDisplay display;
    testing::Openbox windowManager{display.name()};
    testing::PrivateBus bus;
    Screen screen{display.name()};
    testing::TempDir home;
};

} // namespace tolvenmark::e2e
