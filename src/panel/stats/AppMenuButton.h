#pragma once

#include "panel/kit/PanelButton.h"

#include <QRect>
#include <functional>

namespace tolvenmark {

// The footer's gear. Pressing it calls `action` with the gear's rectangle in global coordinates, taken at
// press time (empty before the gear was first laid out), so the surface can open the app menu beside it.
// The focus ring stands outside the gear: it overhangs, so it changes no layout.
class AppMenuButton : public PanelButton {
    Q_OBJECT

public:
    AppMenuButton(Surface& surface, std::function<void(QRect)> action, QWidget* parent = nullptr);

    // The 22-pt gear in global coordinates; empty until the gear was laid out.
    QRect globalFrame() const;
    // The gear's circle in widget coordinates.
    QRectF gearRect() const;

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void(QRect)> m_action;
    bool m_isLaidOut = false;
};

} // namespace tolvenmark
