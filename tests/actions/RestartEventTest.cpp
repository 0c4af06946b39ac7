#include "actions/RestartEvent.h"

#include "actions/SystemRestart.h"
#include "fakes/ChildProcess.h"
#include "fakes/FakeProcTree.h"
#include "fakes/FakeX11Client.h"
#include "fakes/LiveApps.h"
#include "fakes/LogindInhibitors.h"
#include "fakes/LogindReboots.h"
#include "fakes/OwnThreads.h"
#include "fakes/PolkitMock.h"
#include "fakes/PrivateBus.h"
#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/session/RebootAuthorization.h"
#include "platform/x11/X11Session.h"

#include <QObject>
#include <QThreadPool>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {

void PrintTo(const RestartOutcome& outcome, std::ostream* out) {
    *out << "{status " << outcome.status << ", still open " << outcome.appsStillOpen.join(u',').toStdString()
         << (outcome.opensDialog ? ", opens a dialog" : "") << ", held by " << outcome.holder.toStdString() << ": "
         << outcome.holdReason.toStdString() << (outcome.refusedOutright ? ", refused outright" : "") << "}";
}

namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::DBusMock;
using ::testing::Each;
using ::testing::ElementsAre;
using testing::FakeWindowManager;
using ::testing::IsEmpty;
using testing::PrivateBus;
using testing::waitUntil;

const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

// What one request told as it went.
struct Told {
    std::vector<QStringList> waiting;
    int sending = 0;
    std::optional<RestartOutcome> outcome;
};

class RestartEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
        wm = std::make_unique<FakeWindowManager>(xvfb.name());
        wm->listen();
        wm->setClients({}, {});
    }

    // logind answering CanReboot with `canReboot`; `rebootWithFlags` says which logind (fakes/logind.py).
    DBusMock* startLogind(const char* canReboot, const char* rebootWithFlags = "none") {
        DBusMock* logind = bus.startLogind(QStringLiteral(R"({"CanReboot": "%1", "RebootWithFlags": "%2"})")
                                               .arg(QLatin1String(canReboot), QLatin1String(rebootWithFlags)));
        EXPECT_NE(logind, nullptr) << qPrintable(bus.error());
        return logind;
    }

    // polkit, granting `allowed` at once and `afterPassword` to a check that may ask for it.
    DBusMock* startPolkit(const QStringList& allowed, const QStringList& afterPassword = {}) {
        DBusMock* polkit = testing::startPolkit(bus, allowed, afterPassword);
        EXPECT_NE(polkit, nullptr) << qPrintable(bus.error());
        return polkit;
    }

    // A session of this user and, with `otherUser`, one of another user.
    void logIn(const DBusMock& logind, bool otherUser) {
        const auto addSession = [&](const char* id, uint uid) {
            return logind.control(QStringLiteral("AddSession"),
                                  {QString::fromLatin1(id), QStringLiteral("seat0"), QVariant::fromValue(uid),
                                   QStringLiteral("someone"), true});
        };
        EXPECT_EQ(addSession("c1", ::getuid()).type(), QDBusMessage::ReplyMessage);
        if (otherUser) {
            EXPECT_EQ(addSession("c2", ::getuid() + 1).type(), QDBusMessage::ReplyMessage);
        }
    }

    // Another program's block lock on shutdown, held until the test ends.
    void holdRestartsOff(const DBusMock& logind) {
        held = testing::takeInhibitor(logind, testing::updatesLock);
        EXPECT_TRUE(held.isValid());
    }

    RestartEvent event() {
        const auto session = std::make_shared<X11Session>(xvfb.name());
        RestartEvent made{bus.connection(), bus.connection(),
                          AppControl({apps, X11Windows({session, apps, 5000ms}), X11WindowRequests(session, 5000ms)}),
                          [this](bool reopen) { recorded.push_back(reopen); }};
        made.owner = &owner;
        made.closeGraceSeconds = 60;
        made.pollSeconds = 0.02;
        made.lookupTimeoutMs = 5000;
        made.requestTimeoutMs = 5000;
        made.promptTimeoutMs = 5000;
        return made;
    }

    // Starts a request; `stop` receives what cancels it.
    Told& start(const RestartEvent& restart, bool reopen, std::function<void()>* stop = nullptr) {
        auto& told = *requests.emplace_back(std::make_unique<Told>());
        RestartReports reports;
        reports.waiting = [&told](const QStringList& apps) { told.waiting.push_back(apps); };
        reports.sending = [&told] { ++told.sending; };
        reports.finished = [&told](const RestartOutcome& outcome) { told.outcome = outcome; };
        auto cancel = restart.start(reopen, std::move(reports));
        if (stop != nullptr) {
            *stop = std::move(cancel);
        }
        return told;
    }

    // Runs a request to its end while the test's event loop runs, as the app does.
    RestartOutcome send(const RestartEvent& restart, bool reopen, const std::function<void()>& meanwhile = {}) {
        Told& told = start(restart, reopen);
        EXPECT_TRUE(waitUntil(
            [&] {
                if (meanwhile) {
                    meanwhile();
                }
                return told.outcome.has_value();
            },
            60000ms));
        return told.outcome.value_or(RestartOutcome{RestartStatus::busError, {}, false});
    }

    PrivateBus bus;
    testing::XvfbDisplay xvfb;
    std::unique_ptr<FakeWindowManager> wm;
    testing::TempDir folder;
    const std::string sleep = ChildProcess::programPath("sleep");
    RunningApps apps = testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}});
    std::vector<bool> recorded;
    std::vector<std::unique_ptr<Told>> requests;
    QDBusUnixFileDescriptor held;
    QObject owner;
};

