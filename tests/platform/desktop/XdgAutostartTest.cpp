#include "platform/desktop/XdgAutostart.h"

#include "fakes/PrivateBus.h"
#include "fakes/ProcessGroup.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

constexpr char id[] = "org.tolvenmark.Tolvenmark";

const QByteArray inForce = "[Desktop Entry]\nType=Application\nName=Tolvenmark\nExec=/usr/bin/tolvenmark\n";
const QByteArray hiddenByDesktop = inForce + "Hidden=true\n";
const QByteArray offInGnome = inForce + "X-GNOME-Autostart-enabled=false\n";
const QByteArray ourMask = inForce + "Hidden=true\nX-Tolvenmark-Disabled=true\n";

class Autostart : public ::testing::Test {
protected:
    Autostart() {
        executable = dir.write(QStringLiteral("bin/tolvenmark"), "#!/bin/sh\n");
        QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner);
    }

    XdgAutostart autostart(XdgAutostart::ExecutableReader reader = {}) {
        if (!reader) {
            reader = [path = executable.toStdString()] { return path; };
        }
        return XdgAutostart(id, "Tolvenmark", {config(), {systemFolder(1), systemFolder(2)}}, std::move(reader),
                            [this](const QUrl& url) {
                                opened.push_back(url);
                                return true;
                            });
    }

    std::string config() const { return dir.file(QStringLiteral("config")).toStdString(); }
    std::string systemFolder(int n) const { return dir.file(QStringLiteral("xdg%1").arg(n)).toStdString(); }
    QString ours() const { return QStringLiteral("config/autostart/%1.desktop").arg(QLatin1String(id)); }
    QString system(int n) const { return QStringLiteral("xdg%1/autostart/%2.desktop").arg(n).arg(QLatin1String(id)); }

    TempDir dir;
    QString executable;
    std::vector<QUrl> opened;
};

