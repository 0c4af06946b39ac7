#pragma once

#include "services/AppMenu.h"

#include <QObject>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace tolvenmark {

// Shows an AppMenu as a QMenu: one action per item, brought up to date each time the menu is about to show.
class AppMenuAdapter : public QObject {
    Q_OBJECT

public:
    explicit AppMenuAdapter(AppMenu::Actions actions, QObject* parent = nullptr);
    ~AppMenuAdapter() override;

    // The menu its owner pops up.
    QMenu* menu() const { return m_menu.get(); }
    const AppMenu& model() const { return m_model; }

private:
    void update();
    void show(); // the model's titles and visibility on the actions

    AppMenu m_model;
    std::unique_ptr<QMenu> m_menu;
    std::vector<std::pair<AppMenuEntry, QAction*>> m_actions;
};

} // namespace tolvenmark
