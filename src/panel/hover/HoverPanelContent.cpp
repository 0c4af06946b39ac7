#include "panel/hover/HoverPanelContent.h"

#include "health/Formatters.h"
#include "panel/kit/Colors.h"
#include "reminders/ReminderCopy.h"
#include "support/Text.h"

#include <algorithm>

namespace tolvenmark {

namespace {

// A healthy day needs this many half hours with a reading before the panel calls it settled.
constexpr long filledSlotsForHistory = 6;

bool isAboutMemory(const std::optional<HealthReason>& reason) {
    return reason && (reason->is<HealthReason::HeavySwap>() || reason->is<HealthReason::CriticalPressure>() ||
                      reason->is<HealthReason::HighPressure>());
}

} // namespace

HoverEvidence hoverEvidence(const HoverPanelInputs& inputs, const QString& systemName, const QLocale& locale) {
    using Sentence = HoverEvidence::Sentence;
    if (inputs.snapshot && !inputs.reason) {
        const long filled = std::count_if(inputs.pressureDay.begin(), inputs.pressureDay.end(),
                                          [](const auto& slot) { return slot.has_value(); });
        if (filled >= filledSlotsForHistory) {
            //: Hover panel, under the All good headline
            return {Sentence{localized("HoverPanel", "Nothing to do.")}};
        }
        //: Hover panel, under the All good headline, in the first hours after installing
        return {Sentence{localized("HoverPanel", "History fills in over the day.")}};
    }
    if (inputs.culprit) {
        return {Sentence{ReminderCopy::culpritEvidence(*inputs.culprit, locale)}};
    }
    if (!inputs.reason) {
        return {Sentence{QStringLiteral(" ")}}; // keeps the line's height
    }
    if (const auto* bug = inputs.reason->as<HealthReason::KnownBug>()) {
        return {HoverEvidence::KnownBugLink{bug->bug}};
    }
    const double uptime = inputs.snapshot ? inputs.snapshot->uptime : 0;
    return {Sentence{reasonEvidence(*inputs.reason, uptime, inputs.thresholds, systemName, locale)}};
}

QString reasonEvidence(const HealthReason& reason, double uptime, const HealthThresholds& thresholds,
                       const QString& systemName, const QLocale& locale) {
    if (reason.is<HealthReason::HeavySwap>()) {
        //: Hover panel, under Swap at 5.3 GB, e.g. A restart usually helps above 4 GB.
        return localized("HoverPanel", "A restart usually helps above %1.")
            .arg(formatMemoryBytes(thresholds.swapUsed, locale));
    }
    if (reason.is<HealthReason::UpdateWaiting>()) {
        //: Hover panel, under macOS 27.1 waiting
        return localized("HoverPanel", "It installs when you restart.");
    }
    if (reason.is<HealthReason::LongUptime>()) {
        //: Hover panel, under Running 9 days, e.g. A restart usually helps after 7 days.
        return localized("HoverPanel", "A restart usually helps after %1.")
            .arg(formatUptime(thresholds.uptime, locale));
    }
    if (reason.is<HealthReason::CriticalPressure>()) {
        //: Hover panel, under Memory pressure red: programs lose time waiting for memory
        return localized("HoverPanel", "Programs stall waiting for memory.");
    }
    if (reason.is<HealthReason::HighPressure>()) {
        if (uptime > thresholds.uptime) {
            //: Hover panel, under Memory pressure yellow on a Mac up past the uptime threshold, which turns the dot
            //: red, e.g. Yellow after 8 days running. A restart usually helps.
            return localized("HoverPanel", "Yellow after %1 running. A restart usually helps.")
                .arg(formatUptime(uptime, locale));
        }
        //: Hover panel, under Memory pressure yellow, e.g. Debian GNU/Linux is freeing memory to keep up.
        return localized("HoverPanel", "%1 is freeing memory to keep up.").arg(systemName);
    }
    return {}; // the known defect: its link stands in the line
}

std::optional<UpdateOffer> hoverUpdateOffer(const HoverPanelInputs& inputs) {
    if (!inputs.snapshot || !inputs.snapshot->pendingUpdate || !inputs.reason) {
        return std::nullopt;
    }
    const QString& update = *inputs.snapshot->pendingUpdate;
    const HealthReason& reason = *inputs.reason;
    if (reason.is<HealthReason::UpdateWaiting>()) {
        return UpdateOffer::suggested(update);
    }
    if (reason.is<HealthReason::KnownBug>()) {
        return UpdateOffer::instead(update);
    }
    if (reason.is<HealthReason::LongUptime>() || inputs.culprit) {
        return std::nullopt;
    }
    return UpdateOffer::instead(update);
}

ActionRowInputs hoverRowInputs(const HoverPanelInputs& inputs) {
    ActionRowInputs row;
    if (inputs.culprit) {
        row.appToQuit = inputs.culprit->target();
    }
    row.stuckQuit = inputs.stuckQuit;
    row.snooze = inputs.snooze;
    row.restartIsProminent = inputs.level != HealthLevel::green;
    row.isAboutMemory = isAboutMemory(inputs.reason);
    row.restartProblem = inputs.restartProblem;
    row.restartWaiting = inputs.restartWaiting;
    row.update = hoverUpdateOffer(inputs);
    row.restartsBesideUpdate = true;
    return row;
}

std::optional<GlowTint> hoverGlowTint(const HoverPanelInputs& inputs, const std::optional<Scrub>& scrub) {
    if (!inputs.snapshot) {
        return std::nullopt;
    }
    return GlowTint{scrub ? scrub->color : levelColor(inputs.level), Timing{Curve::easeOut, 0.32}};
}

QString knownBugSentence(const KnownBug& bug, const std::optional<MacOSVersion>& macOS, const QString& systemName,
                         const QLocale& locale) {
    return macOS ? ReminderCopy::knownBugEvidence(bug, *macOS, locale)
                 : ReminderCopy::knownBugEvidence(bug, systemName, locale);
}

LinkedText knownBugLinkText(const KnownBug& bug, const std::optional<MacOSVersion>& macOS, const QString& systemName,
                            const QLocale& locale) {
    //: Hover panel evidence for a known macOS bug, then Read more
    const QString pattern = localized("HoverPanel", "%1 %2");
    //: Link after a known macOS bug's evidence that opens its write-up
    const QString link = localized("HoverPanel", "Read more");
    return LinkedText::fill(pattern, knownBugSentence(bug, macOS, systemName, locale), link);
}

} // namespace tolvenmark
