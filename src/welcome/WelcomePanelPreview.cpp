/*
 * Builds a non-interactive copy of the hover panel, shown over a painted screen top in the welcome
 * window. The constructor puts the header, with its verdict line, and five stat rows into a
 * fixed-width column. setContent stores a reading and calls apply, which refreshes the rows, the
 * glow and the heights; layOut then places the content and the glow in the panel rectangle for the
 * chosen place. Heights flow from the column's layout through panelHeight and panelRectFor into
 * sizeHint, and m_tallestContent keeps the widget at the largest height reached so far. paintEvent
 * draws the wallpaper, the panel shape and the menu-bar mark into an image whose corners are cut
 * round.
 */
#include "welcome/WelcomePanelPreview.h"

#include "health/RunningSystem.h"
#include "notch/NotchGlyph.h"
#include "notch/NotchShape.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/GlowTint.h"
#include "panel/header/PanelGlow.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/TransitionLayer.h"
#include "panel/stats/ScrubStat.h"
#include "panel/stats/StatContent.h"
#include "panel/stats/StatRow.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tolvenmark {

namespace {

// Space inside the panel around its content; for pill and popover, also between the panel and the
// preview's sides, so 352 − 2·15 gives a 322-wide panel with the 292-wide content centred in it.
constexpr int padding = 15;
constexpr int notchHeight = 24; // the notch itself, above the notch look's content
constexpr int pillTop = 30;     // below the wallpaper's menu-bar strip
constexpr int popoverTop = 28;
// Wallpaper left showing below the tallest panel.
constexpr int bottomPadding = 14;
// Used both for the wallpaper's strip and for centring the menu-bar mark.
constexpr int menuBarHeight = 24;
// Used both to cut the layer's corners in paintEvent and for the preview's hairline outline.
constexpr double previewRadius = 10;
constexpr double verdictSize = 13;
constexpr int rowSpacing = 12;
// The longest verdict, two reasons with their numbers, takes three lines in the preview's width.
constexpr int mostVerdictLines = 3;

// As tall as the verdict's wrapped text of that many lines: measured as the text is.
int verdictLinesHeight(int lines) {
    // A very large room keeps the measure from being clipped, and one short sample per line joined
    // with newlines counts the line breaks and spacing without depending on the words.
    const QRect room(0, 0, 1000, 100000);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    return QFontMetrics(panelFont(verdictSize))
        .boundingRect(room, flags, QStringList(lines, QStringLiteral("Xg")).join(QLatin1Char('\n')))
        .height();
}

QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

// The verdict under the headline, always as tall as two lines at least, so the preview keeps its height when
// the first reading brings the verdict.
class VerdictLine : public QWidget {
public:
    // A fixed vertical policy with height-for-width makes the header's layout ask heightForWidth
    // for the wrapped verdict instead of stretching it.
    VerdictLine(Surface& surface, QWidget* parent = nullptr)
        : QWidget(parent), m_line(new ScrubLine(surface, {}, this)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    ScrubLine& line() const { return *m_line; }
    // The accessible name follows the text, so assistive tools read the verdict rather than an
    // empty wrapper.
    void setText(const QString& text) {
        m_line->setText(text);
        setAccessibleName(text);
        updateGeometry();
        // The room kept for two lines may not change size for the text that arrives: the line must grow anyway.
        placeLine();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Example: a one-line verdict still reserves two lines; a three-line verdict takes its own
        // height.
        return std::max(verdictLinesHeight(2), m_line->heightForWidth(width));
    }
    QSize sizeHint() const override { return {m_line->sizeHint().width(), heightForWidth(m_line->sizeHint().width())}; }

protected:
    void resizeEvent(QResizeEvent*) override { placeLine(); }

private:
    // The line gets at least the wrapper's height, and more when its wrapped text needs it.
    void placeLine() { m_line->setGeometry(0, 0, width(), std::max(height(), m_line->heightForWidth(width()))); }

    ScrubLine* m_line;
};

} // namespace

// The strip is painted after the gradient so it lies over the gradient's top menuBarHeight pixels.
void paintWelcomeWallpaper(QPainter& painter, const QRectF& rect, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, dark ? rgb(0.11, 0.16, 0.27) : rgb(0.44, 0.56, 0.72));
    gradient.setColorAt(0.5, dark ? rgb(0.23, 0.17, 0.28) : rgb(0.73, 0.64, 0.77));
    gradient.setColorAt(1, dark ? rgb(0.35, 0.25, 0.18) : rgb(0.91, 0.79, 0.65));
    painter.fillRect(rect, gradient);
    const QColor strip = dark ? withOpacity(Qt::black, 0.32) : withOpacity(Qt::white, 0.42);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), menuBarHeight), strip);
}

