/*
 * Draws the capsule buttons of the action row and the restart confirmation, and works out how wide
 * each one needs to be. The row picks a label form with setForm, from the list labelForms returns,
 * and sizes the button by idealWidth. Painting reads the same shownLabel and spacing constants, so
 * the drawn content matches the width asked for. The widget is larger than the capsule by
 * ringReach on every side; hit testing and drawing work in the inner capsule rectangle.
 */
#include "panel/actions/NotchButton.h"

#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/Surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

// The ring is 3 pt wide on a capsule 1.5 pt outside the button: it reaches 3 pt past it.
constexpr int ringReach = 3;
// Sizes in points of the snoozed button's moon and cross, the gap beside its text, and the minimum
// side padding a stretching label keeps.
constexpr double symbolSize = 12;
constexpr double moonSize = 11;
constexpr double crossSize = 9;
constexpr double snoozedSpacing = 5;
constexpr double symbolOpacity = 0.55;
constexpr double stretchPadding = 6;

QFont labelFont() {
    return panelFont(NotchButton::fontSize, QFont::Medium);
}

} // namespace

NotchButton::NotchButton(Surface& surface, RowButton spec, QWidget* parent)
    : PanelButton(surface, 0.96, parent), m_spec(std::move(spec)) {
    // Lets the widget reach 3 pt past its layout box, so the focus ring drawn outside the capsule
    // is not clipped.
    setOverhang(this, QMargins(ringReach, ringReach, ringReach, ringReach));
    setText(m_spec.label);
    updateAccessibleText();
}

void NotchButton::setSnoozedText(std::function<SnoozedTexts()> text) {
    m_snoozedText = std::move(text);
    updateAccessibleText();
    updateGeometry();
    update();
}

// A snoozed button with visible "Snoozed until 8 PM" and brief "8 PM" has three forms: both texts,
// then an empty one. An empty or identical brief is skipped, leaving two forms.
QStringList NotchButton::labelForms(const RowButton& spec, const std::function<SnoozedTexts()>& snoozedText) {
    if (spec.kind == RowButton::Kind::snoozed && snoozedText) {
        const SnoozedTexts texts = snoozedText();
        QStringList forms{texts.visible};
        if (!texts.brief.isEmpty() && texts.brief != texts.visible) {
            forms.append(texts.brief);
        }
        forms.append(QString());
        return forms;
    }
    return QStringList{spec.label} + spec.shorterLabels;
}

void NotchButton::setForm(std::size_t form) {
    if (form == m_form) {
        return;
    }
    m_form = form;
    updateGeometry();
    update();
}

QString NotchButton::shownLabel() const {
    const QStringList forms = labelForms(m_spec, m_snoozedText);
    // A form past the end shows the last one: form 4 of three forms shows index 2. The list always
    // has at least one entry.
    return forms.at(static_cast<qsizetype>(std::min<std::size_t>(m_form, forms.size() - 1)));
}

void NotchButton::updateAccessibleText() {
    // The snoozed text is read once here, not at each draw, so the spoken name can lag until
    // setSnoozedText or setSpec runs again.
    QString name = m_spec.accessibleName.isEmpty() ? m_spec.label : m_spec.accessibleName;
    if (m_spec.kind == RowButton::Kind::snoozed && m_snoozedText) {
        name = m_snoozedText().spoken;
    }
    setAccessibleName(name);
    setAccessibleDescription(m_spec.accessibleHint);
}

void NotchButton::setSpec(RowButton spec) {
    // An equal spec returns early, so the row can pass the same spec again without a relayout.
    if (spec == m_spec) {
        return;
    }
    m_spec = std::move(spec);
    setText(m_spec.label);
    updateAccessibleText();
    updateGeometry();
    update();
}

