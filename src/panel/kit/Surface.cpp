/*
 * Holds the state every panel view draws from and emits changed once per real change: each setter
 * goes through assign, which ignores equal values. Colours are computed from the current
 * application palette on each call rather than stored. follow copies accessibility preferences now
 * and again on each later change.
 */
#include "panel/kit/Surface.h"

#include "panel/kit/Colors.h"
#include "platform/desktop/AccessibilityPrefs.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace tolvenmark {

Surface::Surface(PanelSurface panelSurface, QObject* parent) : QObject(parent), m_panelSurface(panelSurface) {}

template <class T> void Surface::assign(T& member, const T& value) {
    if (member == value) {
        return;
    }
    member = value;
    Q_EMIT changed();
}

void Surface::setPanelSurface(PanelSurface panelSurface) {
    assign(m_panelSurface, panelSurface);
}

void Surface::setPanelShown(bool shown) {
    assign(m_isPanelShown, shown);
}

ColorScheme Surface::colorScheme() const {
    // The notch is drawn on black, so it is dark whatever the desktop scheme is.
    if (m_panelSurface == PanelSurface::notch) {
        return ColorScheme::dark;
    }
    // A desktop scheme, when set, wins; otherwise it is inferred from the application palette on
    // each call.
    return m_desktopScheme.value_or(schemeOfPalette(QGuiApplication::palette()));
}

void Surface::setDesktopColorScheme(std::optional<ColorScheme> scheme) {
    assign(m_desktopScheme, scheme);
}

void Surface::setIncreasesContrast(bool on) {
    assign(m_increasesContrast, on);
}

void Surface::setReducesMotion(bool on) {
    assign(m_reducesMotion, on);
}

void Surface::setReducesTransparency(bool on) {
    assign(m_reducesTransparency, on);
}

void Surface::follow(const AccessibilityPrefs& prefs) {
    const auto take = [this, &prefs] {
        // One notification for the whole change.
        const QSignalBlocker blocker(this);
        // The old values are kept because the blocker also swallows the setters' own changed
        // signals, so this comparison is the only way to learn that something moved.
        const bool contrast = m_increasesContrast;
        const bool motion = m_reducesMotion;
        const bool transparency = m_reducesTransparency;
        const auto scheme = m_desktopScheme;
        setIncreasesContrast(prefs.increasesContrast());
        setReducesMotion(prefs.reducesMotion());
        setReducesTransparency(prefs.reducesTransparency());
        setDesktopColorScheme(prefs.colorScheme());
        return contrast != m_increasesContrast || motion != m_reducesMotion || transparency != m_reducesTransparency ||
               scheme != m_desktopScheme;
    };
    if (take()) {
        Q_EMIT changed();
    }
    // The connection ends when either prefs or this surface is destroyed, so the slot never runs
    // on a destroyed prefs.
    connect(&prefs, &AccessibilityPrefs::changed, this, [this, take] {
        if (take()) {
            Q_EMIT changed();
        }
    });
}

QColor Surface::ink(double opacity) const {
    return tolvenmark::ink(m_panelSurface, QGuiApplication::palette(), opacity);
}

QColor Surface::buttonFill(bool isProminent, bool isHovering) const {
    return tolvenmark::buttonFill(m_panelSurface, isProminent, isHovering, QGuiApplication::palette());
}

QColor Surface::accent() const {
    return accentColor(QGuiApplication::palette());
}

QColor Surface::focusRing() const {
    return focusRingColor(QGuiApplication::palette());
}

// The view is the context object, so the connection ends with the view.
void repaintOnChange(const Surface& surface, QWidget* view) {
    QObject::connect(&surface, &Surface::changed, view, qOverload<>(&QWidget::update));
}

} // namespace tolvenmark
