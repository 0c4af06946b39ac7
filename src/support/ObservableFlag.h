#pragma once

#include <QObject>

namespace tolvenmark {

// One Boolean that its owner sets and others read and follow: `changed` after each change. Main thread only.
class ObservableFlag : public QObject {
    Q_OBJECT

public:
    explicit ObservableFlag(QObject* parent = nullptr) : QObject(parent) {}

    bool isOn() const { return m_isOn; }
    void setOn(bool on) {
        if (on != m_isOn) {
            m_isOn = on;
            Q_EMIT changed();
        }
    }

Q_SIGNALS:
    void changed();

private:
    bool m_isOn = false;
};

} // namespace tolvenmark
