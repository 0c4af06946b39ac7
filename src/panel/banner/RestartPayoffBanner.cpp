/*
 * Builds the after-restart card as a vertical stack: a scrub header, one row per payoff row (some
 * with a settling bar), then a footer holding a faint caption and the History link. Showing the
 * banner schedules settle() after settleDelay through the environment's scheduler. settle() marks
 * it settled, animates the bars and header dot to the after level, and schedules endCrossFade()
 * after crossFadeSeconds. applyLevel and updateTint recompute from m_isSettled, Reduce Motion and
 * the shared ScrubState. Hiding cancels the pending task and resets to unsettled, so each showing
 * plays the settle again.
 */
#include "panel/banner/RestartPayoffBanner.h"

#include "panel/banner/PayoffBannerModel.h"
#include "panel/graphics/Scrub.h"
#include "panel/graphics/SettlingBar.h"
#include "panel/header/BreathingDot.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/MotionValue.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TextLink.h"
#include "panel/stats/StatRow.h"
#include "support/Text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace tolvenmark {

namespace {

// The bars move to their after values over 1.1 s, and the dot's colour mix over 1.2 s, the same
// length as crossFadeSeconds.
constexpr Timing barSettle{Curve::easeInOut, 1.1};
constexpr Timing dotFade{Curve::easeInOut, 1.2};
// The footer text is 11 pt and the footer is a fixed 13 pt high.
constexpr double footerSize = 11;
constexpr int footerHeight = 13;

// The link is drawn on one line at the right edge and dimmed to 0.75 while not active.
constexpr TextLinkStyle historyStyle{.fontSize = footerSize,
                                     .textOpacity = 1.0,
                                     .linkOpacity = 1.0,
                                     .linkRestOpacity = 0.75,
                                     .alignment = Qt::AlignRight,
                                     .wraps = false};

// The banner's foot: "Before vs 15 min after start-up" faint at the left, the History link at the right.
class BannerFooter : public QWidget {
public:
    // Reparents the link so it is laid out and painted inside the footer. The footer's height
    // stays fixed, and it repaints whenever the surface changes.
    BannerFooter(Surface& surface, TextLink* link) : m_surface(surface), m_link(link) {
        m_link->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        repaintOnChange(surface, this);
        // The painted text reads as the footer's name; the link stays a child that can be pressed.
        makeAccessibleElement(this);
        setAccessibleName(RestartPayoff::footerText(QLocale()));
        keepAccessibleChild(m_link);
    }

    // The preferred width is the caption's full advance, plus the 8 pt gap, plus the link's width,
    // so at that width the caption is not elided.
    QSize sizeHint() const override {
        const int text = QFontMetrics(panelFont(footerSize)).horizontalAdvance(RestartPayoff::footerText(QLocale()));
        return {text + 8 + m_link->sizeHint().width(), footerHeight};
    }

protected:
    // Pins the link at its preferred size to the right edge, centred vertically; for example, a
    // 300 pt footer with a 50×13 link puts the link at x 250, y 0.
    void resizeEvent(QResizeEvent*) override {
        const QSize link = m_link->sizeHint();
        m_link->setGeometry(width() - link.width(), (height() - link.height()) / 2, link.width(), link.height());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(panelFont(footerSize));
        painter.setPen(m_surface.ink(0.4));
        // The caption gets everything left of the link minus the 8 pt gap, never below 0. A link
        // at x 250 leaves 242 pt, and longer text is elided at the right.
        const QRect text(0, 0, std::max(m_link->x() - 8, 0), height());
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(RestartPayoff::footerText(QLocale()), Qt::ElideRight, text.width()));
    }

private:
    Surface& m_surface;
    TextLink* m_link;
};

} // namespace

