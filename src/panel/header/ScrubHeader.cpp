/*
 * Lays out and paints a card header. geometryFor places the dot, headline, line and read-out for a
 * content width, and sizeHint, heightForWidth, layOut, paintEvent and readoutRect all take the
 * overhang off before calling it, so they agree on every position. The header owns the line widget
 * as a child and replaces it through setLine. While a scrub is set, the line is hidden and the
 * read-out is painted into the same rectangle.
 */
#include "panel/header/ScrubHeader.h"

#include "panel/header/BreathingDot.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tolvenmark {

namespace {

constexpr double headlineSize = 15;
constexpr double readoutSize = 13;
// The headline's left edge is dotSize + dotSpacing = 16 px in from the content's left.
constexpr int dotSize = 8;
constexpr int dotSpacing = 8;
constexpr int rowSpacing = 4;

QFont headlineFont() {
    return panelFont(headlineSize, QFont::DemiBold);
}

} // namespace

// Every position is in the header's content coordinates: the widget less its overhang (the dot's halo).
struct ScrubHeader::Geometry {
    QRect dot;
    QRect headline;
    QRect line;
    QRect readout;
    // The content height: the row, the row spacing, then the taller of the line and the read-out.
    int height;
};

ScrubHeader::ScrubHeader(Surface& surface, QString headline, QColor dotColor, QWidget* line, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_headline(std::move(headline)),
      m_dot(new BreathingDot(surface, dotColor, this)), m_line(line) {
    repaintOnChange(surface, this);
    adoptLine();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The dot's vertical place does not depend on width, so any width gives the same dot.top() for
    // the overhang.
    const Geometry geometry = geometryFor(300);
    const QMargins dotOverhang = overhangOf(m_dot);
    // Only the part of the dot's halo that rises above the header's top is added. For example, a 6
    // px halo over a dot 4 px down needs 2, and a halo smaller than the offset gives 0. The left
    // edge takes the whole halo because the dot sits at x 0.
    setOverhang(this, QMargins(dotOverhang.left(), std::max(dotOverhang.top() - geometry.dot.top(), 0), 0, 0));
    makeAccessibleElement(this);
    updateAccessibleName();
}

void ScrubHeader::adoptLine() {
    // A null line is allowed: geometryFor then gives it zero height.
    if (!m_line) {
        return;
    }
    m_line->setParent(this);
    m_line->setVisible(!m_scrub);
    if (pressableLine()) {
        keepAccessibleChild(m_line);
    }
    // Following a ScrubLine's text keeps the accessible name and the height-for-width in step when
    // the text rewraps. The connection uses this as its context.
    if (auto* scrubLine = qobject_cast<ScrubLine*>(m_line.data())) {
        connect(scrubLine, &ScrubLine::textChanged, this, [this] {
            updateAccessibleName();
            updateGeometry();
            layOut();
        });
    }
}

void ScrubHeader::setLine(QWidget* line) {
    if (line == m_line) {
        return;
    }
    // The old line is deleted at once. m_line is a QPointer, so a line destroyed elsewhere reads
    // as null here, and deleting null does nothing.
    delete m_line.data();
    m_line = line;
    adoptLine();
    updateAccessibleName();
    updateGeometry();
    layOut();
}

void ScrubHeader::setHeadline(QString headline) {
    if (headline == m_headline) {
        return;
    }
    m_headline = std::move(headline);
    updateAccessibleName();
    update();
}

void ScrubHeader::setDotColor(QColor color) {
    m_dot->setColor(color);
}

void ScrubHeader::setScrub(std::optional<Scrub> scrub) {
    if (scrub == m_scrub) {
        return;
    }
    m_scrub = std::move(scrub);
    if (m_line) {
        // Hidden, not removed: the line keeps its room, and does not take the pointer under the read-out.
        m_line->setVisible(!m_scrub);
    }
    // Repaint to draw or clear the read-out.
    update();
}

ScrubHeader::Geometry ScrubHeader::geometryFor(int width) const {
    // Example: with a 19 px headline font, rowHeight is 19, the dot sits at y 5 and lineTop is 23.
    // A 16 px line with a 16 px read-out gives a height of 39.
    const int headlineHeight = QFontMetrics(headlineFont()).height();
    const int rowHeight = std::max(headlineHeight, dotSize);
    const int textLeft = dotSize + dotSpacing;
    Geometry geometry;
    geometry.dot = QRect(0, (rowHeight - dotSize) / 2, dotSize, dotSize);
    geometry.headline =
        QRect(textLeft, (rowHeight - headlineHeight) / 2, std::max(width - textLeft, 0), headlineHeight);
    const int lineTop = rowHeight + rowSpacing;
    int lineHeight = 0;
    if (m_line) {
        // A wrapping line reports its height for this width, so a longer sentence makes the header
        // taller.
        lineHeight = m_line->hasHeightForWidth() ? m_line->heightForWidth(width) : m_line->sizeHint().height();
    }
    const int readoutHeight = QFontMetrics(panelFont(readoutSize)).height();
    geometry.line = QRect(0, lineTop, width, lineHeight);
    geometry.readout = QRect(0, lineTop, width, readoutHeight);
    // Using the taller of the two means that switching between the line and the read-out never
    // changes the height.
    geometry.height = lineTop + std::max(lineHeight, readoutHeight);
    return geometry;
}

QRectF ScrubHeader::readoutRect() const {
    const QMargins overhang = overhangOf(this);
    // Computed in content coordinates and then shifted by the overhang into widget coordinates.
    return geometryFor(width() - overhang.left() - overhang.right())
        .readout.translated(overhang.left(), overhang.top());
}

QSize ScrubHeader::sizeHint() const {
    const QMargins overhang = overhangOf(this);
    // The headline's unelided width plus the 16 px taken by the dot and its spacing.
    const int headlineWidth = QFontMetrics(headlineFont()).horizontalAdvance(m_headline) + dotSize + dotSpacing;
    const int lineWidth = m_line ? m_line->sizeHint().width() : 0;
    const int width = std::max(headlineWidth, lineWidth);
    // The wider of the headline and the line's hint, with the overhang added on every side.
    return QSize(width, geometryFor(width).height).grownBy(overhang);
}

int ScrubHeader::heightForWidth(int width) const {
    const QMargins overhang = overhangOf(this);
    // The given width is the outer one, so the horizontal overhang comes off before layout and the
    // vertical overhang goes back on after.
    return geometryFor(width - overhang.left() - overhang.right()).height + overhang.top() + overhang.bottom();
}

void ScrubHeader::resizeEvent(QResizeEvent* event) {
    layOut();
    QWidget::resizeEvent(event);
}

void ScrubHeader::layOut() {
    const QMargins overhang = overhangOf(this);
    const Geometry geometry = geometryFor(width() - overhang.left() - overhang.right());
    const QPoint origin(overhang.left(), overhang.top());
    // The dot widget is grown by its own overhang so that its halo is painted inside it.
    m_dot->setGeometry(geometry.dot.translated(origin).marginsAdded(overhangOf(m_dot)));
    if (m_line) {
        m_line->setGeometry(geometry.line.translated(origin));
    }
}

void ScrubHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QMargins overhang = overhangOf(this);
    const Geometry geometry = geometryFor(width() - overhang.left() - overhang.right());
    const QPoint origin(overhang.left(), overhang.top());
    // The headline and the read-out take the card's text colour, the ink at full strength.
    painter.setPen(m_surface.ink());
    painter.setFont(headlineFont());
    const QRect headline = geometry.headline.translated(origin);
    // The headline stays on one line and is cut at the tail to fit the space beside the dot.
    painter.drawText(headline, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_headline, Qt::ElideRight, headline.width()));
    // The read-out is drawn only while a scrub is set. The line is hidden then but still holds its
    // rectangle.
    if (m_scrub) {
        painter.setFont(panelFont(readoutSize));
        const QRect readout = geometry.readout.translated(origin);
        painter.drawText(readout, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_scrub->readout, Qt::ElideRight, readout.width()));
    }
}

bool ScrubHeader::pressableLine() const {
    // Any QAbstractButton counts as pressable.
    return qobject_cast<QAbstractButton*>(m_line.data()) != nullptr;
}

void ScrubHeader::updateAccessibleName() {
    // A line that can be pressed is read as its own child, with its hint and its action.
    const QString line = m_line && !pressableLine() ? m_line->accessibleName() : QString();
    // Example: "All good" with a line named "Nothing to do." reads "All good, Nothing to do." A
    // pressable line or an empty name leaves the headline alone.
    setAccessibleName(line.isEmpty() ? m_headline : m_headline + QStringLiteral(", ") + line);
}

} // namespace tolvenmark
