// Scenes of the hover panel on both surfaces, the action row in its modes, the restart confirmation, the
// restart problems and the after-restart banner.
#include "Scene.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/banner/RestartPayoffBanner.h"
#include "panel/graphics/Scrub.h"
#include "panel/graphics/SettlingBar.h"
#include "panel/header/PanelGlow.h"
#include "panel/hover/HoverPanel.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"

#include <QFuture>

namespace tolvenmark::screens {

namespace {

// Builds the screenshot scenes for the hover panel and the notch action row. Each scene returns a
// SceneWidget: a root widget, plus a callback that is empty or does work that needs the final
// geometry. The helpers fix every input. sceneEnvironment pins the clock, calendar and system
// name. sceneActions hands back a checklist future that has already finished. panelInputs works
// out the level and reason from a sample snapshot. rows stacks one action row per builder on a
// notch backdrop, and confirmationOn and several builders call startRestart straight after
// building a row to show its confirmation. gib is the byte count of one gibibyte.
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

// Uses sceneNow as the clock and a UTC calendar, so relative times and day boundaries in every
// scene come out the same whatever the local time zone is.
PanelEnvironment sceneEnvironment() {
    PanelEnvironment environment;
    environment.now = sceneNow;
    environment.calendar = Calendar(QTimeZone::utc());
    environment.systemName = QStringLiteral("Debian GNU/Linux");
    return environment;
}

// Feeds sceneActions' restartChecklist. The same app name goes into downloads, watched browsers
// and open apps, so more than one of the checklist's lists has an entry. The backup value 1200 is
// in whatever unit RestartChecklist::Backup uses.
RestartChecklist sampleChecklist() {
    RestartChecklist checklist;
    checklist.downloads = {QStringLiteral("Firefox")};
    checklist.watchedBrowsers = {QStringLiteral("Firefox")};
    checklist.backupName = QStringLiteral("Déjà Dup");
    checklist.backup = RestartChecklist::Backup{1200};
    checklist.openApps = {QStringLiteral("Firefox"), QStringLiteral("Text Editor"), QStringLiteral("Terminal")};
    return checklist;
}

// Sets only reopensWindows and restartChecklist, and leaves every other action at its default.
// QtFuture::makeReadyFuture returns a future that is already finished, so a row that starts a
// restart has the checklist at once instead of after an asynchronous load.
NotchActions sceneActions() {
    NotchActions actions;
    actions.reopensWindows = [] { return true; };
    actions.restartChecklist = [] { return QtFuture::makeReadyFuture(sampleChecklist()); };
    return actions;
}

// Uses a footprint of 6 GiB and a share of 0.46. The growth entry holds 2.5 GiB, cast to
// 2684354560 bytes, a second value of 3 * 3600.0 = 10800.0, and an empty third field.
AppCulprit sampleCulprit() {
    AppCulprit culprit;
    culprit.name = QStringLiteral("Firefox");
    culprit.pid = 4242;
    culprit.footprint = 6 * gib;
    culprit.share = 0.46;
    culprit.growth = AppCulprit::Growth{static_cast<std::uint64_t>(2.5 * gib), 3 * 3600.0, std::nullopt};
    return culprit;
}

// level only picks the sample snapshot and pressure day. The level and reason the panel shows are
// then worked out from that snapshot against sampleThresholds, so they match what the real health
// rules make of the data. withCulprit adds sampleCulprit.
HoverPanelInputs panelInputs(Level level, bool withCulprit) {
    HoverPanelInputs inputs;
    inputs.snapshot = sampleSnapshot(level);
    inputs.thresholds = sampleThresholds();
    // These two reads go through the snapshot, so they must come after it is assigned above.
    inputs.level = inputs.snapshot->level(inputs.thresholds);
    inputs.reason = inputs.snapshot->reason(inputs.thresholds);
    inputs.pressureDay = samplePressureDay(level);
    if (withCulprit) {
        inputs.culprit = sampleCulprit();
    }
    return inputs;
}

// A panel as the notch draws it: on the black shape, with its glow behind.
QWidget* panelCard(Surface& surface, const HoverPanelInputs& inputs, const PanelEnvironment& environment) {
    // The card is the shared parent. The glow is its child, but only the panel is added to the
    // stack, so the glow stays out of the layout and keeps whatever geometry it is given later.
    auto* card = new QWidget;
    auto* glow = new PanelGlow(surface, card);
    glow->setStrength(0.35);
    auto* panel = new HoverPanel(surface, inputs, sceneActions(), environment, card);
    // Sets the first tint once. The connection below keeps the tint in step whenever the panel
    // emits glowTintChanged.
    glow->setTint(panel->glowTint());
    auto* stack = new PanelStack(Qt::Vertical, card);
    stack->addWidget(panel);
    // Fixes the card at the panel width. hoverPanels' backdrop width is worked out from this same
    // width.
    card->setFixedWidth(HoverPanel::panelWidth);
    // The glow is the connection's context object, so the lambda is disconnected if the glow is
    // destroyed.
    QObject::connect(panel, &HoverPanel::glowTintChanged, glow, [glow, panel] { glow->setTint(panel->glowTint()); });
    // Moves the glow to the bottom of the card's children so the panel paints over it.
    glow->lower();
    return card;
}

// Lays out four cards: green, yellow, yellow with a culprit, and red. The backdrop width is four
// panel widths, plus three 40-point gaps, plus 40 for the backdrop's 20-point margins on each
// side. For example, if panelWidth were 300 this is 1200 + 120 + 40 = 1360.
SceneWidget hoverPanels(SceneKit& kit, PanelSurface kind) {
    Surface& surface = kit.surface(kind);
    auto* backdrop = new Backdrop(surface, 4 * HoverPanel::panelWidth + 3 * 40 + 40);
    auto* row = new PanelStack(Qt::Horizontal, backdrop->content());
    row->setSpacing(40);
    row->setCrossAlignment(PanelStack::Alignment::leading);
    std::vector<QWidget*> cards;
    for (const auto& [level, culprit] : {std::pair{Level::green, false}, std::pair{Level::yellow, false},
                                         std::pair{Level::yellow, true}, std::pair{Level::red, false}}) {
        // Each card gets a fresh environment and its own inputs built from the level and culprit
        // pair.
        cards.push_back(panelCard(surface, panelInputs(level, culprit), sceneEnvironment()));
        row->addWidget(cards.back());
    }
    // The card pointers are captured by value. Each card's glow is looked up with findChild and
    // sized to the whole card here instead of in panelCard, so it takes the card's size at the
    // time the callback runs.
    return {backdrop, [cards] {
                for (QWidget* card : cards) {
                    card->findChild<PanelGlow*>()->setGeometry(card->rect());
                }
            }};
}

// Rows stacked with a caption-free gap, each 300 pt wide.
SceneWidget rows(SceneKit& kit, const std::vector<std::function<QWidget*(Surface&)>>& builders) {
    // Every row is drawn on the notch surface. The backdrop is panelWidth plus 40, so once the
    // 20-point margins on each side are removed the content area is panelWidth wide. No callback
    // is returned.
    Surface& surface = kit.surface(PanelSurface::notch);
    auto* backdrop = new Backdrop(surface, HoverPanel::panelWidth + 40);
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    stack->setSpacing(28);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    for (const auto& build : builders) {
        stack->addWidget(build(surface));
    }
    return {backdrop, {}};
}

// The scene actions are the default. A caller that needs different behaviour passes its own, and
// both inputs and actions are moved into the row.
NotchActionRow* actionRow(Surface& surface, ActionRowInputs inputs, NotchActions actions = sceneActions()) {
    return new NotchActionRow(surface, std::move(inputs), std::move(actions), sceneEnvironment());
}

// The confirmation as a desktop that makes `route` of the restart shows it.
NotchActionRow* confirmationOn(Surface& surface, RestartRoute route, ActionRowInputs inputs = {}) {
    // Overrides restartRoute to return the captured route. startRestart runs before the row is
    // returned, so the scene shows the confirmation and not the resting row.
    NotchActions actions = sceneActions();
    actions.restartRoute = [route] { return route; };
    auto* row = actionRow(surface, std::move(inputs), std::move(actions));
    row->startRestart();
    return row;
}

// Each Change and the level pair hold two values in the same order. Swap goes from 9 GiB to 1 GiB,
// checked against a 4 GiB threshold. Pressure goes from warning to normal. Disk goes from
// 41'000'000'000 to 58'000'000'000, out of a capacity of 250'000'000'000. Level goes from red to
// green.
RestartPayoff samplePayoff() {
    RestartPayoff payoff;
    payoff.id = "boot";
    payoff.swap = RestartPayoff::Change<std::uint64_t>{9 * gib, gib};
    payoff.pressure = RestartPayoff::Change<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal};
    payoff.disk = RestartPayoff::Change<std::int64_t>{41'000'000'000, 58'000'000'000};
    payoff.diskCapacity = 250'000'000'000;
    payoff.level = {HealthLevel::red, HealthLevel::green};
    payoff.swapThreshold = 4 * gib;
    return payoff;
}

SceneWidget banner(SceneKit& kit, bool settled) {
    Surface& surface = kit.surface(PanelSurface::notch);
    // The reduce-motion flag must be set before the banner is built below, so the banner is built
    // already in that mode.
    surface.setReducesMotion(settled); // settled from the start
    auto* backdrop = new Backdrop(surface, RestartPayoffBanner::bannerWidth + 40);
    // The glow is a direct child of the backdrop and sits outside the content layout. The callback
    // sizes it to the whole backdrop and lowers it under the content.
    auto* glow = new PanelGlow(surface, backdrop);
    glow->setStrength(0.35);
    // The banner's callback argument is a no-op.
    auto* banner = new RestartPayoffBanner(
        surface, samplePayoff(), [] {}, sceneEnvironment());
    glow->setTint(banner->glowTint());
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    stack->addWidget(banner);
    return {backdrop, [glow, backdrop] {
                glow->setGeometry(backdrop->rect());
                glow->lower();
            }};
}

} // namespace