// The banner owns the ScrubState, which the header line and every bar share. The dot mix starts at
// 1, so the dot shows the target colour until a fade begins.
RestartPayoffBanner::RestartPayoffBanner(Surface& surface, RestartPayoff payoff, std::function<void()> openHistory,
                                         PanelEnvironment environment, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_payoff(std::move(payoff)), m_openHistory(std::move(openHistory)),
      m_environment(std::move(environment)), m_scrub(new ScrubState(this)),
      //: After-restart banner headline
      m_header(new ScrubHeader(surface, localized("RestartPayoffBanner", "After the restart"), {},
                               new ScrubLine(surface, m_payoff.summary(QLocale())))),
      m_dotMix(new MotionValue(1.0, this)) {
    // Without a delayed scheduler, falls back to one on the main thread tied to this widget, so
    // showEvent and settle have one to call.
    if (!m_environment.scheduling.afterThroughSuspend) {
        m_environment.scheduling = TaskScheduling::mainThread(this);
    }
    repaintOnChange(surface, this);
    // Fixed size with height-for-width, so the layout supplies the height for the banner's width.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* stack = new PanelStack(Qt::Vertical, this);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    stack->addWidget(m_header);
    stack->addSpacing(12);
    auto* rows = new QWidget;
    auto* rowStack = new PanelStack(Qt::Vertical, rows);
    rowStack->setSpacing(12);
    rowStack->setCrossAlignment(PanelStack::Alignment::fill);
    // Builds one row per payoff row, in order. Each row widget carries its spoken text as its
    // accessible name, which rowLabels reads back.
    for (const PayoffRow& content : payoffRows(m_payoff, QLocale())) {
        auto* row = new QWidget;
        auto* parts = new PanelStack(Qt::Vertical, row);
        parts->setSpacing(5);
        parts->setCrossAlignment(PanelStack::Alignment::fill);
        parts->addWidget(new StatRow(surface, content.symbol, content.label, content.value));
        // Only rows with bar values get a SettlingBar. A swap row's bar is kept as m_swapBar and
        // any other kind as m_diskBar, so a later row of the same kind replaces the pointer.
        if (content.bar) {
            auto* bar = new SettlingBar(surface, *m_scrub);
            bar->setValues(*content.bar);
            parts->addWidget(bar);
            (content.kind == PayoffRow::Kind::swap ? m_swapBar : m_diskBar) = bar;
        }
        makeAccessibleElement(row);
        row->setAccessibleName(content.spoken);
        rowStack->addWidget(row);
        m_rows.append(row);
    }
    stack->addWidget(rows);
    // Leaves 14 pt between the rows and the footer.
    stack->addSpacing(4 + 10);
    //: Link in the after-restart banner that opens Settings › History
    m_history = new TextLink(surface, LinkedText::linkOnly(localized("RestartPayoffBanner", "History")), historyStyle);
    //: VoiceOver label for the after-restart banner's link
    m_history->setAccessibleName(localized("RestartPayoffBanner", "Restart history"));
    //: VoiceOver hint for the after-restart banner's link
    m_history->setAccessibleDescription(localized("RestartPayoffBanner", "Opens Settings at History"));
    // The callback may be empty, in which case pressing the link does nothing.
    connect(m_history, &QAbstractButton::clicked, this, [this] {
        if (m_openHistory) {
            m_openHistory();
        }
    });
    stack->addWidget(new BannerFooter(surface, m_history));

    // Each scrub change pushes the read-out to the header and recomputes the glow tint, which
    // depends on the scrub value.
    connect(m_scrub, &ScrubState::changed, this, [this] {
        m_header->setScrub(m_scrub->value());
        updateTint();
    });
    // While the mix runs from 0 to 1, the dot's colour blends from m_dotFrom to m_dotTo.
    connect(m_dotMix, &MotionValue::valueChanged, this,
            [this] { m_header->setDotColor(mixColors(m_dotFrom, m_dotTo, m_dotMix->value())); });
    // A surface change re-applies the level without animation. The first call sets the bars, dot
    // and tint before the banner is ever shown.
    connect(&surface, &Surface::changed, this, [this] { applyLevel(false); });
    applyLevel(false);
}

// Cancels a pending settle or cross-fade task; the queued callbacks also check a QPointer.
RestartPayoffBanner::~RestartPayoffBanner() {
    m_settle.cancel();
}

BreathingDot& RestartPayoffBanner::dot() const {
    return m_header->dot();
}

HealthLevel RestartPayoffBanner::shownLevel() const {
    return tolvenmark::shownLevel(m_payoff, m_isSettled, m_surface.reducesMotion());
}

std::optional<GlowTint> RestartPayoffBanner::glowTint() const {
    return m_tint;
}

// Reduce Motion counts as settled for the bars, so they show the after values at once. The dot
// restarts only when the target colour changes: the current dot colour becomes the start, then the
// mix either animates 0→1 or jumps straight to the new colour.
void RestartPayoffBanner::applyLevel(bool animated) {
    const bool settled = m_isSettled || m_surface.reducesMotion();
    for (SettlingBar* bar : {m_swapBar, m_diskBar}) {
        if (bar != nullptr) {
            bar->setSettled(settled, animated ? std::optional<Motion>(barSettle) : std::nullopt);
        }
    }
    const QColor color = levelColor(shownLevel());
    if (color != m_dotTo) {
        m_dotFrom = m_header->dot().color();
        m_dotTo = color;
        // A hidden banner takes the new colour at once instead of animating.
        if (animated && isVisible()) {
            m_dotMix->jumpTo(0.0);
            m_dotMix->animateTo(1.0, dotFade);
        } else {
            m_dotMix->jumpTo(1.0);
            m_header->setDotColor(color);
        }
    }
    updateTint();
}

// Emits only when the tint differs. The first call always emits, because m_tint starts empty.
void RestartPayoffBanner::updateTint() {
    const GlowTint tint = payoffGlowTint(shownLevel(), m_scrub->value(), m_isCrossFading);
    if (tint != m_tint) {
        m_tint = tint;
        Q_EMIT glowTintChanged();
    }
}

// Schedules nothing if already settled, under Reduce Motion (applyLevel already shows the after
// state), or while a task is pending. The QPointer lets the callback skip settle() if the banner
// is destroyed first.
void RestartPayoffBanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_isSettled || m_surface.reducesMotion() || m_settle.isActive()) {
        return;
    }
    QPointer<RestartPayoffBanner> self(this);
    m_settle = m_environment.scheduling.afterThroughSuspend(settleDelay, [self] {
        if (self) {
            self->settle();
        }
    });
}

