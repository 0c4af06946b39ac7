/*
 * Runs each welcome window from opening to closing. show() builds a fresh model, view and window,
 * then fades the window in. A close request starts the fade-out, and when that fade finishes the
 * window closes for real. windowClosing() then applies the login choice, records the shown key,
 * hands the window and model to deferred deletion and calls onClose. One QVariantAnimation serves
 * both fades; m_isFadingOut tells its finish which fade it was.
 */
#include "welcome/WelcomeWindowController.h"

#include "panel/kit/PanelEnvironment.h"
#include "platform/defaults/UserDefaults.h"
#include "settings/LaunchAtLogin.h"
#include "support/Log.h"
#include "support/Text.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomeView.h"
#include "welcome/WelcomeWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvenmark {

namespace {

// A single cubic segment from (0, 0) to (1, 1), with the two points as its control points.
QEasingCurve bezier(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

// Truncates: 0.25 s gives 250 ms and 0.18 s gives 180 ms.
int milliseconds(double seconds) {
    return static_cast<int>(seconds * 1000);
}

} // namespace

WelcomeWindowController::WelcomeWindowController(LaunchAtLogin& launchAtLogin, HealthMonitor& health,
                                                 NotchTuning& tuning, UserDefaults& defaults,
                                                 const AccessibilityPrefs* prefs, QObject* parent)
    : QObject(parent), m_launchAtLogin(launchAtLogin), m_health(health), m_tuning(tuning), m_defaults(defaults),
      m_surface(PanelSurface::popover) {
    // Without prefs the surface keeps the popover defaults it was built with.
    if (prefs) {
        m_surface.follow(*prefs);
    }
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& opacity) {
        if (m_window) {
            m_window->setWindowOpacity(opacity.toDouble());
        }
    });
    // The finish of a fade-in does nothing; only a finished fade-out closes the window.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_isFadingOut && m_window) {
            m_window->closeNow();
        }
    });
}

WelcomeWindowController::~WelcomeWindowController() = default;

QEasingCurve WelcomeWindowController::fadeInCurve() {
    return bezier({0.32, 0.72}, {0, 1});
}

QEasingCurve WelcomeWindowController::fadeOutCurve() {
    return bezier({0.55, 0}, {1, 0.45});
}

void WelcomeWindowController::show(WelcomePlace place) {
    // The place passed now is ignored; the open window keeps the texts it was built with.
    if (m_window) {
        // Open or fading out: only brought to the front, with the place it opened for.
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // Refreshed first, so the new model reads the current login state and not an earlier one.
    m_launchAtLogin.refresh();
    const bool wasShown = m_defaults.boolValue(shownKey).value_or(false);
    m_model = std::make_unique<WelcomeModel>(place, m_launchAtLogin, !wasShown);
    // Filled from the running environment only while the caller has left it empty, so a name set
    // beforehand is kept.
    if (systemName.systemName.isEmpty()) {
        const PanelEnvironment running = PanelEnvironment::running();
        systemName = {running.macOS, running.systemName};
    }

    m_window = std::make_unique<WelcomeWindow>();
    //: Welcome window title, read by screen readers and shown by the window manager
    m_window->setWindowTitle(localized("WelcomeWindowController", "Welcome to Tolvenmark"));
    m_window->onCloseRequest = [this] { requestClose(); };
    m_window->onClosing = [this] { windowClosing(); };
    // The view may outlive the window briefly, so its action holds a guarded pointer and does
    // nothing once the window is gone; close() leads to requestClose() through the window's close
    // handling.
    const QPointer<WelcomeWindow> window(m_window.get());
    m_view = new WelcomeView(*m_model, m_health, m_tuning, m_surface, systemName, [window] {
        if (window) {
            window->close(); // the close button's way: through the fade
        }
    });
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Not resizable, and yet never smaller than its content: it follows the content should that ever grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Activated now so the window already has its fixed size when rect() is used to centre it on
    // the primary screen's available area.
    layout->activate();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    }
    // Shown at zero opacity, so the first frame the user sees is the start of the fade-in.
    m_window->setWindowOpacity(0);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();

    m_isFadingOut = false;
    m_fade.stop();
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(milliseconds(fadeInDuration));
    m_fade.setEasingCurve(fadeInCurve());
    m_fade.start();

    // The key is only written when a window closes, so this reads the same value as before and
    // tells a repeat showing from the first one.
    const bool shownNow = m_defaults.boolValue(shownKey).value_or(false);
    qCInfo(logWelcome, "Welcome shown (%s)", shownNow ? "asked for" : "first launch");
}

void WelcomeWindowController::requestClose() {
    if (m_isFadingOut || !m_window) {
        return; // one fade, one close
    }
    m_isFadingOut = true;
    m_fade.stop();
    // Starts from the current opacity, so a close during the fade-in continues without a jump; at
    // 0.4 it goes from 0.4 down to 0 over 180 ms.
    m_fade.setStartValue(m_window->windowOpacity());
    m_fade.setEndValue(0.0);
    m_fade.setDuration(milliseconds(fadeOutDuration));
    m_fade.setEasingCurve(fadeOutCurve());
    m_fade.start();
}

void WelcomeWindowController::applyLoginChoice() {
    // Writes only when the model allows a change and the choice differs from what launch-at-login
    // reports now.
    if (!m_model->canChange() || m_model->opensAtLogin() == m_launchAtLogin.isEnabled()) {
        return;
    }
    m_launchAtLogin.setEnabled(m_model->opensAtLogin());
}

void WelcomeWindowController::windowClosing() {
    if (m_model) {
        applyLoginChoice();
    }
    m_defaults.setBool(shownKey, true);
    // This runs inside the window's own close: the window, with the model its view reads, goes once that
    // is over.
    if (m_window) {
        // The callbacks are cleared before the pointer is released, so nothing the window does
        // from here on can reach back into this controller.
        m_window->onCloseRequest = {};
        m_window->onClosing = {};
        WelcomeWindow* window = m_window.release();
        if (m_model) {
            // Parenting the model to the window deletes it together with the window, after the
            // view that reads it is gone.
            m_model.release()->setParent(window);
        }
        window->deleteLater();
    }
    m_model.reset();
    m_view = nullptr;
    m_isFadingOut = false;
    qCInfo(logWelcome, "Welcome closed");
    if (onClose) {
        onClose();
    }
}

} // namespace tolvenmark
