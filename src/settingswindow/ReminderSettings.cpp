#include "settingswindow/ReminderSettings.h"

#include "platform/desktop/ApplicationFolders.h"
#include "settings/AppSettings.h"
#include "settingswindow/ChoiceTexts.h"
#include "settingswindow/FormBindings.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/IgnoredAppRow.h"
#include "settingswindow/OptionLabels.h"
#include "settingswindow/PictureTiles.h"

#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tolvenmark {

namespace {

constexpr int fewestDays = 1;
constexpr int mostDays = 30;
constexpr int fewestGigabytes = 1;
constexpr int mostGigabytes = 32;

QString uptimeTitleText(int days) {
    //: Settings stepper title; %1 is a number of days, e.g. Uptime over 7 days
    return localized("ReminderSettings", "Uptime over %1").arg(formatDuration(days, DurationUnit::day, QLocale()));
}

QString swapTitleText(int gigabytes) {
    //: Settings stepper title; %1 is a number of gigabytes, e.g. Swap over 4 GB
    return localized("ReminderSettings", "Swap over %1 GB").arg(QLocale().toString(gigabytes));
}

} // namespace

ReminderSettings::ReminderSettings(AppSettings& settings, InstalledApps installedApps, AppChooser chooseApp,
                                   QWidget* parent)
    : QWidget(parent), m_settings(settings), m_installedApps(std::move(installedApps)),
      m_chooseApp(std::move(chooseApp)), m_form(new SettingsForm(size, this)) {
    // The form keeps the tab's fixed size; the tab itself may be left out of the window's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    buildThresholds();
    buildSchedule();
    buildStyle();
    buildInterruptions();
    buildIgnoredApps();
    FormSection* last = m_form->addSection();
    last->box().hide(); // a section of its footer alone
    m_reset = new ResetButton([this] { m_settings.resetReminders(); });
    last->setFooter(m_reset);
}

void ReminderSettings::buildThresholds() {
    //: Settings section header
    FormSection* section = m_form->addSection(localized("ReminderSettings", "When to suggest a restart"));
    m_uptime = section->addStepper(m_uptimeTitle,
                                   //: Settings, under Uptime over
                                   localized("ReminderSettings", "Tolvenmark’s line turns yellow, and yellow memory "
                                                                 "pressure can suggest a restart."));
    m_uptime->setRange(fewestDays, mostDays);
    bindStepper(m_uptime, m_settings, &AppSettings::uptimeDays, &AppSettings::setUptimeDays,
                &AppSettings::uptimeDaysChanged);
    const auto showUptime = [this] { m_uptimeTitle->setText(uptimeTitleText(m_settings.uptimeDays())); };
    showUptime();
    connect(&m_settings, &AppSettings::uptimeDaysChanged, this, showUptime);

    //: Settings picker of which memory pressure counts against the machine
    m_pressure = section->addPicker(localized("ReminderSettings", "Memory pressure that counts"),
                                    //: Settings, under Memory pressure that counts
                                    localized("ReminderSettings", "For the line and reminders. Yellow counts once it "
                                                                  "lasts 10 minutes."));
    std::vector<PickerOption<PressureThreshold>> thresholds;
    for (const PressureThreshold threshold : allPressureThresholds) {
        thresholds.push_back({threshold, pressureThresholdTitle(threshold)});
    }
    bindPicker(m_pressure, thresholds, m_settings, &AppSettings::pressureThreshold, &AppSettings::setPressureThreshold,
               &AppSettings::pressureThresholdChanged);

    m_swap =
        section->addStepper(m_swapTitle,
                            //: Settings, under Swap over
                            localized("ReminderSettings", "Some swap in use is normal: idle memory is moved there."));
    m_swap->setRange(fewestGigabytes, mostGigabytes);
    bindStepper(m_swap, m_settings, &AppSettings::swapGigabytes, &AppSettings::setSwapGigabytes,
                &AppSettings::swapGigabytesChanged);
    const auto showSwap = [this] { m_swapTitle->setText(swapTitleText(m_settings.swapGigabytes())); };
    showSwap();
    connect(&m_settings, &AppSettings::swapGigabytesChanged, this, showSwap);

    //: Settings picker of the least time between two reminders
    m_cooldown = section->addPicker(localized("ReminderSettings", "Wait between reminders"),
                                    //: Settings, under Wait between reminders
                                    localized("ReminderSettings", "Doubles while reminders keep coming, up to a day."));
    std::vector<PickerOption<double>> cooldowns;
    for (const double seconds : cooldownChoices) {
        cooldowns.push_back({seconds, durationText(seconds, DurationUnit::hour, QLocale())});
    }
    bindPicker(m_cooldown, cooldowns, m_settings, &AppSettings::cooldown, &AppSettings::setCooldown,
               &AppSettings::cooldownChanged);

    //: Settings toggle
    m_quitting = section->addToggle(localized("ReminderSettings", "Suggest quitting an app first"),
                                    //: Settings, under Suggest quitting an app first
                                    localized("ReminderSettings", "When one app is behind the memory trouble, "
                                                                  "quitting it may be enough."));
    bindToggle(m_quitting, m_settings, &AppSettings::suggestsQuitting, &AppSettings::setSuggestsQuitting,
               &AppSettings::suggestsQuittingChanged);
}

