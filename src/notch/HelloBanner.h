#pragma once

#include "health/HealthLevel.h"
#include "notch/Hello.h"
#include "panel/kit/MotionValue.h"

#include <QColor>
#include <QWidget>

namespace tolvenmark {

class PlaceMark;
class ScrubHeader;
class Surface;

// The greeting a surface shows once after the welcome window closes: "Tolvenmark is here" over where to find
// the app, the status dot and a tiny picture of the place in the level's colour. 300 wide.
class HelloBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 300;

    HelloBanner(Surface& surface, Hello hello, HealthLevel level, QWidget* parent = nullptr);

    const Hello& hello() const { return m_hello; }
    void setLevel(HealthLevel level);
    QColor shownColor() const;

    ScrubHeader& header() const { return *m_header; }
    PlaceMark& placeMark() const { return *m_mark; }
    MotionValue& colorChange() { return m_change; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void applyColor();

    Surface& m_surface;
    Hello m_hello;
    HealthLevel m_level;
    ScrubHeader* m_header;
    PlaceMark* m_mark;
    QColor m_from;
    QColor m_to;
    MotionValue m_change; // 0: m_from, 1: m_to
};

// A tiny picture of where the app lives, 54 × 22, its line in the level's colour; not read by assistive
// technology.
class PlaceMark : public QWidget {
    Q_OBJECT

public:
    PlaceMark(Surface& surface, WelcomePlace place, QColor color, QWidget* parent = nullptr);

    void setColor(QColor color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override { return {54, 22 + 3}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface& m_surface;
    WelcomePlace m_place;
    QColor m_color;
};

} // namespace tolvenmark
