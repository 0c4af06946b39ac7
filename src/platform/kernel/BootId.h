#pragma once

#include "platform/FileSystemRoot.h"

#include <expected>
#include <string>
#include <string_view>

namespace tolvenmark {

// The kernel's random boot id: new at every boot, the same across suspend.
//
// The text up to the first zero byte without surrounding white space (the kernel ends it with a newline),
// as UTF-8 with invalid bytes replaced. May be empty; the caller decides whether that is an id.
std::string parseBootId(std::string_view raw);

// /proc/sys/kernel/random/boot_id under `root`.
std::expected<std::string, ReadError> readBootId(const FileSystemRoot& root = {});

} // namespace tolvenmark
