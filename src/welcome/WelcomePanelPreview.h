#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "notch/Hello.h"
#include "panel/kit/Surface.h"
#include "platform/desktop/AccessibilitySettings.h"
#include "welcome/WelcomeVerdict.h"

#include <QWidget>
#include <optional>

class QPainter;

namespace tolvenmark {

class PanelGlow;
class ScrubHeader;
class ScrubLine;
class ScrubStat;
class ScrubState;
class StatRow;

// The picture of the top of a screen behind the preview: a diagonal gradient in the scheme's colours under
// a 24-high menu-bar strip.
void paintWelcomeWallpaper(QPainter& painter, const QRectF& rect, ColorScheme scheme);

// A live copy of the hover panel as it looks where the app lives — hanging from the notch, as a floating pill
// or as the menu bar's popover — over a small picture of the top of a screen, headed by a verdict on the
// machine. 352 wide, and as tall as the tallest panel it may show, whatever the reading; pointing at it does
// nothing. Follows `window` (the welcome window's surface) for its
// colour scheme and Reduce Motion.
class WelcomePanelPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int previewWidth = 352;
    static constexpr int contentWidth = 292;

    WelcomePanelPreview(Surface& window, WelcomePlace place, RunningSystemName system, QWidget* parent = nullptr);
    ~WelcomePanelPreview() override;

    // A new reading crossfades in over 0.2 s (at once under Reduce Motion or while hidden).
    void setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                    double glowStrength);

    WelcomePlace place() const { return m_place; }
    const WelcomeDiagnosis& diagnosis() const { return m_diagnosis; }
    ScrubHeader& header() const { return *m_header; }
    PanelGlow& glow() const { return *m_glow; }
    const StatRow& awakeRow() const { return *m_awake; }
    const StatRow& updateRow() const { return *m_update; }
    // Where the panel stands, and the colour of the line under the menu-bar mark.
    QRectF panelRect() const;
    QColor markColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void layOut();
    void followWindow();
    QPainterPath panelShape() const;
    QPainterPath panelShapeIn(const QRectF& rect) const;
    int contentHeight() const;
    // With the rows that show only for some readings, and the longest verdict.
    int tallestContentHeight(int content) const;
    int panelHeight(int content) const;
    QRectF panelRectFor(int content) const;

    Surface& m_window;
    Surface m_panel;
    WelcomePlace m_place;
    RunningSystemName m_system;
    bool m_awakeCanShow; // only a system with a known defect that strikes after long awake has the row
    std::optional<HealthSnapshot> m_snapshot;
    HealthThresholds m_thresholds;
    double m_glowStrength = 0;
    WelcomeDiagnosis m_diagnosis;
    ScrubState* m_scrub;
    PanelGlow* m_glow;
    QWidget* m_content;
    ScrubHeader* m_header;
    ScrubLine* m_verdict;
    StatRow* m_pressure;
    ScrubStat* m_swap;
    ScrubStat* m_uptime;
    StatRow* m_awake;
    StatRow* m_update;
    int m_tallestContent = 0; // only grows: the preview never shrinks under a reading
};

} // namespace tolvenmark
