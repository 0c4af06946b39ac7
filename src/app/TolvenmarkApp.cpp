#include "app/TolvenmarkApp.h"

#include "app/AppDelegate.h"
#include "app/ReopenHandover.h"
#include "platform/session/SingleInstanceLock.h"
#include "platform/session/TerminationSignals.h"
#include "platform/x11/LaunchFeedback.h"
#include "platform/x11/X11Environment.h"
#include "services/AppVersion.h"
#include "support/AppId.h"
#include "support/Log.h"
#include "support/MainThreadTask.h"
#include "support/Text.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace tolvenmark {

namespace {

// Before the toolkit starts: a Wayland client cannot place the pill, so where Xwayland is there, use it.
void choosePlatform() {
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    const auto platform = qtPlatformToRequest(
        X11Environment::current(), requested && *requested ? std::optional<std::string>(requested) : std::nullopt);
    if (platform) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    }
}

void setIdentity() {
    QApplication::setApplicationName(QStringLiteral("Tolvenmark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvenmark"));
    QApplication::setOrganizationName(QStringLiteral("Tolvenmark"));
    QApplication::setApplicationVersion(AppVersion::current().versionText());
    // Ties the windows to the desktop entry, for the launcher's icon and grouping.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(appId));
    // The application lives in the pill or the tray: closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Ends the event loop on a quit request (the menu's Quit, a signal) without asking the windows to close first,
// as the toolkit would: a window that fades out before it closes (the welcome window) refuses the first request,
// and the quit would be lost. Nothing is torn down at quit; the last reading follows on aboutToQuit.
class QuitWithoutClosing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            QCoreApplication::exit(0);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int runTolvenmark(int argc, char** argv) {
    // Take the lock before anything else: a second copy must not touch the files.
    auto lock = SingleInstanceLock::acquire();
    if (!lock) {
        if (lock.error() == SingleInstanceLock::Failure::heldElsewhere) {
            return handOverToRunningCopy(argc, argv);
        }
        std::fprintf(stderr, "Tolvenmark could not create its lock file in %s.\n",
                     qUtf8Printable(SingleInstanceLock::defaultFolder()));
        return 1;
    }

    choosePlatform();
    // Before the toolkit takes it, and would end the launch only when a window maps.
    std::optional<std::string> launch = LaunchFeedback::takeStartupId();
    QApplication app(argc, argv);
    const LogSetup logging;
    setIdentity();
    installTranslations(app);
    QuitWithoutClosing quitting;
    app.installEventFilter(&quitting);

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [](int number) {
        qCInfo(logApp, "Quitting on signal %d", number);
        QApplication::quit();
    });

    AppPlatform platform;
    platform.launchStartupId = std::move(launch);
    AppDelegate delegate(std::move(platform));
    // Signals and the menu's Quit alike end the event loop: the last reading is taken then, nothing else.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    runSoon(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });

    qCInfo(logApp, "Tolvenmark starts");
    return QApplication::exec();
}

} // namespace tolvenmark
