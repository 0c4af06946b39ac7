#pragma once

#include "FakeReminders.h"
#include "StatusValues.h"
#include "fakes/TempDir.h"
#include "health/MonitorHarness.h"
#include "records/MacStatusReporter.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <memory>

namespace tolvenmark::testing {

// A status reporter on the monitor of the fake machine and fake reminders, writing "Status.json" into a temporary
// folder, in a UTC calendar and American English. Public, so that tables of cases can act on it.
class StatusTest : public MonitorTest {
public:
    using MonitorTest::clock;
    using MonitorTest::events;
    using MonitorTest::log;
    using MonitorTest::machine;
    using MonitorTest::monitor;

    // Starts the monitor first (unless `startMonitor` is false), as the shell does.
    MacStatusReporter& makeReporter(bool start = true, bool startMonitor = true) {
        if (!monitor) {
            make();
            if (startMonitor) {
                monitor->start();
            }
        }
        reporter = std::make_unique<MacStatusReporter>(*monitor, reminders, file, reporterDependencies());
        if (start) {
            reporter->start();
        }
        return *reporter;
    }

    MacStatusReporter::Dependencies reporterDependencies() {
        return {clock.clock(), Calendar(QTimeZone::utc()), [] { return americanEnglish; }};
    }

    // Twelve days up (and an hour), yellow pressure and 5.3 GB of swap at the next reading.
    void yellowMachine() {
        machine.bootTime = clock.now() - (12 * 86400 + 3600);
        machine.kernelPressure = rawValue(MemoryPressure::warning);
        machine.swap = SwapUsage{swap5_3GB, 8 * 1'073'741'824ULL};
    }

    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    bool fileExists() const { return dir.exists(QStringLiteral("Status.json")); }
    void removeFile() const { QFile::remove(dir.file(QStringLiteral("Status.json"))); }
    json::Json statusFile() const { return json::Json::parse(dir.read(QStringLiteral("Status.json")).toStdString()); }
    std::vector<QString> statusErrors() const { return log.texts(QStringLiteral("tolvenmark.status"), QtCriticalMsg); }

    TempDir dir;
    QString file = dir.file(QStringLiteral("Status.json"));
    FakeReminders reminders{clock};
    std::unique_ptr<MacStatusReporter> reporter;
};

} // namespace tolvenmark::testing
