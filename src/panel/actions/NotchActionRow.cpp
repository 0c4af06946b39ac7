/*
 * Shows the panel's row of action buttons, with an optional message line above and an
 * install-instead link below. The state lives in m_model: inputs, mode, the reopen choice, the
 * route, whether a snooze is running and whether an updater is offered. Each setter first
 * snapshots a Before (mode, message, text, button sets and pictures of the shown parts), then
 * changes the model and calls apply. apply shows one message widget, fills texts, hands the button
 * sets to the ButtonStack, and calls transition, which animates from the old pictures to the new
 * widgets. m_heightProgress eases the row's height between modes while the content stays pinned to
 * the row's foot. A snooze's end is scheduled through the environment's scheduling, and hiding
 * resets the row to its buttons.
 */
#include "panel/actions/NotchActionRow.h"

#include "panel/actions/ActionRowTexts.h"
#include "panel/actions/ButtonStack.h"
#include "panel/actions/ConfirmationBlock.h"
#include "panel/actions/NotchButton.h"
#include "panel/kit/MotionValue.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TextLink.h"
#include "panel/kit/WrappedText.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <utility>

namespace tolvenmark {

namespace {

// Shared by the waiting, problem and stuck-quit lines.
constexpr double messageSize = 13;
constexpr double messageOpacity = 0.7;
// The gap after each message line; linkGap is the gap before the install-instead link.
constexpr int messageGap = 10;
constexpr int linkGap = 9;

constexpr TextLinkStyle installInsteadStyle{.fontSize = 12,
                                            .textOpacity = 0.55,
                                            .linkOpacity = 1.0,
                                            .linkRestOpacity = 0.85,
                                            .alignment = Qt::AlignHCenter,
                                            .wraps = true};

// Keeps `widget` laid out but undrawn while a picture of it moves in; drawn again when `layer` is done.
void coverWhileComing(QWidget* widget, TransitionLayer* layer) {
    // At opacity 0 the widget keeps its place in the layout but draws nothing while the layer's
    // picture stands in for it.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    // A later transition may have put its own effect in place meanwhile; that one stays.
    QObject::connect(layer, &TransitionLayer::finished, widget, [widget, hidden = QPointer(effect)] {
        // Replacing a widget's graphics effect deletes the old one, so a null QPointer means a
        // later effect took over and stays.
        if (hidden && widget->graphicsEffect() == hidden) {
            widget->setGraphicsEffect(nullptr);
        }
    });
}

} // namespace

// The row as it was before a model change. The pictures and places stay empty when the row was not
// visible.
struct NotchActionRow::Before {
    Mode mode;
    std::optional<MessageLine> message;
    QString messageText;
    std::vector<std::vector<RowButton>> sets;
    QPixmap buttons;
    QRect buttonsPlace;
    QPixmap line;
    QRect linePlace;
};

NotchActionRow::NotchActionRow(Surface& surface, ActionRowInputs inputs, NotchActions actions,
                               PanelEnvironment environment, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_actions(std::move(actions)), m_environment(std::move(environment)),
      m_content(new QWidget(this)), m_waiting(new WrappedText(surface, messageSize, messageOpacity)),
      m_problem(new WrappedText(surface, messageSize, messageOpacity)), m_confirmation(new ConfirmationBlock(surface)),
      m_stuckQuit(new WrappedText(surface, messageSize, messageOpacity)), m_buttons(new ButtonStack(surface)),
      m_link(new TextLink(surface, {}, installInsteadStyle)), m_heightProgress(new MotionValue(1.0, this)) {
    // If either scheduling function is missing, both are replaced with main-thread scheduling.
    if (!m_environment.scheduling.after || !m_environment.scheduling.afterThroughSuspend) {
        m_environment.scheduling = TaskScheduling::mainThread(this);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* stack = new PanelStack(Qt::Vertical, m_content);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    // The four message lines, each followed by its gap and all hidden at first; apply shows at
    // most one of them.
    for (QWidget* line : {static_cast<QWidget*>(m_waiting), static_cast<QWidget*>(m_problem),
                          static_cast<QWidget*>(m_confirmation), static_cast<QWidget*>(m_stuckQuit)}) {
        line->hide();
        stack->addWidget(line);
        stack->addSpacing(messageGap, line);
    }
    stack->addWidget(m_buttons);
    // Events sent to the button stack go through this row's eventFilter first.
    m_buttons->installEventFilter(this);
    stack->addSpacing(linkGap, m_link);
    stack->addWidget(m_link);
    m_link->hide();

    connect(m_buttons, &ButtonStack::buttonMade, this, [this](NotchButton* button) {
        // The spec is read at click time, because a button whose spec changes in place keeps its
        // widget.
        connect(button, &QAbstractButton::clicked, this, [this, button] { press(button->spec()); });
    });
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openSoftwareUpdate) {
            m_actions.openSoftwareUpdate();
        }
    });
    // The box's toggles become a model change and a re-apply, whose setReopenWindows on the block
    // is signal-blocked, so nothing loops.
    connect(m_confirmation, &ConfirmationBlock::reopenWindowsToggled, this, &NotchActionRow::setReopenWindows);
    // Each step of the height animation asks for a new height and re-pins the content.
    connect(m_heightProgress, &MotionValue::valueChanged, this, [this] {
        updateGeometry();
        placeContent();
    });

