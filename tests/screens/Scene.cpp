/*
 * Supplies the fixed data and plumbing shared by every scene. That means a frozen clock, sample
 * snapshots and pressure days keyed by level, thresholds, the Backdrop that frames each scene, and
 * the global list that scene registrations fill.
 */
#include "Scene.h"

#include "panel/kit/Surface.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace tolvenmark::screens {

namespace {

constexpr double gib = 1024.0 * 1024.0 * 1024.0;
constexpr double day = 86400;

} // namespace

Date sceneNow() {
    return Date{800107200.0}; // 2026-05-10 12:00 UTC
}

HealthSnapshot sampleSnapshot(Level level) {
    HealthSnapshot snapshot;
    // The reading is 150 before sceneNow in every level.
    snapshot.sampledAt = sceneNow() - 150;
    switch (level) {
    case Level::green:
        snapshot.memoryPressure = MemoryPressure::normal;
        snapshot.swapUsed = static_cast<std::uint64_t>(0.6 * gib);
        snapshot.uptime = 2.4 * day;
        snapshot.awake = 1.9 * day;
        break;
    case Level::yellow:
        snapshot.memoryPressure = MemoryPressure::warning;
        snapshot.swapUsed = static_cast<std::uint64_t>(5.3 * gib);
        snapshot.uptime = 9.2 * day;
        snapshot.awake = 7.5 * day;
        break;
    case Level::red:
        snapshot.memoryPressure = MemoryPressure::critical;
        snapshot.swapUsed = static_cast<std::uint64_t>(9.1 * gib);
        snapshot.uptime = 47.3 * day;
        snapshot.awake = 46.2 * day;
        snapshot.pendingUpdate = QStringLiteral("Debian 12.9");
        snapshot.knownBug = KnownBug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {30 * day, 41 * day, 46 * day}, {}};
        break;
    }
    return snapshot;
}

HealthThresholds sampleThresholds() {
    // The second value is 4 GiB. The yellow sample's 5.3 GiB of swap is above it, and the green
    // sample's 0.6 GiB is below it.
    return {7 * day, static_cast<std::uint64_t>(4 * gib), true};
}

PressureSlots samplePressureDay(Level level) {
    // There are 48 slots, and the first 9 are empty. The critical fills run after the warning
    // fills, so for red the slots are: 0–8 empty, 9–29 normal, 30–32 warning, 33–34 critical, 35
    // warning, 36–43 normal, 44–46 warning, 47 critical.
    PressureSlots slots(48, MemoryPressure::normal);
    std::fill(slots.begin(), slots.begin() + 9, std::nullopt); // before the app started
    if (level != Level::green) {
        std::fill(slots.begin() + 30, slots.begin() + 36, MemoryPressure::warning);
        std::fill(slots.begin() + 44, slots.end(), MemoryPressure::warning);
    }
    if (level == Level::red) {
        std::fill(slots.begin() + 33, slots.begin() + 35, MemoryPressure::critical);
        slots.back() = MemoryPressure::critical;
    }
    return slots;
}

// The content widget sits inside 20-point margins on each side, so callers add 40 to the content
// width they need.
Backdrop::Backdrop(Surface& surface, int width, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_content(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_content);
    setFixedWidth(width);
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The notch surface gets a dark frame with a black rounded rect inset by 4, radius 18. Other
    // surfaces fill with the palette's window colour.
    if (m_surface.panelSurface() == PanelSurface::notch) {
        painter.fillRect(rect(), QColor(40, 44, 52));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 18, 18);
        painter.fillPath(shape, Qt::black);
    } else {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
}

Surface& SceneKit::surface(PanelSurface kind) {
    return make<Surface>(kind);
}

std::vector<Scene>& scenes() {
    // Filled by the registrations of the scene files before main runs.
    static std::vector<Scene> all;
    return all;
}

SceneRegistration::SceneRegistration(std::string name, SceneBuilder build) {
    // Turns underscores into hyphens, so a name like hover_notch is stored as hover-notch.
    std::replace(name.begin(), name.end(), '_', '-');
    scenes().push_back({std::move(name), std::move(build)});
}

} // namespace tolvenmark::screens
