/*
 * Checks the process memory reader against the live /proc of the machine running the tests. A
 * forked child held by MemoryToucher maps and writes 64 MiB when told, and the first test reads
 * its footprint through footprintOf before and after. The second test finds the test process by
 * pid and by its /proc/self/exe link, checks that ownership is one level deep, and checks that
 * AppMemory::group neither loses nor adds processes or bytes. The two pipes set the order: the
 * parent writes to the go pipe, then blocks on the done pipe before it samples again.
 */
#include "health/AppMemory.h"
#include "health/ProcessMemoryReader.h"

#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

// On this machine: the real /proc.

std::optional<std::uint64_t> footprintOf(const ProcessMemoryReader& reader, pid_t pid) {
    // Gives nullopt both when the whole read fails and when the pid is not among the samples, so a
    // caller cannot tell the two cases apart.
    const auto samples = reader.read();
    if (!samples) {
        return std::nullopt;
    }
    for (const auto& sample : *samples) {
        if (sample.pid == pid) {
            return sample.footprint;
        }
    }
    return std::nullopt;
}

// True only if a byte arrives within the timeout: poll must report the one descriptor ready and
// the read must then take one byte, so a timeout (poll returns 0) or an error gives false.
bool waitForByte(int fd, int milliseconds) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, milliseconds) == 1 && ::read(fd, &byte, 1) == 1;
}

// A child that, when told, touches 64 MiB of fresh memory and says so. Only async-signal-safe calls
// after fork.
class MemoryToucher {
public:
    // If either pipe or the fork fails, m_pid is -1, and the test's ASSERT_GT on pid() stops
    // before touch() is ever called.
    MemoryToucher() {
        if (::pipe(m_go.data()) != 0 || ::pipe(m_done.data()) != 0) {
            return;
        }
        m_pid = ::fork();
        // The child blocks until the go byte arrives, so the parent's first footprint is read
        // before the mapping exists; each failure exits with its own status.
        if (m_pid == 0) {
            char byte = 0;
            if (::read(m_go[0], &byte, 1) != 1) {
                ::_exit(1);
            }
            // 64 << 20 is 67,108,864 bytes; writing one byte every 4096 bytes touches all 16,384
            // pages, so they become resident instead of only reserved.
            constexpr std::size_t size = 64U << 20;
            void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED) {
                ::_exit(2);
            }
            for (std::size_t offset = 0; offset < size; offset += 4096) {
                // The volatile store keeps the compiler from dropping writes to memory that is
                // never read back.
                static_cast<volatile char*>(memory)[offset] = 1;
            }
            // The done byte tells the parent the touching is finished, and only then does touch()
            // return true.
            if (::write(m_done[1], "x", 1) != 1) {
                ::_exit(3);
            }
            (void)::read(m_go[0], &byte, 1); // until the parent closes its end or kills it
            ::_exit(0);
        }
    }
    // SIGKILL ends the child even while it blocks in its second read, and waitpid reaps it;
    // descriptors still at -1 were never opened and are skipped.
    ~MemoryToucher() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : {m_go[0], m_go[1], m_done[0], m_done[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    MemoryToucher(const MemoryToucher&) = delete;
    MemoryToucher& operator=(const MemoryToucher&) = delete;

    pid_t pid() const { return m_pid; }
    // Writes the go byte, then waits up to 30,000 ms for the child's done byte.
    bool touch() { return ::write(m_go[1], "g", 1) == 1 && waitForByte(m_done[0], 30000); }

private:
    // Index 0 is the read end and 1 the write end, as pipe() fills them.
    std::array<int, 2> m_go{-1, -1};
    std::array<int, 2> m_done{-1, -1};
    pid_t m_pid = -1;
};

TEST(ProcessMemoryReaderLiveTest, SeesAChildTouchMemory) {
    MemoryToucher child;
    ASSERT_GT(child.pid(), 0);
    const ProcessMemoryReader reader;
    const auto before = footprintOf(reader, child.pid());
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(child.touch());
    const auto after = footprintOf(reader, child.pid());
    ASSERT_TRUE(after.has_value());
    // The child touched 64 MiB; asking for at least 60 MiB of growth leaves 4 MiB of slack.
    EXPECT_GE(*after, *before + (60U << 20));
}

TEST(ProcessMemoryReaderLiveTest, GroupsThisMachinesProcesses) {
    const ProcessMemoryReader reader;
    const auto samples = reader.read();
    ASSERT_TRUE(samples.has_value());
    ASSERT_FALSE(samples->empty());

    std::array<char, 4096> self{};
    // readlink adds no terminating zero, so the path is built from the returned length.
    const auto length = ::readlink("/proc/self/exe", self.data(), self.size());
    ASSERT_GT(length, 0);
    const auto own = std::ranges::find(*samples, ::getpid(), &ProcessSample::pid);
    ASSERT_NE(own, samples->end());
    EXPECT_EQ(own->path, std::string(self.data(), static_cast<std::size_t>(length)));
    EXPECT_GT(own->footprint, 0U);

    for (const auto& sample : *samples) {
        if (!sample.responsiblePID) {
            continue;
        }
        SCOPED_TRACE(sample.pid);
        // Nothing is charged to pid 1, and an owner found among the samples has no owner of its
        // own.
        EXPECT_NE(*sample.responsiblePID, 1);
        const auto owner = std::ranges::find(*samples, *sample.responsiblePID, &ProcessSample::pid);
        if (owner != samples->end()) {
            EXPECT_EQ(owner->responsiblePID, std::nullopt); // flat
        }
    }

    const auto apps = AppMemory::group(*samples, false);
    ASSERT_FALSE(apps.empty());
    const auto processes =
        std::accumulate(apps.begin(), apps.end(), std::int64_t(0),
                        [](std::int64_t sum, const AppMemory& app) { return sum + app.processCount; });
    // The process counts over all apps add up to the number of samples, and the app footprints add
    // up to the sampled total.
    EXPECT_EQ(processes, static_cast<std::int64_t>(samples->size()));
    const auto grouped = std::accumulate(apps.begin(), apps.end(), std::uint64_t(0),
                                         [](std::uint64_t sum, const AppMemory& app) { return sum + app.footprint; });
    const auto sampled = std::accumulate(samples->begin(), samples->end(), std::uint64_t(0),
                                         [](std::uint64_t sum, const ProcessSample& s) { return sum + s.footprint; });
    EXPECT_EQ(grouped, sampled);
    // Apps come largest footprint first.
    EXPECT_TRUE(std::ranges::is_sorted(apps, std::ranges::greater(), &AppMemory::footprint));
}

} // namespace
} // namespace tolvenmark
