/*
 * Finds the process acting as window server and reports its memory footprint from its proc status.
 * It also parses memory figures as a process monitor prints them. windowServer first asks which
 * process serves this session's X display. Failing that, it scans every pid, ranks command names
 * and prefers this user's processes, then lower pids. read then opens the proc directory again and
 * reads that pid's status, so the process may have ended between the two steps.
 */
#include "health/WindowServerMemoryReader.h"

#include "platform/proc/DisplayServer.h"
#include "platform/proc/ProcDirectory.h"
#include "platform/proc/SessionInfrastructure.h"
#include "platform/x11/X11Environment.h"
#include "support/Log.h"

#include <array>
#include <limits>
#include <tuple>

namespace tolvenmark {

namespace {

// Maps a unit letter to a binary shift: 'M' gives 20, so a whole value is multiplied by 2^20.
// Lower-case letters are refused.
std::optional<int> unitShift(char unit) {
    switch (unit) {
    case 'B':
        return 0;
    case 'K':
        return 10;
    case 'M':
        return 20;
    case 'G':
        return 30;
    case 'T':
        return 40;
    default:
        return std::nullopt;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// floor(0.<digits> × 2^shift), exactly: only the first `shift` digits can matter, since every multiple of
// 2^-shift has at most `shift` decimal places.
std::uint64_t scaledFraction(std::string_view digits, int shift) {
    // Forty places suffice because the largest shift, for 'T', is 40.
    std::array<std::uint8_t, 40> decimal{};
    // Digits beyond the shift are dropped. Fewer digits than the shift behave as if padded with
    // zeros, since doubling a zero digit never carries.
    const std::size_t count = std::min(digits.size(), static_cast<std::size_t>(shift));
    for (std::size_t i = 0; i < count; ++i) {
        decimal[i] = static_cast<std::uint8_t>(digits[i] - '0');
    }
    std::uint64_t bits = 0;
    for (int bit = 0; bit < shift; ++bit) {
        // Double the decimal fraction; the digit carried out in front is the next binary digit.
        unsigned carry = 0;
        // Walks from the last digit to the first, so each carry moves towards the front, as in
        // long multiplication. Example: "5" with shift 1 doubles to 10, leaving digit 0 and carry
        // 1, so the result is 1.
        for (std::size_t i = count; i-- > 0;) {
            const unsigned doubled = decimal[i] * 2U + carry;
            decimal[i] = static_cast<std::uint8_t>(doubled % 10);
            carry = doubled / 10;
        }
        bits = (bits << 1) | carry;
    }
    return bits;
}

} // namespace

std::string WindowServerMemoryReader::errorText(const ReadError& error) {
    if (const auto* output = std::get_if<UnexpectedOutput>(&error)) {
        return tolvenmark::errorText("unexpectedOutput", output->text);
    }
    return tolvenmark::errorText("notRunning");
}

WindowServerMemoryReader::WindowServerMemoryReader(FileSystemRoot root, uid_t user, std::optional<std::string> display)
    : m_root(std::move(root)), m_user(user), m_display(std::move(display)) {}

std::optional<std::string> WindowServerMemoryReader::sessionX11Display() {
    return desktopX11Display(X11Environment::current());
}

std::optional<std::uint64_t> WindowServerMemoryReader::parseMemory(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    // Signs are dropped only after spaces are trimmed, so they must follow the unit letter
    // directly.
    while (!line.empty() && (line.back() == '+' || line.back() == '-')) {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return std::nullopt;
    }
    const auto shift = unitShift(line.back());
    if (!shift) {
        return std::nullopt;
    }
    line.remove_suffix(1);

    const auto point = line.find('.');
    const auto whole = line.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view() : line.substr(point + 1);
    // Either side of the point may be empty: ".5K" and "5.K" pass, while "K" or a lone "." does
    // not.
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    // Besides the one point, every character must be a digit, so a sign, an exponent or a second
    // point fails here.
    if (!std::ranges::all_of(whole, isDigit) || !std::ranges::all_of(fraction, isDigit)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char digit : whole) {
        // Any overflow while accumulating the whole part refuses the figure rather than wrapping
        // it.
        if (__builtin_mul_overflow(value, 10U, &value) ||
            __builtin_add_overflow(value, static_cast<unsigned>(digit - '0'), &value)) {
            return std::nullopt;
        }
    }
    // Refuses a whole part that would lose high bits when shifted. With 'T' (shift 40), anything
    // above 2^24 - 1 fails.
    if (value > (std::numeric_limits<std::uint64_t>::max() >> *shift)) {
        return std::nullopt;
    }
    std::uint64_t bytes = value << *shift;
    // The fraction can still push the sum over. Example: "1.5K" gives 1 << 10 = 1024 plus
    // scaledFraction("5", 10) = 512, which is 1536.
    if (__builtin_add_overflow(bytes, scaledFraction(fraction, *shift), &bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<WindowServerMemoryReader::WindowServer> WindowServerMemoryReader::windowServer() const {
    const auto proc = ProcDirectory::open(m_root);
    if (!proc) {
        return std::nullopt;
    }
    const auto pids = proc->listPIDs();
    if (!pids) {
        return std::nullopt;
    }
    ReadBuffer buffer(4096);
    // Another X server may run beside this session's (a login screen's, another user's, a virtual one).
    if (const auto served = m_display ? x11DisplayServer(*proc, *m_display) : std::nullopt) {
        if (const auto stat = proc->stat(*served, buffer)) {
            return WindowServer{*served, stat->comm};
        }
    }
    std::optional<WindowServer> best;
    // Tuples compare member by member: the smaller rank first, then false (this user's) before
    // true, then the lower pid.
    std::tuple<int, bool, pid_t> bestOrder{};
    for (const pid_t pid : *pids) {
        const auto stat = proc->stat(pid, buffer);
        if (!stat || stat->isKernelThread()) {
            continue;
        }
        const auto rank = windowServerRank(stat->comm);
        if (!rank) {
            continue;
        }
        const auto status = proc->status(pid, buffer);
        // An unreadable status counts as another user's, so such a process sorts after this user's
        // processes of the same rank.
        const bool otherUser = !status || status->uid != m_user;
        const std::tuple order{*rank, otherUser, pid};
        if (!best || order < bestOrder) {
            best = WindowServer{pid, stat->comm};
            bestOrder = order;
        }
    }
    return best;
}

std::expected<std::uint64_t, WindowServerMemoryReader::ReadError> WindowServerMemoryReader::read() const {
    const auto server = windowServer();
    if (!server) {
        return std::unexpected(NotRunning{});
    }
    // Opened again because windowServer keeps its handle local.
    const auto proc = ProcDirectory::open(m_root);
    if (!proc) {
        return std::unexpected(NotRunning{});
    }
    ReadBuffer buffer(4096);
    const auto text = proc->read(server->pid, "status", buffer);
    if (!text) {
        return std::unexpected(NotRunning{}); // it ended in the meantime
    }
    // When the parsed status yields no footprint, the whole status text goes into the error.
    const auto footprint = parseProcStatus(*text).footprint();
    if (!footprint) {
        return std::unexpected(UnexpectedOutput{std::string(*text)});
    }
    return *footprint;
}

} // namespace tolvenmark
