#pragma once

#include "actions/RestartRequest.h"

#include <vector>

namespace tolvenmark::testing {

// Restart requests the test answers itself: each request's reports are kept, so that the test says when the
// apps are waited for, when the request goes out and how it ends; a cancel is counted.
struct HeldRestarts {
    std::vector<bool> reopenWindows;
    std::vector<RestartReports> requests;
    int cancels = 0;

    RestartSend send() {
        return [this](bool reopen, RestartReports reports) -> std::function<void()> {
            reopenWindows.push_back(reopen);
            requests.push_back(std::move(reports));
            return [this] { ++cancels; };
        };
    }

    // The last request goes out and ends with `outcome`.
    void finish(const RestartOutcome& outcome) {
        const RestartReports& last = requests.back();
        if (outcome.status == RestartStatus::sent && last.sending) {
            last.sending();
        }
        last.finished(outcome);
    }
};

} // namespace tolvenmark::testing
