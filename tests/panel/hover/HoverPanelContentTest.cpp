/*
 * Tests the functions that turn HoverPanelInputs into the hover panel's content. The evidence
 * sentence is chosen by health reason, overridden by a memory culprit, and gated on how much of
 * the day's pressure history exists. The update offer depends on the reason and on whether a
 * culprit is present. The action-row inputs carry the quit target and the memory flags, and the
 * glow tint follows the level or a scrub. The known-bug sentence names the system version and ends
 * in a link.
 */
#include "panel/hover/HoverPanelContent.h"

#include "fakes/TextPrinter.h"
#include "panel/kit/Colors.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

// Seconds in a day.
constexpr double day = 86400;
// Bytes in a GiB.
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;
// The platform name passed to the evidence functions; it appears in sentences that name the
// system.
const QString debian = QStringLiteral("Debian GNU/Linux");

// Thresholds are 7 days of uptime and 4 GiB of swap. The "7 days" and "4 GB" in the expected
// sentences come from here.
const HealthThresholds thresholds{7 * day, 4 * gib, true};
// The bug strikes at 49.7 days, which the English sentence rounds to "about 50 days". Its write-up
// URL is what the link opens.
const KnownBug bug{
    KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {30 * day}, QUrl(QStringLiteral("https://example.org/bug"))};

// Fills the newest slots, counted back from index 47. For example, filled = 5 sets indices 43 to
// 47 to normal and leaves indices 0 to 42 empty.
PressureSlots slotsWithReadings(int filled) {
    PressureSlots slots(48, std::nullopt);
    for (int i = 0; i < filled; ++i) {
        slots[static_cast<std::size_t>(47 - i)] = MemoryPressure::normal;
    }
    return slots;
}

// 6 GiB with a share of 0.5 renders as "50% … (6 GB)", with a no-break space before the unit.
AppCulprit culprit() {
    AppCulprit app;
    app.name = QStringLiteral("Firefox");
    app.pid = 4242;
    app.footprint = 6 * gib;
    app.share = 0.5;
    return app;
}

// The defaults are 2 days of uptime, below the threshold, and all 48 slots filled, so the history
// gate never hides the reason's sentence.
HoverPanelInputs inputs(std::optional<HealthReason> reason, bool withCulprit = false, double uptime = 2 * day) {
    HoverPanelInputs in;
    in.snapshot = HealthSnapshot{};
    in.snapshot->uptime = uptime;
    in.thresholds = thresholds;
    in.reason = std::move(reason);
    in.pressureDay = slotsWithReadings(48);
    if (withCulprit) {
        in.culprit = culprit();
    }
    return in;
}

// Link evidence has no plain sentence, so it is reduced to "<link>" to let every row compare
// strings.
QString sentence(const HoverEvidence& evidence) {
    const auto* text = std::get_if<HoverEvidence::Sentence>(&evidence.value);
    return text ? text->text : QStringLiteral("<link>");
}

const HealthReason heavySwap{HealthReason::HeavySwap{5 * gib}};
const HealthReason critical{HealthReason::CriticalPressure{}};
const HealthReason high{HealthReason::HighPressure{}};
const HealthReason knownBug{HealthReason::KnownBug{bug, 45 * day}};
const HealthReason update{HealthReason::UpdateWaiting{QStringLiteral("Debian 12.9")}};
const HealthReason uptime{HealthReason::LongUptime{9 * day}};

// One evidence row: the inputs and the sentence they must produce.
struct EvidenceCase {
    const char* name;
    HoverPanelInputs inputs;
    QString expected;
    friend void PrintTo(const EvidenceCase& row, std::ostream* out) { *out << row.name; }
};

class Evidence : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(Evidence, SaysWhyTheMachineIsInItsState) {
    EXPECT_EQ(sentence(hoverEvidence(GetParam().inputs, debian, QLocale(QLocale::English))), GetParam().expected);
}

// A state with no reason and only the given number of pressure readings.
HoverPanelInputs healthyWith(int filled, bool withCulprit = false) {
    HoverPanelInputs in = inputs(std::nullopt, withCulprit);
    in.pressureDay = slotsWithReadings(filled);
    return in;
}

// Default inputs with no snapshot, the state before the first reading arrives.
HoverPanelInputs beforeTheFirstReading() {
    HoverPanelInputs in;
    in.culprit = std::nullopt;
    return in;
}

