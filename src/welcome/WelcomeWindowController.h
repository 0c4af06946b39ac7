#pragma once

#include "notch/Hello.h"
#include "panel/kit/Surface.h"
#include "welcome/WelcomeVerdict.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <string>

namespace tolvenmark {

class AccessibilityPrefs;
class HealthMonitor;
class LaunchAtLogin;
class NotchTuning;
class UserDefaults;
class WelcomeModel;
class WelcomeView;
class WelcomeWindow;

// Owns the welcome window: opens it for a place (or brings an open one to the front), fades it in and out,
// and when it closes applies the "Open at login" choice, notes "WelcomeShown" and calls `onClose`. One for
// the life of the application. Main thread only.
class WelcomeWindowController : public QObject {
    Q_OBJECT

public:
    // True once the welcome window has closed at least once.
    static inline const std::string shownKey = "WelcomeShown";
    static constexpr double fadeInDuration = 0.25;
    static constexpr double fadeOutDuration = 0.18;

    // `prefs`, when given, brings the desktop's colour scheme and Reduce Motion to the window.
    WelcomeWindowController(LaunchAtLogin& launchAtLogin, HealthMonitor& health, NotchTuning& tuning,
                            UserDefaults& defaults, const AccessibilityPrefs* prefs = nullptr,
                            QObject* parent = nullptr);
    ~WelcomeWindowController() override;

    // Called at the end of every close.
    std::function<void()> onClose;
    // What the known-defect reason calls the running system; by default this machine's names.
    RunningSystemName systemName;

    UserDefaults& defaults() const { return m_defaults; }

    void show(WelcomePlace place);

    // The open window and its model; none while closed.
    WelcomeWindow* window() const { return m_window.get(); }
    WelcomeModel* model() const { return m_model.get(); }
    WelcomeView* view() const { return m_view; }
    bool isFadingOut() const { return m_isFadingOut; }
    // The window's opacity as it fades in or out; tests move its time.
    QVariantAnimation& fade() { return m_fade; }

    // The two fades' curves, cubic Béziers through their control points.
    static QEasingCurve fadeInCurve();
    static QEasingCurve fadeOutCurve();

private:
    void requestClose();
    void windowClosing();
    void applyLoginChoice();

    LaunchAtLogin& m_launchAtLogin;
    HealthMonitor& m_health;
    NotchTuning& m_tuning;
    UserDefaults& m_defaults;
    Surface m_surface;
    std::unique_ptr<WelcomeWindow> m_window;
    std::unique_ptr<WelcomeModel> m_model;
    WelcomeView* m_view = nullptr;
    QVariantAnimation m_fade;
    bool m_isFadingOut = false;
};

} // namespace tolvenmark
