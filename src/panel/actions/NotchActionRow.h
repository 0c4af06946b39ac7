#pragma once

#include "actions/RestartChecklist.h"
#include "panel/actions/ActionRowModel.h"
#include "panel/actions/NotchActions.h"
#include "panel/kit/PanelEnvironment.h"
#include "panel/kit/TransitionLayer.h"
#include "support/MainThreadTask.h"

#include <QWidget>
#include <cstdint>
#include <optional>

namespace tolvenmark {

class ButtonStack;
class ConfirmationBlock;
class WrappedText;
class MotionValue;
class NotchButton;
class Surface;
class TextLink;

// The row of buttons at the foot of the hover panel and of the banner and panel reminders: Force Quit or
// Quit, Software Update…, Restart…, Snooze or the snoozed button; the snooze options; the restart
// confirmation with its checklist; the message line above and the install-instead link below.
//
//   auto* row = new NotchActionRow(surface, ActionRowInputs{.appToQuit = culprit, .restartIsProminent = true},
//                                  actions);
//   row->setInputs(newInputs); // when the host's values change; the row keeps its mode and box
//
// The row keeps only view state (mode, the reopen-windows box, the last checklist); everything it shows
// comes in through its inputs and everything it does goes out through `actions`. Leaving the screen takes it
// back to its buttons and drops a checklist read under way: a hidden row never opens the confirmation. While
// the confirmation shows, its buttons stay where they are: the checklist never shrinks it, and a checklist
// that needs more room waits while the pointer is on the buttons. Restart now takes one press. An action may ask the
// host to take the row away: hosts delete it later (deleteLater), never from inside the action.
class NotchActionRow : public QWidget {
    Q_OBJECT

public:
    using Mode = ActionRowMode;

    // Restart… waits at most this long for the first checklist; then the confirmation opens without rows.
    static constexpr double checklistDeadline = 5;
    // While the confirmation shows, the checklist is read again this long after each read.
    static constexpr double refreshInterval = 3;

    NotchActionRow(Surface& surface, ActionRowInputs inputs, NotchActions actions,
                   PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~NotchActionRow() override;

    const ActionRowInputs& inputs() const { return m_model.inputs; }
    void setInputs(ActionRowInputs inputs);
    void setActions(NotchActions actions);

    Mode mode() const { return m_model.mode; }
    // Every mode change goes through here, animated as the model says.
    void setMode(Mode mode);

    bool reopenWindows() const { return m_model.reopenWindows; }
    void setReopenWindows(bool reopen);
    const std::optional<RestartChecklist>& checklist() const { return m_checklist; }

    // Restart…: sets the box, reads the checklist and opens the confirmation, unless the row has left its
    // buttons meanwhile.
    void startRestart();

    // What is drawn now (tests and hosts look, never change).
    const ActionRowModel& model() const { return m_model; }
    std::vector<NotchButton*> buttons() const;
    NotchButton* button(RowButton::Kind kind) const;
    std::optional<MessageLine> shownMessage() const;
    QString messageText() const;
    ConfirmationBlock* confirmation() const { return m_confirmation; }
    TextLink* installInsteadLink() const { return m_link; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void modeChanged();
    void checklistChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What was drawn before a change, for the transitions.
    struct Before;

    Before before() const;
    void apply(const std::optional<Before>& previous);
    void transition(const Before& previous);
    void press(const RowButton& button);
    void placeContent();
    void animateHeight(const Motion& motion);
    void scheduleSnoozeEnd();
    bool snoozeRunningNow() const;
    bool updaterInstalled() const;
    void leaveConfirmation();
    void setRoute(const RestartRoute& route);
    QWidget* messageWidget(MessageLine line) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The restart confirmation's reads: the first one raced by its deadline, then the refresh loop. Every
    // continuation checks `m_session`, which leaving the confirmation or a new Restart… moves on.
    void receiveFirstChecklist(std::uint64_t session, const RestartChecklist& checklist);
    void firstChecklistOverdue(std::uint64_t session);
    void openConfirmation();
    void scheduleRefresh();
    void refreshChecklist(std::uint64_t session);
    void storeChecklist(const RestartChecklist& checklist);
    void showChecklist();

    Surface& m_surface;
    NotchActions m_actions;
    PanelEnvironment m_environment;
    ActionRowModel m_model;
    std::optional<RestartChecklist> m_checklist;

    QWidget* m_content; // laid out at its final height, at the row's foot while the row's height moves
    WrappedText* m_waiting;
    WrappedText* m_problem;
    ConfirmationBlock* m_confirmation;
    WrappedText* m_stuckQuit;
    ButtonStack* m_buttons;
    TextLink* m_link;

    std::uint64_t m_session = 0;
    bool m_firstReadPending = false;
    bool m_isStale = false;        // the widgets lag the model while hidden
    bool m_restartPressed = false; // this confirmation's Restart was pressed: it takes no second press
    bool m_pointerOnButtons = false;
    bool m_checklistHeld = false; // a stored checklist waits for the pointer to leave the buttons
    TaskHandle m_deadline;
    TaskHandle m_refresh;
    TaskHandle m_snoozeEnd;
    MotionValue* m_heightProgress;
    int m_heightFrom = 0;
};

} // namespace tolvenmark
