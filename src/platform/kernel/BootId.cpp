/*
 * Reads the kernel's boot id through a file system root and reduces it to trimmed text; the
 * trimming is kept apart in parseBootId so it works on any raw bytes.
 */
#include "platform/kernel/BootId.h"

#include <QString>

namespace tolvenmark {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string parseBootId(std::string_view raw) {
    // find gives npos when there is no zero byte, and substr then keeps the whole text.
    raw = raw.substr(0, raw.find('\0'));
    while (!raw.empty() && isSpace(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && isSpace(raw.back())) {
        raw.remove_suffix(1);
    }
    return QString::fromUtf8(raw.data(), qsizetype(raw.size())).toStdString();
}

std::expected<std::string, ReadError> readBootId(const FileSystemRoot& root) {
    const auto raw = root.read("/proc/sys/kernel/random/boot_id");
    if (!raw) {
        return std::unexpected(raw.error());
    }
    return parseBootId(*raw);
}

} // namespace tolvenmark
