/*
 * Draws the notch panel's black shape and swaps its contents as the model changes. The model's
 * state, shape and inset signals lead to replaceContent, which builds a fresh NotchContent, and to
 * retarget, which sets m_from and m_to and drives m_morph from 0 to 1. Each morph step runs
 * layOutShape, which places the container, glow and contents and emits shapeChanged. shownGeometry
 * blends m_from and m_to by the morph value, and the container's fill, the shadow and the reported
 * frame all read it. While holdContent is on, state and placement changes only set a flag and are
 * shown on release.
 */
#include "notch/NotchView.h"

#include "notch/LipSpotlight.h"
#include "notch/NotchTuning.h"
#include "notch/NotchWindowModel.h"
#include "panel/header/PanelGlow.h"
#include "panel/kit/BlurModifier.h"
#include "panel/kit/TransitionLayer.h"
#include "support/ChangeObserver.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace tolvenmark {

namespace {

// Blur radius of the shadow; the shadow image and the rect it is drawn into both grow by twice
// this on every side.
constexpr double shadowBlur = 16;
// The shadow sits 8 points below the shape.
constexpr QPointF shadowOffset{0, 8};

// The two ends of the expand transition, and of the fade of collapsed contents.
const TransitionState expandedAway{0, {}, 0.6, BlurModifier{10}};
// expandedAway differs from faded only in its third field, 0.6, and its blur of 10; both are fully
// transparent.
const TransitionState faded{0, {}, 1, BlurModifier{0}};
// The default state is the resting end of every transition, where contents are fully shown.
const TransitionState shown{};

// Linear blend: from 40 to 200 at progress 0.25 gives 40 + 160 × 0.25 = 80.
double mix(double from, double to, double progress) {
    return from + (to - from) * progress;
}

} // namespace

// The black shape: drawn in the outline of the moment, holding the glow and the contents.
class NotchView::Container : public QWidget {
public:
    explicit Container(NotchView& view) : QWidget(&view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // shapePath is in view coordinates; shifting it by minus the container's position draws it
        // in the container's own, so a container at x 100 sees the path moved 100 left.
        painter.fillPath(m_view.shapePath().translated(-QPointF(pos())), Qt::black);
    }

private:
    NotchView& m_view;
};

// The readings are gathered before the first NotchContent is built so it starts with them; the
// first content and shape then appear without animation.
NotchView::NotchView(NotchWindowModel& model, Services services, NotchActions actions, std::function<void()> openPanel,
                     PanelEnvironment environment, QWidget* parent)
    : QWidget(parent), m_model(model),
      m_services(std::move(services)), m_context{m_surface, m_services.tuning, std::move(actions),
                                                 std::move(environment), std::move(openPanel)},
      m_container(new Container(*this)), m_glow(new PanelGlow(m_surface, m_container)) {
    // The glow lets clicks through to the contents above it.
    m_glow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readings = gatherReadings();
    // A change in any panel source or in the spotlight regathers the readings, hands them to the
    // contents and retargets the shape.
    ChangeObserver& observer = observe(this, [this] { readingsChanged(); });
    watchPanelSources(observer, sources());
    observer.watch(&m_services.spotlight, &LipSpotlight::isOnChanged);
    connect(&m_model, &NotchWindowModel::stateChanged, this, &NotchView::stateChanged);
    connect(&m_model, &NotchWindowModel::shapeChanged, this, &NotchView::placementChanged);
    connect(&m_model, &NotchWindowModel::topInsetChanged, this, &NotchView::layOutShape);
    connect(&m_services.tuning, &NotchTuning::glowStrengthChanged, this, &NotchView::updateGlow);
    connect(&m_morph, &MotionValue::valueChanged, this, &NotchView::layOutShape);
    m_shownState = m_model.state();
    replaceContent(false);
    retarget(false);
}

NotchView::~NotchView() = default;

// The glow is shown only with compositing and the shadow is painted only with it, so both are
// refreshed here.
void NotchView::setCompositing(bool compositing) {
    m_compositing = compositing;
    updateGlow();
    update();
}

void NotchView::refresh() {
    readingsChanged();
}

NotchReadings NotchView::gatherReadings() const {
    NotchReadings result;
    result.panel = readPanelInputs(sources());
    result.spotlight = m_services.spotlight.isOn();
    return result;
}

PanelSources NotchView::sources() const {
    return {m_services.health,    m_services.tuning,  m_services.reminders,
            m_services.restarter, m_services.quitter, m_services.pressureDay};
}

