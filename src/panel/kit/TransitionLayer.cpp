/*
 * Animates a snapshot of a view between two TransitionStates, drawn in the view's place. run
 * stores both ends, blurs the picture once at the larger radius and drives a MotionValue from 0 to
 * 1. Each change of that value repaints, and each paint interpolates the current state through
 * between. When the animation finishes, or finish is called, the layer hides, emits finished and
 * schedules its own deletion.
 */
#include "panel/kit/TransitionLayer.h"

#include "panel/kit/AccessibleElement.h"

#include <QPainter>
#include <algorithm>

namespace tolvenmark {

TransitionState TransitionState::between(const TransitionState& from, const TransitionState& to, double progress) {
    // Linear mix. A spring's progress past 1 overshoots. Opacity is clamped to 0–1 and the blur
    // radius kept non-negative, while offset and scaleY may overshoot.
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {std::clamp(mix(from.opacity, to.opacity), 0.0, 1.0), from.offset + (to.offset - from.offset) * progress,
            mix(from.scaleY, to.scaleY), BlurModifier{std::max(0.0, mix(from.blur.radius, to.blur.radius))}};
}

TransitionLayer::TransitionLayer(QWidget* parent, QPixmap picture, QRect place)
    : QWidget(parent), m_picture(std::move(picture)), m_place(place), m_progress(0.0, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hideFromAccessibility(this);
    if (parent != nullptr) {
        setGeometry(parent->rect());
    }
    connect(&m_progress, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_progress.animation(), &QAbstractAnimation::finished, this, &TransitionLayer::finish);
}

void TransitionLayer::run(TransitionState from, TransitionState to, const Motion& motion) {
    m_from = from;
    m_to = to;
    m_blurRadius = std::max(from.blur.radius, to.blur.radius);
    // The picture is blurred once here. Each paint then mixes the sharp and blurred pictures to
    // stand in for the radii in between.
    m_blurred = m_blurRadius > 0 ? BlurModifier{m_blurRadius}.apply(m_picture) : QPixmap();
    m_isDone = false;
    raise();
    show();
    // Always restarts from 0, even if the layer was already moving.
    m_progress.jumpTo(0.0);
    m_progress.animateTo(1.0, motion);
    // A motion that never starts running ends at once.
    if (!m_progress.isRunning()) {
        finish();
    }
}

void TransitionLayer::finish() {
    // finish is reached both directly and through the animation's finished signal. This flag lets
    // it act only once.
    if (m_isDone) {
        return;
    }
    m_isDone = true;
    m_progress.jumpTo(1.0);
    hide();
    Q_EMIT finished();
    // Deleted later, so the layer is still valid inside handlers of finished.
    deleteLater();
}

TransitionState TransitionLayer::current() const {
    return TransitionState::between(m_from, m_to, m_progress.value());
}

void TransitionLayer::paintEvent(QPaintEvent*) {
    const TransitionState state = current();
    if (state.opacity <= 0 || m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(state.opacity);
    painter.translate(QPointF(m_place.topLeft()) + state.offset);
    // The scale comes after the translation, so it is anchored at the picture's top edge. A
    // negative scale from overshoot becomes 0.
    painter.scale(1.0, std::max(0.0, state.scaleY));
    const QRectF target(QPointF(0, 0), QSizeF(m_place.size()));
    // The blurred picture's share is the state's radius over the prepared radius. For example, 4
    // of 8 mixes the two pictures half and half.
    const double blurred = m_blurRadius > 0 ? std::clamp(state.blur.radius / m_blurRadius, 0.0, 1.0) : 0.0;
    if (blurred <= 0) {
        painter.drawPixmap(target, m_picture, m_picture.rect());
        return;
    }
    // The sharp and the blurred picture mixed linearly (premultiplied, added), then faded as a whole.
    QPixmap mixed(m_picture.size());
    mixed.setDevicePixelRatio(m_picture.devicePixelRatio());
    mixed.fill(Qt::transparent);
    {
        QPainter mixer(&mixed);
        // Plus adds the two pictures weighted by 1 - blurred and blurred, so coverage sums back to
        // the original.
        mixer.setCompositionMode(QPainter::CompositionMode_Plus);
        mixer.setOpacity(1 - blurred);
        mixer.drawPixmap(0, 0, m_picture);
        mixer.setOpacity(blurred);
        mixer.drawPixmap(0, 0, m_blurred);
    }
    painter.drawPixmap(target, mixed, mixed.rect());
}

} // namespace tolvenmark
