/*
 * Builds the popover's single card from the model and keeps it current. rebuild replaces the card
 * whenever content or generation changes, while readingsChanged only pushes fresh readings into
 * the existing card. The card is centred with padding above a glow that fills the widget and stays
 * lowest. holdContent defers rebuilds so the card under an open menu stays alive.
 */
#include "notch/MenuBarPopoverView.h"

#include "notch/HelloBanner.h"
#include "notch/MenuBarPopoverModel.h"
#include "notch/NotchTuning.h"
#include "notch/ReminderCard.h"
#include "panel/banner/RestartPayoffBanner.h"
#include "panel/header/PanelGlow.h"
#include "panel/hover/HoverPanel.h"
#include "support/ChangeObserver.h"

#include <QEvent>
#include <utility>

namespace tolvenmark {

// Checks in a fixed priority, so a model holding both a reminder and a payoff shows the reminder.
// With all three empty it falls back to the hover panel.
PopoverContent popoverContent(const MenuBarPopoverModel& model) {
    if (model.reminder()) {
        return PopoverContent::reminder;
    }
    if (model.payoff()) {
        return PopoverContent::payoff;
    }
    if (model.hello()) {
        return PopoverContent::hello;
    }
    return PopoverContent::hoverPanel;
}

MenuBarPopoverView::MenuBarPopoverView(MenuBarPopoverModel& model, PanelSources sources, NotchActions actions,
                                       PanelEnvironment environment, QWidget* parent)
    : QWidget(parent), m_model(model), m_sources(std::move(sources)), m_actions(std::move(actions)),
      m_environment(std::move(environment)), m_glow(new PanelGlow(m_surface, this)) {
    // The glow never takes mouse events, so they reach whatever lies under it.
    m_glow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_surface.setPanelShown(m_model.isShown());
    // Readings are taken before the rebuild at the end, since every card is built from m_readings.
    m_readings = readPanelInputs(m_sources, m_model.isShown());
    watchPanelSources(observe(this, [this] { readingsChanged(); }), m_sources);
    // isShownChanged is left out of this list because showing or hiding only rereads inputs and
    // does not make a new card.
    for (auto signal : {&MenuBarPopoverModel::reminderChanged, &MenuBarPopoverModel::payoffChanged,
                        &MenuBarPopoverModel::helloChanged, &MenuBarPopoverModel::generationChanged}) {
        connect(&m_model, signal, this, &MenuBarPopoverView::rebuild);
    }
    connect(&m_model, &MenuBarPopoverModel::isShownChanged, this, [this] {
        m_surface.setPanelShown(m_model.isShown());
        readingsChanged();
    });
    connect(&m_sources.tuning, &NotchTuning::glowStrengthChanged, this, &MenuBarPopoverView::updateGlow);
    rebuild();
}

MenuBarPopoverView::~MenuBarPopoverView() = default;

void MenuBarPopoverView::refresh() {
    readingsChanged();
}

void MenuBarPopoverView::readingsChanged() {
    m_readings = readPanelInputs(m_sources, m_model.isShown());
    // Updates the existing card in place by its type. A card matching none of these casts keeps
    // its old inputs.
    if (auto* hover = qobject_cast<HoverPanel*>(m_card)) {
        hover->setInputs(m_readings);
    } else if (auto* card = qobject_cast<ReminderCard*>(m_card)) {
        card->setInputs(reminderCardInputs(card->inputs().reminder, m_readings));
    } else if (auto* hello = qobject_cast<HelloBanner*>(m_card)) {
        hello->setLevel(m_readings.level);
    }
}

void MenuBarPopoverView::holdContent(bool hold) {
    m_holdsContent = hold;
    // std::exchange clears the waiting flag as it reads it, so one release rebuilds at most once,
    // and only if a rebuild was deferred.
    if (!hold && std::exchange(m_contentWaits, false)) {
        rebuild();
    }
}

void MenuBarPopoverView::rebuild() {
    // With no card yet there is nothing to keep, so the first build goes ahead even while held.
    if (m_holdsContent && m_card) {
        m_contentWaits = true;
        return;
    }
    if (m_card) {
        // A change may come from inside one of the old card's own actions.
        m_card->hide();
        // deleteLater lets the old card finish the call it is running before it is freed, while
        // hiding it removes it from view at once.
        m_card->deleteLater();
    }
    m_content = popoverContent(m_model);
    QWidget* card = nullptr;
    switch (m_content) {
    case PopoverContent::reminder: {
        // popoverContent chose this case only because the reminder holds a value, so the
        // dereference has one to read.
        auto* banner = new ReminderBanner(m_surface, reminderCardInputs(*m_model.reminder(), m_readings), m_actions,
                                          m_environment, this);
        connect(banner, &ReminderCard::glowTintChanged, this, &MenuBarPopoverView::updateGlow);
        card = banner;
        break;
    }
    case PopoverContent::payoff: {
        auto* banner =
            new RestartPayoffBanner(m_surface, *m_model.payoff(), m_actions.openHistory, m_environment, this);
        connect(banner, &RestartPayoffBanner::glowTintChanged, this, &MenuBarPopoverView::updateGlow);
        card = banner;
        break;
    }
    case PopoverContent::hello:
        card = new HelloBanner(m_surface, *m_model.hello(), m_readings.level, this);
        break;
    case PopoverContent::hoverPanel: {
        auto* hover = new HoverPanel(m_surface, m_readings, m_actions, m_environment, this);
        connect(hover, &HoverPanel::glowTintChanged, this, &MenuBarPopoverView::updateGlow);
        card = hover;
        break;
    }
    }
    m_card = card;
    layOut();
    card->show();
    updateGlow();
    updateGeometry();
}

QSize MenuBarPopoverView::sizeHint() const {
    if (!m_card) {
        return {2 * padding, 2 * padding};
    }
    const int width = m_card->sizeHint().width();
    // Cards that wrap text report their height for their preferred width. The padding of 15 is
    // added on each side, so a 300×200 card hints 330×230.
    const int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    return {width + 2 * padding, height + 2 * padding};
}

void MenuBarPopoverView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

bool MenuBarPopoverView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // The card's size moved: lay it out again and let the popover follow.
        layOut();
        updateGeometry();
    }
    return QWidget::event(event);
}

void MenuBarPopoverView::layOut() {
    m_glow->setGeometry(rect());
    m_glow->lower();
    if (m_card) {
        // The card takes the hint minus padding, is centred horizontally and sits 15 below the
        // top. For example, a 400-wide view and a 300-wide card put the card at x 50.
        const QSize size = sizeHint() - QSize(2 * padding, 2 * padding);
        m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, padding), size));
    }
}

void MenuBarPopoverView::updateGlow() {
    // The tint follows the current card, and the strength is reread from the tuning on every call.
    m_glow->setTint(cardGlowTint(m_card));
    m_glow->setStrength(m_sources.tuning.glowStrength());
}

} // namespace tolvenmark
