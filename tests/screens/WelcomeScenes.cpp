// Scenes of the welcome window: for each place where the app lives, before the first reading and with one,
// in a light and a dark desktop; and a reading that changes while the window is open.
#include "Scene.h"
#include "fakes/FakeLoginItem.h"
#include "health/HealthMonitor.h"
#include "notch/NotchTuning.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TransitionLayer.h"
#include "settings/LaunchAtLogin.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomeView.h"

#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>
#include <optional>

namespace tolvenmark::screens {

namespace {

// A desktop palette for the scene, put back once it is drawn.
struct SceneScheme : QObject {
    explicit SceneScheme(ColorScheme scheme) : saved(QApplication::palette()) {
        if (scheme == ColorScheme::dark) {
            QPalette dark;
            dark.setColor(QPalette::Window, QColor(45, 45, 48));
            dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
            dark.setColor(QPalette::Base, QColor(30, 30, 32));
            dark.setColor(QPalette::Text, QColor(235, 235, 235));
            dark.setColor(QPalette::Button, QColor(60, 60, 64));
            dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
            dark.setColor(QPalette::Mid, QColor(80, 80, 84));
            dark.setColor(QPalette::Highlight, QColor(10, 110, 220));
            dark.setColor(QPalette::HighlightedText, Qt::white);
            dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
            dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
            QApplication::setPalette(dark);
        }
    }
    ~SceneScheme() override { QApplication::setPalette(saved); }
    QPalette saved;
};

// What the welcome window reads, with the login item off and no reading unless one is given; `refusal`: why the
// desktop cannot start this copy at login.
struct WelcomeWorld : QObject {
    WelcomeWorld(WelcomePlace place, ColorScheme scheme, std::optional<QString> refusal)
        : item(loginItem(std::move(refusal))), model(place, login, true) {
        surface.setDesktopColorScheme(scheme);
    }
    static testing::FakeLoginItem loginItem(std::optional<QString> refusal) {
        testing::FakeLoginItem made;
        made.refusal = std::move(refusal);
        return made;
    }

    testing::FakeLoginItem item;
    LaunchAtLogin login{item.service()};
    WelcomeModel model;
    HealthMonitor health{300, sampleThresholds()};
    NotchTuning tuning;
    Surface surface{PanelSurface::popover};
};

// The window as it opens: its size fixed to its content's, as the welcome window's is. `later`: a reading that
// arrives while it is open.
SceneWidget welcome(SceneKit& kit, WelcomePlace place, std::optional<Level> reading, ColorScheme scheme,
                    std::optional<Level> later = std::nullopt, std::optional<QString> refusal = std::nullopt) {
    kit.make<SceneScheme>(scheme);
    auto& world = kit.make<WelcomeWorld>(place, scheme, std::move(refusal));
    if (reading) {
        world.tuning.setReadingsOverride(sampleSnapshot(*reading));
    }
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WelcomeView(world.model, world.health, world.tuning, world.surface,
                                      {std::nullopt, QStringLiteral("Debian GNU/Linux")}, [] {}));
    window->setFixedSize(window->sizeHint());
    if (!later) {
        return {window, {}};
    }
    return {window, [&world, window, later] {
                world.tuning.setReadingsOverride(sampleSnapshot(*later));
                // The picture once the new reading has faded in.
                for (TransitionLayer* fade : window->findChildren<TransitionLayer*>()) {
                    fade->finish();
                }
            }};
}

SceneWidget welcome(SceneKit& kit, WelcomePlace place, bool read, ColorScheme scheme) {
    return welcome(kit, place, read ? std::optional(Level::yellow) : std::nullopt, scheme);
}

} // namespace

TOLVENMARK_SCENE(welcome_notch_waiting_light) {
    return welcome(kit, WelcomePlace::notch, false, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_notch_read_light) {
    return welcome(kit, WelcomePlace::notch, true, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_notch_waiting_dark) {
    return welcome(kit, WelcomePlace::notch, false, ColorScheme::dark);
}

TOLVENMARK_SCENE(welcome_notch_read_dark) {
    return welcome(kit, WelcomePlace::notch, true, ColorScheme::dark);
}

TOLVENMARK_SCENE(welcome_pill_waiting_light) {
    return welcome(kit, WelcomePlace::pill, false, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_pill_read_light) {
    return welcome(kit, WelcomePlace::pill, true, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_pill_waiting_dark) {
    return welcome(kit, WelcomePlace::pill, false, ColorScheme::dark);
}

TOLVENMARK_SCENE(welcome_pill_read_dark) {
    return welcome(kit, WelcomePlace::pill, true, ColorScheme::dark);
}

TOLVENMARK_SCENE(welcome_menubar_waiting_light) {
    return welcome(kit, WelcomePlace::menuBar, false, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_menubar_read_light) {
    return welcome(kit, WelcomePlace::menuBar, true, ColorScheme::light);
}

TOLVENMARK_SCENE(welcome_menubar_waiting_dark) {
    return welcome(kit, WelcomePlace::menuBar, false, ColorScheme::dark);
}

TOLVENMARK_SCENE(welcome_menubar_read_dark) {
    return welcome(kit, WelcomePlace::menuBar, true, ColorScheme::dark);
}

// A copy in a folder whose path holds "%": the box stays off, greyed, with the settings' reason under it.
TOLVENMARK_SCENE(welcome_pill_refused_light) {
    return welcome(kit, WelcomePlace::pill, Level::green, ColorScheme::light, std::nullopt,
                   QStringLiteral("The desktop can’t start a program whose path holds “%”: move Tolvenmark to "
                                  "another folder to open it at login."));
}

// A reading that changes while the window is open: from all good to a pending update and a long time awake,
// which bring two more rows and a longer verdict.
TOLVENMARK_SCENE(welcome_pill_reading_changes_light) {
    return welcome(kit, WelcomePlace::pill, Level::green, ColorScheme::light, Level::red);
}

TOLVENMARK_SCENE(welcome_notch_reading_changes_dark) {
    return welcome(kit, WelcomePlace::notch, Level::green, ColorScheme::dark, Level::red);
}

// The first reading arrives while the window is open.
TOLVENMARK_SCENE(welcome_menubar_first_reading_light) {
    return welcome(kit, WelcomePlace::menuBar, std::nullopt, ColorScheme::light, Level::yellow);
}

} // namespace tolvenmark::screens