// Five readings ask for more history and six say "Nothing to do", so six readings is the gate. No
// reading gives a single space, which keeps the line's height. A culprit overrides the heavy-swap
// and known-bug sentences, but not a healthy state. With high pressure, uptime of exactly 7 days
// still names the platform, while one second more switches to the uptime sentence, so the
// comparison is strictly greater.
INSTANTIATE_TEST_SUITE_P(
    HoverPanel, Evidence,
    ::testing::Values(EvidenceCase{"HealthyWithFiveSlots", healthyWith(5), "History fills in over the day."},
                      EvidenceCase{"HealthyWithSixSlots", healthyWith(6), "Nothing to do."},
                      EvidenceCase{"AHealthyCulpritChangesNothing", healthyWith(6, true), "Nothing to do."},
                      EvidenceCase{"BeforeTheFirstReading", beforeTheFirstReading(), " "},
                      EvidenceCase{"HeavySwap", inputs(heavySwap), "A restart usually helps above 4 GB."},
                      EvidenceCase{"ACulpritOverridesHeavySwap", inputs(heavySwap, true),
                                   "Firefox holds 50% of the memory apps are using (6\u00A0GB)."},
                      EvidenceCase{"ACulpritOverridesTheKnownBug", inputs(knownBug, true),
                                   "Firefox holds 50% of the memory apps are using (6\u00A0GB)."},
                      EvidenceCase{"KnownBugIsALink", inputs(knownBug), "<link>"},
                      EvidenceCase{"UpdateWaiting", inputs(update), "It installs when you restart."},
                      EvidenceCase{"LongUptime", inputs(uptime), "A restart usually helps after 7 days."},
                      EvidenceCase{"CriticalPressureSaysProgramsStall", inputs(critical),
                                   "Programs stall waiting for memory."},
                      EvidenceCase{"HighPressureWithUptimeAtTheThreshold", inputs(high, false, 7 * day),
                                   "Debian GNU/Linux is freeing memory to keep up."},
                      EvidenceCase{"HighPressureOneSecondPastTheThreshold", inputs(high, false, 7 * day + 1),
                                   "Yellow after 7 days running. A restart usually helps."}),
    [](const auto& info) { return std::string(info.param.name); });

// One offer row: the reason, whether a culprit is present, and the expected offer.
struct OfferCase {
    const char* name;
    HealthReason reason;
    bool withCulprit;
    std::optional<UpdateOffer> expected;
    friend void PrintTo(const OfferCase& row, std::ostream* out) { *out << row.name; }
};

class UpdateOfferTable : public ::testing::TestWithParam<OfferCase> {};

// The pending update is set on each row's snapshot. The offer must match whether it is read
// directly or through the action-row inputs.
TEST_P(UpdateOfferTable, OffersThePendingUpdateByReason) {
    HoverPanelInputs in = inputs(GetParam().reason, GetParam().withCulprit);
    in.snapshot->pendingUpdate = QStringLiteral("Debian 12.9");
    EXPECT_EQ(hoverUpdateOffer(in), GetParam().expected);
    EXPECT_EQ(hoverRowInputs(in).update, GetParam().expected);
}

const UpdateOffer suggested = UpdateOffer::suggested(QStringLiteral("Debian 12.9"));
const UpdateOffer instead = UpdateOffer::instead(QStringLiteral("Debian 12.9"));