TOLVENMARK_SCENE(hover_notch) {
    return hoverPanels(kit, PanelSurface::notch);
}

TOLVENMARK_SCENE(hover_popover) {
    return hoverPanels(kit, PanelSurface::popover);
}

// Starts from the green inputs and overrides snapshot fields: a known bug, awake time and a
// pending update. The level and reason are then set by hand instead of recomputed, so the panel
// shows a yellow known-bug reason. The 45 * 86400 value is used both as awake and inside the
// reason.
TOLVENMARK_SCENE(hover_known_bug) {
    Surface& surface = kit.surface(PanelSurface::notch);
    auto* backdrop = new Backdrop(surface, HoverPanel::panelWidth + 40);
    HoverPanelInputs inputs = panelInputs(Level::green, false);
    KnownBug bug{
        KnownBug::ID::tcpClockWrap, {}, 49.7 * 86400, {30 * 86400.0}, QUrl(QStringLiteral("https://example.org"))};
    inputs.snapshot->knownBug = bug;
    inputs.snapshot->awake = 45 * 86400;
    inputs.snapshot->pendingUpdate = QStringLiteral("Debian 12.9");
    inputs.reason = HealthReason{HealthReason::KnownBug{bug, 45 * 86400}};
    inputs.level = HealthLevel::yellow;
    PanelEnvironment environment = sceneEnvironment();
    environment.macOS = MacOSVersion{26, 3, 0}; // made up: Linux has none
    auto* stack = new PanelStack(Qt::Vertical, backdrop->content());
    // The panel is added without a card or glow, unlike the hoverPanels scenes.
    stack->addWidget(new HoverPanel(surface, inputs, sceneActions(), environment));
    return {backdrop, {}};
}