void NotchView::readingsChanged() {
    m_readings = gatherReadings();
    if (m_content) {
        m_content->setReadings(m_readings);
    }
    retarget(false);
}

void NotchView::holdContent(bool hold) {
    m_holdsContent = hold;
    // std::exchange clears the flag and returns whether a change waited; several changes during a
    // hold come out as one, taken from the model's latest state, without animation.
    if (!hold && std::exchange(m_contentWaits, false)) {
        m_shownState = m_model.state();
        replaceContent(false);
        retarget(false);
    }
}

void NotchView::stateChanged() {
    if (m_holdsContent) {
        m_contentWaits = true;
        return;
    }
    const NotchState previous = std::exchange(m_shownState, m_model.state());
    const std::optional<Motion>& motion = m_model.animation();
    // Animated only when the model gives a motion of positive duration and the view is on screen.
    const bool animated = motion && duration(*motion) > 0 && isVisible();
    // The cross-fade below runs only when animated, Reduce Motion is on and the state moves to
    // another group; every other case takes the normal path.
    if (!animated || !m_surface.reducesMotion() || previous.group() == m_shownState.group()) {
        replaceContent(animated);
        retarget(animated);
        return;
    }
    // Reduce Motion: the whole view is replaced, one picture fading out while the next fades in.
    const QRect place = m_container->geometry();
    // The old picture is grabbed before anything is replaced.
    auto* leaving = new TransitionLayer(this, m_container->grab(), place);
    replaceContent(false);
    retarget(false);
    // The new picture is taken after the shape has jumped to its target, so it shows the finished
    // layout.
    auto* coming = new TransitionLayer(this, m_container->grab(), m_container->geometry());
    // The live container stays hidden while both pictures fade and comes back when the incoming
    // one finishes.
    m_container->hide();
    connect(coming, &TransitionLayer::finished, m_container, &QWidget::show);
    leaving->run(shown, faded, *motion);
    coming->run(faded, shown, *motion);
}

void NotchView::placementChanged() {
    if (m_holdsContent) {
        m_contentWaits = true;
        return;
    }
    replaceContent(false);
    retarget(false);
}

void NotchView::replaceContent(bool animated) {
    NotchContent* old = m_content;
    auto* content = new NotchContent(m_shownState, m_model.shape(), m_context, m_readings, m_container);
    // The filter lets a layout request from the contents resize the shape; see eventFilter.
    content->installEventFilter(this);
    connect(content, &NotchContent::glowTintChanged, this, &NotchView::updateGlow);
    m_content = content;
    const std::optional<Motion>& motion = m_model.animation();
    if (old) {
        if (animated) {
            auto* leaving = new TransitionLayer(m_container, old->grab(), old->geometry());
            // Expanded contents leave by shrinking and blurring toward expandedAway; any other
            // kind just fades.
            leaving->run(shown, old->kind() == NotchContentKind::expanded ? expandedAway : faded, *motion);
        }
        // The change may come from inside one of the old content's own actions.
        old->hide();
        // Hidden at once so it neither shows nor takes input, and deleted only after control
        // returns to the event loop.
        old->deleteLater();
    }
    content->resize(content->sizeHint());
    updateGlow();
    if (!animated) {
        content->show();
        return;
    }
    // Placed where the shape will have it, then shown once its picture has come in.
    const NotchGeometry target = notchGeometry(m_model.shape(), content->kind(), content->sizeHint());
    const QSizeF current = shownGeometry().size;
    // The contents' target x is shifted by half the gap between the drawn and the target width:
    // drawn 200, target 300, content x 10 gives −50 + 10 = −40.
    const QPointF at((current.width() - target.size.width()) / 2 + target.content.x(), target.content.y());
    content->move(at.toPoint());
    auto* coming = new TransitionLayer(m_container, content->grab(), QRect(at.toPoint(), content->size()));
    content->hide();
    connect(coming, &TransitionLayer::finished, content, &QWidget::show);
    coming->run(content->kind() == NotchContentKind::expanded ? expandedAway : faded, shown, *motion);
}

void NotchView::retarget(bool animated) {
    if (!m_content) {
        return;
    }
    const NotchGeometry target = notchGeometry(m_model.shape(), m_content->kind(), m_content->sizeHint());
    if (animated) {
        // Starting from the drawn geometry lets an interrupted morph go on from where it stands
        // instead of jumping.
        m_from = shownGeometry();
        m_to = target;
        m_morph.jumpTo(0);
        m_morph.animateTo(1, *m_model.animation());
        return;
    }
    if (m_morph.isRunning()) {
        m_to = target; // the running morph goes on to the new size
        return;
    }
    // Neither animated nor running: the shape snaps to the target and is laid out straight away.
    m_from = m_to = target;
    m_morph.jumpTo(1);
    layOutShape();
}

