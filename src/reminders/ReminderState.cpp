/*
 * Converts the reminder engine's state to and from a JSON object and keeps it in user defaults as
 * the UTF-8 text of that JSON. The encoders write each optional only when it is present, and the
 * decoders first require an object, then read each key with its own converter. loadReminderState
 * and saveReminderState wrap the pair, so callers never handle JSON themselves. A failed load
 * gives an empty state, and a failed save leaves the stored bytes as they were.
 */
#include "reminders/ReminderState.h"

#include "platform/defaults/UserDefaults.h"
#include "support/Log.h"

namespace tolvenmark {

namespace {

// momentFrom is written only when present, which is only for a tonight snooze, so a one-hour or
// tomorrow snooze round-trips with it absent.
json::Json encodeSnooze(const Snooze& snooze) {
    json::Json object{{"since", json::fromDate(snooze.since)}, {"until", json::fromDate(snooze.until)}};
    json::writeOptional(object, "momentFrom", snooze.momentFrom, json::fromDate);
    return object;
}

Snooze decodeSnooze(const json::Json& value) {
    json::requireObject(value);
    return Snooze{json::readDate(value, "since"), json::readDate(value, "until"),
                  json::readOptional(value, "momentFrom", json::toDate)};
}

json::Json encodeQuitWatch(const QuitWatch& watch) {
    return json::Json{{"app", watch.app.toStdString()}, {"since", json::fromDate(watch.since)}};
}

// The app is stored as a plain std::string and turned back into a QString here.
QuitWatch decodeQuitWatch(const json::Json& value) {
    json::requireObject(value);
    return QuitWatch{QString::fromStdString(json::readString(value, "app")), json::readDate(value, "since")};
}

} // namespace

json::Json encodeReminderState(const ReminderState& state) {
    json::Json object = json::Json::object();
    json::writeOptional(object, "bootedAt", state.bootedAt, json::fromDate);
    json::writeOptional(object, "bootSessionID", state.bootID);
    json::writeOptional(object, "lastShownAt", state.lastShownAt, json::fromDate);
    json::writeOptional(object, "cooldownUntil", state.cooldownUntil, json::fromDate);
    json::writeOptional(object, "lastLevel", state.lastLevel, encodeHealthLevel);
    // Unlike every other field, streak is written even when it is 0.
    object["streak"] = state.streak;
    json::writeOptional(object, "snooze", state.snooze, encodeSnooze);
    json::writeOptional(object, "quitWatch", state.quitWatch, encodeQuitWatch);
    json::writeOptional(object, "knownBugWarned", state.knownBugWarned);
    json::writeOptional(object, "scheduleReminded", state.scheduleReminded);
    json::writeOptional(object, "afterSleepReminded", state.afterSleepReminded, json::fromDate);
    return object;
}

ReminderState decodeReminderState(const json::Json& value) {
    json::requireObject(value);
    ReminderState state;
    state.bootedAt = json::readOptional(value, "bootedAt", json::toDate);
    // readExtra rather than readOptional: as the header states, a value of the wrong type under
    // this key reads as no id instead of failing the whole state.
    state.bootID = json::readExtra(value, "bootSessionID", json::toString);
    state.lastShownAt = json::readOptional(value, "lastShownAt", json::toDate);
    state.cooldownUntil = json::readOptional(value, "cooldownUntil", json::toDate);
    state.lastLevel = json::readOptional(value, "lastLevel", decodeHealthLevel);
    state.streak = json::readInt64(value, "streak");
    state.snooze = json::readOptional(value, "snooze", decodeSnooze);
    state.quitWatch = json::readOptional(value, "quitWatch", decodeQuitWatch);
    state.knownBugWarned = json::readOptional(value, "knownBugWarned", json::toDouble);
    state.scheduleReminded = json::readOptional(value, "scheduleReminded", json::toDouble);
    state.afterSleepReminded = json::readOptional(value, "afterSleepReminded", json::toDate);
    return state;
}

ReminderState loadReminderState(const UserDefaults& defaults) {
    const std::optional<QByteArray> data = defaults.dataValue(std::string(reminderStateKey));
    if (!data) {
        return {};
    }
    // Any decoding failure leaves decoded empty, so a corrupt stored value gives the default
    // state; the bytes themselves stay until the next save.
    const auto decoded = json::decodeText(std::string_view(data->constData(), data->size()), decodeReminderState);
    return decoded.value_or(ReminderState{});
}

void saveReminderState(UserDefaults& defaults, const ReminderState& state) {
    std::string text;
    try {
        text = json::encodeText(encodeReminderState(state));
    } catch (const std::exception& error) {
        // Such as a time that is not finite: the stored state stays as it was rather than become unreadable.
        qCCritical(logReminders, "Could not store the reminder state: %s", error.what());
        return;
    }
    // Reached only after encoding succeeded, so a failing state never replaces what is stored.
    defaults.setData(std::string(reminderStateKey), QByteArray::fromStdString(text));
}

} // namespace tolvenmark