// Sets both flags first, so applyLevel and the tint see the settled, cross-fading state. Then it
// emits settledChanged. The second task replaces m_settle, so hiding also cancels the end of the
// cross-fade.
void RestartPayoffBanner::settle() {
    m_isCrossFading = true;
    m_isSettled = true;
    applyLevel(true);
    Q_EMIT settledChanged();
    QPointer<RestartPayoffBanner> self(this);
    m_settle = m_environment.scheduling.afterThroughSuspend(crossFadeSeconds, [self] {
        if (self) {
            self->endCrossFade();
        }
    });
}

// Ending the cross-fade changes only the tint; the bars and dot already show the after state.
void RestartPayoffBanner::endCrossFade() {
    m_isCrossFading = false;
    updateTint();
}

void RestartPayoffBanner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    reset();
}

// Clears any scrub so the header line goes back to the summary. settledChanged is emitted only if
// the state actually flipped.
void RestartPayoffBanner::reset() {
    // Shown again, the banner starts unsettled and settles again.
    m_settle.cancel();
    m_scrub->set(std::nullopt);
    const bool wasSettled = m_isSettled;
    m_isSettled = false;
    m_isCrossFading = false;
    applyLevel(false);
    if (wasSettled) {
        Q_EMIT settledChanged();
    }
}

// Returns the accessible names set from each row's spoken text, in build order.
QStringList RestartPayoffBanner::rowLabels() const {
    QStringList labels;
    for (const QWidget* row : m_rows) {
        labels.append(row->accessibleName());
    }
    return labels;
}

// A scrub read-out takes precedence; without one, the summary is formatted again in the current
// locale.
QString RestartPayoffBanner::shownLine() const {
    const std::optional<Scrub>& scrub = m_scrub->value();
    return scrub ? scrub->readout : m_payoff.summary(QLocale());
}

// A fixed 350 pt width, with the height asked of the layout at that width.
QSize RestartPayoffBanner::sizeHint() const {
    return {bannerWidth, heightForWidth(bannerWidth)};
}

int RestartPayoffBanner::heightForWidth(int w) const {
    return layout()->heightForWidth(w);
}

} // namespace tolvenmark
