/*
 * Works out how many pixels at the top of a screen panels take, from three sources in turn: the
 * per-monitor GTK work areas, the struts of dock windows, and, with one screen only, the
 * desktop-wide work area of the current desktop. The first source that gives an answer wins; when
 * none does, there is no answer.
 */
#include "platform/x11/WorkAreaStrip.h"

#include <algorithm>

namespace tolvenmark {

namespace {

QRect rectAt(const std::vector<std::uint32_t>& values, std::size_t index) {
    // Each value is capped at 2^30 before becoming an int, so a huge 32-bit value cannot come out
    // negative.
    const auto at = [&](std::size_t i) { return static_cast<int>(std::min<std::uint32_t>(values[i], 1U << 30)); };
    return QRect(at(index), at(index + 1), at(index + 2), at(index + 3));
}

int stripAbove(const QRect& screen, int bottomOfStrip) {
    // The distance from the screen's top to the given edge, clamped to the screen: a screen at top
    // 0 and 1080 high with a panel ending at 32 gives 32.
    return std::clamp(bottomOfStrip - screen.top(), 0, screen.height());
}

std::optional<int> fromMonitorWorkAreas(const QRect& screen, const std::vector<std::uint32_t>& values) {
    std::optional<QRect> best;
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4) {
        const QRect area = rectAt(values, i).intersected(screen);
        const auto size = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
        // Of the work areas that overlap the screen, the one with the largest overlap is taken as
        // this screen's, and its top gives the strip.
        if (!area.isEmpty() && (!best || size(area) > size(*best))) {
            best = area;
        }
    }
    return best ? std::optional(stripAbove(screen, best->top())) : std::nullopt;
}

std::optional<int> fromDockStruts(const QRect& screen, const std::vector<std::vector<std::uint32_t>>& struts) {
    std::optional<int> strip;
    for (const auto& strut : struts) {
        if (strut.size() < 4) {
            continue;
        }
        // Any strut of four values or more makes the answer at least 0, so docks that reserve
        // nothing at the top still give an answer and the last source is not used.
        strip = std::max(strip.value_or(0), 0);
        const auto top = static_cast<long long>(strut[2]);
        if (top == 0) {
            continue;
        }
        // The partial form says which columns the strut covers; the plain form covers the whole width.
        long long startX = screen.left();
        long long endX = screen.right();
        if (strut.size() >= 12) {
            startX = strut[8];
            endX = strut[9];
        }
        // Struts whose columns miss the screen, or that end at or above its top, are skipped.
        if (endX < screen.left() || startX > screen.right() || top <= screen.top()) {
            continue;
        }
        strip = std::max(*strip, stripAbove(screen, static_cast<int>(std::min<long long>(top, 1LL << 30))));
    }
    return strip;
}

} // namespace

std::optional<int> topStrip(const QRect& screen, int screenCount, const WorkAreaFacts& facts) {
    if (screen.isEmpty()) {
        return std::nullopt;
    }
    if (facts.gtkWorkAreas) {
        if (const auto strip = fromMonitorWorkAreas(screen, *facts.gtkWorkAreas)) {
            return strip;
        }
    }
    if (const auto strip = fromDockStruts(screen, facts.dockStruts)) {
        return strip;
    }
    // The desktop-wide work area is one rectangle around every monitor: only with one screen does its top
    // belong to this screen.
    if (screenCount == 1) {
        const std::size_t desktops = facts.netWorkArea.size() / 4;
        if (desktops > 0) {
            // A current desktop beyond the listed ones falls back to the first.
            const std::size_t desktop = facts.currentDesktop < desktops ? facts.currentDesktop : 0;
            return stripAbove(screen, rectAt(facts.netWorkArea, 4 * desktop).top());
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
