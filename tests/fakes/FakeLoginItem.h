#pragma once

#include "settings/LaunchAtLogin.h"

#include <optional>

namespace tolvenmark::testing {

// A login-item service whose answers the test sets, counting the calls. Header only: it is built into the
// tests that link the settings.
struct FakeLoginItem {
    LoginItemStatus status = LoginItemStatus::notRegistered;
    LoginItemStatus statusAfterChange = LoginItemStatus::notRegistered;
    std::optional<QString> failure;
    std::optional<QString> refusal;
    int registers = 0;
    int unregisters = 0;
    int opens = 0;

    LaunchAtLogin::Service service() {
        const auto change = [this](int& calls) -> std::expected<void, QString> {
            ++calls;
            status = statusAfterChange;
            if (failure) {
                return std::unexpected(*failure);
            }
            return {};
        };
        return {[this] { return status; }, [this, change] { return change(registers); },
                [this, change] { return change(unregisters); }, [this] { ++opens; }, [this] { return refusal; }};
    }
};

} // namespace tolvenmark::testing