void ReminderSettings::buildSchedule() {
    //: Settings section header
    m_scheduleSection = m_form->addSection(localized("ReminderSettings", "On a schedule"));
    //: Settings toggle
    m_schedule = m_scheduleSection->addToggle(localized("ReminderSettings", "Remind me on a schedule"),
                                              //: Settings, under Remind me on a schedule
                                              localized("ReminderSettings", "Even when everything is fine."));
    bindToggle(m_schedule, m_settings, &AppSettings::remindsOnSchedule, &AppSettings::setRemindsOnSchedule,
               &AppSettings::remindsOnScheduleChanged);
    //: Settings picker of how many days apart scheduled reminders come
    m_scheduleDays = m_scheduleSection->addPicker(localized("ReminderSettings", "Every"),
                                                  //: Settings, under Every
                                                  localized("ReminderSettings", "Counted from your last restart."));
    std::vector<PickerOption<int>> days;
    for (const int count : scheduleDayChoices) {
        days.push_back({count, formatDuration(count, DurationUnit::day, QLocale())});
    }
    bindPicker(m_scheduleDays, days, m_settings, &AppSettings::scheduleDays, &AppSettings::setScheduleDays,
               &AppSettings::scheduleDaysChanged);
    // Hidden, the picker keeps its value for when the schedule is turned on again.
    const auto showPicker = [this] { m_scheduleDays->parentWidget()->setVisible(m_settings.remindsOnSchedule()); };
    showPicker();
    connect(&m_settings, &AppSettings::remindsOnScheduleChanged, this, showPicker);
}

bool ReminderSettings::isSchedulePickerShown() const {
    return !m_scheduleDays->parentWidget()->isHidden();
}

void ReminderSettings::buildStyle() {
    //: Settings section header, above the reminder style tiles
    FormSection* section = m_form->addSection(localized("ReminderSettings", "Reminder style"));
    std::vector<PictureOption<ReminderStyle>> options;
    for (const ReminderStyle style : allReminderStyles) {
        options.push_back({style, reminderStyleTitle(style)});
    }
    m_styleTiles = makePictureTiles<ReminderStyle>(
        [this] { return m_settings.reminderStyle(); },
        [this](const ReminderStyle& style) { m_settings.setReminderStyle(style); }, options,
        [](const ReminderStyle& style, QSizeF size) { return reminderStylePicture(style, size); });
    section->addRow(m_styleTiles);
    m_styleNote = makeNote(reminderStyleDescription(m_settings.reminderStyle()));
    section->setFooter(m_styleNote);
    connect(&m_settings, &AppSettings::reminderStyleChanged, this, [this] {
        m_styleTiles->refresh();
        m_styleNote->setText(reminderStyleDescription(m_settings.reminderStyle()));
    });
}