const QStringList byDefault{QString::fromLatin1(rebootAction), QString::fromLatin1(rebootMultipleSessionsAction)};
const RestartOutcome heldOffByUpdates{RestartStatus::heldOff,
                                      {},
                                      false,
                                      QStringLiteral("Software Updates"),
                                      QStringLiteral("Package updates are being installed")};

TEST_F(RestartEventTest, LogindThatSaysNoIsNotAskedToReboot) {
    DBusMock* logind = startLogind("no");
    EXPECT_EQ(send(event(), true).status, RestartStatus::notPermitted);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
}

TEST_F(RestartEventTest, LogindWithoutRebootIsNoRebootService) {
    DBusMock* logind = startLogind("na");
    EXPECT_EQ(send(event(), true).status, RestartStatus::noRebootService);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
}

TEST_F(RestartEventTest, WithoutLogindNothingCanRestart) {
    EXPECT_EQ(send(event(), true).status, RestartStatus::noRebootService);
    EXPECT_THAT(recorded, IsEmpty());
}

TEST_F(RestartEventTest, LogindRebootsInteractivelyOnceTheChoiceIsRecorded) {
    DBusMock* logind = startLogind("yes");
    std::vector<int> rebootsWhenRecorded;
    RestartEvent restart = event();
    restart.recordChoice = [&](bool reopen) {
        recorded.push_back(reopen);
        rebootsWhenRecorded.push_back(logind->callCount(QStringLiteral("Reboot")));
    };
    Told& told = start(restart, false);
    ASSERT_TRUE(waitUntil([&] { return told.outcome.has_value(); }));
    EXPECT_EQ(told.outcome, (RestartOutcome{RestartStatus::sent, {}, false}));
    EXPECT_EQ(told.sending, 1);
    EXPECT_THAT(logind->calls(QStringLiteral("Reboot")), ElementsAre(QVariantList{true}));
    EXPECT_THAT(recorded, ElementsAre(false));
    EXPECT_THAT(rebootsWhenRecorded, ElementsAre(0));
}

struct AuthorizationCase {
    const char* name;
    bool otherUserLoggedIn;
    bool heldOff; // another program holds a block lock on shutdown
    QStringList allowed;
    std::int32_t expected;
    // The checks polkit receives, in order: action and flags (1: AllowUserInteraction).
    std::vector<std::string> checked;
};

void PrintTo(const AuthorizationCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartAuthorizationTest : public RestartEventTest, public ::testing::WithParamInterface<AuthorizationCase> {};

// A polkit check as the rows list it.
std::string checkedAs(const QString& action, uint flags) {
    return QStringLiteral("%1, flags %2").arg(action).arg(flags).toStdString();
}

// A reboot that needs a password asks polkit, before anything else, for each action logind will check, about
// this connection as logind will name the caller, with the prompt allowed and a check that can be withdrawn. An
// action refused after its prompt is asked about again without one.
TEST_P(RestartAuthorizationTest, AsksPolkitForTheActionsLogindChecks) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind("challenge");
    DBusMock* polkit = startPolkit(row.allowed);
    ASSERT_NE(polkit, nullptr);
    logIn(*logind, row.otherUserLoggedIn);
    if (row.heldOff) {
        holdRestartsOff(*logind);
    }
    EXPECT_EQ(send(event(), true).status, row.expected);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), row.expected == RestartStatus::sent ? 1 : 0);

    // Those with a cancellation id: logind's own checks of the reboot, which carry none, aside.
    const auto checks = testing::polkitChecks(*polkit, true);
    std::vector<std::string> checked;
    QStringList ids;
    for (const auto& check : checks) {
        checked.push_back(checkedAs(check.action, check.flags));
        ids << check.cancellationId;
        EXPECT_EQ(check.subjectKind, QStringLiteral("system-bus-name")) << ::testing::PrintToString(check);
        EXPECT_EQ(check.busName, bus.connection().baseService()) << ::testing::PrintToString(check);
    }
    EXPECT_EQ(checked, row.checked);
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), static_cast<qsizetype>(checks.size())) << "each check has an id of its own";
}

