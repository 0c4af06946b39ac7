/*
 * Builds the welcome window's content: one padded column with a caption, the live panel preview,
 * the three place-dependent texts and the network note, then a divider and a bottom row holding
 * the login checkbox, its note and "Get Started". The labels are made once, from the model's
 * place. Only the preview changes afterwards: showReadings() hands it the tuning's snapshot of the
 * health monitor, the thresholds and the glow strength, and it runs once at construction and again
 * on each tuning or health signal. The checkbox and the model's "Open at login" follow each other
 * in both directions.
 */
#include "welcome/WelcomeView.h"

#include "health/HealthMonitor.h"
#include "notch/NotchTuning.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelFont.h"
#include "support/Text.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomePanelPreview.h"
#include "welcome/WelcomePlaceTexts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenmark {

namespace {

// Shared by the column and the bottom row, so the left and right edges of their content line up.
constexpr int sideMargin = 24;
constexpr int titleBarGap = 14;

// Plain text, so a translation holding characters like "<" is shown as written and never read as
// markup.
QLabel* text(const QString& content, double size, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    label->setFont(panelFont(size, weight));
    return label;
}

// Wraps onto as many lines as it needs, at whatever width it is given.
QLabel* wrapping(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

// The accessible name is copied once, when this is called, so the label's text should be final by
// then.
void markAsHeading(QLabel* label) {
    label->setAccessibleName(label->text());
    makeAccessibleElement(label, QAccessible::Heading);
}

// A plain horizontal line is drawn in the WindowText colour, so that role is what gets the
// separator colour; the fixed height keeps it one pixel thick.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, separatorColor(palette));
    line->setPalette(palette);
    return line;
}

// A symbol in an 18-wide column beside its note, both secondary.
class NoteSymbol : public QWidget {
public:
    // 18 by 12: the 11-point glyph sits at x 3.5, leaving 3.5 on each side (3.5 + 11 + 3.5 = 18),
    // and one point below its top edge.
    explicit NoteSymbol(Glyph glyph) : m_glyph(glyph) {
        setFixedSize(18, 11 + 1);
        hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawGlyph(painter, m_glyph, QRectF(3.5, 1, 11, 11), secondaryText(palette()));
    }

private:
    Glyph m_glyph;
};

// The symbol is aligned to the top, so it stays beside the first line when the note wraps; the
// label takes all remaining width through its stretch of 1.
QWidget* noteRow(Glyph glyph, const QString& note) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new NoteSymbol(glyph), 0, Qt::AlignTop);
    QLabel* label = wrapping(text(note, 12));
    setTextStrength(label, secondaryText);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

WelcomeView::WelcomeView(WelcomeModel& model, HealthMonitor& health, NotchTuning& tuning, Surface& window,
                         RunningSystemName system, std::function<void()> getStarted, QWidget* parent)
    : QWidget(parent), m_model(model), m_health(health), m_tuning(tuning), m_window(window),
      m_getStartedAction(std::move(getStarted)) {
    // The fixed width is what gives the wrapping labels a width to wrap at.
    setFixedWidth(viewWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeColumn(std::move(system)));
    layout->addSpacing(16);
    layout->addWidget(divider());
    layout->addWidget(makeBottomRow());

    // Fills the preview before any signal arrives, so it never shows empty.
    showReadings();
    // Both tuning signals feed the same slot, since either one changes what the preview shows.
    for (const auto changed : {&NotchTuning::readingsOverrideChanged, &NotchTuning::glowStrengthChanged}) {
        connect(&m_tuning, changed, this, &WelcomeView::showReadings);
    }
    connect(&m_health, &HealthMonitor::snapshotChanged, this, &WelcomeView::showReadings);
    connect(&m_health, &HealthMonitor::thresholdsChanged, this, &WelcomeView::showReadings);
}

