#pragma once

#include "panel/graphics/ScrubGraphic.h"

namespace tolvenmark {

// One dash per day of the uptime threshold, filled per whole day of uptime; yellow past the threshold.
class UptimeDashes : public ScrubGraphic {
    Q_OBJECT

public:
    UptimeDashes(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    void setValues(double uptime, double threshold);

    QRectF dashRect(int index) const;

    QSize sizeHint() const override;

protected:
    void hoverMoved(QPointF position) override;
    bool isOwn(const Scrub::Target& target) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_uptime = 0;
    double m_threshold = 0;
};

} // namespace tolvenmark