// m_awakeCanShow reads m_system, so it must stay declared after it; tallestContentHeight uses it
// to decide whether to count the hidden awake row.
WelcomePanelPreview::WelcomePanelPreview(Surface& window, WelcomePlace place, RunningSystemName system, QWidget* parent)
    : QWidget(parent), m_window(window),
      m_panel(place == WelcomePlace::menuBar ? PanelSurface::popover : PanelSurface::notch), m_place(place),
      m_system(std::move(system)), m_awakeCanShow(knownBugFor(m_system.macOS).has_value()), m_scrub(new ScrubState(this)), m_glow(new PanelGlow(m_panel, this)),
      m_content(new QWidget(this)), m_header(nullptr), m_verdict(nullptr) {
    auto* verdict = new VerdictLine(m_panel);
    // m_verdict keeps the inner ScrubLine, while the header is given the wrapper that reserves its
    // height.
    m_verdict = &verdict->line();
    m_header = new ScrubHeader(m_panel, {}, withOpacity(Qt::gray, 0.5), verdict);
    // The graphics may be pointed at, but nothing reads their scrub: the header keeps its verdict.
    m_pressure = new StatRow(m_panel, Glyph::memorychip, memoryPressureLabel(), PressureValue{});
    m_swap = new ScrubStat(m_panel, *m_scrub, ReminderSignal::swap);
    m_uptime = new ScrubStat(m_panel, *m_scrub, ReminderSignal::uptime);
    // The awake and update rows start empty; apply fills and shows each one only for readings that
    // carry it.
    m_awake = new StatRow(m_panel, Glyph::sunMax, {}, QString());
    m_update = new StatRow(m_panel, Glyph::arrowDownCircle, {}, QString());

    auto* column = new PanelStack(Qt::Vertical, m_content);
    column->setCrossAlignment(PanelStack::Alignment::fill);
    column->addWidget(m_header);
    column->addSpacing(12);
    auto* rows = new QWidget;
    auto* rowStack = new PanelStack(Qt::Vertical, rows);
    rowStack->setSpacing(rowSpacing);
    rowStack->setCrossAlignment(PanelStack::Alignment::fill);
    for (QWidget* row : std::initializer_list<QWidget*>{m_pressure, m_swap, m_uptime, m_awake, m_update}) {
        rowStack->addWidget(row);
    }
    column->addWidget(rows);
    // The column's width is fixed so that contentHeight, which asks heightForWidth(contentWidth),
    // matches the column as it is laid out.
    m_content->setFixedWidth(contentWidth);

    // The glow and the content are both children of the preview; lowering the glow keeps it behind
    // the content.
    m_glow->lower();
    repaintOnChange(m_panel, this);
    // Called once before connecting, so the panel surface starts with the window's current
    // settings.
    followWindow();
    connect(&m_window, &Surface::changed, this, &WelcomePanelPreview::followWindow);
    setFixedWidth(previewWidth);
    // Runs last, once every row exists, to show the state with no reading and set the first
    // height.
    apply();
}

WelcomePanelPreview::~WelcomePanelPreview() = default;

void WelcomePanelPreview::followWindow() {
    // The popover takes the window's scheme; the black shapes are dark whatever it is.
    m_panel.setDesktopColorScheme(m_window.colorScheme());
    m_panel.setReducesMotion(m_window.reducesMotion());
    m_panel.setReducesTransparency(m_window.reducesTransparency());
    m_panel.setIncreasesContrast(m_window.increasesContrast());
    // paintEvent reads the window's scheme, so the preview must repaint.
    update();
}

void WelcomePanelPreview::setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                                     double glowStrength) {
    // A reading identical to the last one does nothing, so repeated pushes neither lay out again
    // nor crossfade.
    if (snapshot == m_snapshot && thresholds == m_thresholds && glowStrength == m_glowStrength) {
        return;
    }
    // Only a changed snapshot crossfades; a change of thresholds or glow alone takes effect at
    // once. grab takes the old look before apply changes it.
    const bool crossfades = snapshot != m_snapshot && isVisible() && !m_window.reducesMotion();
    const QPixmap before = crossfades ? grab() : QPixmap();
    m_snapshot = snapshot;
    m_thresholds = thresholds;
    m_glowStrength = glowStrength;
    apply();
    if (crossfades) {
        auto* layer = new TransitionLayer(this, before, rect());
        layer->show();
        // Runs from the default state to faded over 0.2 s with ease-out, with the old picture over
        // the newly applied content.
        layer->run({}, TransitionState::faded(), Timing{Curve::easeOut, 0.2});
    }
}