struct StatusCase {
    const char* name;
    std::optional<QByteArray> ours;
    std::optional<QByteArray> system1; // the more important system folder
    std::optional<QByteArray> system2;
    LoginItemStatus status;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class AutostartStatus : public Autostart, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AutostartStatus, TellsWhatTheDesktopWillStart) {
    const StatusCase& c = GetParam();
    if (c.ours) {
        dir.write(ours(), *c.ours);
    }
    if (c.system1) {
        dir.write(system(1), *c.system1);
    }
    if (c.system2) {
        dir.write(system(2), *c.system2);
    }
    EXPECT_EQ(autostart().status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartStatus,
    ::testing::Values(
        StatusCase{"NoEntry", {}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntry", inForce, {}, {}, LoginItemStatus::enabled},
        StatusCase{"OurEntryHiddenByTheDesktop", hiddenByDesktop, {}, {}, LoginItemStatus::requiresApproval},
        StatusCase{"OurEntrySwitchedOffInGnome", offInGnome, {}, {}, LoginItemStatus::requiresApproval},
        StatusCase{"OurMask", ourMask, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurMaskOverASystemEntry", ourMask, inForce, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntryOverAHiddenSystemEntry", inForce, hiddenByDesktop, {}, LoginItemStatus::enabled},
        StatusCase{"SystemEntryAlone", {}, inForce, {}, LoginItemStatus::enabled},
        StatusCase{"SystemEntryInTheLesserFolder", {}, {}, inForce, LoginItemStatus::enabled},
        StatusCase{"SystemEntrySwitchedOff", {}, hiddenByDesktop, {}, LoginItemStatus::notRegistered},
        StatusCase{"MoreImportantSystemFolderWins", {}, offInGnome, inForce, LoginItemStatus::notRegistered},
        StatusCase{
            "UnreadableEntry", QByteArray("Exec=/usr/bin/tolvenmark\n"), {}, {}, LoginItemStatus::notRegistered}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Autostart, RegisterWritesAnEntryInForceEvenOverTheDesktopsSwitchOff) {
    dir.write(ours(), hiddenByDesktop);
    const XdgAutostart item = autostart();
    ASSERT_EQ(item.status(), LoginItemStatus::requiresApproval);

    ASSERT_TRUE(item.registerEntry().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_EQ(dir.read(ours()),
              "[Desktop Entry]\nType=Application\nName=Tolvenmark\nExec=" + executable.toUtf8() + "\n");
}

// The entry is only ever written: its writer takes away what an interrupted write of it left.
TEST_F(Autostart, RegisterTakesAwayTheCopiesAnInterruptedWriteLeft) {
    const QString leftover = ours() + QStringLiteral(".tmp-AbC123");
    dir.write(leftover, "[Desktop Entry]\nType=Appl");
    ASSERT_TRUE(autostart().registerEntry().has_value());
    EXPECT_FALSE(dir.exists(leftover));
    EXPECT_TRUE(dir.exists(ours()));
}

TEST_F(Autostart, UnregisterRemovesOurEntryAndSucceedsWhenThereIsNone) {
    const XdgAutostart item = autostart();
    ASSERT_TRUE(item.registerEntry().has_value());
    ASSERT_TRUE(item.unregisterEntry().has_value());
    EXPECT_FALSE(dir.exists(ours()));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(item.unregisterEntry().has_value());
}

TEST_F(Autostart, UnregisterMasksASystemEntryAndRegisterLiftsTheMask) {
    dir.write(system(2), inForce);
    const XdgAutostart item = autostart();
    ASSERT_EQ(item.status(), LoginItemStatus::enabled);

    ASSERT_TRUE(item.unregisterEntry().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    const QByteArray mask = dir.read(ours());
    EXPECT_TRUE(mask.contains("\nHidden=true\n")) << mask.constData();
    EXPECT_TRUE(mask.contains("\nX-Tolvenmark-Disabled=true\n")) << mask.constData();
    EXPECT_EQ(dir.read(system(2)), inForce);

    ASSERT_TRUE(item.registerEntry().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

TEST_F(Autostart, AnExecutableThatIsGoneIsNotFound) {
    dir.write(ours(), inForce);
    const std::string gone = dir.file(QStringLiteral("bin/removed")).toStdString();
    for (const XdgAutostart& item : {autostart([gone] { return gone; }), autostart([] { return std::nullopt; })}) {
        EXPECT_EQ(item.status(), LoginItemStatus::notFound);
        const auto registered = item.registerEntry();
        ASSERT_FALSE(registered.has_value());
        EXPECT_EQ(registered.error().kind, AutostartError::Kind::executableNotFound);
    }
    EXPECT_EQ(dir.read(ours()), inForce);
    EXPECT_TRUE(autostart([gone] { return gone; }).unregisterEntry().has_value());
    EXPECT_FALSE(dir.exists(ours()));
}

TEST_F(Autostart, OpensTheAutostartFolderCreatingIt) {
    autostart().openFolder();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(dir.file(QStringLiteral("config/autostart"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("config/autostart"))).isDir());
}

TEST_F(Autostart, RunningExecutableIsThisProgram) {
    const auto path = XdgAutostart::runningExecutable();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

// GLib, which GNOME and most desktops start autostart entries with, runs exactly our executable even when its
// path holds the characters that quoting must protect (two backslashes and a backslash before $ would collapse
// without their escapes).
TEST_F(Autostart, GlibStartsTheEntryOfAnExecutableWithAnAwkwardPath) {
    const QString folder = dir.makeFolder(QStringLiteral("bin/my apps \"q\" $HOME `id` a\\\\b \\$x"));
    const QString stub = folder + QStringLiteral("/tolvenmark");
    const QString record = dir.file(QStringLiteral("record"));
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$STUB_RECORD.part\" && mv \"$STUB_RECORD.part\" "
                 "\"$STUB_RECORD\"\n");
    script.close();
    QFile::setPermissions(stub, QFile::permissions(stub) | QFile::ExeOwner);

    const XdgAutostart item = autostart([path = stub.toStdString()] { return path; });
    ASSERT_TRUE(item.registerEntry().has_value());
    ASSERT_EQ(item.status(), LoginItemStatus::enabled);

    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("STUB_RECORD"), record);
    // No session bus and no display: GLib then launches without announcing it anywhere.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    environment.remove(QStringLiteral("DISPLAY"));
    python.setProcessEnvironment(environment);
    python.setProcessChannelMode(QProcess::MergedChannels);
    testing::runInOwnProcessGroup(python);
    python.start(testing::PrivateBus::python(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, gi\n"
                                 "gi.require_version('Gio', '2.0')\n"
                                 "from gi.repository import Gio\n"
                                 "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                                 "sys.exit(3 if info is None else 0 if info.launch([], None) "
                                 "else 4)\n"),
                  dir.file(ours())});
    ASSERT_TRUE(python.waitForFinished(60000)) << "python did not finish";
    ASSERT_EQ(python.exitCode(), 0) << python.readAll().constData();

    ASSERT_TRUE(testing::waitUntil([&] { return QFileInfo::exists(record); })) << "the stub did not run";
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), stub + QStringLiteral("|0"));
}

} // namespace
} // namespace tolvenmark
