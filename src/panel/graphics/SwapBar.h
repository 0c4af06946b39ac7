#pragma once

#include "panel/graphics/ScrubGraphic.h"

#include <cstdint>

namespace tolvenmark {

// Swap used on a bar twice the threshold long, with a tick at the threshold; yellow above it.
class SwapBar : public ScrubGraphic {
    Q_OBJECT

public:
    SwapBar(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    void setValues(std::uint64_t used, std::uint64_t threshold);

    QSize sizeHint() const override;

protected:
    void hoverMoved(QPointF position) override;
    bool isOwn(const Scrub::Target& target) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint64_t m_used = 0;
    std::uint64_t m_threshold = 0;
};

} // namespace tolvenmark