QWidget* WelcomeView::makeColumn(RunningSystemName system) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->setSpacing(0);

    //: Welcome window, above the preview of the hover panel
    QLabel* caption = text(localized("WelcomeView", "This computer right now").toUpper(), 11, QFont::DemiBold);
    QFont tracked = caption->font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 0.44);
    caption->setFont(tracked);
    setTextStrength(caption, tertiaryText);
    markAsHeading(caption);
    // Below a title bar that the window manager draws, not over a transparent one.
    layout->addSpacing(titleBarGap);
    layout->addWidget(caption);
    layout->addSpacing(8);

    // The preview receives the window's surface, so it follows the window's colour scheme and
    // motion settings.
    m_preview = new WelcomePanelPreview(m_window, m_model.place(), std::move(system));
    layout->addWidget(m_preview);
    layout->addSpacing(18);

    m_headline = wrapping(text(welcomeHeadline(m_model.place()), 17, QFont::Bold));
    markAsHeading(m_headline);
    layout->addWidget(m_headline);
    layout->addSpacing(6);
    QLabel* subheadline = wrapping(text(welcomeSubheadline(m_model.place()), 13));
    setTextStrength(subheadline, secondaryText);
    layout->addWidget(subheadline);
    layout->addSpacing(8);
    QLabel* previewCaption = wrapping(text(welcomePreviewCaption(m_model.place()), 12));
    setTextStrength(previewCaption, secondaryText);
    layout->addWidget(previewCaption);
    layout->addSpacing(14);
    layout->addWidget(divider());
    layout->addSpacing(12);
    //: Welcome window, about privacy: what the app does online
    layout->addWidget(noteRow(Glyph::network, localized("WelcomeView", "Tolvenmark doesn’t go online. Its updates "
                                                                       "come with your system’s packages.")));
    return column;
}

QWidget* WelcomeView::makeBottomRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(sideMargin, 14, sideMargin, 16);
    layout->setSpacing(12);
    auto* login = new QVBoxLayout;
    login->setSpacing(2);
    //: Welcome window checkbox
    m_loginBox = new QCheckBox(localized("WelcomeView", "Open at login"));
    // Starts from the model's value; while the model says it cannot be changed, the box stays
    // disabled.
    m_loginBox->setChecked(m_model.opensAtLogin());
    m_loginBox->setEnabled(m_model.canChange());
    // The two connections keep box and model in step; setChecked only emits toggled when the state
    // actually changes, so the echo stops after one round.
    connect(m_loginBox, &QCheckBox::toggled, &m_model, &WelcomeModel::setOpensAtLogin);
    connect(&m_model, &WelcomeModel::opensAtLoginChanged, m_loginBox,
            [this] { m_loginBox->setChecked(m_model.opensAtLogin()); });
    login->addWidget(m_loginBox);
    //: Welcome window, under Open at login while the desktop keeps the login item switched off
    const QString turnedOff = localized("WelcomeView", "Turned off in your desktop's startup settings.");
    // Turned off in the desktop's settings wins over any refusal; with neither, the text is empty
    // and the note is hidden. The text is chosen once, at construction.
    m_loginNote =
        wrapping(text(m_model.isTurnedOffInSystemSettings() ? turnedOff : m_model.refusal().value_or(QString()), 11));
    setTextStrength(m_loginNote, secondaryText);
    m_loginNote->setVisible(m_model.isTurnedOffInSystemSettings() || m_model.refusal());
    login->addWidget(m_loginNote);
    // The note may wrap: the login column takes the width the button leaves.
    layout->addLayout(login, 1);
    //: Welcome window button that closes it
    m_getStarted = new QPushButton(localized("WelcomeView", "Get Started"));
    // As the default button it is what Return triggers while a control has focus.
    m_getStarted->setDefault(true);
    // Filled with the accent, as the window's one prominent button.
    QPalette prominent = m_getStarted->palette();
    // The text takes the palette's highlighted-text colour, the one meant to sit on an accent
    // fill.
    prominent.setColor(QPalette::Button, accentColor(prominent));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    m_getStarted->setPalette(prominent);
    // Goes through the stored action instead of closing anything directly; the owner decides what
    // closing means.
    connect(m_getStarted, &QPushButton::clicked, this, [this] { m_getStartedAction(); });
    layout->addWidget(m_getStarted);
    return row;
}

// The tuning, not the monitor, supplies the snapshot, so a readings override set in the tuning is
// what the preview shows.
void WelcomeView::showReadings() {
    m_preview->setContent(m_tuning.snapshot(m_health), m_health.thresholds(), m_tuning.glowStrength());
}

} // namespace tolvenmark
