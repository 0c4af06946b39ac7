#pragma once

#include "panel/graphics/GraphicModels.h"
#include "panel/graphics/Scrub.h"

#include <QWidget>

namespace tolvenmark {

class Surface;

// The base of every scrubbable graphic: it follows the pointer over its hover area (the drawing grown by a
// few points above and below, see overhangOf), writes its scrub while the pointer moves there and clears
// only its own scrub when the pointer leaves. The surface and the scrub state belong to the card and must
// outlive the graphic.
class ScrubGraphic : public QWidget {
    Q_OBJECT

public:
    ScrubGraphic(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    // The pointer moved to `position` (widget coordinates) or left; the hover events call these.
    void hoverAt(QPointF position);
    void hoverEnded();

protected:
    // Where the graphic draws: the widget less its overhang.
    QRectF drawingRect() const;
    // Where the pointer scrubs it; the widget's whole rectangle unless a graphic says otherwise.
    virtual QRectF hoverRect() const;
    // The pointer is at `position` inside the hover area.
    virtual void hoverMoved(QPointF position) = 0;
    virtual bool isOwn(const Scrub::Target& target) const = 0;

    bool isScrubbed() const;
    GraphicStyle style() const;
    Surface& surface() const { return m_surface; }
    ScrubState& scrubState() const { return m_scrub; }
    QLocale locale() const { return QLocale(); }

    bool event(QEvent* event) override;

private:
    Surface& m_surface;
    ScrubState& m_scrub;
};

} // namespace tolvenmark