NotchGeometry NotchView::shownGeometry() const {
    const double p = m_morph.value();
    // Fields not blended here, such as the contents' rect, come from the target.
    NotchGeometry g = m_to;
    g.size = QSizeF(std::max(0.0, mix(m_from.size.width(), m_to.size.width(), p)),
                    std::max(0.0, mix(m_from.size.height(), m_to.size.height(), p)));
    g.topCornerRadius = std::max(0.0, mix(m_from.topCornerRadius, m_to.topCornerRadius, p));
    g.bottomCornerRadius = std::max(0.0, mix(m_from.bottomCornerRadius, m_to.bottomCornerRadius, p));
    g.shadowOpacity = std::clamp(mix(m_from.shadowOpacity, m_to.shadowOpacity, p), 0.0, 1.0);
    return g;
}

QRectF NotchView::shapeRect() const {
    const QSizeF size = shownGeometry().size;
    // Centred across the view, its top at the model's inset: view width 400 and shape width 200
    // give x 100.
    return QRectF(QPointF((width() - size.width()) / 2, m_model.topInset()), size);
}

QPainterPath NotchView::shapePath() const {
    const NotchGeometry g = shownGeometry();
    return notchOutline(m_model.shape(), shapeRect(), g.topCornerRadius, g.bottomCornerRadius);
}

void NotchView::layOutShape() {
    const QRectF rect = shapeRect();
    m_container->setGeometry(rect.toAlignedRect());
    m_glow->setGeometry(m_container->rect());
    // The glow fills the container and stays below the contents.
    m_glow->lower();
    if (m_content) {
        // Contents keep their target size and stay centred while the shape morphs: drawn width
        // 180, target 220 and content x 12 give −20 + 12 = −8.
        const QPointF at((rect.width() - m_to.size.width()) / 2 + m_to.content.x(), m_to.content.y());
        m_content->setGeometry(QRectF(at, m_to.content.size()).toRect());
    }
    m_container->update();
    update();
    // The frame is written into the model before the signal goes out.
    m_model.shapeFrame = rect;
    Q_EMIT shapeChanged(rect, shapePath());
}

void NotchView::updateGlow() {
    m_glow->setTint(m_content ? m_content->glowTint() : std::nullopt);
    m_glow->setStrength(m_services.tuning.glowStrength());
    m_glow->setVisible(m_compositing);
}

QImage NotchView::shadowFor(const NotchGeometry& geometry) {
    // Rebuilt only when the target geometry differs from the one last blurred, so a morph doesn't
    // blur a new image each frame.
    if (m_shadow.isNull() || !(m_shadowOf == geometry)) {
        const double margin = 2 * shadowBlur;
        const qreal ratio = devicePixelRatioF();
        // Shape plus a 32-point margin each side, in device pixels: 200 × 32 at ratio 2 gives 264
        // × 96 points, 528 × 192 pixels.
        QImage image((geometry.size + QSizeF(2 * margin, 2 * margin)).toSize() * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(notchOutline(m_model.shape(), QRectF(QPointF(margin, margin), geometry.size),
                                      geometry.topCornerRadius, geometry.bottomCornerRadius),
                         Qt::black);
        painter.end();
        m_shadow = BlurModifier{shadowBlur}.apply(image);
        m_shadowOf = geometry;
    }
    return m_shadow;
}

void NotchView::paintEvent(QPaintEvent*) {
    const NotchGeometry g = shownGeometry();
    // Without a compositor or with no shadow opacity the view paints nothing itself; the container
    // still draws the shape.
    if (!m_compositing || g.shadowOpacity <= 0) {
        return;
    }
    // The shadow of where the shape is going, stretched over where it is.
    const QImage shadow = shadowFor(m_to);
    const double margin = 2 * shadowBlur;
    // The shadow's rect uses the drawn shape, so the target's shadow image is stretched to it.
    const QRectF rect = shapeRect().adjusted(-margin, -margin, margin, margin).translated(shadowOffset);
    QPainter painter(this);
    painter.setOpacity(g.shadowOpacity);
    painter.drawImage(rect, shadow);
}

void NotchView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutShape();
}

bool NotchView::eventFilter(QObject* watched, QEvent* event) {
    // A content's new size hint retargets without animation; a running morph carries on to the new
    // size.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        retarget(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvenmark
