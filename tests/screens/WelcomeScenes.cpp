// Scenes of the welcome window: for each place where the app lives, before the first reading and with one,
// in a light and a dark desktop.
#include "Scene.h"
#include "fakes/FakeLoginItem.h"
#include "health/HealthMonitor.h"
#include "notch/NotchTuning.h"
#include "panel/kit/Surface.h"
#include "settings/LaunchAtLogin.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomeView.h"

#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>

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

// What the welcome window reads, with the login item off and no reading unless one is given.
struct WelcomeWorld : QObject {
    WelcomeWorld(WelcomePlace place, ColorScheme scheme) : model(place, login, true) {
        surface.setDesktopColorScheme(scheme);
    }

    testing::FakeLoginItem item;
    LaunchAtLogin login{item.service()};
    WelcomeModel model;
    HealthMonitor health{300, sampleThresholds()};
    NotchTuning tuning;
    Surface surface{PanelSurface::popover};
};

SceneWidget welcome(SceneKit& kit, WelcomePlace place, bool read, ColorScheme scheme) {
    kit.make<SceneScheme>(scheme);
    auto& world = kit.make<WelcomeWorld>(place, scheme);
    if (read) {
        world.tuning.setReadingsOverride(sampleSnapshot(Level::yellow));
    }
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WelcomeView(world.model, world.health, world.tuning, world.surface,
                                      {std::nullopt, QStringLiteral("Debian GNU/Linux")}, [] {}));
    window->setFixedSize(window->sizeHint());
    return {window, {}};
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

} // namespace tolvenmark::screens