    m_model.inputs = std::move(inputs);
    m_model.isSnoozing = snoozeRunningNow();
    m_model.offersUpdater = updaterInstalled();
    // The first apply has no Before, so nothing animates.
    apply(std::nullopt);
    scheduleSnoozeEnd();
}

NotchActionRow::~NotchActionRow() {
    // Cancels the refresh, deadline and snooze-end tasks, so none of them runs after the row is
    // gone.
    m_deadline.cancel();
    m_refresh.cancel();
    m_snoozeEnd.cancel();
}

void NotchActionRow::setInputs(ActionRowInputs inputs) {
    // An updater installed or removed since shows with the next inputs.
    const bool offersUpdater = updaterInstalled();
    // Equal inputs with an unchanged updater do nothing, so no pictures are grabbed and no
    // transition runs.
    if (inputs == m_model.inputs && offersUpdater == m_model.offersUpdater) {
        return;
    }
    const Before previous = before();
    m_model.inputs = std::move(inputs);
    m_model.isSnoozing = snoozeRunningNow();
    m_model.offersUpdater = offersUpdater;
    apply(previous);
    scheduleSnoozeEnd();
}

void NotchActionRow::setActions(NotchActions actions) {
    m_actions = std::move(actions);
    // New actions alone redraw nothing; the row only re-applies when the updater check now answers
    // differently.
    if (const bool offersUpdater = updaterInstalled(); offersUpdater != m_model.offersUpdater) {
        const Before previous = before();
        m_model.offersUpdater = offersUpdater;
        apply(previous);
    }
}

bool NotchActionRow::updaterInstalled() const {
    // A missing check counts as an installed updater.
    return !m_actions.canOpenSoftwareUpdate || m_actions.canOpenSoftwareUpdate();
}

bool NotchActionRow::snoozeRunningNow() const {
    // A snooze whose end time has passed does not count as running.
    return m_model.inputs.snooze && m_environment.now() < m_model.inputs.snooze->until;
}

void NotchActionRow::scheduleSnoozeEnd() {
    m_snoozeEnd.cancel();
    if (!snoozeRunningNow()) {
        return;
    }
    // The only redraw the snoozed button needs: at its end it turns back into Snooze.
    const double left = m_model.inputs.snooze->until.since(m_environment.now());
    QPointer<NotchActionRow> self(this);
    m_snoozeEnd = m_environment.scheduling.afterThroughSuspend(left, [self] {
        // The task re-checks when it runs: if the model already matches, nothing is redrawn.
        if (self && self->m_model.isSnoozing != self->snoozeRunningNow()) {
            const Before previous = self->before();
            self->m_model.isSnoozing = self->snoozeRunningNow();
            self->apply(previous);
        }
    });
}

