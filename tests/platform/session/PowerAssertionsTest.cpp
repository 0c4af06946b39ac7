/*
 * Checks two converters that fill an AssertionsByProcess map keyed by process id.
 * addLogindInhibitors turns logind inhibitor records into power assertions of their holder, naming
 * the holder by the command-name callback when it answers and by the record's second field
 * otherwise; addSessionInhibitors files session inhibitors under id 0. The whole map is compared
 * with ElementsAre, so the order of keys and of the assertions within each key is part of what is
 * checked.
 */
#include "platform/session/PowerAssertions.h"

#include "fakes/TextPrinter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {

// Gives gmock a readable form for failure messages: type, name, level or "none" when it is unset,
// and process name. It is defined outside the anonymous namespace so gmock can find it for
// PowerAssertion.
void PrintTo(const PowerAssertion& a, std::ostream* out) {
    *out << "{";
    PrintTo(a.type, out);
    *out << ", ";
    PrintTo(a.name, out);
    *out << ", level " << (a.level ? std::to_string(*a.level) : std::string("none")) << ", ";
    PrintTo(a.processName, out);
    *out << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Expectations are built from the same UTF-16 constants the code uses, so they match whatever text
// those constants hold.
const QString display = QString::fromUtf16(PowerAssertion::preventDisplaySleep);
const QString system = QString::fromUtf16(PowerAssertion::preventSystemSleep);

// Expected assertions never carry a level, matching what both converters produce here.
PowerAssertion held(const QString& type, const char* name, const char* process) {
    return PowerAssertion{type, QString::fromUtf8(name), std::nullopt, QString::fromUtf8(process)};
}

// The second field, fixed to "Videos", becomes the process name whenever commandName has no answer
// for the pid.
LogindInhibitor lock(const char* what, const char* why, const char* mode, std::uint32_t pid) {
    return LogindInhibitor{
        QString::fromUtf8(what), QStringLiteral("Videos"), QString::fromUtf8(why), QString::fromUtf8(mode), 1000, pid};
}

TEST(PowerAssertions, TurnsLogindBlockLocksIntoAssertionsOfTheirHolder) {
    // Knows only pid 4000; every other pid falls back to the record's own name.
    const auto commandName = [](std::int32_t pid) -> std::optional<std::string> {
        return pid == 4000 ? std::optional<std::string>("totem") : std::nullopt;
    };
    AssertionsByProcess assertions;
    // Trace: idle/block at 4000 gives a display assertion named "totem"; the delay lock and the
    // shutdown:handle-lid-switch lock give nothing; sleep:idle at 5000 gives display then system;
    // pid 0 and 0xFFFFFFFF both end under key 0.
    addLogindInhibitors(assertions,
                        {lock("idle", "Playing a film", "block", 4000), lock("sleep", "Take a reading", "delay", 4000),
                         lock("sleep:idle", "Download in progress", "block", 5000),
                         lock("shutdown:handle-lid-switch", "Burning a disc", "block", 4000),
                         lock("sleep", "Updating", "block", 0), lock("idle", "Huge pid", "block", 0xFFFFFFFF)},
                        commandName);
    EXPECT_THAT(assertions, ElementsAre(Pair(0, ElementsAre(held(system, "Updating", "Videos"),
                                                            held(display, "Huge pid", "Videos"))),
                                        Pair(4000, ElementsAre(held(display, "Playing a film", "totem"))),
                                        Pair(5000, ElementsAre(held(display, "Download in progress", "Videos"),
                                                               held(system, "Download in progress", "Videos")))));
}

TEST(PowerAssertions, KeepsOnlyTheSessionsIdleInhibitorsUnderNoProcess) {
    AssertionsByProcess assertions;
    // Flags 8 and 12 both contain the bit of value 8 and are kept; 4 alone lacks it and is
    // dropped.
    addSessionInhibitors(assertions, {{QStringLiteral("org.gnome.Totem"), QStringLiteral("Playing a film"), 8},
                                      {QStringLiteral("firefox"), QStringLiteral("Download in progress"), 4},
                                      {QStringLiteral("org.gnome.Builder"), QStringLiteral("Building"), 12}});
    EXPECT_THAT(assertions, ElementsAre(Pair(0, ElementsAre(held(display, "Playing a film", "org.gnome.Totem"),
                                                            held(display, "Building", "org.gnome.Builder")))));

    AssertionsByProcess none;
    // No key 0 is created when nothing matches, so the map stays empty.
    addSessionInhibitors(none, {{QStringLiteral("firefox"), QStringLiteral("Download in progress"), 4}});
    EXPECT_THAT(none, IsEmpty());
}

} // namespace
} // namespace tolvenmark
