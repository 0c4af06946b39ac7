/*
 * Picks, from a sound server's source and stream listings, the processes that record real input.
 * hasRealInput follows a source through its filter masters to a hardware device, and
 * microphoneUsers keeps the distinct pids of running streams whose source passes that test.
 */
#include "platform/media/AudioSources.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tolvenmark {

namespace {

// Filters stacked on filters are rare; this bounds a chain that loops.
constexpr int deepestFilterChain = 8;

// The pointer addresses an element of sources and stays valid only while that vector is unchanged.
const AudioSource* find(const std::vector<AudioSource>& sources, auto matches) {
    const auto found = std::ranges::find_if(sources, matches);
    return found == sources.end() ? nullptr : &*found;
}

bool isReal(const std::vector<AudioSource>& sources, const AudioSource* source, int depth) {
    // Depth counts from 0 at the asked source, so at most eight masters are followed; a filter
    // naming itself as master, or two filters naming each other, ends here with false.
    if (!source || source->isMonitor || depth > deepestFilterChain) {
        return false;
    }
    if (source->isHardware || source->deviceClass == "sound") {
        return true;
    }
    if (source->masterDevice.empty()) {
        return false;
    }
    const auto* master = find(sources, [&](const AudioSource& s) { return s.name == source->masterDevice; });
    return isReal(sources, master, depth + 1);
}

} // namespace

bool hasRealInput(const std::vector<AudioSource>& sources, std::uint32_t index) {
    return isReal(sources, find(sources, [index](const AudioSource& s) { return s.index == index; }), 0);
}

std::vector<std::int32_t> microphoneUsers(const std::vector<AudioSource>& sources,
                                          const std::vector<SourceOutput>& outputs) {
    std::vector<std::int32_t> pids;
    for (const SourceOutput& output : outputs) {
        if (output.corked || !output.pid || std::ranges::find(pids, *output.pid) != pids.end()) {
            continue;
        }
        if (hasRealInput(sources, output.source)) {
            pids.push_back(*output.pid);
        }
    }
    return pids;
}

std::optional<std::int32_t> parseProcessID(const char* text) {
    if (!text) {
        return std::nullopt;
    }
    const char* end = text + std::strlen(text);
    std::int32_t pid = 0;
    const auto [stop, error] = std::from_chars(text, end, pid);
    // Rejects trailing text ("12x"), empty text, signs and "0"; values beyond 32 bits
    // ("3000000000") already fail in from_chars.
    if (error != std::errc() || stop != end || text == end || *text == '-' || *text == '+' || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

} // namespace tolvenmark
