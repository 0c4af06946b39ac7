#pragma once

#include "panel/actions/ActionRowModel.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/GlowTint.h"
#include "panel/hover/HoverPanel.h"
#include "panel/kit/TextLink.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <variant>

namespace tolvenmark {

// The pure part of the hover panel: what its evidence line says, what it offers the action row, and its
// glow. Texts name the running system as `systemName` gives it.

// The evidence line: a sentence, or the known defect's sentence as a link to its write-up.
struct HoverEvidence {
    struct Sentence {
        QString text;
        bool operator==(const Sentence&) const = default;
    };
    struct KnownBugLink {
        KnownBug bug;
        bool operator==(const KnownBugLink&) const = default;
    };

    std::variant<Sentence, KnownBugLink> value;

    bool operator==(const HoverEvidence&) const = default;
};

// Healthy: whether the day has enough readings; else the culprit's sentence; a blank line before the first
// reading; the known defect's link; else the reason's own sentence.
HoverEvidence hoverEvidence(const HoverPanelInputs& inputs, const QString& systemName, const QLocale& locale);

// The sentence under a reason's headline ("A restart usually helps above 4 GB."). `uptime` is the reading's,
// 0 without one. Never asked for the known defect, which has its link.
QString reasonEvidence(const HealthReason& reason, double uptime, const HealthThresholds& thresholds,
                       const QString& systemName, const QLocale& locale);

// The update the row offers: only with a reading that has a pending update and a reason.
std::optional<UpdateOffer> hoverUpdateOffer(const HoverPanelInputs& inputs);

// The row's inputs for the panel.
ActionRowInputs hoverRowInputs(const HoverPanelInputs& inputs);

// None without a reading; else the scrub's colour while a graphic is scrubbed, or the level's.
std::optional<GlowTint> hoverGlowTint(const HoverPanelInputs& inputs, const std::optional<Scrub>& scrub);

// The known defect's sentence with "Read more" after it, as one link, and the sentence alone (its spoken
// label). The version names the system when there is one; else `systemName` does.
LinkedText knownBugLinkText(const KnownBug& bug, const std::optional<MacOSVersion>& macOS, const QString& systemName,
                            const QLocale& locale);
QString knownBugSentence(const KnownBug& bug, const std::optional<MacOSVersion>& macOS, const QString& systemName,
                         const QLocale& locale);

} // namespace tolvenmark