TOLVENMARK_SCENE(row_modes) {
    // The snooze starts 600 before sceneNow and ends 13.5 * 3600 = 48600 after it, with an empty
    // third value. The five rows show these states: prominent restart; snooze options; the
    // confirmation opened by startRestart; quit with snooze and an install-instead update; and a
    // stuck quit with a suggested update beside restart.
    Snooze snooze{sceneNow() - 600, sceneNow() + 13.5 * 3600, std::nullopt};
    return rows(kit, {[](Surface& surface) { return actionRow(surface, {.restartIsProminent = true}); },
                      [](Surface& surface) {
                          auto* row = actionRow(surface, {.restartIsProminent = true});
                          row->setMode(ActionRowMode::snoozeOptions);
                          return row;
                      },
                      [](Surface& surface) {
                          auto* row = actionRow(surface, {.restartIsProminent = true});
                          row->startRestart();
                          return row;
                      },
                      [snooze](Surface& surface) {
                          return actionRow(surface, {.appToQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                                     .snooze = snooze,
                                                     .update = UpdateOffer::instead(QStringLiteral("Debian 12.9"))});
                      },
                      [](Surface& surface) {
                          return actionRow(surface, {.stuckQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                                     .update = UpdateOffer::suggested(QStringLiteral("Debian 12.9")),
                                                     .restartsBesideUpdate = true});
                      }});
}

