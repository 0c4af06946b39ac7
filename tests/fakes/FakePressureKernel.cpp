/*
 * Renders a test's stall timeline into proc/pressure/memory and proc/meminfo under the temporary
 * root. stall() records intervals. stalledSeconds() sums them up to a given moment, weighted by
 * each interval's some or full share. averages() replays the kernel's 2-second exponential updates
 * from averagingPhase onwards. writeAt() formats both files and overwrites them. Every writeAt()
 * recomputes everything from time 0, so readings can be written at times in any order.
 */
#include "fakes/FakePressureKernel.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace tolvenmark::testing {

namespace {

// Rewritten in place and cut to length: a timeline writes the files hundreds of times, and truncating a file
// to nothing makes ext4 write it out at close.
void overwrite(const QString& path, const QByteArray& contents) {
    // There is no O_TRUNC here: the old bytes are overwritten from offset 0, and ftruncate then
    // cuts off whatever is left past the new length.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // If any step fails (open, a short write, or truncate), the descriptor is still closed and
    // then the function throws.
    const bool written = fd >= 0 &&
                         ::pwrite(fd, contents.constData(), static_cast<std::size_t>(contents.size()), 0) ==
                             static_cast<ssize_t>(contents.size()) &&
                         ::ftruncate(fd, contents.size()) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot write the kernel's files");
    }
}

} // namespace

FakePressureKernel::FakePressureKernel() {
    m_dir.makeFolder(QStringLiteral("proc/pressure"));
}

void FakePressureKernel::stall(double from, double to, double some, double full) {
    m_stalls.push_back({from, to, some, full});
}

bool FakePressureKernel::stallBeginsWithin(double from, double to) const {
    // Both bounds are strict, so a stall that begins exactly at `from` or at `to` does not count.
    return std::any_of(m_stalls.begin(), m_stalls.end(),
                       [&](const Stall& stall) { return stall.from > from && stall.from < to; });
}

double FakePressureKernel::stalledSeconds(double at, bool full) const {
    double seconds = 0;
    for (const Stall& stall : m_stalls) {
        // For a stall from 10 to 20, a reading at 15 gives an overlap of 5, one at 25 gives 10,
        // and one at 5 gives a negative value, which is skipped.
        const double overlap = std::min(at, stall.to) - stall.from;
        if (overlap > 0) {
            // A stall of 10 s with some = 0.5 adds 5 s.
            seconds += overlap * (full ? stall.full : stall.some);
        }
    }
    return seconds;
}

// calc_avgs() in kernel/sched/psi.c: every 2 s, avg = avg·w + share·(1 − w), with w = e^(-2/horizon) for
// horizons of 10, 60 and 300 s in the kernel's fixed point (EXP_10s, EXP_60s, EXP_300s of 2048).
std::array<double, 3> FakePressureKernel::averages(double at, bool full) const {
    constexpr std::array<double, 3> decays{1677.0 / 2048, 1981.0 / 2048, 2034.0 / 2048};
    std::array<double, 3> avgs{};
    // Updates happen at 0.3, 2.3, 4.3 and so on, up to `at`. A reading before 0.3 gets all zeros.
    for (double update = averagingPhase; update <= at; update += 2) {
        // share is the percentage of the last 2 s that was stalled. If the whole machine stalled
        // through the first window, share is 100, and avg10 becomes 100·371/2048 ≈ 18.115, which
        // prints as 18.11.
        const double share = 100 * (stalledSeconds(update, full) - stalledSeconds(update - 2, full)) / 2;
        for (std::size_t i = 0; i < decays.size(); ++i) {
            avgs[i] = avgs[i] * decays[i] + share * (1 - decays[i]);
        }
    }
    return avgs;
}

void FakePressureKernel::writeAt(double at) const {
    std::string stall;
    for (const bool full : {false, true}) {
        char line[160];
        const auto avgs = averages(at, full);
        // The kernel writes its averages cut, not rounded, to hundredths.
        const auto cut = [](double avg) { return std::floor(avg * 100 + 1e-9) / 100; };
        std::snprintf(line, sizeof line, "%s avg10=%.2f avg60=%.2f avg300=%.2f total=%llu\n", full ? "full" : "some",
                      cut(avgs[0]), cut(avgs[1]), cut(avgs[2]),
                      static_cast<unsigned long long>(std::llround(stalledSeconds(at, full) * 1e6)));
        stall += line;
    }
    overwrite(m_dir.file(QStringLiteral("proc/pressure/memory")), QByteArray::fromStdString(stall));
    char memory[240];
    // MemTotal and MemFree are fixed. The three values from setMemory are right-aligned in 8
    // columns.
    std::snprintf(memory, sizeof memory,
                  "MemTotal:         100000 kB\nMemFree:            1000 kB\nMemAvailable:   %8llu kB\n"
                  "SwapTotal:      %8llu kB\nSwapFree:       %8llu kB\n",
                  static_cast<unsigned long long>(m_memory.availableKiB),
                  static_cast<unsigned long long>(m_memory.swapTotalKiB),
                  static_cast<unsigned long long>(m_memory.swapFreeKiB));
    overwrite(m_dir.file(QStringLiteral("proc/meminfo")), QByteArray(memory));
}

} // namespace tolvenmark::testing