QColor WelcomePanelPreview::markColor() const {
    // Grey with no reading; otherwise the colour of the level the snapshot reaches under the
    // current thresholds.
    return m_snapshot ? levelColor(m_snapshot->level(m_thresholds)) : QColor(Qt::gray);
}

void WelcomePanelPreview::apply() {
    // The default QLocale is used for both the verdict and the awake row, so they agree.
    const QLocale locale;
    m_diagnosis = welcomeVerdict(m_snapshot, m_thresholds, m_system, locale);
    m_header->setHeadline(m_diagnosis.headline);
    m_header->setDotColor(m_snapshot ? markColor() : withOpacity(Qt::gray, 0.5));
    static_cast<VerdictLine*>(m_header->line())->setText(m_diagnosis.verdict);
    m_header->updateGeometry(); // a verdict of more lines makes the header taller
    m_header->updateAccessibleName();
    m_pressure->setContent(Glyph::memorychip, memoryPressureLabel(),
                           PressureValue{m_snapshot ? std::optional(m_snapshot->memoryPressure) : std::nullopt});
    m_swap->setContent(m_snapshot, m_thresholds, {});
    m_uptime->setContent(m_snapshot, m_thresholds, {});
    // The awake row shows only when the snapshot warns of the known bug; while hidden, it keeps
    // its last content.
    const bool awake = m_snapshot && m_snapshot->knownBugWarning();
    if (awake) {
        const StatContent content = awakeRowContent(*m_snapshot, locale);
        m_awake->setContent(content.symbol, content.label, content.value);
    }
    m_awake->setVisible(awake);
    const bool waiting = m_snapshot && m_snapshot->pendingUpdate;
    if (waiting) {
        const StatContent content = updateRowContent(*m_snapshot->pendingUpdate);
        m_update->setContent(content.symbol, content.label, content.value);
    }
    m_update->setVisible(waiting);
    m_glow->setStrength(m_glowStrength);
    // The glow takes the level's colour, changing over 0.32 s; with no reading it has no tint.
    m_glow->setTint(m_snapshot ? std::optional(GlowTint{markColor(), Timing{Curve::easeOut, 0.32}}) : std::nullopt);
    const int content = contentHeight();
    m_content->setFixedHeight(content);
    // activate lays out the column at once, so the verdict line has its width before
    // tallestContentHeight measures it.
    m_content->layout()->activate();
    // One height whatever the reading: the room of the tallest panel it may show, so that a new reading neither
    // pushes the window's text away nor is cut. The panel takes what its content needs; the wallpaper the rest.
    m_tallestContent = std::max(m_tallestContent, tallestContentHeight(content));
    // sizeHint uses the larger of the tallest and the current content height, so the fixed height
    // only ever grows.
    setFixedHeight(sizeHint().height());
    // Called directly because setFixedHeight to an unchanged height sends no resize event.
    layOut();
    update();
}

int WelcomePanelPreview::contentHeight() const {
    return m_content->layout()->heightForWidth(contentWidth);
}

// Example: with both rows hidden on a system that has the known bug, two row slots are added, each
// rowSpacing plus the pressure row's height; the verdict's room is then padded up to three lines,
// by the difference between three lines and the height it takes now.
int WelcomePanelPreview::tallestContentHeight(int content) const {
    int tallest = content;
    for (const StatRow* row : {m_awake, m_update}) {
        if (row->isHidden() && (row != m_awake || m_awakeCanShow)) {
            // A hidden row is counted at the height of the pressure row, a single-line row.
            tallest += rowSpacing + m_pressure->sizeHint().height();
        }
    }
    const QWidget& verdict = *m_header->line();
    // Before the first layout the verdict has no width yet, so the content width stands in for it.
    const int verdictWidth = verdict.width() > 0 ? verdict.width() : contentWidth;
    return tallest + std::max(0, verdictLinesHeight(mostVerdictLines) - verdict.heightForWidth(verdictWidth));
}

int WelcomePanelPreview::panelHeight(int content) const {
    // Example: content 200 gives 24 + 200 + 15 = 239 for the notch, and 15 + 200 + 15 = 230 for
    // pill and popover.
    return m_place == WelcomePlace::notch ? notchHeight + content + padding : padding + content + padding;
}