void NotchActionRow::setMode(Mode mode) {
    if (mode == m_model.mode) {
        return;
    }
    const Before previous = before();
    const Mode old = m_model.mode;
    m_model.mode = mode;
    // The confirmation is left before apply, so apply already sees it closed. A refresh is
    // scheduled only after entering the confirmation has been applied.
    if (old == Mode::confirmRestart) {
        leaveConfirmation();
    }
    apply(previous);
    if (mode == Mode::confirmRestart) {
        scheduleRefresh();
    }
    // Emitted after the new mode has been applied.
    Q_EMIT modeChanged();
}

void NotchActionRow::setReopenWindows(bool reopen) {
    if (reopen == m_model.reopenWindows) {
        return;
    }
    const Before previous = before();
    m_model.reopenWindows = reopen;
    apply(previous);
}

void NotchActionRow::setRoute(const RestartRoute& route) {
    if (route == m_model.route) {
        return;
    }
    const Before previous = before();
    m_model.route = route;
    apply(previous);
}

NotchActionRow::Before NotchActionRow::before() const {
    // The model's parts are copied at once; the pictures follow only for a visible row, since a
    // hidden one has nothing on screen to animate from.
    Before previous{m_model.mode, shownMessage(), messageText(), m_model.candidateSets(), {}, {}, {}, {}};
    if (!isVisible()) {
        return previous;
    }
    previous.buttons = m_buttons->grab();
    previous.buttonsPlace = m_buttons->geometry();
    if (previous.message) {
        QWidget* line = messageWidget(*previous.message);
        // A picture of the line that is showing now, taken before apply changes its text.
        previous.line = line->grab();
        previous.linePlace = line->geometry();
    }
    return previous;
}

QWidget* NotchActionRow::messageWidget(MessageLine line) const {
    switch (line) {
    case MessageLine::restartWaiting:
        return m_waiting;
    case MessageLine::restartProblem:
        return m_problem;
    case MessageLine::confirmation:
        return m_confirmation;
    case MessageLine::stuckQuit:
        break;
    }
    // stuckQuit, and any value not listed, both map to the stuck-quit line.
    return m_stuckQuit;
}

void NotchActionRow::apply(const std::optional<Before>& previous) {
    const std::optional<MessageLine> message = m_model.messageLine();
    // At most one message line is visible, and none when the model has no message.
    m_waiting->setVisible(message == MessageLine::restartWaiting);
    m_problem->setVisible(message == MessageLine::restartProblem);
    m_confirmation->setVisible(message == MessageLine::confirmation);
    m_stuckQuit->setVisible(message == MessageLine::stuckQuit);
    // Texts are refreshed whenever their input is present, even for hidden lines.
    if (m_model.inputs.restartWaiting) {
        m_waiting->setText(restartWaitingText(*m_model.inputs.restartWaiting, QLocale()));
    }
    if (m_model.inputs.restartProblem) {
        m_problem->setText(restartProblemText(*m_model.inputs.restartProblem, m_environment.systemName, QLocale()));
    }
    if (m_model.inputs.stuckQuit) {
        m_stuckQuit->setText(stuckQuitText(m_model.inputs.stuckQuit->name));
    }
    // The note fades only within one mode; a mode change swaps the note at once under the row's
    // own transition.
    const bool noteAnimates = previous && previous->mode == m_model.mode && isVisible();
    m_confirmation->setReopenWindows(m_model.reopenWindows, m_model.inputs.isAboutMemory, m_model.route.reopening,
                                     noteAnimates);

    QPointer<NotchActionRow> self(this);
    // ButtonStack calls this whenever it measures or draws, so the snoozed text is worked out with
    // the time of each call. The QPointer gives empty texts once the row is gone.
    m_buttons->setSets(m_model.candidateSets(), m_model.spacing(), [self]() -> SnoozedTexts {
        if (!self || !self->m_model.inputs.snooze) {
            return {};
        }
        return snoozedTexts(*self->m_model.inputs.snooze, self->m_environment.now(), self->m_environment.calendar,
                            QLocale());
    });

    const std::optional<QString> update = m_model.installInstead();
    // The link shows only when the model offers an update to install instead; its visible text and
    // spoken name are set apart.
    m_link->setVisible(update.has_value());
    if (update) {
        m_link->setLinkedText(installInsteadText(*update));
        m_link->setAccessibleName(installInsteadSpoken(*update));
    }
    updateGeometry();
    // The layout is placed before transition grabs the new widgets, so their pictures and geometry
    // are the final ones.
    placeContent();
    if (previous && isVisible()) {
        transition(*previous);
    }
}

