#pragma once

#include "fakes/TempDir.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvenmark::testing {

// The kernel's memory-pressure files at any moment of a timeline the test lays out: the stall totals grow
// with every stall while it lasts, and the averages are recomputed every 2 s the way the kernel does it (an
// exponential average of each period's stall share). Times are seconds from 0; the files are written below a
// temporary root.
class FakePressureKernel {
public:
    // Sizes in KiB of a machine with 100000 KiB of RAM, so that whole percents are whole KiB.
    struct Memory {
        std::uint64_t availableKiB = 50000;
        std::uint64_t swapTotalKiB = 0;
        std::uint64_t swapFreeKiB = 0;
    };

    // From `from` to `to`, some task stalled for the share `some` (0...1) of the wall time and all of them
    // for `full`.
    FakePressureKernel();

    void stall(double from, double to, double some, double full);
    // The whole machine stalled from `from` for `seconds`.
    void wholeMachineStall(double from, double seconds) { stall(from, from + seconds, 1, 1); }
    void setMemory(Memory memory) { m_memory = memory; }
    // Whether a stall begins in (from, to).
    bool stallBeginsWithin(double from, double to) const;

    // The files as a reading at `at` finds them.
    void writeAt(double at) const;
    std::string root() const { return m_dir.path().toStdString(); }

private:
    struct Stall {
        double from;
        double to;
        double some;
        double full;
    };

    double stalledSeconds(double at, bool full) const;
    std::array<double, 3> averages(double at, bool full) const; // avg10, avg60, avg300

    // The kernel's averaging runs at these offsets from 0 and every 2 s after, off the periods a test reads at.
    static constexpr double averagingPhase = 0.3;

    TempDir m_dir;
    std::vector<Stall> m_stalls;
    Memory m_memory;
};

} // namespace tolvenmark::testing