void ReminderSettings::buildInterruptions() {
    //: Settings section header, above what a reminder waits for
    FormSection* section = m_form->addSection(localized("ReminderSettings", "Don’t interrupt me while"));
    //: Settings toggle
    m_display = section->addToggle(localized("ReminderSettings", "Presenting, sharing the screen or watching a video"),
                                   //: Settings, under Presenting, sharing the screen or watching a video
                                   localized("ReminderSettings", "An app is keeping the display awake."));
    bindToggle(m_display, m_settings, &AppSettings::waitsForDisplayAwake, &AppSettings::setWaitsForDisplayAwake,
               &AppSettings::waitsForDisplayAwakeChanged);
    //: Settings toggle
    m_microphone = section->addToggle(localized("ReminderSettings", "Using the microphone"),
                                      //: Settings, under Using the microphone
                                      localized("ReminderSettings", "Calls and recordings."));
    bindToggle(m_microphone, m_settings, &AppSettings::waitsForMicrophone, &AppSettings::setWaitsForMicrophone,
               &AppSettings::waitsForMicrophoneChanged);
    //: Settings toggle
    m_camera = section->addToggle(localized("ReminderSettings", "Using the camera"));
    bindToggle(m_camera, m_settings, &AppSettings::waitsForCamera, &AppSettings::setWaitsForCamera,
               &AppSettings::waitsForCameraChanged);
    //: Settings, under the interruption toggles
    section->setFooter(makeNote(localized("ReminderSettings", "Reminders wait until you’re done. The line still "
                                                              "changes colour.")));
}

void ReminderSettings::buildIgnoredApps() {
    //: Settings section header, above the list of ignored apps
    m_ignoredSection = m_form->addSection(localized("ReminderSettings", "Apps that keep the display awake on purpose"));
    m_appList = new QWidget;
    auto* list = new QVBoxLayout(m_appList);
    list->setContentsMargins(0, 0, 0, 0);
    m_ignoredSection->addRow(m_appList);
    //: Settings button that adds an app to the ignored apps
    m_addApp = new QPushButton(localized("ReminderSettings", "Add App…"));
    m_addApp->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ignoredSection->addRow(m_addApp);
    connect(m_addApp, &QPushButton::clicked, this, [this] {
        if (const auto path = m_chooseApp ? m_chooseApp(this) : std::nullopt) {
            addChosenApp(*path);
        }
    });
    //: Settings, under the list of ignored apps
    m_ignoredSection->setFooter(
        makeNote(localized("ReminderSettings", "Reminders don’t wait for these, since they "
                                               "keep the display on with nothing to protect.")));
    showIgnoredApps();
    connect(&m_settings, &AppSettings::ignoredAppsChanged, this, &ReminderSettings::showIgnoredApps);
    // The whole section, footer included, greys out while the display's being kept awake does not count.
    const auto enable = [this] { m_ignoredSection->setEnabled(m_settings.waitsForDisplayAwake()); };
    enable();
    connect(&m_settings, &AppSettings::waitsForDisplayAwakeChanged, this, enable);
}

void ReminderSettings::showIgnoredApps() {
    // A row may be the one whose button removed its entry: it goes once its click is over.
    for (IgnoredAppRow* row : m_appRows) {
        row->hide();
        row->deleteLater();
    }
    m_appRows.clear();
    const auto entries = m_installedApps ? m_installedApps() : nullptr;
    for (const std::string& app : m_settings.ignoredApps()) {
        auto* row = new IgnoredAppRow(app, ignoredAppLook(app, entries.get()),
                                      [this, app] { m_settings.removeIgnoredApp(app); });
        m_appList->layout()->addWidget(row);
        m_appRows.push_back(row);
    }
}

void ReminderSettings::addChosenApp(const QString& path) {
    const auto id = applicationIDOfFile(QFile::encodeName(path).toStdString());
    if (!id || std::ranges::find(m_settings.ignoredApps(), *id) != m_settings.ignoredApps().end()) {
        return;
    }
    m_settings.addIgnoredApp(*id);
}

} // namespace tolvenmark
