#pragma once

#include <QObject>

namespace tolvenmark {

// One switch for the whole process: while on, every health line is drawn at full strength and stretches in
// a short pulse, so that the user finds it; on while the welcome window is open. Main thread only.
class LipSpotlight : public QObject {
    Q_OBJECT

public:
    explicit LipSpotlight(QObject* parent = nullptr) : QObject(parent) {}

    bool isOn() const { return m_isOn; }
    void setOn(bool on) {
        if (on != m_isOn) {
            m_isOn = on;
            Q_EMIT isOnChanged();
        }
    }

Q_SIGNALS:
    void isOnChanged();

private:
    bool m_isOn = false;
};

} // namespace tolvenmark