QRectF WelcomePanelPreview::panelRect() const {
    return panelRectFor(contentHeight());
}

// The notch panel spans the full width from the top edge; the pill starts 30 down and the popover
// 28 down, both inset by padding on each side.
QRectF WelcomePanelPreview::panelRectFor(int content) const {
    switch (m_place) {
    case WelcomePlace::notch:
        return QRectF(0, 0, previewWidth, panelHeight(content));
    case WelcomePlace::pill:
        return QRectF(padding, pillTop, previewWidth - 2 * padding, panelHeight(content));
    case WelcomePlace::menuBar:
        return QRectF(padding, popoverTop, previewWidth - 2 * padding, panelHeight(content));
    }
    return {};
}

QPainterPath WelcomePanelPreview::panelShapeIn(const QRectF& rect) const {
    switch (m_place) {
    case WelcomePlace::notch:
        return notchShapePath(rect, 15, 20);
    case WelcomePlace::pill:
        return roundedRectPath(rect, 20);
    case WelcomePlace::menuBar:
        return roundedRectPath(rect, 12);
    }
    return {};
}

QPainterPath WelcomePanelPreview::panelShape() const {
    return panelShapeIn(panelRect());
}

QSize WelcomePanelPreview::sizeHint() const {
    // Example: notch with tallest content 300 gives a panel bottom of 24 + 300 + 15 = 339, plus
    // 14, for a height of 353.
    const QRectF tallest = panelRectFor(std::max(m_tallestContent, contentHeight()));
    return {previewWidth, static_cast<int>(std::ceil(tallest.bottom())) + bottomPadding};
}

void WelcomePanelPreview::resizeEvent(QResizeEvent*) {
    layOut();
}

void WelcomePanelPreview::layOut() {
    const QRect panel = panelRect().toAlignedRect();
    const int top = m_place == WelcomePlace::notch ? notchHeight : padding;
    // For the pill, a 322-wide panel at x 15 puts the 292-wide content at x 30; vertically the
    // content starts below the notch or below the top padding.
    m_content->move(panel.left() + (panel.width() - contentWidth) / 2, panel.top() + top);
    m_glow->setGeometry(panel);
    // The glow is soft where the shape curves, so an unsmoothed mask shows no edge.
    m_glow->setMask(QRegion(panelShapeIn(QRectF(QPointF(0, 0), panel.size())).toFillPolygon().toPolygon()));
}

void WelcomePanelPreview::paintEvent(QPaintEvent*) {
    // Painted into a layer first, so the rounded corners that clip it are smooth.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels so the image is sharp on dense screens; the ratio then lets the
    // painter work in widget coordinates.
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = m_window.colorScheme();
        paintWelcomeWallpaper(painter, rect(), scheme);
        const QPainterPath shape = panelShape();
        // Only the popover takes the window's palette and a hairline edge; notch and pill are
        // filled black.
        if (m_place == WelcomePlace::menuBar) {
            painter.fillPath(shape, palette().color(QPalette::Window));
            painter.strokePath(shape, QPen(separatorColor(palette()), 0.5));
            // The status item in the middle of the menu-bar strip: the glyph over the level's line.
            const QColor ink =
                scheme == ColorScheme::dark ? withOpacity(Qt::white, 0.85) : withOpacity(Qt::black, 0.75);
            // Centres a block of 8 (a 3-high glyph, a 3-high gap, a 2-high line) in the 24-high
            // strip, so top is 8.
            const double top = (menuBarHeight - (3 + 3 + 2)) / 2.0;
            const double centre = previewWidth / 2.0;
            painter.strokePath(notchGlyphPath(QRectF(centre - 6.5, top, 13, 3)),
                               QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.fillPath(capsulePath(QRectF(centre - 4, top + 6, 8, 2)), markColor());
        } else {
            painter.fillPath(shape, Qt::black);
        }
        QPainterPath outside;
        outside.addRect(rect());
        // Filling with DestinationOut erases the layer outside the rounded rectangle, leaving its
        // corners transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside.subtracted(roundedRectPath(rect(), previewRadius)), Qt::black);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), layer);
    painter.setPen(QPen(withOpacity(Qt::black, 0.12), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The outline is inset by half its 0.5 width so that it lies entirely inside the widget.
    painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), previewRadius));
}

} // namespace tolvenmark
