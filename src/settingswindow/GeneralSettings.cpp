#include "settingswindow/GeneralSettings.h"

#include "services/AppUpdater.h"
#include "settings/AppSettings.h"
#include "settings/LaunchAtLogin.h"
#include "settingswindow/ChoiceTexts.h"
#include "settingswindow/FormBindings.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/OptionLabels.h"
#include "settingswindow/PictureTiles.h"
#include "support/ObservableFlag.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenmark {

GeneralSettings::GeneralSettings(AppSettings& settings, LaunchAtLogin& launchAtLogin, AppUpdater& updater, Clock now,
                                 Calendar calendar, const ObservableFlag* pillStandsIn, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_launchAtLogin(launchAtLogin), m_updater(updater),
      m_form(new SettingsForm(size, this)), m_pillStandsIn(pillStandsIn) {
    // The form keeps the tab's fixed size; the tab itself may be left out of the window's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    buildLogin();
    buildUpdates();
    buildAppearance();
    buildInterval();
    buildSnooze(now(), calendar);
    // A change made in the desktop's own settings shows once the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible()) {
            m_launchAtLogin.refresh();
        }
    });
}

void GeneralSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_launchAtLogin.refresh();
}

void GeneralSettings::buildLogin() {
    FormSection* section = m_form->addSection();
    //: Settings toggle
    m_loginToggle = section->addToggle(localized("GeneralSettings", "Open at login"));
    connect(m_loginToggle, &QCheckBox::clicked, this, [this](bool on) {
        m_launchAtLogin.setEnabled(on);
        showLoginStatus(); // the status read back, even when it did not change
    });

    m_approvalFooter = new QWidget;
    auto* layout = new QHBoxLayout(m_approvalFooter);
    layout->setContentsMargins(0, 0, 0, 0);
    //: Settings, under Open at login while the desktop keeps the login item switched off
    layout->addWidget(makeNote(localized("GeneralSettings", "Turned off in your desktop's startup settings.")), 1);
    //: Settings button that opens the folder of the programs started at login
    m_openAutostart = new QPushButton(localized("GeneralSettings", "Open Autostart Folder…"));
    layout->addWidget(m_openAutostart);
    connect(m_openAutostart, &QPushButton::clicked, this, [this] { m_launchAtLogin.openLoginItems(); });
    m_loginRefusal = makeNote({});
    m_loginFooter = new QWidget;
    auto* footer = new QVBoxLayout(m_loginFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(m_approvalFooter);
    footer->addWidget(m_loginRefusal);
    section->setFooter(m_loginFooter);

    showLoginStatus();
    connect(&m_launchAtLogin, &LaunchAtLogin::statusChanged, this, &GeneralSettings::showLoginStatus);
}

void GeneralSettings::showLoginStatus() {
    const bool waitsForApproval = m_launchAtLogin.status() == LoginItemStatus::requiresApproval;
    const std::optional<QString>& refusal = m_launchAtLogin.refusal();
    m_loginToggle->setChecked(m_launchAtLogin.isEnabled());
    m_loginToggle->setEnabled(m_launchAtLogin.canChange());
    m_approvalFooter->setVisible(waitsForApproval);
    m_loginRefusal->setText(refusal.value_or(QString()));
    m_loginRefusal->setVisible(refusal.has_value());
    m_loginFooter->setVisible(waitsForApproval || refusal);
}

void GeneralSettings::buildUpdates() {
    m_updateSection = m_form->addSection();
    //: Settings toggle
    m_updateToggle = m_updateSection->addToggle(localized("GeneralSettings", "Check for updates every day"));
    bindToggle(m_updateToggle, m_updater, &AppUpdater::checksAutomatically, &AppUpdater::setChecksAutomatically,
               &AppUpdater::checksAutomaticallyChanged);
    //: Settings, under the update toggle; %1 is the host name of the site updates come from
    const QString note = localized("GeneralSettings", "Tolvenmark asks %1 whether there’s a newer version. "
                                                      "Nothing about your computer’s health or apps is sent.");
    m_updateSection->setFooter(makeNote(note.arg(m_updater.feedHost())));
    // Without a source of its own, updates come with the system's packages: nothing to check daily.
    m_updateSection->setVisible(m_updater.isAvailable());
}

void GeneralSettings::buildAppearance() {
    //: Settings section header, above the appearance tiles
    FormSection* section = m_form->addSection(localized("GeneralSettings", "Show Tolvenmark"));
    std::vector<PictureOption<AppearanceMode>> options;
    for (const AppearanceMode mode : allAppearanceModes) {
        options.push_back({mode, appearanceTitle(mode)});
    }
    m_appearanceTiles = makePictureTiles<AppearanceMode>(
        [this] { return m_settings.appearance(); },
        [this](const AppearanceMode& mode) { m_settings.setAppearance(mode); }, options,
        [](const AppearanceMode& mode, QSizeF size) { return appearancePicture(mode, size); });
    section->addRow(m_appearanceTiles);
    auto* notes = new QWidget;
    auto* layout = new QVBoxLayout(notes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_appearanceNote = makeNote(appearanceDescription(m_settings.appearance()));
    layout->addWidget(m_appearanceNote);
    //: Settings, under the appearance tiles while the tray icon is chosen but no tray shows it
    m_standInNote = makeNote(localized("GeneralSettings", "No tray is showing: the pill stands in until one appears."));
    layout->addWidget(m_standInNote);
    section->setFooter(notes);
    showAppearanceNotes();
    connect(&m_settings, &AppSettings::appearanceChanged, this, [this] {
        m_appearanceTiles->refresh();
        showAppearanceNotes();
    });
    if (m_pillStandsIn) {
        connect(m_pillStandsIn, &ObservableFlag::changed, this, &GeneralSettings::showAppearanceNotes);
    }
}

void GeneralSettings::showAppearanceNotes() {
    const AppearanceMode appearance = m_settings.appearance();
    m_appearanceNote->setText(appearanceDescription(appearance));
    m_standInNote->setVisible(appearance == AppearanceMode::menuBar && m_pillStandsIn && m_pillStandsIn->isOn());
}

void GeneralSettings::buildInterval() {
    FormSection* section = m_form->addSection();
    //: Settings picker of how often the machine is read
    m_checkInterval = section->addPicker(localized("GeneralSettings", "Check every"),
                                         //: Settings, under Check every
                                         localized("GeneralSettings", "Memory pressure shows up straight away. "
                                                                      "Uptime, swap and updates are read this often."));
    std::vector<PickerOption<double>> options;
    for (const double seconds : checkIntervalChoices) {
        options.push_back({seconds, durationText(seconds, DurationUnit::minute, QLocale())});
    }
    bindPicker(m_checkInterval, options, m_settings, &AppSettings::checkInterval, &AppSettings::setCheckInterval,
               &AppSettings::checkIntervalChanged);
}

void GeneralSettings::buildSnooze(Date now, const Calendar& calendar) {
    //: Settings section header, above the snooze times
    FormSection* section = m_form->addSection(localized("GeneralSettings", "Snooze"));
    const auto times = [&](const auto& choices) {
        std::vector<PickerOption<int>> options;
        for (const int minutes : choices) {
            options.push_back({minutes, timeOfDayText(minutes, QLocale(), calendar, now)});
        }
        return options;
    };
    //: Settings picker of when a Tonight snooze begins
    m_evening = section->addPicker(localized("GeneralSettings", "“Tonight” starts at"),
                                   //: Settings, under “Tonight” starts at
                                   localized("GeneralSettings", "Then the reminder waits until you’re back from a "
                                                                "break, with a laptop on the charger."));
    bindPicker(m_evening, times(snoozeEveningChoices), m_settings, &AppSettings::snoozeEvening,
               &AppSettings::setSnoozeEvening, &AppSettings::snoozeEveningChanged);
    //: Settings picker of when a Tomorrow snooze ends
    m_morning = section->addPicker(localized("GeneralSettings", "“Tomorrow” ends at"),
                                   //: Settings, under “Tomorrow” ends at
                                   localized("GeneralSettings", "“Tonight” ends then too, if no break came."));
    bindPicker(m_morning, times(snoozeMorningChoices), m_settings, &AppSettings::snoozeMorning,
               &AppSettings::setSnoozeMorning, &AppSettings::snoozeMorningChanged);
    m_reset = new ResetButton([this] { m_settings.resetGeneral(); });
    section->setFooter(m_reset);
}

} // namespace tolvenmark
