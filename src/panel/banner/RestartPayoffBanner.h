#pragma once

#include "health/HealthLevel.h"
#include "panel/header/GlowTint.h"
#include "panel/kit/PanelEnvironment.h"
#include "records/RestartPayoff.h"
#include "support/MainThreadTask.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace tolvenmark {

class BreathingDot;
class MotionValue;
class ScrubHeader;
class ScrubState;
class SettlingBar;
class Surface;
class TextLink;

// The card a surface shows once after a restart that paid off: "After the restart", the summary, a row for
// each of swap, pressure and free disk that changed (before → after, with bars that settle from the old
// value to the new), and a History link. Half a second after it comes up the bars settle and the dot and the
// glow cross-fade from the old level's colour to the new one; under Reduce Motion it shows the after values
// at once. Showing it again starts it unsettled.
//
//   auto* banner = new RestartPayoffBanner(surface, payoff, actions.openHistory);
//   connect(banner, &RestartPayoffBanner::glowTintChanged, ...);
class RestartPayoffBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int bannerWidth = 350;
    static constexpr double settleDelay = 0.5;
    static constexpr double crossFadeSeconds = 1.2;

    RestartPayoffBanner(Surface& surface, RestartPayoff payoff, std::function<void()> openHistory,
                        PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~RestartPayoffBanner() override;

    const RestartPayoff& payoff() const { return m_payoff; }

    bool isSettled() const { return m_isSettled; }
    bool isCrossFading() const { return m_isCrossFading; }
    // The level after the restart once settled (or under Reduce Motion), else the level before.
    HealthLevel shownLevel() const;
    std::optional<GlowTint> glowTint() const;

    ScrubState& scrub() const { return *m_scrub; }
    ScrubHeader& header() const { return *m_header; }
    BreathingDot& dot() const;
    // The bars, when their rows show one.
    SettlingBar* swapBar() const { return m_swapBar; }
    SettlingBar* diskBar() const { return m_diskBar; }
    TextLink& historyLink() const { return *m_history; }
    // The rows shown, top to bottom: their accessible names.
    QStringList rowLabels() const;
    // The summary's text, or the scrub's read-out in its place.
    QString shownLine() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void glowTintChanged();
    void settledChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void settle();
    void endCrossFade();
    void applyLevel(bool animated);
    void updateTint();
    void reset();

    Surface& m_surface;
    RestartPayoff m_payoff;
    std::function<void()> m_openHistory;
    PanelEnvironment m_environment;
    ScrubState* m_scrub;
    ScrubHeader* m_header;
    SettlingBar* m_swapBar = nullptr;
    SettlingBar* m_diskBar = nullptr;
    TextLink* m_history = nullptr;
    QList<QWidget*> m_rows;
    bool m_isSettled = false;
    bool m_isCrossFading = false;
    TaskHandle m_settle;
    std::optional<GlowTint> m_tint;
    MotionValue* m_dotMix; // 0: the colour before, 1: after
    QColor m_dotFrom;
    QColor m_dotTo;
};

} // namespace tolvenmark
