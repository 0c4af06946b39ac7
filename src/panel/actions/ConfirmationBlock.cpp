/*
 * Builds the restart confirmation's block: a stack of checklist rows (or a fallback line until a
 * checklist arrives), a "reopen windows" checkbox and a note that fades in below it. ChecklistLine
 * paints one row as a mark plus wrapped text. PanelCheckBox paints its own box, tick, focus ring
 * and label. ConfirmationBlock owns a vertical PanelStack of these parts. setChecklist rebuilds
 * the rows, cross-fading them when given a motion, and setReopenWindows sets the box without
 * echoing a toggle signal and fades the note through m_noteFade. Heights come from heightForWidth,
 * and setKeepsHeight can stop the block from getting shorter.
 */
#include "panel/actions/ConfirmationBlock.h"

#include "panel/actions/ActionRowTexts.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TransitionLayer.h"
#include "panel/kit/WrappedText.h"
#include "support/Text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

// One size for the rows, the fallback line and the checkbox label, so all of them measure and draw
// alike.
constexpr double fontSize = 13;
constexpr double markColumn = 14;
constexpr double markSpacing = 7;
// The mark's box is centred in the 14-wide column: its left edge is (14 - 10.5) / 2 = 1.75.
constexpr double markSize = 10.5;
constexpr double noteSize = 11.5;
constexpr int noteIndent = 20;
constexpr double boxSize = 14;
constexpr double boxSpacing = 6;
constexpr Timing noteFade{Curve::easeOut, 0.12};
// Shared by heightForWidth and paintEvent, so the height a row is measured at is the height its
// wrapped text is drawn in.
constexpr int lineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

// Only a warning gets a spoken word and the stronger 0.9 text opacity; info falls out of the
// switch to the bullet, as does any kind not listed.
ChecklistMark checklistMark(RestartChecklist::Row::Kind kind) {
    switch (kind) {
    case RestartChecklist::Row::Kind::warning:
        //: VoiceOver, before a restart checklist row
        return {ChecklistMark::Kind::warningTriangle, localized("RestartConfirmation", "Warning"), 0.9};
    case RestartChecklist::Row::Kind::clear:
        return {ChecklistMark::Kind::checkmark, {}, 0.7};
    case RestartChecklist::Row::Kind::info:
        break;
    }
    return {ChecklistMark::Kind::bullet, {}, 0.7};
}

