#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

// One request of a process that the machine stay awake: a logind block inhibitor, a desktop session's
// idle inhibitor or an open download, in the shape the reminder logic asks about.
struct PowerAssertion {
    QString type;                      // what is kept awake: one of the types below
    QString name;                      // why, as the process put it ("Download in progress")
    std::optional<std::int64_t> level; // 0 means released; none counts as held
    QString processName;               // the holder's command name, or what it calls itself

    bool operator==(const PowerAssertion&) const = default;

    static constexpr char16_t preventDisplaySleep[] = u"PreventUserIdleDisplaySleep";
    static constexpr char16_t preventSystemSleep[] = u"PreventUserIdleSystemSleep";
};

// By holder's pid, ascending; pid 0 gathers what names no process.
using AssertionsByProcess = std::map<std::int32_t, std::vector<PowerAssertion>>;

// One entry of logind's ListInhibitors (org.freedesktop.login1(5)).
struct LogindInhibitor {
    QString what; // colon-separated: "sleep:idle:handle-lid-switch"
    QString who;
    QString why;
    QString mode; // "block" or "delay"
    std::uint32_t uid = 0;
    std::uint32_t pid = 0;
};

// One inhibitor of a GNOME session (org.gnome.SessionManager.Inhibitor).
struct SessionInhibitor {
    QString appId;
    QString reason;
    std::uint32_t flags = 0; // 1 logout, 2 switch user, 4 suspend, 8 idle, 16 automount

    static constexpr std::uint32_t idleFlag = 8;
};

// Block locks only (a delay lock only postpones): an idle lock keeps the display awake, a sleep lock the
// system. The process name is the holder's command name (`commandName`, none when the process is gone),
// else the lock's `who`.
void addLogindInhibitors(AssertionsByProcess& assertions, const std::vector<LogindInhibitor>& inhibitors,
                         const std::function<std::optional<std::string>(std::int32_t)>& commandName);

// Idle inhibitors keep the display awake; the session names no process, so they go under pid 0 with the
// app's ID as the process name.
void addSessionInhibitors(AssertionsByProcess& assertions, const std::vector<SessionInhibitor>& inhibitors);

} // namespace tolvenmark