// No software updater installed: a suggested update and an install-instead offer show neither Software Update…
// nor the link.
TOLVENMARK_SCENE(row_without_updater) {
    // Takes a set of inputs and returns a row builder. The lambda copies the inputs, so each
    // builder keeps its own. It turns canOpenSoftwareUpdate off and builds the row directly with
    // those actions.
    const auto withoutUpdater = [](ActionRowInputs inputs) {
        return [inputs](Surface& surface) {
            NotchActions actions = sceneActions();
            actions.canOpenSoftwareUpdate = [] { return false; };
            return new NotchActionRow(surface, inputs, std::move(actions), sceneEnvironment());
        };
    };
    return rows(kit, {withoutUpdater({.stuckQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                      .update = UpdateOffer::suggested(QStringLiteral("Debian 12.9")),
                                      .restartsBesideUpdate = true}),
                      withoutUpdater({.appToQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                      .update = UpdateOffer::instead(QStringLiteral("Debian 12.9"))})});
}

// The 300-point row where the buttons do not fit at their own widths: the widest labels give way.
TOLVENMARK_SCENE(row_narrow) {
    // tomorrow and today differ only in their end: 13.5 * 3600 versus 3 * 3600 after sceneNow. The
    // last row's snooze also sets a third value, sceneNow + 3600, which is left empty elsewhere.
    Snooze tomorrow{sceneNow() - 600, sceneNow() + 13.5 * 3600, std::nullopt};
    Snooze today{sceneNow() - 600, sceneNow() + 3 * 3600, std::nullopt};
    return rows(kit, {[tomorrow](Surface& surface) {
                          return actionRow(surface, {.stuckQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                                     .snooze = tomorrow,
                                                     .restartIsProminent = true});
                      },
                      [tomorrow](Surface& surface) {
                          return actionRow(surface, {.appToQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                                     .snooze = tomorrow,
                                                     .restartIsProminent = true});
                      },
                      [today](Surface& surface) {
                          return actionRow(surface, {.appToQuit = QuitTarget{QStringLiteral("Thunderbird"), 4242},
                                                     .snooze = today,
                                                     .update = UpdateOffer::suggested(QStringLiteral("Debian 12.9"))});
                      },
                      [](Surface& surface) {
                          Snooze tonight{sceneNow() - 600, sceneNow() + 13.5 * 3600, sceneNow() + 3600};
                          return actionRow(surface, {.appToQuit = QuitTarget{QStringLiteral("Firefox"), 4242},
                                                     .snooze = tonight,
                                                     .restartIsProminent = true});
                      }});
}