double NotchButton::idealWidth(const RowButton& spec, const QString& label) {
    if (spec.fixedWidth) {
        return *spec.fixedWidth;
    }
    // Label 40.2 wide, padding 4: ceil gives 41, padding becomes max(4, 6) = 6 a side, width 53. A
    // snoozed button adds 11 + 9 + 2·5 = 30, giving 83.
    double content = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(label));
    if (spec.kind == RowButton::Kind::snoozed) {
        content += moonSize + crossSize + 2 * snoozedSpacing;
    }
    return content + 2 * std::max(spec.horizontalPadding, stretchPadding);
}

double NotchButton::idealWidth() const {
    return idealWidth(m_spec, shownLabel());
}

QSize NotchButton::sizeHint() const {
    // Adds the ring's room on both sides: a 53-wide ideal gives a 59 × 34 hint.
    return {static_cast<int>(std::ceil(idealWidth())) + 2 * ringReach, static_cast<int>(height) + 2 * ringReach};
}

QRectF NotchButton::capsuleRect() const {
    return QRectF(rect()).adjusted(ringReach, ringReach, -ringReach, -ringReach);
}

bool NotchButton::hitButton(const QPoint& position) const {
    // Only the capsule takes clicks, not the ring margin or the corners outside its round ends.
    return capsulePath(capsuleRect()).contains(QPointF(position));
}

void NotchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    painter.translate(capsule.center());
    // Scales about the capsule's centre, so a press shrinks it in place.
    painter.scale(pressScale().value(), pressScale().value());
    painter.translate(-capsule.center());

    const QColor fill = mixColors(surface().buttonFill(m_spec.isProminent, false),
                                  surface().buttonFill(m_spec.isProminent, true), hoverProgress().value());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(capsulePath(capsule));

    QColor color = surface().ink();
    if (m_spec.isProminent) {
        color = surface().panelSurface() == PanelSurface::notch ? QColor(Qt::black) : QColor(Qt::white);
    }
    paintContent(painter, capsule, color);

    // A 3 pt pen on a path 1.5 pt outside the capsule has its outer edge at 3 pt, exactly
    // ringReach.
    if (showsFocusRing()) {
        painter.setPen(QPen(surface().focusRing(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsulePath(capsule.adjusted(-1.5, -1.5, 1.5, 1.5)));
    }
}

void NotchButton::paintContent(QPainter& painter, const QRectF& capsule, const QColor& color) const {
    // A fixed-width button draws only the chevron; its label is not drawn.
    if (m_spec.fixedWidth) {
        const QRectF icon(capsule.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
        drawGlyph(painter, Glyph::chevronLeft, icon, color, GlyphWeight::semibold);
        return;
    }
    painter.setFont(labelFont());
    painter.setPen(color);
    const QRectF inner = capsule.adjusted(m_spec.horizontalPadding, 0, -m_spec.horizontalPadding, 0);
    const QString label = shownLabel();
    if (m_spec.kind != RowButton::Kind::snoozed) {
        const QString shown = painter.fontMetrics().elidedText(label, Qt::ElideRight, static_cast<int>(inner.width()));
        painter.drawText(inner, Qt::AlignCenter, shown);
        return;
    }
    const double textWidth = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(label));
    // The same parts idealWidth adds, laid out moon, text, cross and centred in the capsule.
    const double content = moonSize + snoozedSpacing + textWidth + snoozedSpacing + crossSize;
    double x = capsule.center().x() - content / 2;
    const double middle = capsule.center().y();
    const QColor symbol = withOpacity(color, symbolOpacity);
    drawGlyph(painter, Glyph::moonFill, QRectF(x, middle - moonSize / 2, moonSize, moonSize), symbol);
    x += moonSize + snoozedSpacing;
    painter.drawText(QRectF(x, capsule.top(), textWidth, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += textWidth + snoozedSpacing;
    drawGlyph(painter, Glyph::xmark, QRectF(x, middle - crossSize / 2, crossSize, crossSize), symbol,
              GlyphWeight::bold);
}

} // namespace tolvenmark
