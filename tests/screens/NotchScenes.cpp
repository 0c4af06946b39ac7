// Scenes of the notch surface: the resting pill in each level, the glance on a notch and in the pill, the
// hover panel, the reminder cards, the hello for each place and the after-restart banner.
#include "../notch/NotchTesting.h"
#include "Scene.h"
#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "notch/LipSpotlight.h"
#include "notch/NotchTuning.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowModel.h"
#include "panel/kit/Surface.h"

#include <QLinearGradient>
#include <QPainter>

namespace tolvenmark::screens {

namespace {

// Builds the notch scenes by laying a real NotchView over a painted strip of desktop. stage asks
// the kit for NotchServices. NotchStage gives that model a sample snapshot, a shape and a top
// inset before the view exists. If a NotchState is passed, stage then sets it on the model and
// refits the stage height to the view's new target geometry. gib is one gibibyte as a double, so
// it can be scaled by fractions.
constexpr double gib = 1024.0 * 1024.0 * 1024.0;
// The shape shared by every non-pill scene, 200 by 32.
const auto builtInNotch = NotchPlacement::Shape::notch({200, 32});
// The height of the painted panel bar. It is also added to a pill's top inset so the pill sits
// below the bar.
constexpr double stripHeight = 24;

// A strip of desktop with the panel bar on top, and the notch view over it.
class NotchStage : public QWidget {
public:
    // The readings, shape and inset go into the model before the NotchView is constructed, so the
    // view starts from them. A pill's inset is the bar height plus pillGap; a notch gets 0 and
    // sits at the top edge. The view gets empty actions and a no-op callback.
    NotchStage(testing::NotchServices& services, Level level, const NotchPlacement::Shape& shape, int width)
        : m_shape(shape) {
        services.tuning.setReadingsOverride(sampleSnapshot(level));
        services.model.setShape(shape);
        services.model.setTopInset(shape.isPill() ? stripHeight + NotchPlacement::pillGap : 0);
        PanelEnvironment environment;
        environment.now = sceneNow;
        m_view = new NotchView(
            services.model, services.services(), NotchActions{}, [] {}, environment, this);
        setFixedWidth(width);
        fit(services.model.topInset());
    }

    NotchView& view() const { return *m_view; }

    // As tall as the shape needs, and a margin for its shadow.
    void fit(double topInset) {
        // The height is the top inset plus the view's target height plus 30, cut to an int. For
        // example, with no inset and a target 32 high it is 62.
        setFixedHeight(static_cast<int>(topInset + m_view->targetGeometry().size.height()) + 30);
        m_view->setGeometry(rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient desktop(0, 0, width(), height());
        desktop.setColorAt(0, QColor(58, 84, 112));
        desktop.setColorAt(1, QColor(112, 78, 96));
        painter.fillRect(rect(), desktop);
        if (m_shape.isPill()) {
            painter.fillRect(QRectF(0, 0, width(), stripHeight), QColor(30, 30, 34));
        }
    }
    // Keeps the view covering the whole stage after any later resize.
    void resizeEvent(QResizeEvent*) override { m_view->setGeometry(rect()); }

private:
    NotchPlacement::Shape m_shape;
    NotchView* m_view;
};

SceneWidget stage(SceneKit& kit, Level level, const NotchPlacement::Shape& shape, int width,
                  std::optional<NotchState> state = std::nullopt) {
    auto& services = kit.make<testing::NotchServices>();
    // fit here measures the resting state. When a state is given it is set afterwards and fit runs
    // again, because the target geometry changes with the state.
    auto* widget = new NotchStage(services, level, shape, width);
    if (state) {
        services.model.setState(*state);
        widget->fit(services.model.topInset());
    }
    return {widget, {}};
}

Reminder uptimeReminder() {
    Reminder reminder;
    reminder.headline = QStringLiteral("Up for 47 days");
    reminder.line = QStringLiteral("Long uptimes slow things down. Restart tonight.");
    reminder.summary = {QStringLiteral("Uptime"), QStringLiteral("47 days")};
    reminder.signal = ReminderSignal::uptime;
    reminder.update = UpdateOffer::instead(QStringLiteral("Debian 12.9"));
    return reminder;
}

RestartPayoff samplePayoff() {
    RestartPayoff payoff;
    payoff.id = "boot";
    // The first swap value is 6.2 GiB cast to bytes. The second value is zero.
    payoff.swap = RestartPayoff::Change<std::uint64_t>{static_cast<std::uint64_t>(6.2 * gib), 0};
    payoff.pressure = RestartPayoff::Change<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal};
    payoff.level = {HealthLevel::yellow, HealthLevel::green};
    payoff.swapThreshold = static_cast<std::uint64_t>(4 * gib);
    return payoff;
}

} // namespace

TOLVENMARK_SCENE(pill_green) {
    return stage(kit, Level::green, NotchPlacement::Shape::pill(), 200);
}

TOLVENMARK_SCENE(pill_yellow) {
    return stage(kit, Level::yellow, NotchPlacement::Shape::pill(), 200);
}

TOLVENMARK_SCENE(pill_red) {
    return stage(kit, Level::red, NotchPlacement::Shape::pill(), 200);
}

TOLVENMARK_SCENE(notch_resting) {
    return stage(kit, Level::yellow, builtInNotch, 320);
}

TOLVENMARK_SCENE(glance_notch) {
    return stage(kit, Level::yellow, builtInNotch, 560, NotchState{NotchState::Glance{testing::sampleSwapReminder()}});
}

TOLVENMARK_SCENE(glance_pill) {
    return stage(kit, Level::yellow, NotchPlacement::Shape::pill(), 360,
                 NotchState{NotchState::Glance{testing::sampleSwapReminder()}});
}

TOLVENMARK_SCENE(hover_panel_expanded) {
    return stage(kit, Level::red, NotchPlacement::Shape::pill(), 420, NotchState{NotchState::HoverPanel{}});
}

TOLVENMARK_SCENE(card_banner) {
    return stage(kit, Level::yellow, builtInNotch, 460, NotchState{NotchState::Banner{testing::sampleSwapReminder()}});
}

TOLVENMARK_SCENE(card_reminder_panel) {
    return stage(kit, Level::red, NotchPlacement::Shape::pill(), 420,
                 NotchState{NotchState::ReminderPanel{uptimeReminder()}});
}

TOLVENMARK_SCENE(hello_notch) {
    return stage(kit, Level::green, builtInNotch, 420, NotchState{NotchState::HelloCard{Hello{WelcomePlace::notch}}});
}

TOLVENMARK_SCENE(hello_pill) {
    return stage(kit, Level::green, NotchPlacement::Shape::pill(), 420,
                 NotchState{NotchState::HelloCard{Hello{WelcomePlace::pill}}});
}

TOLVENMARK_SCENE(payoff) {
    return stage(kit, Level::green, builtInNotch, 460, NotchState{NotchState::Payoff{samplePayoff()}});
}

} // namespace tolvenmark::screens
