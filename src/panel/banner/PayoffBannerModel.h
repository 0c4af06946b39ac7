#pragma once

#include "panel/graphics/Scrub.h"
#include "panel/graphics/SettlingBar.h"
#include "panel/header/GlowTint.h"
#include "panel/kit/Glyphs.h"
#include "panel/stats/StatRow.h"
#include "records/RestartPayoff.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

namespace tolvenmark {

// The pure part of the after-restart banner.

// One row of the banner, only for a change the payoff holds: swap, then pressure, then free disk.
struct PayoffRow {
    enum class Kind { swap, pressure, disk };

    Kind kind;
    Glyph symbol;
    QString label;
    StatValue value; // before → after
    QString spoken;  // the whole row, read as one element
    std::optional<SettlingBar::Values> bar;

    bool operator==(const PayoffRow&) const = default;
};
std::vector<PayoffRow> payoffRows(const RestartPayoff& payoff, const QLocale& locale);

// A stored reading as a part of a bar: into 0...1, NaN counting as 0, so a corrupt history never draws
// outside its bar.
double barFraction(double fraction);

// The level the dot and glow show: after the restart once settled or under Reduce Motion, else before.
HealthLevel shownLevel(const RestartPayoff& payoff, bool isSettled, bool reducesMotion);

// The banner's glow: the scrub's colour (easing out over 0.32 s), else the shown level's, cross-fading over
// 1.2 s while the colours change.
GlowTint payoffGlowTint(HealthLevel shown, const std::optional<Scrub>& scrub, bool isCrossFading);

} // namespace tolvenmark
