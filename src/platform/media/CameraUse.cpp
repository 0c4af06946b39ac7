/*
 * Tells whether a process other than a media server holds a V4L2 capture node open. It walks the
 * process listing under a time budget, checking each process's open files first and its command
 * name only for a hit.
 */
#include "platform/media/CameraUse.h"

#include "platform/proc/ProcListing.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvenmark {

namespace {

constexpr std::array<std::string_view, 3> mediaServers{"pipewire", "wireplumber", "pipewire-media-session"};

// The kernel keeps the first 15 bytes of a command name.
bool isMediaServer(std::string_view comm) {
    // Each server name is cut to the kernel's 15 bytes before comparing, so
    // "pipewire-media-session" matches the comm "pipewire-media-".
    return std::ranges::any_of(mediaServers, [comm](std::string_view server) { return server.substr(0, 15) == comm; });
}

} // namespace

bool isVideoDevice(std::string_view path) {
    constexpr std::string_view prefix = "/dev/video";
    if (!path.starts_with(prefix) || path.size() == prefix.size()) {
        return false;
    }
    return std::ranges::all_of(path.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

bool readIsCameraOn(const FileSystemRoot& root, std::chrono::milliseconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const auto listing = ProcListing::read(root);
    if (!listing) {
        return false;
    }
    ReadBuffer buffer(4096);
    for (const pid_t pid : listing->pids) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (!listing->proc.anyOpenFile(pid, isVideoDevice)) {
            continue;
        }
        // A failed stat means the holder cannot be shown to be a media server, so it counts as a
        // camera user.
        const auto stat = listing->proc.stat(pid, buffer);
        if (stat && isMediaServer(stat->comm)) {
            continue;
        }
        return true;
    }
    return false;
}

} // namespace tolvenmark