void NotchActionRow::transition(const Before& previous) {
    const bool reduces = m_surface.reducesMotion();
    if (previous.mode != m_model.mode) {
        // Only a mode change animates the height.
        animateHeight(modeMotion(previous.mode, m_model.mode, reduces));
    }
    // A refused restart swaps the buttons without a transition, and so does a set that stayed the same.
    const bool buttonsChanged =
        previous.mode != m_model.mode && !m_model.isNotPermitted() && previous.sets != m_model.candidateSets();
    // A null picture means the row was hidden at the snapshot, so the buttons swap without a
    // transition.
    if (buttonsChanged && !previous.buttons.isNull()) {
        const ModeTransition leaving = buttonsTransition(previous.mode, reduces);
        auto* away = new TransitionLayer(m_content, previous.buttons, previous.buttonsPlace);
        // The old picture runs out to its removal state while a picture of the new buttons runs in
        // over them. The real buttons are covered until the incoming layer finishes.
        away->run({}, leaving.removedTo, leaving.removal);
        const ModeTransition coming = buttonsTransition(m_model.mode, reduces);
        auto* in = new TransitionLayer(m_content, m_buttons->grab(), m_buttons->geometry());
        coverWhileComing(m_buttons, in);
        in->run(coming.insertedFrom, {}, coming.insertion);
    }
    const std::optional<MessageLine> message = shownMessage();
    // The confirmation block's text counts as empty here, so its checklist changes never start a
    // line transition; the block animates those itself.
    const bool lineChanged = previous.message != message || previous.messageText != messageText();
    if (!lineChanged) {
        return;
    }
    const ModeTransition line = messageTransition(reduces);
    // There is no leaving picture when the old line was hidden or the row was not visible.
    if (previous.message && !previous.line.isNull()) {
        auto* away = new TransitionLayer(m_content, previous.line, previous.linePlace);
        away->run({}, line.removedTo, line.removal);
    }
    if (message) {
        QWidget* shown = messageWidget(*message);
        auto* in = new TransitionLayer(m_content, shown->grab(), shown->geometry());
        coverWhileComing(shown, in);
        in->run(line.insertedFrom, {}, line.insertion);
    }
}

void NotchActionRow::animateHeight(const Motion& motion) {
    // Starts from the current height; heightForWidth blends toward the new height. For example,
    // going from 40 to 80 at progress 0.25 gives 40 + 40 × 0.25 = 50.
    m_heightFrom = height();
    m_heightProgress->jumpTo(0.0);
    m_heightProgress->animateTo(1.0, motion);
    updateGeometry();
}

void NotchActionRow::press(const RowButton& button) {
    // An action may hide the row; nothing of it is touched after one.
    switch (button.kind) {
    case RowButton::Kind::forceQuit:
        if (m_actions.forceQuit && m_model.inputs.stuckQuit) {
            m_actions.forceQuit(*m_model.inputs.stuckQuit);
        }
        return;
    case RowButton::Kind::quit:
        if (m_actions.quit && m_model.inputs.appToQuit) {
            m_actions.quit(*m_model.inputs.appToQuit);
        }
        return;
    case RowButton::Kind::softwareUpdate:
        if (m_actions.openSoftwareUpdate) {
            m_actions.openSoftwareUpdate();
        }
        return;
    case RowButton::Kind::restart:
        startRestart();
        return;
    case RowButton::Kind::snooze:
        setMode(Mode::snoozeOptions);
        return;
    case RowButton::Kind::snoozed:
        if (m_actions.unsnooze) {
            m_actions.unsnooze();
        }
        return;
    case RowButton::Kind::back:
    case RowButton::Kind::cancel:
        setMode(Mode::actions);
        return;
    case RowButton::Kind::snoozeOption: {
        QPointer<NotchActionRow> self(this);
        // The QPointer shows after the snooze action whether the row still exists; only then is
        // the mode set back.
        if (m_actions.snooze && button.option) {
            m_actions.snooze(*button.option);
        }
        if (self) {
            setMode(Mode::actions);
        }
        return;
    }
    case RowButton::Kind::confirmRestart:
        // A second click while the surface takes the row away would ask again.
        if (m_actions.restart && !std::exchange(m_restartPressed, true)) {
            m_actions.restart(m_model.reopenWindows);
        }
        return;
    case RowButton::Kind::dismissProblem:
        if (m_actions.dismissRestartProblem) {
            m_actions.dismissRestartProblem();
        }
        return;
    case RowButton::Kind::cancelWaiting:
        if (m_actions.cancelRestart) {
            m_actions.cancelRestart();
        }
        return;
    }
}

