/*
 * Parses the text of /proc/<pid>/stat and /proc/<pid>/status into ProcStat and ProcStatus. Stat
 * parsing takes the pid before the command name, then the name between the first "(" and the last
 * ")", then walks the space-separated fields after it. It keeps state, ppid, session, flags and
 * start time, and fails as a whole on any malformed field. Status parsing is lenient: it goes line
 * by line, reads only the RssAnon, VmSwap, Uid and NSpid keys, and leaves a field unset when its
 * line is missing or does not parse.
 */
#include "platform/proc/ProcStat.h"

#include <charconv>
#include <limits>

namespace tolvenmark {

namespace {

// Succeeds only when all of `text` is one number that fits T: trailing characters, an empty view
// or an overflow all fail, so "12x" and "" are rejected.
template <class T> bool parseNumber(std::string_view text, T& value) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// The next space-separated field of `text`, consumed.
std::string_view nextField(std::string_view& text) {
    // Leading spaces are skipped so repeated separators never yield an empty field; an empty
    // result therefore means the text ran out.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // A newline also ends a field, so the last field of the line does not carry the trailing "\n".
    const auto end = text.find_first_of(" \n");
    const auto field = text.substr(0, end);
    // With no separator left, the whole remainder is the field and `text` becomes empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return field;
}

// "  2048 kB" gives a count of 2048 and so 2097152 bytes; a value without the " kB" unit, or whose
// byte count would exceed uint64, gives none.
std::optional<std::uint64_t> kilobytes(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    if (!value.ends_with(" kB")) {
        return std::nullopt;
    }
    value.remove_suffix(3);
    std::uint64_t count = 0;
    // Dividing the maximum by 1024 tests the multiplication below without performing an
    // overflowing one.
    if (!parseNumber(value, count) || count > std::numeric_limits<std::uint64_t>::max() / 1024) {
        return std::nullopt;
    }
    return count * 1024;
}

} // namespace

const char* name(ProcParseError error) {
    switch (error) {
    case ProcParseError::malformed:
        return "malformed";
    }
    return "";
}

std::optional<std::uint64_t> ProcStatus::footprint() const {
    // There is no footprint without RssAnon; a missing VmSwap counts as zero.
    if (!rssAnon) {
        return std::nullopt;
    }
    const std::uint64_t swap = vmSwap.value_or(0);
    const std::uint64_t total = *rssAnon + swap;
    // On wraparound the sum is smaller than an addend, so the result saturates at the maximum.
    return total < *rssAnon ? std::numeric_limits<std::uint64_t>::max() : total;
}

std::expected<ProcStat, ProcParseError> parseProcStat(std::string_view text) {
    // The last ")" is used because the name itself may hold ")": for "7 (a) b) S 1 ..." the name
    // is "a) b".
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::unexpected(ProcParseError::malformed);
    }
    ProcStat stat;
    auto pidText = text.substr(0, open);
    // Spaces between the pid and "(" are trimmed so parseNumber sees only the digits.
    while (!pidText.empty() && pidText.back() == ' ') {
        pidText.remove_suffix(1);
    }
    if (!parseNumber(pidText, stat.pid)) {
        return std::unexpected(ProcParseError::malformed);
    }
    stat.comm = text.substr(open + 1, close - open - 1);

    // Fields after the name, numbered as in proc(5): 3 state, 4 ppid, 6 session, 9 flags, 22 starttime.
    auto rest = text.substr(close + 1);
    // Every field from 3 to 22 must be present and non-empty, even the unused ones, so truncated
    // text counts as malformed; fields after 22 are not read.
    for (int field = 3; field <= 22; ++field) {
        const auto value = nextField(rest);
        if (value.empty()) {
            return std::unexpected(ProcParseError::malformed);
        }
        bool ok = true;
        switch (field) {
        case 3:
            // The state must be exactly one character.
            ok = value.size() == 1;
            stat.state = value.front();
            break;
        case 4:
            ok = parseNumber(value, stat.ppid);
            break;
        case 6:
            ok = parseNumber(value, stat.session);
            break;
        case 9:
            ok = parseNumber(value, stat.flags);
            break;
        case 22:
            ok = parseNumber(value, stat.startTime);
            break;
        default:
            break;
        }
        if (!ok) {
            return std::unexpected(ProcParseError::malformed);
        }
    }
    return stat;
}

ProcStatus parseProcStatus(std::string_view text) {
    ProcStatus status;
    // Lines without a colon are skipped; a last line with no newline is still handled.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const auto key = line.substr(0, colon);
        const auto value = line.substr(colon + 1);
        if (key == "RssAnon") {
            status.rssAnon = kilobytes(value);
        } else if (key == "VmSwap") {
            status.vmSwap = kilobytes(value);
        } else if (key == "Uid") {
            auto fields = value;
            while (!fields.empty() && (fields.front() == '\t' || fields.front() == ' ')) {
                fields.remove_prefix(1);
            }
            // The first of the Uid values is taken; if it does not parse, uid stays unset.
            const auto first = fields.substr(0, fields.find_first_of("\t "));
            if (uid_t uid = 0; parseNumber(first, uid)) {
                status.uid = uid;
            }
        } else if (key == "NSpid") {
            // "NSpid:\t4242\t2": outermost first; one entry outside any nested namespace.
            auto fields = value;
            // Trailing whitespace is trimmed so the last separator found lies just before the
            // final entry.
            while (!fields.empty() && (fields.back() == '\t' || fields.back() == ' ')) {
                fields.remove_suffix(1);
            }
            const auto separator = fields.find_last_of("\t ");
            // For "\t4242\t2" the last separator sits before "2" and "4242" precedes it, so
            // innerPid is 2; for "\t4242" the only separator is at 0 with nothing before it, so
            // innerPid stays unset.
            const bool nested = separator != std::string_view::npos && fields.find_first_not_of("\t ") < separator;
            if (pid_t inner = 0; nested && parseNumber(fields.substr(separator + 1), inner)) {
                status.innerPid = inner;
            }
        }
    }
    return status;
}

} // namespace tolvenmark
