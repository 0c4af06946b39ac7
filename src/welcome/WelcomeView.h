#pragma once

#include "panel/kit/Surface.h"
#include "welcome/WelcomeVerdict.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tolvenmark {

class HealthMonitor;
class NotchTuning;
class WelcomeModel;
class WelcomePanelPreview;

// The welcome window's content, 400 wide: the live preview under "This Mac right now", where the app lives
// and how to open it, a note on what the app does online, and "Open at login" beside "Get Started". It
// changes nothing but the model's "Open at login"; the preview follows every new reading.
class WelcomeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int viewWidth = 400;

    // `getStarted` asks the window to close (Return does the same). `window` is the window's surface: its
    // colour scheme and Reduce Motion.
    WelcomeView(WelcomeModel& model, HealthMonitor& health, NotchTuning& tuning, Surface& window,
                RunningSystemName system, std::function<void()> getStarted, QWidget* parent = nullptr);

    WelcomePanelPreview& preview() const { return *m_preview; }
    QLabel& headline() const { return *m_headline; }
    QCheckBox& loginBox() const { return *m_loginBox; }
    // Under the box while it cannot be changed: why, as the settings say it.
    QLabel& loginNote() const { return *m_loginNote; }
    QPushButton& getStartedButton() const { return *m_getStarted; }

private:
    QWidget* makeColumn(RunningSystemName system);
    QWidget* makeBottomRow();
    void showReadings();

    WelcomeModel& m_model;
    HealthMonitor& m_health;
    NotchTuning& m_tuning;
    Surface& m_window;
    std::function<void()> m_getStartedAction;
    WelcomePanelPreview* m_preview = nullptr;
    QLabel* m_headline = nullptr;
    QCheckBox* m_loginBox = nullptr;
    QLabel* m_loginNote = nullptr;
    QPushButton* m_getStarted = nullptr;
};

} // namespace tolvenmark
