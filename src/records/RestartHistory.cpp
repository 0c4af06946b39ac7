/*
 * Builds the restart records from readings. record compares each reading's boot with the latest
 * one's, and when they differ it opens a pending record whose kind kindOfRestart chooses. It then
 * settles the newest record's after-reading once uptime enters the window. wantsAfterReading
 * answers the same question before a reading is taken.
 */
#include "records/RestartHistory.h"

namespace tolvenmark {

// Called only from record when latest is set. Example: a choice at 10:00 in the previous boot and
// its last reading at 10:50 give 3000 seconds, at most 3600, so the kind is Suggested.
RestartRecord::Kind RestartHistory::kindOfRestart(const Boot& boot) const {
    const RestartReading& last = latest->reading;
    // A choice made after that reading gives a negative difference and counts too.
    if (choice && choice->bootID == latest->boot.id && last.at.since(choice->at) <= choiceCounts) {
        return {RestartRecord::Kind::Suggested{choice->reason}};
    }
    // Example: a boot 700 seconds after the last reading is StartedUp with offFor 700, and one 600
    // seconds or less after it is Restarted.
    const double offFor = boot.date.since(last.at);
    if (offFor > offGap) {
        return {RestartRecord::Kind::StartedUp{offFor}};
    }
    return {RestartRecord::Kind::Restarted{}};
}

void RestartHistory::record(const RestartReading& reading, const Boot& boot) {
    if (latest && !latest->boot.isSame(boot)) {
        records.insert(records.begin(),
                       RestartRecord{boot, kindOfRestart(boot), latest->reading, {RestartRecord::After::Pending{}}});
        if (records.size() > maxRecords) {
            records.resize(maxRecords);
        }
        // A pending choice is dropped at every new boot, whichever kind the record got.
        choice.reset();
    }
    if (!records.empty() && records.front().boot.isSame(boot) &&
        records.front().after.is<RestartRecord::After::Pending>()) {
        // Uptime past 3600 with the record still pending marks it Missed, and uptime below 900
        // leaves it pending.
        if (reading.uptime > afterUntil) {
            records.front().after = {RestartRecord::After::Missed{}};
        } else if (reading.uptime >= afterFrom) {
            records.front().after = {RestartRecord::After::Read{reading}};
        }
    }
    latest = Latest{boot, reading};
}

bool RestartHistory::wantsAfterReading(const Boot& boot, double uptime) const {
    // Written as a negation so that a NaN uptime also returns false.
    if (!(uptime >= afterFrom && uptime <= afterUntil)) {
        return false;
    }
    // A new boot would open a pending record that this very reading, inside the window, settles.
    if (latest && !latest->boot.isSame(boot)) {
        return true;
    }
    return !records.empty() && records.front().boot.isSame(boot) &&
           records.front().after.is<RestartRecord::After::Pending>();
}

} // namespace tolvenmark
