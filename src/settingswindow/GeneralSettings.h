#pragma once

#include "support/Calendar.h"
#include "support/Date.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tolvenmark {

class AppSettings;
class AppUpdater;
class FormSection;
class LaunchAtLogin;
class ObservableFlag;
class PictureTiles;
class ResetButton;
class SettingsForm;

// The General tab: opening at login, the daily update check, where the app shows itself, how often it
// reads the machine, and the snooze times. Every control writes straight into the settings; the login item's
// state is read again whenever the tab shows and whenever the application becomes active while it shows.
class GeneralSettings : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{500, 570};

    // `now` and `calendar` place the snooze times' labels on today. While `pillStandsIn` is on and the tray
    // icon is chosen, a note under the choice says that the pill shows until a tray does.
    GeneralSettings(AppSettings& settings, LaunchAtLogin& launchAtLogin, AppUpdater& updater, Clock now,
                    Calendar calendar, const ObservableFlag* pillStandsIn = nullptr, QWidget* parent = nullptr);

    QCheckBox& loginToggle() const { return *m_loginToggle; }
    // The approval note with its button, shown only while the login item waits for approval.
    QWidget& approvalFooter() const { return *m_approvalFooter; }
    QPushButton& openAutostartButton() const { return *m_openAutostart; }
    // Why this copy cannot open at login, shown only then.
    QLabel& loginRefusal() const { return *m_loginRefusal; }
    FormSection& updateSection() const { return *m_updateSection; }
    QCheckBox& updateToggle() const { return *m_updateToggle; }
    PictureTiles& appearanceTiles() const { return *m_appearanceTiles; }
    QLabel& appearanceNote() const { return *m_appearanceNote; }
    QLabel& standInNote() const { return *m_standInNote; }
    QComboBox& checkIntervalPicker() const { return *m_checkInterval; }
    QComboBox& eveningPicker() const { return *m_evening; }
    QComboBox& morningPicker() const { return *m_morning; }
    ResetButton& resetButton() const { return *m_reset; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLogin();
    void buildUpdates();
    void buildAppearance();
    void showAppearanceNotes();
    void buildInterval();
    void buildSnooze(Date now, const Calendar& calendar);
    void showLoginStatus();

    AppSettings& m_settings;
    LaunchAtLogin& m_launchAtLogin;
    AppUpdater& m_updater;
    SettingsForm* m_form;
    QCheckBox* m_loginToggle = nullptr;
    QWidget* m_approvalFooter = nullptr;
    QPushButton* m_openAutostart = nullptr;
    QLabel* m_loginRefusal = nullptr;
    QWidget* m_loginFooter = nullptr;
    FormSection* m_updateSection = nullptr;
    QCheckBox* m_updateToggle = nullptr;
    PictureTiles* m_appearanceTiles = nullptr;
    QLabel* m_appearanceNote = nullptr;
    QLabel* m_standInNote = nullptr;
    const ObservableFlag* m_pillStandsIn;
    QComboBox* m_checkInterval = nullptr;
    QComboBox* m_evening = nullptr;
    QComboBox* m_morning = nullptr;
    ResetButton* m_reset = nullptr;
};

} // namespace tolvenmark
