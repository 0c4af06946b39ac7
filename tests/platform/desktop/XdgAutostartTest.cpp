/*
 * These tests cover XdgAutostart, which manages the login entry for the running executable. Its
 * status reads the user's autostart entry first, then the system folders in order of importance,
 * and checks whether the entry's Exec program resolves to the running executable. registerEntry
 * writes a complete entry. unregisterEntry deletes it, or writes a Hidden mask over a system
 * entry. openFolder creates the folder and hands its URL to the opener. The fixture supplies a
 * temporary tree with executables and a link, an ExecutableReader that returns the running path,
 * and an opener that records URLs. The last tests have GLib load and launch the written entries to
 * check the quoting.
 */
#include "platform/desktop/XdgAutostart.h"

#include "fakes/PrivateBus.h"
#include "fakes/ProcessGroup.h"
#include "fakes/ScopedEnvironment.h"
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

// This name is both the entry's file name and, as the registration text shows, its Icon value.
constexpr char id[] = "org.tolvenmark.Tolvenmark";
constexpr char comment[] = "Tells you when a restart or quitting one app would help";

// Who an entry's Exec names, as the status table writes it.
enum class Names {
    us,           // the running executable's path
    usByLink,     // a symbolic link to it
    usOnPath,     // its bare name, found on PATH
    usAfterEnv,   // behind "env NAME=value"
    movedCopy,    // a path where nothing is any more
    anotherCopy,  // another executable of the same name
    installedCopy // /usr/bin/tolvenmark, which is not the running one here
};

struct EntryText {
    Names exec;
    const char* more = ""; // further lines
};

// An entry naming the running executable with no switch-off key.
const EntryText inForce{Names::us};
// Hidden=true alone gives requiresApproval for the user's entry.
const EntryText hiddenByDesktop{Names::us, "Hidden=true\n"};
const EntryText offInGnome{Names::us, "X-GNOME-Autostart-enabled=false\n"};
// The mask that unregisterEntry writes: the extra X-Tolvenmark-Disabled key makes status report
// notRegistered instead of requiresApproval.
const EntryText ourMask{Names::us, "Hidden=true\nX-Tolvenmark-Disabled=true\n"};

class Autostart : public ::testing::Test {
protected:
    // Builds bin/tolvenmark as the running executable, other/tolvenmark as a different executable
    // with the same name, and link/tolvenmark as a symbolic link to the first.
    Autostart() {
        executable = makeExecutable(QStringLiteral("bin/tolvenmark"));
        other = makeExecutable(QStringLiteral("other/tolvenmark"));
        dir.makeFolder(QStringLiteral("link"));
        QFile::link(executable, dir.file(QStringLiteral("link/tolvenmark")));
    }

