#pragma once

#include "platform/FileSystemRoot.h"

#include <chrono>
#include <string_view>

namespace tolvenmark {

// A V4L2 capture node: /dev/video0, /dev/video12.
bool isVideoDevice(std::string_view path);

// Whether a camera is in use: some process we may look into (this user's) holds a /dev/video* node open.
// The media servers (pipewire, wireplumber, pipewire-media-session) are passed over: they may keep a node
// open while nobody watches, and counting them would make the user look busy for good. So a camera used
// only through such a server is not seen. The walk stops at the first hit, and at `budget` with false.
bool readIsCameraOn(const FileSystemRoot& root = {}, std::chrono::milliseconds budget = std::chrono::milliseconds(250));

} // namespace tolvenmark