const QString alone = QString::fromLatin1(rebootAction);
const QString withOthers = QString::fromLatin1(rebootMultipleSessionsAction);
const QString pastHold = QString::fromLatin1(rebootIgnoreInhibitAction);
const std::string aloneAsked = checkedAs(alone, 1);
const std::string aloneAskedAgain = checkedAs(alone, 0);
const std::string withOthersAsked = checkedAs(withOthers, 1);
const std::string withOthersAskedAgain = checkedAs(withOthers, 0);
const std::string pastHoldAsked = checkedAs(pastHold, 1);
const std::string pastHoldAskedAgain = checkedAs(pastHold, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartAuthorizationTest,
    ::testing::Values(
        AuthorizationCase{"alone", false, false, {alone}, RestartStatus::sent, {aloneAsked}},
        AuthorizationCase{"aloneButNotAllowed",
                          false,
                          false,
                          {withOthers},
                          RestartStatus::notPermitted,
                          {aloneAsked, aloneAskedAgain}},
        AuthorizationCase{"withOthers", true, false, {withOthers}, RestartStatus::sent, {withOthersAsked}},
        AuthorizationCase{"withOthersAllowedOnlyAlone",
                          true,
                          false,
                          {alone},
                          RestartStatus::notPermitted,
                          {withOthersAsked, withOthersAskedAgain}},
        AuthorizationCase{"heldOffAllowedPast", false, true, {pastHold}, RestartStatus::sent, {pastHoldAsked}},
        AuthorizationCase{"heldOffWithOthers",
                          true,
                          true,
                          {withOthers, pastHold},
                          RestartStatus::sent,
                          {withOthersAsked, pastHoldAsked}},
        AuthorizationCase{"heldOffNotAllowedPast",
                          false,
                          true,
                          byDefault,
                          RestartStatus::heldOff,
                          {pastHoldAsked, pastHoldAskedAgain}},
        // Declined beside other users' sessions, asked first: no wait for the hold makes it allowed.
        AuthorizationCase{"heldOffNotAllowedWithOthers",
                          true,
                          true,
                          {pastHold},
                          RestartStatus::notPermitted,
                          {withOthersAsked, withOthersAskedAgain}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* errorName;
    std::int32_t expected;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartRefusalTest : public RestartEventTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RestartRefusalTest, MapsLogindsRefusal) {
    DBusMock* logind = startLogind("yes");
    ASSERT_TRUE(logind->addMethod(logindManager, QStringLiteral("Reboot"), QStringLiteral("b"), {},
                                  QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')")
                                      .arg(QLatin1String(GetParam().errorName))));
    EXPECT_EQ(send(event(), true).status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartRefusalTest,
    ::testing::Values(RefusalCase{"accessDenied", "org.freedesktop.DBus.Error.AccessDenied",
                                  RestartStatus::notPermitted},
                      RefusalCase{"noPasswordPrompt", "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                  RestartStatus::notPermitted},
                      RefusalCase{"otherError", "org.freedesktop.login1.OperationInProgress", RestartStatus::busError}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeclinedCase {
    const char* name;
    const char* canReboot;
    // How the reboot's password prompt ends; none: polkit refuses the reboot outright.
    std::optional<testing::PromptEnding> prompt;
    bool answersWithoutPrompt; // polkit answers a check that allows no prompt within the lookups' bound
    bool refusedOutright;
    // The checks polkit receives, in order: action and flags (1: AllowUserInteraction).
    std::vector<std::string> checked;
};

void PrintTo(const DeclinedCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartDeclinedTest : public RestartEventTest, public ::testing::WithParamInterface<DeclinedCase> {};

// Whether asking again with a password could help: not after an outright no, but after a dismissed prompt. polkit
// answers a prompt cancelled without the dismissal, or three wrong passwords, as it answers an outright no, so it
// is asked again without a prompt: only a second no without a challenge is final, and one it does not answer
// within the bound is not (that check is withdrawn).
TEST_P(RestartDeclinedTest, SaysWhetherAPasswordCouldHelp) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind(row.canReboot);
    DBusMock* polkit = startPolkit({});
    ASSERT_NE(polkit, nullptr);
    if (row.prompt) {
        ASSERT_TRUE(testing::setPromptEnding(*polkit, *row.prompt, {alone}));
    }
    RestartEvent restart = event();
    if (!row.answersWithoutPrompt) {
        ASSERT_TRUE(testing::hangChecksWithoutPrompt(*polkit, {alone}));
        restart.lookupTimeoutMs = 1500;
    }
    RestartOutcome expected{RestartStatus::notPermitted, {}, false};
    expected.refusedOutright = row.refusedOutright;
    EXPECT_EQ(send(restart, true), expected);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);

    const auto checks = testing::polkitChecks(*polkit);
    std::vector<std::string> checked;
    for (const auto& check : checks) {
        checked.push_back(checkedAs(check.action, check.flags));
    }
    EXPECT_EQ(checked, row.checked);
    if (!row.answersWithoutPrompt) {
        ASSERT_EQ(checks.size(), 2u);
        ASSERT_TRUE(waitUntil([&] { return !testing::withdrawnChecks(*polkit).isEmpty(); }));
        EXPECT_EQ(testing::withdrawnChecks(*polkit), QStringList{checks.back().cancellationId});
    } else {
        EXPECT_THAT(testing::withdrawnChecks(*polkit), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartDeclinedTest,
    ::testing::Values(
        DeclinedCase{"logindSaysNo", "no", std::nullopt, true, true, {}},
        DeclinedCase{"polkitRefusesOutright", "challenge", std::nullopt, true, true, {aloneAsked, aloneAskedAgain}},
        DeclinedCase{"promptDismissed", "challenge", testing::PromptEnding::dismissed, true, false, {aloneAsked}},
        DeclinedCase{"promptCancelledUnreported",
                     "challenge",
                     testing::PromptEnding::cancelled,
                     true,
                     false,
                     {aloneAsked, aloneAskedAgain}},
        DeclinedCase{"threeWrongPasswords",
                     "challenge",
                     testing::PromptEnding::mistyped,
                     true,
                     false,
                     {aloneAsked, aloneAskedAgain}},
        // No agent could show the prompt: polkit answers the check that allows one with a challenge.
        DeclinedCase{"noAgent", "challenge", testing::PromptEnding::noAgent, true, false, {aloneAsked}},
        // Refused outright, had it answered.
        DeclinedCase{"secondCheckUnanswered", "challenge", std::nullopt, false, false, {aloneAsked, aloneAskedAgain}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ManagerCase {
    const char* name;
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    const char* inSignature;
    QVariantList expectedArguments;
    bool opensDialog;
};

void PrintTo(const ManagerCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartThroughManagerTest : public RestartEventTest, public ::testing::WithParamInterface<ManagerCase> {};

// Each desktop's session manager takes the call in its own shape instead of logind, and asks the apps itself.
TEST_P(RestartThroughManagerTest, TheSessionManagerTakesTheCallInsteadOfLogind) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind("yes");
    const QString interface = QString::fromLatin1(row.interface);
    DBusMock* manager = bus.startMock(QString::fromLatin1(row.service), QString::fromLatin1(row.path), interface);
    ASSERT_NE(manager, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(
        manager->addMethod(interface, QString::fromLatin1(row.method), QString::fromLatin1(row.inSignature), {}, {}));
    // An app window stays open: the session manager asks the apps itself.
    wm->setClients({wm->create({})}, {});

    EXPECT_EQ(send(event(), false), (RestartOutcome{RestartStatus::sent, {}, row.opensDialog}));
    EXPECT_THAT(manager->calls(QString::fromLatin1(row.method)), ElementsAre(row.expectedArguments));
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(wm->clientMessages(), IsEmpty());
    EXPECT_THAT(recorded, ElementsAre(false));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, RestartThroughManagerTest,
    ::testing::Values(ManagerCase{"gnome",
                                  "org.gnome.SessionManager",
                                  "/org/gnome/SessionManager",
                                  "org.gnome.SessionManager",
                                  "Reboot",
                                  "",
                                  {},
                                  true},
                      ManagerCase{
                          "kde", "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logoutAndReboot", "", {}, false},
                      ManagerCase{"xfce",
                                  "org.xfce.SessionManager",
                                  "/org/xfce/SessionManager",
                                  "org.xfce.Session.Manager",
                                  "Restart",
                                  "b",
                                  {false},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RestartRouteTest, SaysWhatEachDesktopMakesOfTheChoice) {
    using Reopening = RestartRoute::Reopening;
    EXPECT_EQ(restartRoute(std::nullopt), (RestartRoute{Reopening::never, false}));
    EXPECT_EQ(restartRoute(SessionManager::gnome), (RestartRoute{Reopening::desktopDecides, true}));
    EXPECT_EQ(restartRoute(SessionManager::mate), (RestartRoute{Reopening::desktopDecides, false}));
    EXPECT_EQ(restartRoute(SessionManager::kde), (RestartRoute{Reopening::desktopDecides, false}));
    EXPECT_EQ(restartRoute(SessionManager::xfce), (RestartRoute{Reopening::honoured, false}));
}

// The windows of a desktop: one app's two, a window naming no process (of a client of its own), and what a
// restart leaves alone.
struct Desktop {
    std::uint32_t editor, editorDialog, anonymous, panel, ours, session;
};

class RestartWithWindowsTest : public RestartEventTest {
protected:
    Desktop lay() {
        EXPECT_TRUE(child.waitForExec());
        Desktop d{};
        d.editor = wm->create({.pid = child.pid()});
        d.editorDialog = wm->create({.pid = child.pid(), .types = {"_NET_WM_WINDOW_TYPE_DIALOG"}});
        anonymousApp = std::make_unique<testing::FakeX11Client>(xvfb.name(), std::nullopt, "Notes");
        EXPECT_TRUE(anonymousApp->isRunning());
        d.anonymous = anonymousApp->window();
        d.panel = wm->create({.pid = child.pid(), .types = {"_NET_WM_WINDOW_TYPE_DOCK"}});
        d.ours = wm->create({.pid = ::getpid()});
        d.session = wm->create({.pid = 1});
        open = {d.editor, d.editorDialog, d.anonymous, d.panel, d.ours, d.session};
        wm->setClients(open, open);
        return d;
    }

    // Plays a window manager whose apps close every window asked to close, unless told to keep it.
    void closeAsAsked(const std::vector<std::uint32_t>& kept = {}) {
        const auto& messages = wm->clientMessages();
        for (; handled < messages.size(); ++handled) {
            const auto window = messages[handled].window;
            if (messages[handled].type == "_NET_CLOSE_WINDOW" && std::ranges::find(kept, window) == kept.end()) {
                std::erase(open, window);
                wm->setClients(open, open);
            }
        }
    }

    std::vector<std::uint32_t> closeRequests() {
        std::vector<std::uint32_t> windows;
        for (const auto& message : wm->clientMessages()) {
            if (message.type == "_NET_CLOSE_WINDOW") {
                windows.push_back(message.window);
            }
        }
        return windows;
    }

    ChildProcess child{sleep, {"1000"}};
    std::unique_ptr<testing::FakeX11Client> anonymousApp;
    std::vector<std::uint32_t> open;
    std::size_t handled = 0;
};

TEST_F(RestartWithWindowsTest, LogindRebootsOnceEveryAppClosedItsWindows) {
    DBusMock* logind = startLogind("yes");
    const Desktop d = lay();
    EXPECT_EQ(send(event(), true, [&] { closeAsAsked(); }).status, RestartStatus::sent);
    EXPECT_THAT(closeRequests(), ElementsAre(d.editor, d.editorDialog, d.anonymous));
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 1);
    EXPECT_TRUE(child.isAlive()); // asked through its windows, never signalled
}

TEST_F(RestartWithWindowsTest, AnAppThatKeepsAWindowOpenIsWaitedForThenNamedAndNothingIsSent) {
    DBusMock* logind = startLogind("yes");
    const Desktop d = lay();
    RestartEvent restart = event();
    restart.closeGraceSeconds = 0.5;
    Told& told = start(restart, true);
    ASSERT_TRUE(waitUntil([&] {
        closeAsAsked({d.editorDialog});
        return told.outcome.has_value();
    }));
    EXPECT_EQ(told.outcome, (RestartOutcome{RestartStatus::appsStillOpen, {QStringLiteral("Sleeper")}, false}));
    ASSERT_FALSE(told.waiting.empty());
    EXPECT_EQ(told.waiting.front(), (QStringList{QStringLiteral("Sleeper"), QStringLiteral("Notes")}));
    EXPECT_EQ(told.waiting.back(), QStringList{QStringLiteral("Sleeper")});
    EXPECT_EQ(told.sending, 0);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
}

TEST_F(RestartWithWindowsTest, ADeclinedPasswordClosesNothing) {
    DBusMock* logind = startLogind("challenge");
    ASSERT_NE(startPolkit({}), nullptr);
    lay();
    EXPECT_EQ(send(event(), true).status, RestartStatus::notPermitted);
    EXPECT_THAT(closeRequests(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
}

// With the default rules a plain reboot is granted at once, but not one past another program's hold: nothing
// is closed, and the holder is named.
TEST_F(RestartWithWindowsTest, AHoldThatMayNotBeOverriddenClosesNothingAndNamesItsHolder) {
    DBusMock* logind = startLogind("challenge");
    ASSERT_NE(startPolkit(byDefault), nullptr);
    holdRestartsOff(*logind);
    lay();
    EXPECT_EQ(send(event(), true), heldOffByUpdates);
    EXPECT_THAT(closeRequests(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
}

struct RefusedCase {
    const char* name;
    bool otherUserLoggedIn;
    QStringList allowed;
    QStringList afterPassword;
    RestartOutcome expected;
    QStringList checked; // the actions polkit is asked about, in order
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartRefusedWhileHeldTest : public RestartWithWindowsTest, public ::testing::WithParamInterface<RefusedCase> {};

// logind's "no" while another program holds restarts off: polkit, asked without a prompt, tells whether the hold
// is what is refused. Only then is the holder named; a refusal that outlasts the hold is said as such.
TEST_P(RestartRefusedWhileHeldTest, NamesTheHoldOnlyWhenItsOverrideIsWhatIsRefused) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind("no");
    DBusMock* polkit = startPolkit(row.allowed, row.afterPassword);
    ASSERT_NE(polkit, nullptr);
    logIn(*logind, row.otherUserLoggedIn);
    holdRestartsOff(*logind);
    lay();
    EXPECT_EQ(send(event(), true), row.expected);
    EXPECT_THAT(closeRequests(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    QStringList actions;
    for (const auto& check : testing::polkitChecks(*polkit)) {
        actions << check.action;
        EXPECT_EQ(check.flags, 0u) << "no password prompt: " << ::testing::PrintToString(check);
    }
    EXPECT_EQ(actions, row.checked);
}

const RestartOutcome refused = [] {
    RestartOutcome outcome{RestartStatus::notPermitted, {}, false};
    outcome.refusedOutright = true; // polkit asked without a prompt refused it
    return outcome;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartRefusedWhileHeldTest,
    ::testing::Values(
        RefusedCase{"theHold", false, byDefault, {}, heldOffByUpdates, {pastHold}},
        RefusedCase{"otherUsersSessions", true, {pastHold}, {}, refused, {withOthers}},
        RefusedCase{
            "otherUsersSessionsAfterAPassword", true, {}, {withOthers}, heldOffByUpdates, {withOthers, pastHold}},
        RefusedCase{"both", true, {alone}, {}, refused, {withOthers}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PastHoldCase {
    const char* name;
    const char* rebootWithFlags; // which logind (fakes/logind.py)
    std::vector<testing::RebootCall> calls;
};

void PrintTo(const PastHoldCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartPastHoldTest : public RestartWithWindowsTest, public ::testing::WithParamInterface<PastHoldCase> {};

const testing::RebootCall rebootWithFlags{QStringLiteral("RebootWithFlags"), true};
const testing::RebootCall plainReboot{QStringLiteral("Reboot"), true};

// Allowed past the hold after a password that polkit asks for at each check, the apps close, then logind is
// asked to skip inhibitors; one that does not know the flag (Debian 12's) or the method takes the plain reboot.
// Either way logind checks the override with polkit itself, which asks for the password again: only a call that
// allows interactive authorization gets through.
TEST_P(RestartPastHoldTest, ClosesTheAppsThenRebootsPastTheHoldWithThePromptAllowed) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind("challenge", row.rebootWithFlags);
    DBusMock* polkit = startPolkit({}, {pastHold});
    ASSERT_NE(polkit, nullptr);
    holdRestartsOff(*logind);
    const Desktop d = lay();
    EXPECT_EQ(send(event(), true, [&] { closeAsAsked(); }).status, RestartStatus::sent);
    EXPECT_THAT(closeRequests(), ElementsAre(d.editor, d.editorDialog, d.anonymous));
    EXPECT_EQ(testing::rebootCalls(*logind), row.calls);
    const auto withFlags = logind->calls(QStringLiteral("RebootWithFlags"));
    EXPECT_THAT(withFlags, Each(ElementsAre(QVariant::fromValue(quint64(1) << 4)))); // SD_LOGIND_SKIP_INHIBITORS
    const auto logindsChecks = testing::polkitChecks(*polkit, false);
    ASSERT_EQ(logindsChecks.size(), 1u);
    EXPECT_EQ(logindsChecks.front().action, pastHold);
    EXPECT_EQ(logindsChecks.front().flags, 1u); // AllowUserInteraction
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartPastHoldTest,
                         ::testing::Values(PastHoldCase{"skipsInhibitors", "257", {rebootWithFlags}},
                                           PastHoldCase{"debian12", "252", {rebootWithFlags, plainReboot}},
                                           PastHoldCase{"noRebootWithFlags", "none", {plainReboot}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LockListCase {
    const char* name;
    const char* listInhibitors; // Python for logind's ListInhibitors
    RestartOutcome expected;
    int lists; // how often logind is asked for its locks
};

void PrintTo(const LockListCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartLockListTest : public RestartWithWindowsTest, public ::testing::WithParamInterface<LockListCase> {};

// A list of locks that does not come is not "no lock": it is asked for again within the bound, and while it
// stays unknown nothing is closed or sent, and polkit is not asked.
TEST_P(RestartLockListTest, AListOfLocksThatDoesNotComeClosesNothing) {
    const auto& row = GetParam();
    DBusMock* logind = startLogind("challenge");
    DBusMock* polkit = startPolkit(byDefault);
    ASSERT_NE(polkit, nullptr);
    holdRestartsOff(*logind);
    ASSERT_TRUE(logind->addMethod(logindManager, QStringLiteral("ListInhibitors"), {}, QStringLiteral("a(ssssuu)"),
                                  QString::fromLatin1(row.listInhibitors)));
    lay();
    RestartEvent restart = event();
    restart.lookupTimeoutMs = 300;
    restart.lookupRetryMs = 50;
    restart.closeGraceSeconds = 0.5;
    EXPECT_EQ(send(restart, true), row.expected);
    EXPECT_THAT(closeRequests(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
    EXPECT_TRUE(waitUntil([&] { return logind->callCount(QStringLiteral("ListInhibitors")) == row.lists; }));
    if (row.expected.status == RestartStatus::locksUnknown) {
        EXPECT_THAT(testing::polkitChecks(*polkit), IsEmpty());
    }
}

const RestartOutcome locksUnknown{RestartStatus::locksUnknown, {}, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartLockListTest,
    ::testing::Values(
        LockListCase{"fails", "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.Failed')",
                     locksUnknown, 3},
        LockListCase{"late", "time.sleep(1)\nret = inhibitors", locksUnknown, 3},
        LockListCase{"answersTheSecondTime",
                     "self.lists = getattr(self, 'lists', 0) + 1\n"
                     "if self.lists == 1:\n"
                     "    raise dbus.exceptions.DBusException('not yet', name='org.freedesktop.DBus.Error.Failed')\n"
                     "ret = inhibitors",
                     heldOffByUpdates, 2}),
    [](const auto& info) { return std::string(info.param.name); });

enum class GivingUp { cancel, promptBound, quitting };

void PrintTo(GivingUp way, std::ostream* out) {
    *out << (way == GivingUp::cancel ? "cancel" : way == GivingUp::promptBound ? "promptBound" : "quitting");
}

class RestartWithdrawalTest : public RestartWithWindowsTest, public ::testing::WithParamInterface<GivingUp> {};

// A password prompt nobody answers: when the restart gives up on it, polkit is told to withdraw that very check,
// so its dialog does not outlive the request.
TEST_P(RestartWithdrawalTest, WithdrawsTheCheckItGivesUpOn) {
    startLogind("challenge");
    DBusMock* polkit = startPolkit({});
    ASSERT_NE(polkit, nullptr);
    ASSERT_EQ(polkit->control(QStringLiteral("SimulateHang"), {true}).type(), QDBusMessage::ReplyMessage);
    lay();
    auto quitting = std::make_unique<QObject>();
    RestartEvent restart = event();
    restart.owner = quitting.get();
    restart.promptTimeoutMs = GetParam() == GivingUp::promptBound ? 300 : 60000;
    std::function<void()> cancel;
    Told& told = start(restart, true, &cancel);
    ASSERT_TRUE(waitUntil([&] { return !testing::polkitChecks(*polkit).empty(); }));
    const QString id = testing::polkitChecks(*polkit).front().cancellationId;
    ASSERT_FALSE(id.isEmpty());

    switch (GetParam()) {
    case GivingUp::cancel:
        cancel();
        ASSERT_TRUE(told.outcome.has_value());
        EXPECT_EQ(told.outcome->status, RestartStatus::cancelled);
        break;
    case GivingUp::promptBound:
        ASSERT_TRUE(waitUntil([&] { return told.outcome.has_value(); }));
        EXPECT_EQ(told.outcome->status, RestartStatus::busError);
        break;
    case GivingUp::quitting:
        quitting.reset();
        break;
    }
    ASSERT_TRUE(waitUntil([&] { return !testing::withdrawnChecks(*polkit).isEmpty(); }));
    EXPECT_EQ(testing::withdrawnChecks(*polkit), QStringList{id});
    EXPECT_THAT(closeRequests(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RestartWithdrawalTest,
                         ::testing::Values(GivingUp::cancel, GivingUp::promptBound, GivingUp::quitting),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Quitting waits for the thread pool; the restart's wait for the apps holds none of its threads, and Cancel
// ends it at once.
TEST_F(RestartWithWindowsTest, WaitingForAppsHoldsNoThreadAndCancelEndsIt) {
    startLogind("yes");
    lay();
    std::function<void()> cancel;
    Told& told = start(event(), true, &cancel);
    ASSERT_TRUE(waitUntil([&] { return !told.waiting.empty(); }));
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    EXPECT_FALSE(told.outcome.has_value()); // still waiting, 60 s of grace
    cancel();
    ASSERT_TRUE(told.outcome.has_value());
    EXPECT_EQ(told.outcome->status, RestartStatus::cancelled);
    EXPECT_THAT(recorded, IsEmpty());
}

// Once the last window closed the request goes out, and logind may hold it on a password prompt: the restart
// then waits for no app, and a cancel stops nothing.
TEST_F(RestartWithWindowsTest, OnceTheLastWindowClosedTheRestartWaitsForNoApp) {
    DBusMock* logind = startLogind("yes");
    lay();
    const RestartEvent restart = event();
    SystemRestart restarter(
        [restart](bool reopen, RestartReports reports) { return restart.start(reopen, std::move(reports)); },
        [] { return true; });
    std::vector<QStringList> waited;
    QObject::connect(&restarter, &SystemRestart::waitingForChanged, &owner, [&] {
        if (restarter.waitingFor()) {
            waited.push_back(*restarter.waitingFor());
        }
    });
    std::vector<std::optional<QStringList>> waitingWhenSent;
    restarter.beforeSend = [&] {
        waitingWhenSent.push_back(restarter.waitingFor());
        restarter.cancel();
    };

    const QFuture<bool> sent = restarter.restart(true);
    ASSERT_TRUE(waitUntil([&] {
        closeAsAsked();
        return sent.isFinished();
    }));
    EXPECT_TRUE(sent.result());
    EXPECT_FALSE(waited.empty());
    EXPECT_THAT(waitingWhenSent, ElementsAre(std::nullopt));
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 1);
}

TEST_F(RestartEventTest, WhereWindowsCannotBeKnownLogindIsNotAsked) {
    DBusMock* logind = startLogind("yes");
    RestartEvent restart = event();
    restart.apps = AppControl({apps, X11Windows({std::make_shared<X11Session>(std::nullopt), apps, 5000ms}),
                               X11WindowRequests(std::make_shared<X11Session>(std::nullopt))});
    EXPECT_EQ(send(restart, true).status, RestartStatus::windowsUnknown);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
}

// Under memory pressure a read of /proc may stall: the first look at the windows is bounded, so the request
// ends with the sentence of windows that cannot be read, nothing asked to close or sent, and no thread left
// that quitting waits for.
TEST_F(RestartEventTest, AFirstLookAtTheWindowsThatStallsEndsWithinItsBoundHavingClosedNothing) {
    DBusMock* logind = startLogind("yes");
    testing::FakeProcTree tree;
    const pid_t editor = 4242;
    tree.add({.pid = editor, .comm = "editor"});
    tree.stall(editor, "stat");
    const RunningApps stalled(tree.root(), apps.desktop());
    const auto session = std::make_shared<X11Session>(xvfb.name());
    RestartEvent restart = event();
    restart.apps = AppControl({stalled, X11Windows({session, stalled, 5000ms}), X11WindowRequests(session, 5000ms)});
    restart.lookSeconds = 0.5;
    const std::uint32_t window = wm->create({.pid = editor});
    wm->setClients({window}, {window});

    Told& told = start(restart, true);
    ASSERT_TRUE(waitUntil([&] { return told.outcome.has_value(); }, 10000ms));
    EXPECT_EQ(told.outcome, (RestartOutcome{RestartStatus::windowsUnknown, {}, false}));
    EXPECT_THAT(told.waiting, IsEmpty());
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    EXPECT_THAT(wm->clientMessages(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
    // The look goes on with what the test owns once let go: the test waits for its thread.
    tree.release(editor, "stat");
    EXPECT_TRUE(waitUntil([] { return testing::ownThreads().all == 0; }));
}

TEST(RestartChoiceTest, TheStoredChoiceIsTrueUnlessABooleanSaysOtherwise) {
    testing::TempDir folder;
    UserDefaults defaults(folder.file(QStringLiteral("Defaults.json")));
    EXPECT_TRUE(storedReopenChoice(defaults));
    defaults.setString(logoutSavesStateKey, "no");
    EXPECT_TRUE(storedReopenChoice(defaults));
    defaults.setBool(logoutSavesStateKey, false);
    EXPECT_FALSE(storedReopenChoice(defaults));
}

} // namespace
} // namespace tolvenmark