    // Writes a shell stub and adds the owner's execute bit, so the file counts as a program.
    QString makeExecutable(const QString& relative) const {
        const QString path = dir.write(relative, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    // By default the reader returns bin/tolvenmark. The folders are config for the user, then xdg1
    // and xdg2 in order of importance. The opener records each URL and reports success.
    XdgAutostart autostart(XdgAutostart::ExecutableReader reader = {}) {
        if (!reader) {
            reader = [path = executable.toStdString()] { return path; };
        }
        return XdgAutostart(id, "Tolvenmark", comment, {config(), {systemFolder(1), systemFolder(2)}},
                            std::move(reader), [this](const QUrl& url) {
                                opened.push_back(url);
                                return true;
                            });
    }

    // Builds the entry text: the group, Type, Name and Exec, with the extra lines after them.
    QByteArray text(const EntryText& entry) const {
        QByteArray exec;
        switch (entry.exec) {
        case Names::us:
            exec = executable.toUtf8();
            break;
        case Names::usByLink:
            exec = dir.file(QStringLiteral("link/tolvenmark")).toUtf8();
            break;
        case Names::usOnPath:
            exec = "tolvenmark";
            break;
        case Names::usAfterEnv:
            exec = "env LANG=C " + executable.toUtf8();
            break;
        case Names::movedCopy:
            exec = dir.file(QStringLiteral("moved/tolvenmark")).toUtf8();
            break;
        case Names::anotherCopy:
            exec = other.toUtf8();
            break;
        // An absolute path outside the temporary tree, so it never names the running executable.
        case Names::installedCopy:
            exec = "/usr/bin/tolvenmark";
            break;
        }
        // For OurEntryWithoutExec the extra lines add a second, empty Exec key after this one, and
        // that case expects notRegistered.
        return "[Desktop Entry]\nType=Application\nName=Tolvenmark\nExec=" + exec + "\n" + entry.more;
    }

    std::string config() const { return dir.file(QStringLiteral("config")).toStdString(); }
    std::string systemFolder(int n) const { return dir.file(QStringLiteral("xdg%1").arg(n)).toStdString(); }
    QString ours() const { return QStringLiteral("config/autostart/%1.desktop").arg(QLatin1String(id)); }
    QString system(int n) const { return QStringLiteral("xdg%1/autostart/%2.desktop").arg(n).arg(QLatin1String(id)); }

    TempDir dir;
    QString executable;
    QString other;
    std::vector<QUrl> opened;
};

struct StatusCase {
    const char* name;
    std::optional<EntryText> ours;
    std::optional<EntryText> system1; // the more important system folder
    std::optional<EntryText> system2;
    LoginItemStatus status;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class AutostartStatus : public Autostart, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AutostartStatus, TellsWhetherTheDesktopWillStartThisExecutable) {
    const StatusCase& c = GetParam();
    if (c.ours) {
        dir.write(ours(), text(*c.ours));
    }
    if (c.system1) {
        dir.write(system(1), text(*c.system1));
    }
    if (c.system2) {
        dir.write(system(2), text(*c.system2));
    }
    // bin/ comes first on PATH, so the bare name "tolvenmark" resolves to the running executable
    // and not to an installed copy.
    const testing::ScopedEnvironment path("PATH", dir.file(QStringLiteral("bin")).toUtf8() + ":/usr/bin:/bin");
    EXPECT_EQ(autostart().status(), c.status);
}

// Entries naming other copies count as notRegistered, even when switched off. A switched-off
// system entry counts as notRegistered, not requiresApproval. In MoreImportantSystemFolderWins the
// switched-off entry in xdg1 decides, even though xdg2 holds an entry in force. Our mask hides a
// system entry, while our entry in force overrides a hidden system entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartStatus,
    ::testing::Values(
        StatusCase{"NoEntry", {}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntry", inForce, {}, {}, LoginItemStatus::enabled},
        StatusCase{"OurEntryThroughALink", EntryText{Names::usByLink}, {}, {}, LoginItemStatus::enabled},
        StatusCase{"OurEntryByNameOnThePath", EntryText{Names::usOnPath}, {}, {}, LoginItemStatus::enabled},
        StatusCase{"OurEntryAfterEnv", EntryText{Names::usAfterEnv}, {}, {}, LoginItemStatus::enabled},
        StatusCase{"OurEntryNamingAMovedCheckout", EntryText{Names::movedCopy}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntryNamingAnotherCopy", EntryText{Names::anotherCopy}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{
            "OurEntryNamingTheInstalledCopy", EntryText{Names::installedCopy}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntryWithoutExec", EntryText{Names::us, "Exec=\n"}, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntryHiddenByTheDesktop", hiddenByDesktop, {}, {}, LoginItemStatus::requiresApproval},
        StatusCase{"OurEntrySwitchedOffInGnome", offInGnome, {}, {}, LoginItemStatus::requiresApproval},
        StatusCase{"AnotherCopysEntrySwitchedOff",
                   EntryText{Names::anotherCopy, "Hidden=true\n"},
                   {},
                   {},
                   LoginItemStatus::notRegistered},
        StatusCase{"OurMask", ourMask, {}, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurMaskOverASystemEntry", ourMask, inForce, {}, LoginItemStatus::notRegistered},
        StatusCase{"OurEntryOverAHiddenSystemEntry", inForce, hiddenByDesktop, {}, LoginItemStatus::enabled},
        StatusCase{"AnotherCopysEntryOverASystemEntry",
                   EntryText{Names::anotherCopy},
                   inForce,
                   {},
                   LoginItemStatus::notRegistered},
        StatusCase{"SystemEntryAlone", {}, inForce, {}, LoginItemStatus::enabled},
        StatusCase{"SystemEntryInTheLesserFolder", {}, {}, inForce, LoginItemStatus::enabled},
        StatusCase{"SystemEntryNamingTheInstalledCopy",
                   {},
                   EntryText{Names::installedCopy},
                   {},
                   LoginItemStatus::notRegistered},
        StatusCase{"SystemEntrySwitchedOff", {}, hiddenByDesktop, {}, LoginItemStatus::notRegistered},
        StatusCase{"MoreImportantSystemFolderWins", {}, offInGnome, inForce, LoginItemStatus::notRegistered}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the [Desktop Entry] group line, the entry is not read as one.
TEST_F(Autostart, AnEntryWithoutItsGroupStartsNothing) {
    dir.write(ours(), "Exec=" + executable.toUtf8() + "\n");
    EXPECT_EQ(autostart().status(), LoginItemStatus::notRegistered);
}

TEST_F(Autostart, RegisterWritesOurEntryInForceOverTheDesktopsSwitchOffAndOverAnotherCopys) {
    // Three starting states, each paired with the status it must show before registering.
    const std::pair<EntryText, LoginItemStatus> before[] = {
        {hiddenByDesktop, LoginItemStatus::requiresApproval},
        {EntryText{Names::movedCopy}, LoginItemStatus::notRegistered},
        {EntryText{Names::anotherCopy, "Comment=Another copy\n"}, LoginItemStatus::notRegistered},
    };
    for (const auto& [entry, status] : before) {
        // Labels failures with the entry's starting text.
        SCOPED_TRACE(text(entry).constData());
        dir.write(ours(), text(entry));
        // A fresh item for each state, reading the file just written.
        const XdgAutostart item = autostart();
        ASSERT_EQ(item.status(), status);

        ASSERT_TRUE(item.registerEntry().has_value());
        EXPECT_EQ(item.status(), LoginItemStatus::enabled);
        // The whole file is replaced with fixed text, so an extra key such as Comment=Another copy
        // is not kept. The Exec value here is the plain path, because the temporary path holds no
        // character that needs quoting.
        EXPECT_EQ(dir.read(ours()), "[Desktop Entry]\nType=Application\nName=Tolvenmark\nComment=Tells you when a "
                                    "restart or quitting one app would help\nIcon=org.tolvenmark.Tolvenmark\nExec=" +
                                        executable.toUtf8() + "\n");
    }
}

// The entry is only ever written: its writer takes away what an interrupted write of it left.
TEST_F(Autostart, RegisterTakesAwayTheCopiesAnInterruptedWriteLeft) {
    // A file named like a temporary copy of the entry, holding a cut-off text.
    const QString leftover = ours() + QStringLiteral(".tmp-AbC123");
    dir.write(leftover, "[Desktop Entry]\nType=Appl");
    ASSERT_TRUE(autostart().registerEntry().has_value());
    EXPECT_FALSE(dir.exists(leftover));
    EXPECT_TRUE(dir.exists(ours()));
}

// Unregistering when no entry exists still succeeds.
TEST_F(Autostart, UnregisterRemovesOurEntryAndSucceedsWhenThereIsNone) {
    const XdgAutostart item = autostart();
    ASSERT_TRUE(item.registerEntry().has_value());
    ASSERT_TRUE(item.unregisterEntry().has_value());
    EXPECT_FALSE(dir.exists(ours()));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(item.unregisterEntry().has_value());
}

// The system entry sits in xdg2. Unregistering masks it by writing our entry and leaves the system
// file byte for byte unchanged.
TEST_F(Autostart, UnregisterMasksASystemEntryAndRegisterLiftsTheMask) {
    dir.write(system(2), text(inForce));
    const XdgAutostart item = autostart();
    ASSERT_EQ(item.status(), LoginItemStatus::enabled);

    ASSERT_TRUE(item.unregisterEntry().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    const QByteArray mask = dir.read(ours());
    EXPECT_TRUE(mask.contains("\nHidden=true\n")) << mask.constData();
    EXPECT_TRUE(mask.contains("\nX-Tolvenmark-Disabled=true\n")) << mask.constData();
    EXPECT_EQ(dir.read(system(2)), text(inForce));

    // Registering overwrites the mask with an entry in force.
    ASSERT_TRUE(item.registerEntry().has_value());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
}

// Two readers cover a missing executable: one returns a path where nothing exists, the other
// returns no path at all. Both give notFound. Registering fails with executableNotFound and leaves
// the existing entry as it was, while unregistering still deletes it.
TEST_F(Autostart, AnExecutableThatIsGoneIsNotFound) {
    dir.write(ours(), text(inForce));
    const std::string gone = dir.file(QStringLiteral("bin/removed")).toStdString();
    for (const XdgAutostart& item : {autostart([gone] { return gone; }), autostart([] { return std::nullopt; })}) {
        EXPECT_EQ(item.status(), LoginItemStatus::notFound);
        const auto registered = item.registerEntry();
        ASSERT_FALSE(registered.has_value());
        EXPECT_EQ(registered.error().kind, AutostartError::Kind::executableNotFound);
    }
    EXPECT_EQ(dir.read(ours()), text(inForce));
    EXPECT_TRUE(autostart([gone] { return gone; }).unregisterEntry().has_value());
    EXPECT_FALSE(dir.exists(ours()));
}

// Called before the folder exists. It must create config/autostart and pass its file URL to the
// opener exactly once.
TEST_F(Autostart, OpensTheAutostartFolderCreatingIt) {
    autostart().openFolder();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(dir.file(QStringLiteral("config/autostart"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("config/autostart"))).isDir());
}

// Both paths are compared after canonicalization, so links along either path do not matter.
TEST_F(Autostart, RunningExecutableIsThisProgram) {
    const auto path = XdgAutostart::runningExecutable();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

// Has GLib, which GNOME and most desktops start autostart entries with, load the entry at `file` and start it:
// "started", "not loaded" when GLib skips the entry, "not started", or what went wrong.
QByteArray glibLaunch(const QString& file, QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    // Python runs a short script that uses GObject introspection for Gio.
    QProcess python;
    // No session bus and no display: GLib then launches without announcing it anywhere.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    environment.remove(QStringLiteral("DISPLAY"));
    python.setProcessEnvironment(environment);
    python.setProcessChannelMode(QProcess::MergedChannels);
    // Starts the Python process in its own process group.
    testing::runInOwnProcessGroup(python);
    python.start(testing::PrivateBus::python(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, gi\n"
                                 "gi.require_version('Gio', '2.0')\n"
                                 "from gi.repository import Gio\n"
                                 "try:\n"
                                 "    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                                 "except TypeError:\n" // PyGObject's word for a constructor that returned NULL
                                 "    info = None\n"
                                 "print('not loaded' if info is None else 'started' if info.launch([], None) "
                                 "else 'not started', end='')\n"),
                  file});
    // After 60 seconds the helper returns a message instead of the output, and the test's
    // comparison then fails on that message.
    if (!python.waitForFinished(60000)) {
        return "python did not finish";
    }
    // Output and errors are merged. The script prints with no newline, so "started" compares
    // exactly.
    return python.readAll();
}

// GLib, which GNOME and most desktops start autostart entries with, runs exactly our executable even when its
// path holds the characters that quoting must protect (two backslashes and a backslash before $ would collapse
// without their escapes).
TEST_F(Autostart, GlibStartsTheEntryOfAnExecutableWithAnAwkwardPath) {
    // The folder name holds a space, double quotes, $HOME, backticks, two backslashes in a row,
    // and a backslash before $. In C++ source these appear as "a\\\\b" and "\\$x".
    const QString folder = dir.makeFolder(QStringLiteral("bin/my apps \"q\" $HOME `id` a\\\\b \\$x"));
    const QString stub = folder + QStringLiteral("/tolvenmark");
    const QString record = dir.file(QStringLiteral("record"));
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The stub records its own $0 and its argument count. It writes them to a .part file and then
    // renames it, so the waiting test never reads a half-written record.
    script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$STUB_RECORD.part\" && mv \"$STUB_RECORD.part\" "
                 "\"$STUB_RECORD\"\n");
    script.close();
    QFile::setPermissions(stub, QFile::permissions(stub) | QFile::ExeOwner);

    const XdgAutostart item = autostart([path = stub.toStdString()] { return path; });
    ASSERT_TRUE(item.registerEntry().has_value());
    ASSERT_EQ(item.status(), LoginItemStatus::enabled);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("STUB_RECORD"), record);
    // GLib loads the entry exactly as registerEntry wrote it.
    ASSERT_EQ(glibLaunch(dir.file(ours()), environment), "started");

    // The launch returns before the stub has run, so the test polls for the record.
    ASSERT_TRUE(testing::waitUntil([&] { return QFileInfo::exists(record); })) << "the stub did not run";
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Expects the exact stub path, which shows that no escape collapsed, and 0 arguments.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), stub + QStringLiteral("|0"));
}

// GLib looks for the program as the entry writes it, "%%" and all, so it can never start an executable whose path
// holds a "%": such a copy is refused a login item, and an entry naming it does not count as one.
TEST_F(Autostart, AnExecutableWhosePathHoldsAPercentIsRefused) {
    // The executable's folder is named 100%.
    const QString percent = makeExecutable(QStringLiteral("bin/100%/tolvenmark"));
    const XdgAutostart item = autostart([path = percent.toStdString()] { return path; });
    ASSERT_TRUE(item.refusal().has_value());
    EXPECT_EQ(item.refusal()->kind, AutostartError::Kind::executableNotLaunchable);
    // The refusal's text is the kind's name followed by the path in parentheses.
    EXPECT_EQ(item.refusal()->text(), "executableNotLaunchable(" + percent.toStdString() + ")");
    const auto registered = item.registerEntry();
    ASSERT_FALSE(registered.has_value());
    EXPECT_EQ(registered.error().kind, AutostartError::Kind::executableNotLaunchable);
    // A refused registration writes nothing.
    EXPECT_FALSE(dir.exists(ours()));

    // The entry as the quoting rules would write it.
    QByteArray escaped = percent.toUtf8();
    escaped.replace("%", "%%");
    dir.write(ours(), "[Desktop Entry]\nType=Application\nName=Tolvenmark\nExec=" + escaped + "\n");
    // Even this hand-written entry, with its % doubled, does not count as a login item, and GLib
    // refuses to load it.
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(glibLaunch(dir.file(ours())), "not loaded");

    // The fixture's default executable, bin/tolvenmark, has no % in its path and is not refused.
    EXPECT_FALSE(autostart().refusal().has_value());
}

} // namespace
} // namespace tolvenmark
