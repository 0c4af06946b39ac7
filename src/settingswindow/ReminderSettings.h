#pragma once

#include "settingswindow/IgnoredApps.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tolvenmark {

class AppSettings;
class DesktopEntries;
class FormSection;
class IgnoredAppRow;
class PictureTiles;
class ResetButton;
class SettingsForm;

// The Reminders tab: when to suggest a restart, an optional schedule, the reminder style, what a reminder
// waits for, and the apps whose keeping the display awake does not count. Every control writes straight into
// the settings.
class ReminderSettings : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{500, 730};

    using InstalledApps = std::function<std::shared_ptr<const DesktopEntries>()>;

    // `installedApps` names the ignored apps and gives their icons; `chooseApp` asks for one to add.
    ReminderSettings(AppSettings& settings, InstalledApps installedApps, AppChooser chooseApp,
                     QWidget* parent = nullptr);

    QSpinBox& uptimeStepper() const { return *m_uptime; }
    QLabel& uptimeTitle() const { return *m_uptimeTitle; }
    QComboBox& pressurePicker() const { return *m_pressure; }
    QSpinBox& swapStepper() const { return *m_swap; }
    QLabel& swapTitle() const { return *m_swapTitle; }
    QComboBox& cooldownPicker() const { return *m_cooldown; }
    QCheckBox& quittingToggle() const { return *m_quitting; }
    QCheckBox& scheduleToggle() const { return *m_schedule; }
    QComboBox& schedulePicker() const { return *m_scheduleDays; }
    bool isSchedulePickerShown() const;
    PictureTiles& styleTiles() const { return *m_styleTiles; }
    QLabel& styleNote() const { return *m_styleNote; }
    QCheckBox& displayToggle() const { return *m_display; }
    QCheckBox& microphoneToggle() const { return *m_microphone; }
    QCheckBox& cameraToggle() const { return *m_camera; }
    FormSection& ignoredAppsSection() const { return *m_ignoredSection; }
    const std::vector<IgnoredAppRow*>& ignoredAppRows() const { return m_appRows; }
    QPushButton& addAppButton() const { return *m_addApp; }
    ResetButton& resetButton() const { return *m_reset; }

    // What "Add App…" does with a chosen file: adds its desktop ID when it is an application's entry that
    // the list does not hold yet; nothing otherwise.
    void addChosenApp(const QString& path);

private:
    void buildThresholds();
    void buildSchedule();
    void buildStyle();
    void buildInterruptions();
    void buildIgnoredApps();
    void showIgnoredApps();

    AppSettings& m_settings;
    InstalledApps m_installedApps;
    AppChooser m_chooseApp;
    SettingsForm* m_form;
    QSpinBox* m_uptime = nullptr;
    QLabel* m_uptimeTitle = nullptr;
    QComboBox* m_pressure = nullptr;
    QSpinBox* m_swap = nullptr;
    QLabel* m_swapTitle = nullptr;
    QComboBox* m_cooldown = nullptr;
    QCheckBox* m_quitting = nullptr;
    FormSection* m_scheduleSection = nullptr;
    QCheckBox* m_schedule = nullptr;
    QComboBox* m_scheduleDays = nullptr;
    PictureTiles* m_styleTiles = nullptr;
    QLabel* m_styleNote = nullptr;
    QCheckBox* m_display = nullptr;
    QCheckBox* m_microphone = nullptr;
    QCheckBox* m_camera = nullptr;
    FormSection* m_ignoredSection = nullptr;
    QWidget* m_appList = nullptr;
    std::vector<IgnoredAppRow*> m_appRows;
    QPushButton* m_addApp = nullptr;
    ResetButton* m_reset = nullptr;
};

} // namespace tolvenmark
