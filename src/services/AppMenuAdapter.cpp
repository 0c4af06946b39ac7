/*
 * Builds a QMenu from an AppMenu model once, with one action per item (separators included) in the
 * model's order. It keeps each entry paired with its action, so that every aboutToShow refreshes
 * the model and copies its titles and visibility onto those same actions.
 */
#include "services/AppMenuAdapter.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace tolvenmark {

AppMenuAdapter::AppMenuAdapter(AppMenu::Actions actions, QObject* parent)
    : QObject(parent), m_model(std::move(actions)), m_menu(std::make_unique<QMenu>()) {
    for (const AppMenuItem& item : m_model.items()) {
        QAction* action = item.isSeparator() ? m_menu->addSeparator() : m_menu->addAction(item.title);
        if (!item.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
        }
        const AppMenuEntry entry = item.entry;
        // The entry is copied into the slot, so each action asks the model to run its own item.
        // The adapter is the context, which disconnects the slot when the adapter goes.
        connect(action, &QAction::triggered, this, [this, entry] { m_model.choose(entry); });
        m_actions.emplace_back(entry, action);
    }
    connect(m_menu.get(), &QMenu::aboutToShow, this, &AppMenuAdapter::update);
    // Applies the visibility that the model's constructor already computed, so hidden items stay
    // hidden on the first display too.
    show();
}

AppMenuAdapter::~AppMenuAdapter() = default;

void AppMenuAdapter::update() {
    m_model.refresh();
    show();
}

void AppMenuAdapter::show() {
    for (const auto& [entry, action] : m_actions) {
        const AppMenuItem* item = m_model.item(entry);
        action->setVisible(item->visible);
        if (!item->isSeparator()) {
            action->setText(item->title);
        }
    }
}

} // namespace tolvenmark
