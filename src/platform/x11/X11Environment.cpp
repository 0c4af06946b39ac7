#include "platform/x11/X11Environment.h"

#include <QGuiApplication>
#include <cstdlib>

namespace tolvenmark {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

X11Environment X11Environment::current() {
    X11Environment environment;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        environment.qtPlatform = QGuiApplication::platformName().toStdString();
    }
    environment.display = variable("DISPLAY");
    environment.waylandDisplay = variable("WAYLAND_DISPLAY");
    environment.sessionType = variable("XDG_SESSION_TYPE");
    return environment;
}

std::optional<std::string> desktopX11Display(const X11Environment& environment) {
    if (environment.waylandDisplay || environment.sessionType == "wayland") {
        return std::nullopt;
    }
    // A GUI application on another platform than xcb is not showing on this X display (offscreen, or a
    // Wayland compositor nested elsewhere); without one, DISPLAY alone decides.
    if (environment.qtPlatform && *environment.qtPlatform != "xcb") {
        return std::nullopt;
    }
    return environment.display;
}

std::optional<std::string> qtPlatformToRequest(const X11Environment& environment,
                                               const std::optional<std::string>& requested) {
    const bool wayland = environment.waylandDisplay || environment.sessionType == "wayland";
    if (requested || !wayland || !environment.display) {
        return std::nullopt;
    }
    return std::string("xcb");
}

} // namespace tolvenmark
