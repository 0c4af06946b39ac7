#pragma once

#include <QWidget>
#include <functional>

namespace tolvenmark {

// A part of the notch read as one button by assistive technology: a name, a value, a hint and a default
// action (press), its children not reached.
class NotchAccessibleArea : public QWidget {
    Q_OBJECT

public:
    NotchAccessibleArea(QString name, QString hint, std::function<void()> press, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(QString value);
    void press() const;

private:
    QString m_value;
    std::function<void()> m_press;
};

} // namespace tolvenmark