// Shows four confirmations. The first two come from plain startRestart, without and with
// isAboutMemory. The last two go through confirmationOn with explicit routes.
TOLVENMARK_SCENE(confirmation_box) {
    using Reopening = RestartRoute::Reopening;
    return rows(kit, {[](Surface& surface) {
                          auto* row = actionRow(surface, {.restartIsProminent = true});
                          row->startRestart();
                          return row;
                      },
                      [](Surface& surface) {
                          auto* row = actionRow(surface, {.restartIsProminent = true, .isAboutMemory = true});
                          row->startRestart();
                          return row;
                      },
                      // logind: nothing reopens windows, and no dialog of the desktop's follows.
                      [](Surface& surface) {
                          return confirmationOn(surface, {Reopening::never, false}, {.restartIsProminent = true});
                      },
                      // GNOME: its own settings decide, and its end-session dialog follows.
                      [](Surface& surface) {
                          return confirmationOn(surface, {Reopening::desktopDecides, true},
                                                {.restartIsProminent = true, .isAboutMemory = true});
                      }});
}

// The waiting lists name one app, then three apps, then none. The last row passes an empty list
// rather than leaving restartWaiting out.
TOLVENMARK_SCENE(restart_waiting) {
    return rows(kit, {[](Surface& surface) {
                          return actionRow(surface, {.restartWaiting = QStringList{QStringLiteral("Text Editor")}});
                      },
                      [](Surface& surface) {
                          return actionRow(surface, {.restartWaiting = QStringList{
                                                         QStringLiteral("Text Editor"), QStringLiteral("Terminal"),
                                                         QStringLiteral("LibreOffice Writer")}});
                      },
                      [](Surface& surface) { return actionRow(surface, {.restartWaiting = QStringList{}}); }});
}

// Gives one row per restart problem: NotPermitted without and with its flag, Failed with four
// different statuses, and HeldOff with a name and a reason. Only the busError row also carries an
// install-instead update.
TOLVENMARK_SCENE(restart_problems) {
    return rows(
        kit, {[](Surface& surface) {
                  return actionRow(surface,
                                   {.restartIsProminent = true, .restartProblem = SystemRestart::NotPermitted{}});
              },
              [](Surface& surface) {
                  return actionRow(surface,
                                   {.restartIsProminent = true, .restartProblem = SystemRestart::NotPermitted{true}});
              },
              [](Surface& surface) {
                  return actionRow(surface, {.restartIsProminent = true,
                                             .restartProblem = SystemRestart::Failed{RestartStatus::busError},
                                             .update = UpdateOffer::instead(QStringLiteral("Debian 12.9"))});
              },
              [](Surface& surface) {
                  return actionRow(surface, {.restartIsProminent = true,
                                             .restartProblem = SystemRestart::Failed{RestartStatus::noRebootService}});
              },
              [](Surface& surface) {
                  return actionRow(surface, {.restartIsProminent = true,
                                             .restartProblem = SystemRestart::Failed{RestartStatus::windowsUnknown}});
              },
              [](Surface& surface) {
                  return actionRow(surface, {.restartIsProminent = true,
                                             .restartProblem = SystemRestart::Failed{RestartStatus::locksUnknown}});
              },
              [](Surface& surface) {
                  return actionRow(surface, {.restartIsProminent = true,
                                             .restartProblem = SystemRestart::HeldOff{
                                                 QStringLiteral("Software Updates"),
                                                 QStringLiteral("Package updates are being installed")}});
              }});
}

// The restart gave up: the apps that kept a window open, named.
TOLVENMARK_SCENE(restart_gave_up) {
    // AppsStillOpen gets one name, then two names, then an empty list.
    return rows(kit,
                {[](Surface& surface) {
                     return actionRow(
                         surface, {.restartIsProminent = true,
                                   .restartProblem = SystemRestart::AppsStillOpen{{QStringLiteral("Text Editor")}}});
                 },
                 [](Surface& surface) {
                     return actionRow(surface, {.restartIsProminent = true,
                                                .restartProblem = SystemRestart::AppsStillOpen{
                                                    {QStringLiteral("Text Editor"), QStringLiteral("Terminal")}}});
                 },
                 [](Surface& surface) {
                     return actionRow(surface,
                                      {.restartIsProminent = true, .restartProblem = SystemRestart::AppsStillOpen{}});
                 }});
}

TOLVENMARK_SCENE(banner_unsettled) {
    return banner(kit, false);
}

TOLVENMARK_SCENE(banner_settled) {
    return banner(kit, true);
}

} // namespace tolvenmark::screens