// A fixed height with height-for-width lets the parent stack ask for each row's wrapped height.
// The accessible name puts the spoken mark first, so a warning reads "Warning, <text>" and other
// rows read their text alone.
ChecklistLine::ChecklistLine(Surface& surface, RestartChecklist::Row row, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_row(std::move(row)) {
    repaintOnChange(surface, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    makeAccessibleElement(this);
    const ChecklistMark mark = checklistMark(m_row.kind);
    setAccessibleName(mark.spoken.isEmpty() ? m_row.text : mark.spoken + QStringLiteral(", ") + m_row.text);
}

QSize ChecklistLine::sizeHint() const {
    const double text = QFontMetricsF(panelFont(fontSize)).horizontalAdvance(m_row.text);
    // The unwrapped width, rounded up with one pixel spare and capped at 300. For example, text
    // 100.2 wide gives ceil(14 + 7 + 100.2) + 1 = 123, while longer text stops at 300 and wraps.
    const int width = std::min(static_cast<int>(std::ceil(markColumn + markSpacing + text)) + 1, 300);
    return {width, heightForWidth(width)};
}

int ChecklistLine::heightForWidth(int width) const {
    const QFontMetrics metrics(panelFont(fontSize));
    // The text gets what is left after the mark column and gap, but never less than 1, so a tiny
    // width still measures.
    const int room = std::max(width - static_cast<int>(markColumn + markSpacing), 1);
    // The tall rect lets the text wrap freely. At least one line's height is kept, so an empty row
    // still takes a line.
    return std::max(metrics.boundingRect(QRect(0, 0, room, 100000), lineFlags, m_row.text).height(), metrics.height());
}

void ChecklistLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = panelFont(fontSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const ChecklistMark mark = checklistMark(m_row.kind);
    // The mark sits on the first line: centred on its x-height band, as a baseline-aligned symbol does.
    const double middle = metrics.ascent() - metrics.xHeight() / 2;
    // Centred both across the mark column and on the first line's x-height middle.
    const QRectF box((markColumn - markSize) / 2, middle - markSize / 2, markSize, markSize);
    switch (mark.kind) {
    case ChecklistMark::Kind::warningTriangle:
        drawGlyph(painter, Glyph::exclamationmarkTriangleFill, box, warningOrange());
        break;
    case ChecklistMark::Kind::checkmark:
        drawGlyph(painter, Glyph::checkmark, box, levelGreen(), GlyphWeight::bold);
        break;
    case ChecklistMark::Kind::bullet:
        painter.setPen(m_surface.ink(0.5));
        // The bullet is a character, not a glyph, drawn at half ink in the first line's height.
        painter.drawText(QRectF(0, 0, markColumn, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("•"));
        break;
    }
    // The text is fainter for ticks and bullets (0.7) than for warnings (0.9).
    painter.setPen(m_surface.ink(mark.textOpacity));
    painter.drawText(QRectF(markColumn + markSpacing, 0, width() - markColumn - markSpacing, height()), lineFlags,
                     m_row.text);
}

// A checkable button whose label is also what assistive technology reads.
PanelCheckBox::PanelCheckBox(Surface& surface, QString label, QWidget* parent) : PanelButton(surface, 1.0, parent) {
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
}

QSize PanelCheckBox::sizeHint() const {
    const QFontMetricsF metrics(panelFont(fontSize));
    // The box, the gap and the label rounded up, with 2 spare for the box's 1-pixel left inset.
    // The height is whichever is taller, a text line or the box.
    return {static_cast<int>(std::ceil(boxSize + boxSpacing + metrics.horizontalAdvance(text()))) + 2,
            static_cast<int>(std::ceil(std::max(metrics.height(), boxSize)))};
}

void PanelCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box starts 1 in from the left and is centred vertically.
    const QRectF box(1, (height() - boxSize) / 2, boxSize, boxSize);
    const QPainterPath shape = roundedRectPath(box, 3.5);
    if (isChecked()) {
        // Ticked: an accent fill and a white bold tick inset 3 on each side.
        painter.fillPath(shape, surface().accent());
        drawGlyph(painter, Glyph::checkmark, box.adjusted(3, 3, -3, -3), Qt::white, GlyphWeight::bold);
    } else {
        painter.fillPath(shape, surface().ink(0.1));
        painter.setPen(QPen(surface().ink(0.45), 1));
        // Unticked: a faint fill and a 1-pixel outline inset by half a pixel, so the stroke stays
        // inside the fill's edge.
        painter.drawPath(roundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    }
    if (showsFocusRing()) {
        painter.setPen(QPen(surface().focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits 1.5 outside the box with a larger radius, so it follows the box's
        // corners.
        painter.drawPath(roundedRectPath(box.adjusted(-1.5, -1.5, 1.5, 1.5), 5));
    }
    painter.setFont(panelFont(fontSize));
    painter.setPen(surface().ink());
    // The label starts after the box and gap and is centred vertically.
    painter.drawText(QRectF(box.right() + boxSpacing, 0, width() - box.right() - boxSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

// m_rows is the widget that hosts m_rowStack. m_fallback carries the text shown until a checklist
// arrives. The note starts hidden with its fade at 0.
ConfirmationBlock::ConfirmationBlock(Surface& surface, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_stack(new PanelStack(Qt::Vertical, this)), m_rows(new QWidget),
      m_rowStack(new PanelStack(Qt::Vertical, m_rows)),
      m_fallback(new WrappedText(surface, fontSize, 0.7, checklistFallback())),
      //: Restart confirmation checkbox, in the words of the system's restart dialog
      m_box(new PanelCheckBox(surface, localized("RestartConfirmation", "Reopen windows when logging back in"))),
      m_note(new WrappedText(surface, noteSize, 0.5)), m_noteFade(0.0, this) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_rowStack->setSpacing(4);
    m_rowStack->setCrossAlignment(PanelStack::Alignment::fill);
    m_note->setIndent(noteIndent);
    m_note->hide();
    m_stack->setCrossAlignment(PanelStack::Alignment::fill);
    // Spacing 2 between the parts, and the checklist's own room below it.
    m_stack->addWidget(m_rows);
    m_stack->addSpacing(8 + 2, m_rows);
    m_stack->addWidget(m_fallback);
    m_stack->addSpacing(4 + 2, m_fallback);
    m_stack->addWidget(m_box, PanelStack::Alignment::leading);
    m_stack->addSpacing(2, m_note);
    m_stack->addWidget(m_note);
    // The rows stay hidden until setChecklist is given a checklist.
    m_rows->hide();
    // Only toggles that are not signal-blocked get through; setReopenWindows blocks its own.
    connect(m_box, &QAbstractButton::toggled, this, &ConfirmationBlock::reopenWindowsToggled);
    connect(&m_noteFade, &MotionValue::valueChanged, this, [this] {
        m_note->setFade(m_noteFade.value());
        // The note is hidden only once a fade-out has ended. A fade that turns back toward 1
        // partway keeps the note shown.
        if (m_noteFade.value() <= 0 && m_noteFade.target() <= 0) {
            m_note->hide();
        }
    });
}

void ConfirmationBlock::setChecklist(const std::optional<RestartChecklist>& checklist, const QLocale& locale,
                                     std::optional<Motion> motion) {
    // The current height is only taken while the block is visible.
    if (m_keepsHeight && isVisible()) {
        // Layouts keep a widget at least this tall: rows that go leave their room behind.
        setMinimumHeight(std::max(minimumHeight(), height()));
    }
    // A hidden block swaps its rows at once, even when given a motion.
    const bool animated = motion && isVisible();
    if (animated) {
        // The old rows leave as a picture while the new ones fade in.
        auto* layer = new TransitionLayer(this, grab(), rect());
        layer->run({}, TransitionState::faded(), *motion);
    }
    for (ChecklistLine* line : lines()) {
        // Each line is taken out of the stack before it is deleted, so the layout keeps no item
        // for a dead widget.
        m_rowStack->removeWidget(line);
        delete line;
    }
    if (checklist) {
        for (const RestartChecklist::Row& row : checklist->rows(locale)) {
            auto* line = new ChecklistLine(m_surface, row, m_rows);
            m_rowStack->addWidget(line);
            line->show(); // laid out now, not at the next turn of the loop
        }
    }
    // Without a checklist the fallback shows. A checklist with no rows shows an empty rows widget,
    // not the fallback.
    m_rows->setVisible(checklist.has_value());
    m_fallback->setVisible(!checklist);
    if (animated) {
        auto* fade = new QGraphicsOpacityEffect(m_rows);
        // The opacity starts at 0, so the new rows don't show fully drawn before the fade begins.
        fade->setOpacity(0);
        m_rows->setGraphicsEffect(fade);
        // Parented to the effect, so it goes when the effect is removed.
        auto* progress = new MotionValue(0.0, fade);
        connect(progress, &MotionValue::valueChanged, fade,
                [fade, progress] { fade->setOpacity(std::clamp(progress->value(), 0.0, 1.0)); });
        // Removed after the animation's last signal: removing deletes the effect and the animation with it.
        connect(
            &progress->animation(), &QAbstractAnimation::finished, fade,
            [this, fade] {
                // A later setChecklist may already have put its own effect on the rows; that one
                // is left alone.
                if (m_rows->graphicsEffect() == fade) {
                    m_rows->setGraphicsEffect(nullptr);
                }
            },
            Qt::QueuedConnection);
        progress->animateTo(1.0, *motion);
    }
    // Makes layouts ask for heightForWidth again with the new rows.
    updateGeometry();
}

void ConfirmationBlock::setReopenWindows(bool reopen, bool isAboutMemory, RestartRoute::Reopening reopening,
                                         bool animated) {
    {
        // Blocked only inside this scope, so setting the box does not emit reopenWindowsToggled
        // back to the row that called this.
        const QSignalBlocker quiet(m_box);
        m_box->setChecked(reopen);
    }
    const std::optional<QString> note = reopenNote(reopen, isAboutMemory, reopening);
    // Without a note the old text stays, so it is still what fades out.
    if (note) {
        m_note->setText(*note);
    }
    fadeNote(note.has_value(), animated);
}

void ConfirmationBlock::fadeNote(bool shown, bool animated) {
    if (shown) {
        // Shown before the fade starts, so a fade-in is seen. Hiding waits for the fade's end, in
        // the constructor's handler.
        m_note->show();
    }
    if (animated && isVisible()) {
        m_noteFade.animateTo(shown ? 1.0 : 0.0, noteFade);
    } else {
        m_noteFade.jumpTo(shown ? 1.0 : 0.0);
        m_note->setFade(m_noteFade.value());
        // Without animation, the value, the drawn fade and the visibility are all set at once.
        m_note->setHidden(!shown);
    }
}

std::vector<ChecklistLine*> ConfirmationBlock::lines() const {
    std::vector<ChecklistLine*> lines;
    for (int i = 0; i < m_rowStack->count(); ++i) {
        // Stack items that are spacings have no widget, and qobject_cast of null gives null, so
        // only row widgets are collected.
        if (auto* line = qobject_cast<ChecklistLine*>(m_rowStack->itemAt(i)->widget())) {
            lines.push_back(line);
        }
    }
    return lines;
}

QStringList ConfirmationBlock::shownLines() const {
    // Hidden rows mean the fallback line is what shows.
    if (m_rows->isHidden()) {
        return {m_fallback->text()};
    }
    QStringList texts;
    for (const ChecklistLine* line : lines()) {
        texts.append(line->row().text);
    }
    return texts;
}

QString ConfirmationBlock::shownNote() const {
    // The note counts as gone as soon as it starts fading out, even while it is still drawn.
    return m_note->isHidden() || m_noteFade.target() <= 0 ? QString() : m_note->text();
}

QSize ConfirmationBlock::sizeHint() const {
    return m_stack->sizeHint();
}

void ConfirmationBlock::setKeepsHeight(bool keeps) {
    if (keeps == m_keepsHeight) {
        return;
    }
    m_keepsHeight = keeps;
    // Turning it on changes nothing yet; the next setChecklist raises the minimum. Turning it off
    // drops the minimum at once.
    if (!keeps) {
        setMinimumHeight(0);
        updateGeometry();
    }
}

int ConfirmationBlock::heightForWidth(int width) const {
    // The minimum raised while the block keeps its height wins over a shorter stack.
    return std::max(m_stack->heightForWidth(width), minimumHeight());
}

} // namespace tolvenmark
