#pragma once

#include "settingswindow/IgnoredApps.h"

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QToolButton;

namespace tolvenmark {

// One entry of the ignored apps: its icon, its name, and a button that removes it at once.
class IgnoredAppRow : public QWidget {
    Q_OBJECT

public:
    IgnoredAppRow(const std::string& app, const IgnoredAppLook& look, std::function<void()> remove,
                  QWidget* parent = nullptr);

    const std::string& app() const { return m_app; }
    QLabel& iconLabel() const { return *m_icon; }
    QLabel& nameLabel() const { return *m_name; }
    QToolButton& removeButton() const { return *m_remove; }

private:
    std::string m_app;
    QLabel* m_icon;
    QLabel* m_name;
    QToolButton* m_remove;
};

} // namespace tolvenmark
