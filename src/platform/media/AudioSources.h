#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

// One capture source as the sound server lists it (PulseAudio, or PipeWire's pulse server).
struct AudioSource {
    std::uint32_t index = 0;
    std::string name{};
    bool isMonitor = false;     // the monitor of a sink: what is played, not recorded
    bool isHardware = false;    // PA_SOURCE_HARDWARE
    std::string deviceClass{};  // "device.class": "sound", "monitor", "filter", "abstract", ...
    std::string masterDevice{}; // "device.master_device": the source a filter (echo cancel, ...) reads
                                // from; empty for none

    bool operator==(const AudioSource&) const = default;
};

// One stream recording from a source.
struct SourceOutput {
    std::uint32_t source = 0;          // the source's index
    bool corked = false;               // paused
    std::optional<std::int32_t> pid{}; // "application.process.id"

    bool operator==(const SourceOutput&) const = default;
};

// Whether the source with `index` records real input: a hardware device (flagged as such or of class
// "sound"), or a filter whose master device does, followed at most a few levels deep. A monitor, a null
// or virtual source, an unknown index or a loop of filters: no.
bool hasRealInput(const std::vector<AudioSource>& sources, std::uint32_t index);

// The processes of the running (not corked) outputs that record real input, each once, in the outputs'
// order. Outputs that name no process are left out.
std::vector<std::int32_t> microphoneUsers(const std::vector<AudioSource>& sources,
                                          const std::vector<SourceOutput>& outputs);

// "application.process.id" as the server hands it over: a positive decimal pid, nothing else.
std::optional<std::int32_t> parseProcessID(const char* text);

} // namespace tolvenmark