std::vector<NotchButton*> NotchActionRow::buttons() const {
    return m_buttons->buttons();
}

NotchButton* NotchActionRow::button(RowButton::Kind kind) const {
    // The first button of that kind, or null when none shows.
    for (NotchButton* button : m_buttons->buttons()) {
        if (button->spec().kind == kind) {
            return button;
        }
    }
    return nullptr;
}

std::optional<MessageLine> NotchActionRow::shownMessage() const {
    return m_model.messageLine();
}

QString NotchActionRow::messageText() const {
    // No message, or the confirmation, gives an empty text.
    switch (m_model.messageLine().value_or(MessageLine::confirmation)) {
    case MessageLine::restartWaiting:
        return m_waiting->text();
    case MessageLine::restartProblem:
        return m_problem->text();
    case MessageLine::stuckQuit:
        return m_stuckQuit->text();
    case MessageLine::confirmation:
        break;
    }
    return {};
}

QSize NotchActionRow::sizeHint() const {
    const QSize content = m_content->layout()->sizeHint();
    // The width comes from the content, and the height goes through heightForWidth, so a running
    // height animation is included.
    return {content.width(), heightForWidth(content.width())};
}

int NotchActionRow::heightForWidth(int width) const {
    const int final = m_content->layout()->heightForWidth(width);
    // When no animation runs, the final height is the content's own.
    if (!m_heightProgress->isRunning()) {
        return final;
    }
    const double progress = m_heightProgress->value();
    // Rounded and never below 0.
    return std::max(0, static_cast<int>(std::lround(m_heightFrom + (final - m_heightFrom) * progress)));
}

void NotchActionRow::placeContent() {
    // The content keeps its final layout; while the row's height moves it stays at the row's foot, so the
    // buttons move with the row's edge.
    const int final = m_content->layout()->heightForWidth(width());
    // If the row is shorter than the content, the content's top sits above the row; e.g. a row 50
    // tall with content 80 tall puts the content at y = -30, so the buttons stay at the foot.
    m_content->setGeometry(0, height() - final, width(), final);
    m_content->layout()->setGeometry(m_content->rect());
    // A hidden widget gets its resize event only when shown; the buttons pick their set now.
    m_buttons->refit();
}

void NotchActionRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

void NotchActionRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Applies without a transition when a hide reset the mode, or when the snooze ended while the
    // row was hidden.
    if (m_isStale || m_model.isSnoozing != snoozeRunningNow()) {
        m_isStale = false;
        m_model.isSnoozing = snoozeRunningNow();
        apply(std::nullopt);
    }
    // Rescheduled on each show, since the snooze may have changed while hidden.
    scheduleSnoozeEnd();
}

void NotchActionRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off screen the row goes back to its buttons, and the next showing starts there; a checklist read under
    // way is dropped, so that it cannot open the confirmation unseen. Its widgets follow when it shows again: a
    // hide may come from a window being torn down, when no widget may be made.
    leaveConfirmation();
    m_pointerOnButtons = false;
    // The mode is set directly without apply, and m_isStale makes the next show apply it.
    if (m_model.mode != Mode::actions) {
        m_model.mode = Mode::actions;
        m_isStale = true;
        Q_EMIT modeChanged();
    }
    // A height animation under way is ended at its final height.
    m_heightProgress->jumpTo(1.0);
}

} // namespace tolvenmark
