#pragma once

#include "panel/kit/BlurModifier.h"
#include "panel/kit/Motion.h"
#include "panel/kit/MotionValue.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace tolvenmark {

// One end of a transition: how a view's picture stands there.
struct TransitionState {
    double opacity = 1;
    QPointF offset = {};
    double scaleY = 1; // anchored at the top edge
    BlurModifier blur = {};

    bool operator==(const TransitionState&) const = default;

    // Out of sight: clear, at `offset`, blurred by `blur`.
    static TransitionState faded(QPointF offset = {}, double blur = 0) { return {0, offset, 1, BlurModifier{blur}}; }
    // Between `from` (0) and `to` (1); a spring may carry `progress` past 1.
    static TransitionState between(const TransitionState& from, const TransitionState& to, double progress);
};

// Draws a picture of a view moving from one state to another, in place of the view: a mode's buttons
// sliding out while the next ones slide in, a line coming in blurred. Slides and fades of pictures, so the
// real widgets underneath can already sit at their final place. The layer deletes itself once done.
//
//   auto* layer = new TransitionLayer(row, buttons->grab(), buttons->geometry());
//   layer->run({}, {0, QPointF(-10, 0)}, Timing{Curve::easeIn, 0.12});   // leaving to the left
class TransitionLayer : public QWidget {
    Q_OBJECT

public:
    // `picture` is drawn at `place` (parent coordinates); the layer covers the parent, so offsets may reach
    // past `place`. It takes no pointer and no focus, and is hidden from assistive technology.
    TransitionLayer(QWidget* parent, QPixmap picture, QRect place);

    // Starts moving from `from` to `to`; a motion of no duration ends at once.
    void run(TransitionState from, TransitionState to, const Motion& motion);
    // Ends now, at the target state.
    void finish();

    TransitionState current() const;
    MotionValue& progress() { return m_progress; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_blurred; // at the larger radius of the two ends
    double m_blurRadius = 0;
    QRect m_place;
    TransitionState m_from;
    TransitionState m_to;
    MotionValue m_progress;
    bool m_isDone = false;
};

} // namespace tolvenmark
