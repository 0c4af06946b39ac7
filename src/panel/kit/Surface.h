#pragma once

#include "panel/kit/GraphicContrast.h"
#include "panel/kit/PanelSurface.h"
#include "platform/desktop/AccessibilitySettings.h"

#include <QColor>
#include <QObject>
#include <optional>

class QWidget;

namespace tolvenmark {

class AccessibilityPrefs;

// What every panel view needs to know about where and how it is drawn. The host (the notch window, the
// popover, the welcome preview) owns one and hands it to each view it builds; views only read it, and
// repaint when it changes (`repaintOnChange`).
//
//   Surface surface(PanelSurface::popover);
//   surface.follow(prefs);                      // contrast, motion and colour scheme from the desktop
//   auto* stats = new ScrubStats(surface, ...);
//   surface.setPanelShown(popoverIsOpen);        // pulses and halos run only while shown
//
// Colours come from here, never from the widget: `ink(0.55)` is the surface's text colour at 0.55.
class Surface : public QObject {
    Q_OBJECT

public:
    explicit Surface(PanelSurface panelSurface = PanelSurface::notch, QObject* parent = nullptr);

    PanelSurface panelSurface() const { return m_panelSurface; }
    void setPanelSurface(PanelSurface panelSurface);

    // Whether the panel is on screen; only the popover, which exists while closed, sets it.
    bool isPanelShown() const { return m_isPanelShown; }
    void setPanelShown(bool shown);

    // The notch is always dark; elsewhere the desktop's stated scheme, else its palette's.
    ColorScheme colorScheme() const;
    void setDesktopColorScheme(std::optional<ColorScheme> scheme);

    GraphicContrast contrast() const { return {m_increasesContrast || m_reducesTransparency}; }
    bool increasesContrast() const { return m_increasesContrast; }
    void setIncreasesContrast(bool on);
    bool reducesMotion() const { return m_reducesMotion; }
    void setReducesMotion(bool on);
    bool reducesTransparency() const { return m_reducesTransparency; }
    void setReducesTransparency(bool on);

    // Takes contrast, motion, transparency and colour scheme from `prefs` now and on every change.
    void follow(const AccessibilityPrefs& prefs);

    QColor ink(double opacity = 1.0) const;
    QColor buttonFill(bool isProminent, bool isHovering) const;
    QColor accent() const;
    QColor focusRing() const;

Q_SIGNALS:
    void changed();

private:
    template <class T> void assign(T& member, const T& value);

    PanelSurface m_panelSurface;
    bool m_isPanelShown = true;
    std::optional<ColorScheme> m_desktopScheme;
    bool m_increasesContrast = false;
    bool m_reducesMotion = false;
    bool m_reducesTransparency = false;
};

// Calls `view->update()` whenever `surface` changes, for as long as both live.
void repaintOnChange(const Surface& surface, QWidget* view);

} // namespace tolvenmark
