// Scenes of the stat rows, the scrubbed strip with the header, the footer, and the kit's glyphs, glow and dot.
#include "Scene.h"
#include "panel/graphics/PressureStrip.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/BreathingDot.h"
#include "panel/header/MiniSignal.h"
#include "panel/header/PanelGlow.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "panel/stats/AppMenuButton.h"
#include "panel/stats/PanelFooter.h"
#include "panel/stats/ScrubStat.h"
#include "panel/stats/ScrubStats.h"

#include <QPainter>

namespace tolvenmark::screens {

namespace {

// Builds scenes for the panel's building blocks. These are stat blocks for each level on both
// surfaces, a scrubbed pressure strip wired to its header, the footer with a hovered gear, a sheet
// of every glyph, and a glow with a header and mini signals. Each scene puts its widgets in a
// PanelStack inside a Backdrop. Hover positions and glow size are applied in the returned
// callback. levels gives the left-to-right order of the stat blocks.
constexpr std::array levels{Level::green, Level::yellow, Level::red};

SceneWidget statBlocks(SceneKit& kit, PanelSurface kind) {
    Surface& surface = kit.surface(kind);
    // The width is three 280-wide blocks, two 30-point gaps, and 40 for the backdrop margins: 840
    // + 60 + 40 = 940.
    auto* backdrop = new Backdrop(surface, 3 * 280 + 2 * 30 + 40);
    auto* row = new PanelStack(Qt::Horizontal, backdrop->content());
    row->setSpacing(30);
    row->setCrossAlignment(PanelStack::Alignment::leading);
    for (const Level level : levels) {
        auto* stats = new ScrubStats(surface, kit.make<ScrubState>());
        stats->setFixedWidth(280);
        stats->setContent(sampleSnapshot(level), sampleThresholds(), samplePressureDay(level), std::nullopt);
        row->addWidget(stats);
    }
    return {backdrop, {}};
}

// The footer two and a half minutes after a reading, with the pointer on the gear.
SceneWidget hoveredFooter(SceneKit& kit, PanelSurface kind) {
    Surface& surface = kit.surface(kind);
    auto* backdrop = new Backdrop(surface, 380);
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    // The menu callback ignores its rect. The clock is sceneNow, and sampleSnapshot's reading is
    // 150 before it, which gives the two and a half minutes in the comment above.
    auto* footer = new PanelFooter(
        surface, [](QRect) {}, sceneNow);
    footer->setSnapshot(sampleSnapshot(Level::green));
    stack->addWidget(footer);
    return {backdrop, [footer] {
                // Sets hovering, then jumps the progress to 1.0, so the gear is drawn fully
                // hovered without an animation in between.
                footer->menuButton().setHovering(true);
                footer->menuButton().hoverProgress().jumpTo(1.0);
            }};
}

// Draws every glyph in a row, at the stat rows' size and four times larger.
class GlyphSheet : public QWidget {
public:
    explicit GlyphSheet(Surface& surface) : m_surface(surface) {
        // Each glyph gets a 52-wide column: 48 for the large copy and 4 of spacing. The height of
        // 80 holds the large copy at 0–48 and the small one at 58–70.
        setFixedSize(static_cast<int>(allGlyphs.size()) * 52, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (std::size_t i = 0; i < allGlyphs.size(); ++i) {
            const double x = 52.0 * static_cast<double>(i);
            drawGlyph(painter, allGlyphs[i], QRectF(x, 0, 48, 48), m_surface.ink());
            // The small copy is centred under the large one, since x + 18 = x + (48 − 12) / 2. It
            // is drawn in ink at 0.55.
            drawGlyph(painter, allGlyphs[i], QRectF(x + 18, 58, 12, 12), m_surface.ink(0.55));
        }
    }

private:
    Surface& m_surface;
};

} // namespace

TOLVENMARK_SCENE(stats_notch) {
    return statBlocks(kit, PanelSurface::notch);
}

TOLVENMARK_SCENE(stats_popover) {
    return statBlocks(kit, PanelSurface::popover);
}

TOLVENMARK_SCENE(strip_scrubbed) {
    Surface& surface = kit.surface(PanelSurface::notch);
    ScrubState& scrub = kit.make<ScrubState>();
    auto* backdrop = new Backdrop(surface, 380);
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    stack->setSpacing(16);
    auto* header = new ScrubHeader(surface, QStringLiteral("Memory is under pressure"), levelYellow(),
                                   new ScrubLine(surface, QStringLiteral("Warning pressure for the last two hours.")));
    // Every change of the shared ScrubState pushes its value into the header, so the header
    // follows the strip's hover.
    QObject::connect(&scrub, &ScrubState::changed, header, [header, &scrub] { header->setScrub(scrub.value()); });
    auto* stats = new ScrubStats(surface, scrub);
    stats->setContent(sampleSnapshot(Level::yellow), sampleThresholds(), samplePressureDay(Level::yellow),
                      std::nullopt);
    stack->addWidget(header);
    stack->addWidget(stats);
    return {backdrop, [stats] {
                // The cast assumes the pressure stat's graphic is a PressureStrip. Segment 33 lies
                // in the 30–35 warning run that samplePressureDay gives every non-green level, and
                // its centre is mapped out to the window and back before hovering.
                auto& strip = static_cast<PressureStrip&>(stats->stat(ReminderSignal::pressure).graphic());
                strip.hoverAt(strip.mapFrom(strip.window(),
                                            strip.mapTo(strip.window(), strip.segmentRect(33).center().toPoint())));
            }};
}

TOLVENMARK_SCENE(footer_hovered) {
    return hoveredFooter(kit, PanelSurface::notch);
}

TOLVENMARK_SCENE(footer_popover) {
    return hoveredFooter(kit, PanelSurface::popover);
}

TOLVENMARK_SCENE(glyphs) {
    Surface& surface = kit.surface(PanelSurface::notch);
    // The backdrop is the GlyphSheet width plus 40 for the margins.
    auto* backdrop = new Backdrop(surface, static_cast<int>(allGlyphs.size()) * 52 + 40);
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    stack->addWidget(new GlyphSheet(surface));
    return {backdrop, {}};
}

TOLVENMARK_SCENE(glow_dot_mini) {
    Surface& surface = kit.surface(PanelSurface::notch);
    auto* backdrop = new Backdrop(surface, 380);
    auto* glow = new PanelGlow(surface, backdrop);
    glow->setTint(GlowTint{levelYellow()});
    glow->setStrength(0.5);
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    stack->setSpacing(14);
    stack->setCrossAlignment(PanelStack::Alignment::leading);
    stack->addWidget(new ScrubHeader(surface, QStringLiteral("All good"), levelGreen(),
                                     new ScrubLine(surface, QStringLiteral("Nothing to do."))));
    // Adds one MiniSignal per reminder signal, all fed the red sample data.
    for (const ReminderSignal signal : allReminderSignals) {
        auto* mini = new MiniSignal;
        mini->setContent(signal, sampleSnapshot(Level::red), sampleThresholds(), samplePressureDay(Level::red));
        stack->addWidget(mini);
    }
    return {backdrop, [glow, backdrop] {
                glow->setGeometry(backdrop->rect());
                glow->lower();
            }};
}

} // namespace tolvenmark::screens
