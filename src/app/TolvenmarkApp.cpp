#include "app/TolvenmarkApp.h"

#include "platform/session/SingleInstanceLock.h"
#include "platform/session/TerminationSignals.h"
#include "support/Log.h"
#include "support/Text.h"

#include <QApplication>
#include <cstdio>

namespace tolvenmark {

int runTolvenmark(int argc, char** argv) {
    // Take the lock before anything else: a second instance must not touch the files.
    auto lock = SingleInstanceLock::acquire();
    if (!lock) {
        if (lock.error() == SingleInstanceLock::Failure::heldElsewhere) {
            std::fprintf(stderr, "Tolvenmark is already running for this user.\n");
        } else {
            std::fprintf(stderr, "Tolvenmark could not create its lock file in %s.\n",
                         qUtf8Printable(SingleInstanceLock::defaultFolder()));
        }
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvenmark"));
    QApplication::setOrganizationName(QStringLiteral("Tolvenmark"));
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslations(app);

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [](int number) {
        qCInfo(logApp, "Quitting on signal %d", number);
        QApplication::quit();
    });

    qCInfo(logApp, "Tolvenmark starts");
    return QApplication::exec();
}

} // namespace tolvenmark
