#pragma once

#include "platform/session/PowerAssertions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tolvenmark {

// A request that the display stay awake, by its holder.
struct DisplayAssertion {
    std::int32_t pid = 0;
    std::string processName; // empty when the holder gave none

    bool operator==(const DisplayAssertion&) const = default;
};

// The app behind a process.
struct OwningApp {
    std::string name;
    std::optional<std::string> bundleID; // its desktop-entry ID

    bool operator==(const OwningApp&) const = default;
};

// One reason the user should not be interrupted now.
struct BusyReason {
    struct DisplayKeptAwake {
        std::string by; // the app's name
        bool operator==(const DisplayKeptAwake&) const = default;
    };
    struct Microphone {
        std::string by;
        bool operator==(const Microphone&) const = default;
    };
    struct Camera {
        bool operator==(const Camera&) const = default;
    };

    std::variant<DisplayKeptAwake, Microphone, Camera> value;

    bool operator==(const BusyReason&) const = default;

    static BusyReason displayKeptAwake(std::string by) { return BusyReason{DisplayKeptAwake{std::move(by)}}; }
    static BusyReason microphone(std::string by) { return BusyReason{Microphone{std::move(by)}}; }
    static BusyReason camera() { return BusyReason{Camera{}}; }

    // For the log, not localised: "Player keeps the display awake", "Meet is using the mic", "a camera is on".
    std::string description() const;
};

// Which signs of being busy count, which apps are ignored, and how each sign is read. Built from the
// settings at every check of the interruption gate.
struct BusySignals {
    // How each sign is read, a failure as "nothing". The signs are read at once, each on a thread of its own
    // with the apps behind it, so the readers must be safe on any thread and own what they use; a check waits
    // for them at most `bound`, and a sign not read by then counts as nothing found.
    struct Readers {
        std::function<std::vector<DisplayAssertion>()> displayAssertions;
        std::function<std::vector<std::int32_t>()> microphoneUsers;
        std::function<bool()> isCameraOn;
        std::function<std::optional<OwningApp>(std::int32_t pid)> app;
        std::chrono::milliseconds bound{systemBound};

        // The platform's readers each answer within 250 ms; the rest is for the lookups of the apps.
        static constexpr std::chrono::milliseconds systemBound{300};

        // The platform's. Copies share one app lookup (with its desktop entries) and one microphone reader,
        // so keep one and hand it to every BusySignals made from it.
        static Readers system();
    };

    std::set<std::string> ignoredApps; // process names and app IDs whose display assertions do not count
    bool checksDisplayAwake = true;
    bool checksMicrophone = true;
    bool checksCamera = true;
    Readers readers = Readers::system();

    // The assertion types that keep the display awake.
    static const std::set<std::string> displayAssertionTypes;

    // Display reasons first (in the assertions' order), then the microphone users, then the camera; never
    // two equal reasons. Takes as long as the slowest reader, at most the readers' bound.
    std::vector<BusyReason> reasons() const;

    // The platform readers one by one.
    static std::vector<DisplayAssertion> readDisplayAssertions();
    static std::vector<std::int32_t> readMicrophoneUsers();
    static bool readIsCameraOn();
    static std::optional<OwningApp> readOwningApp(std::int32_t pid);

    // The display assertions among `assertions`: of a display type and not released (level 0), one entry
    // each, ascending by pid.
    static std::vector<DisplayAssertion> displayAssertionsIn(const AssertionsByProcess& assertions);
};

} // namespace tolvenmark