// An update reason always suggests the update, and a known bug always offers it instead of a
// restart. The memory reasons offer it instead only when there is no culprit, because a culprit
// removes the offer. Long uptime never offers it.
INSTANTIATE_TEST_SUITE_P(HoverPanel, UpdateOfferTable,
                         ::testing::Values(OfferCase{"UpdateWaiting", update, false, suggested},
                                           OfferCase{"UpdateWaitingWithACulprit", update, true, suggested},
                                           OfferCase{"KnownBug", knownBug, false, instead},
                                           OfferCase{"KnownBugWithACulprit", knownBug, true, instead},
                                           OfferCase{"LongUptime", uptime, false, std::nullopt},
                                           OfferCase{"HeavySwap", heavySwap, false, instead},
                                           OfferCase{"HeavySwapWithACulprit", heavySwap, true, std::nullopt},
                                           OfferCase{"CriticalPressure", critical, false, instead},
                                           OfferCase{"CriticalPressureWithACulprit", critical, true, std::nullopt},
                                           OfferCase{"HighPressure", high, false, instead},
                                           OfferCase{"HighPressureWithACulprit", high, true, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// No offer is made without a reason, when an update reason has no pending update in the snapshot,
// or when there is no snapshot at all.
TEST(HoverPanelContent, NoUpdateIsOfferedWithoutAReasonOrAPendingUpdate) {
    HoverPanelInputs healthy = inputs(std::nullopt);
    healthy.snapshot->pendingUpdate = QStringLiteral("Debian 12.9");
    EXPECT_EQ(hoverUpdateOffer(healthy), std::nullopt);
    EXPECT_EQ(hoverUpdateOffer(inputs(update)), std::nullopt);
    EXPECT_EQ(hoverUpdateOffer(beforeTheFirstReading()), std::nullopt);
}

// The culprit becomes the quit target by name and pid. The stuck quit and the restart failure pass
// through unchanged, and a yellow heavy-swap state makes the restart prominent.
TEST(HoverPanelContent, TheRowQuitsTheCulpritAndKnowsWhenMemoryIsTheTrouble) {
    HoverPanelInputs in = inputs(heavySwap, true);
    in.level = HealthLevel::yellow;
    in.stuckQuit = QuitTarget{QStringLiteral("Mail"), 3};
    in.restartProblem = SystemRestart::Failed{-600};
    const ActionRowInputs row = hoverRowInputs(in);
    EXPECT_EQ(row.appToQuit, (QuitTarget{QStringLiteral("Firefox"), 4242}));
    EXPECT_EQ(row.stuckQuit, in.stuckQuit);
    EXPECT_EQ(row.restartProblem, in.restartProblem);
    EXPECT_TRUE(row.restartIsProminent);
    EXPECT_TRUE(row.restartsBesideUpdate);
    EXPECT_TRUE(row.isAboutMemory);

    // Only swap and pressure reasons count as being about memory.
    for (const HealthReason& memory : {heavySwap, critical, high}) {
        EXPECT_TRUE(hoverRowInputs(inputs(memory)).isAboutMemory) << memory.name();
    }
    for (const HealthReason& other : {knownBug, update, uptime}) {
        EXPECT_FALSE(hoverRowInputs(inputs(other)).isAboutMemory) << other.name();
    }
    // A healthy state is neither about memory nor shows a prominent restart.
    EXPECT_FALSE(hoverRowInputs(inputs(std::nullopt)).isAboutMemory);
    EXPECT_FALSE(hoverRowInputs(inputs(std::nullopt)).restartIsProminent);
}

// Without a snapshot there is no glow. Otherwise the level's colour is eased in over 0.32 s, and a
// scrub's colour replaces it with the same timing.
TEST(HoverPanelContent, TheGlowTakesTheScrubOrTheLevelAndNothingBeforeAReading) {
    EXPECT_EQ(hoverGlowTint(beforeTheFirstReading(), std::nullopt), std::nullopt);
    HoverPanelInputs in = inputs(heavySwap);
    in.level = HealthLevel::yellow;
    EXPECT_EQ(hoverGlowTint(in, std::nullopt), (GlowTint{levelYellow(), Timing{Curve::easeOut, 0.32}}));
    const Scrub scrub{Scrub::Segment{3}, QStringLiteral("3 hr ago · Critical"), levelRed()};
    EXPECT_EQ(hoverGlowTint(in, scrub), (GlowTint{levelRed(), Timing{Curve::easeOut, 0.32}}));
}

// A patch version of 1 is printed in full, while a patch of 0 is dropped ("26.3"). The text ends
// in "Read more" with a no-break space, and that phrase alone is the link.
TEST(KnownBugEvidenceText, IsOneLinkEndingInReadMore) {
    const QLocale english(QLocale::English);
    const LinkedText withVersion = knownBugLinkText(bug, MacOSVersion{26, 3, 1}, debian, english);
    EXPECT_EQ(withVersion.text, QStringLiteral("macOS 26.3.1 stops opening new connections at about 50 days awake. "
                                               "Read\u00A0more"));
    EXPECT_EQ(withVersion.link(), QStringLiteral("Read\u00A0more"));
    EXPECT_EQ(knownBugSentence(bug, MacOSVersion{26, 3, 0}, debian, english),
              QStringLiteral("macOS 26.3 stops opening new connections at about 50 days awake."));
    // Without a version (as on Linux) the system is named as the platform names it.
    EXPECT_EQ(knownBugSentence(bug, std::nullopt, debian, english),
              QStringLiteral("Debian GNU/Linux stops opening new connections at about 50 days awake."));
}

} // namespace
} // namespace tolvenmark
