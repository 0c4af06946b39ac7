#pragma once

#include "records/Boot.h"
#include "records/RestartReading.h"
#include "records/RestartRecord.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

// The machine's restarts and what each one changed: one record for every new boot met, the last reading
// taken (the "before" of the next restart), the user's latest choice to restart, and the boot whose
// after-restart banner was shown.
struct RestartHistory {
    // The last reading taken, with the boot it was taken in.
    struct Latest {
        Boot boot;
        RestartReading reading;
        bool operator==(const Latest&) const = default;
    };

    // The user's latest choice to restart, not yet matched to a new boot.
    struct Choice {
        std::string bootID; // the boot the choice was made in
        Date at;
        std::optional<QString> reason; // stored as the text of the moment
        bool operator==(const Choice&) const = default;
    };

    static constexpr std::size_t maxRecords = 50;
    // A choice counts for a restart when made at most this long before the previous boot's last reading.
    static constexpr double choiceCounts = 3600;
    // A new boot that began more than this after the previous boot's last reading followed a time off.
    static constexpr double offGap = 600;
    // The after-restart reading is the first one taken in [afterFrom, afterUntil] seconds of uptime.
    static constexpr double afterFrom = 900;
    static constexpr double afterUntil = 3600;

    std::vector<RestartRecord> records; // newest first; at most maxRecords after an insertion
    std::optional<Latest> latest;
    std::optional<Choice> choice;
    std::optional<std::string> payoffShown; // a boot id

    bool operator==(const RestartHistory&) const = default;

    // Takes a reading of the boot `boot`: opens a record when the boot differs from the last reading's,
    // settles the newest record's after-reading when the uptime is due, and keeps the reading as latest.
    void record(const RestartReading& reading, const Boot& boot);

    // Whether a reading of `boot` at `uptime` would settle a record's after-reading.
    bool wantsAfterReading(const Boot& boot, double uptime) const;

private:
    RestartRecord::Kind kindOfRestart(const Boot& boot) const;
};

} // namespace tolvenmark
