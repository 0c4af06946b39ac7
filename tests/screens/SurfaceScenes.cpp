// Scenes of the two surfaces as their controllers run them: the pill with a reminder in each style, the
// menu-bar popover with the hover panel and with a reminder banner, and the tray icon in each level.
#include "../notch/SurfaceHarness.h"
#include "Scene.h"
#include "notch/MenuBarController.h"
#include "notch/MenuBarPopover.h"
#include "notch/MenuBarPopoverView.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowController.h"
#include "notch/StatusItemMark.h"
#include "panel/kit/TransitionLayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>

namespace tolvenmark::screens {

namespace {

constexpr double stripHeight = 24;

void paintDesktop(QPainter& painter, const QRect& rect) {
    QLinearGradient desktop(0, 0, rect.width(), rect.height());
    desktop.setColorAt(0, QColor(58, 84, 112));
    desktop.setColorAt(1, QColor(112, 78, 96));
    painter.fillRect(rect, desktop);
    painter.fillRect(QRectF(0, 0, rect.width(), stripHeight), QColor(30, 30, 34));
}

// Lets the controller's animations play out: the scenes draw the settled state.
void settleAnimations(QWidget& view) {
    QElapsedTimer waited;
    waited.start();
    const auto moving = [&view] {
        auto* notch = qobject_cast<NotchView*>(&view);
        return (notch && notch->morph().isRunning()) || !view.findChildren<TransitionLayer*>().isEmpty();
    };
    while (moving() && waited.elapsed() < 3000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}

// A strip of desktop under a top panel, with the notch controller's view drawn where its panel is.
class PillStage : public QWidget {
public:
    explicit PillStage(ReminderStyle style) {
        m_harness.tuning.setReadingsOverride(sampleSnapshot(Level::yellow));
        NotchWindowController::Dependencies d;
        d.system = m_harness.system();
        d.screens = [] {
            return std::vector<ScreenGeometry>{{QRectF(0, 0, NotchPlacement::panelWidth, 700),
                                                QRectF(0, stripHeight, NotchPlacement::panelWidth, 676), std::nullopt,
                                                1}};
        };
        d.reminderStyle = [style] { return style; };
        m_controller =
            std::make_unique<NotchWindowController>(m_harness.services(), m_harness.commands(), std::move(d));
        m_controller->start();
        m_controller->showReminder(testing::sampleSwapReminder());
        setFixedWidth(static_cast<int>(NotchPlacement::panelWidth));
    }

    void settle() {
        settleAnimations(m_controller->view());
        const QRectF shape = m_controller->model().shapeFrame;
        setFixedHeight(static_cast<int>(shape.bottom()) + 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintDesktop(painter, rect());
        m_controller->view().render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    testing::SurfaceHarness m_harness;
    std::unique_ptr<NotchWindowController> m_controller;
};

SceneWidget pillScene(ReminderStyle style) {
    auto* stage = new PillStage(style);
    stage->settle();
    return {stage, [stage] { stage->settle(); }};
}

// The popover as it opens under a tray icon at the right of the top panel.
class PopoverStage : public QWidget {
public:
    explicit PopoverStage(std::optional<Reminder> reminder, std::optional<Hello> hello = std::nullopt) {
        m_harness.tuning.setReadingsOverride(sampleSnapshot(Level::yellow));
        PanelSources sources{*m_harness.monitor, m_harness.tuning, {}, m_harness.restarter, m_harness.quitter, nullptr};
        m_model.setReminder(std::move(reminder));
        m_model.setHello(std::move(hello));
        m_model.setShown(true);
        auto* view =
            new MenuBarPopoverView(m_model, std::move(sources), NotchActions{}, *m_harness.system().environment);
        m_popover = std::make_unique<MenuBarPopover>(view);
        m_popover->resize(view->sizeHint());
        m_icon = statusItemIcon(HealthLevel::yellow, Qt::white, m_harness.tuning.lipThickness());
        setFixedSize(m_popover->width() + 160, m_popover->height() + static_cast<int>(stripHeight) + 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintDesktop(painter, rect());
        const QRect icon(width() / 2 + 40, 1, 22, 22);
        m_icon.paint(&painter, icon);
        const QRect frame = popoverFrame(m_popover->size(), icon, {}, rect());
        m_popover->render(&painter, frame.topLeft());
    }

private:
    testing::SurfaceHarness m_harness;
    MenuBarPopoverModel m_model;
    std::unique_ptr<MenuBarPopover> m_popover;
    QIcon m_icon;
};

// The tray icon at each size it is drawn in, for each level, on a dark and on a light panel.
class TrayIcons : public QWidget {
public:
    TrayIcons() { setFixedSize(3 * 150, 2 * 48); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The inks the icon takes on a tray that names no colours, by the desktop's scheme.
        const std::pair<QColor, QColor> panels[] = {{QColor(30, 30, 34), statusItemInk({}, ColorScheme::dark)},
                                                    {QColor(236, 236, 236), statusItemInk({}, ColorScheme::light)}};
        for (int row = 0; row < 2; ++row) {
            const auto& [background, ink] = panels[row];
            painter.fillRect(QRect(0, row * 48, width(), 48), background);
            int column = 0;
            for (const HealthLevel level : {HealthLevel::green, HealthLevel::yellow, HealthLevel::red}) {
                const QIcon icon = statusItemIcon(level, ink, 2.5);
                int x = column * 150 + 8;
                for (const int size : {16, 22, 24, 32}) {
                    icon.paint(&painter, QRect(x, row * 48 + (48 - size) / 2, size, size));
                    x += size + 8;
                }
                ++column;
            }
        }
    }
};

} // namespace

TOLVENMARK_SCENE(pill_style_banner) {
    return pillScene(ReminderStyle::banner);
}

TOLVENMARK_SCENE(pill_style_panel) {
    return pillScene(ReminderStyle::panel);
}

TOLVENMARK_SCENE(pill_style_glance) {
    return pillScene(ReminderStyle::glance);
}

TOLVENMARK_SCENE(popover_hover_panel) {
    return {new PopoverStage(std::nullopt), {}};
}

TOLVENMARK_SCENE(popover_banner) {
    return {new PopoverStage(testing::sampleSwapReminder()), {}};
}

// In menu-bar mode the hello shows in the popover.
TOLVENMARK_SCENE(hello_menubar) {
    return {new PopoverStage(std::nullopt, Hello{WelcomePlace::menuBar}), {}};
}

TOLVENMARK_SCENE(tray_icons) {
    return {new TrayIcons, {}};
}

} // namespace tolvenmark::screens
