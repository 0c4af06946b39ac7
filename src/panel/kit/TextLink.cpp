#include "panel/kit/TextLink.h"

#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr Timing hoverMotion{Curve::easeOut, 0.12};
constexpr double underlineOpacity = 0.35;
// Where a wrapping run is measured when nothing narrower is asked for.
constexpr int naturalWidth = 300;
// Marks the link's place while the pattern is filled; never shown.
constexpr char16_t linkMark = u'\uFFFC';

} // namespace

LinkedText LinkedText::fill(const QString& pattern, const QString& first, const QString& link) {
    QString text = pattern.arg(first, QString(QChar(linkMark)));
    const qsizetype at = text.lastIndexOf(QChar(linkMark));
    if (at < 0) {
        return {text, text.size(), 0};
    }
    text.replace(at, 1, link);
    return {text, at, link.size()};
}

LinkedText LinkedText::linkOnly(const QString& link) {
    return {link, 0, link.size()};
}

TextLink::TextLink(Surface& surface, LinkedText text, TextLinkStyle style, QWidget* parent)
    : QAbstractButton(parent), m_surface(surface), m_text(std::move(text)), m_style(style), m_hover(0.0, this) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(style.wraps);
    setSizePolicy(policy);
    repaintOnChange(surface, this);
    connect(&m_hover, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    setAccessibleName(m_text.text);
}

void TextLink::setLinkedText(LinkedText text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    updateGeometry();
    update();
}

void TextLink::setHovering(bool hovering) {
    if (hovering == m_isHovering) {
        return;
    }
    m_isHovering = hovering;
    m_hover.animateTo(hovering ? 1.0 : 0.0, hoverMotion);
}

QColor TextLink::linkColor() const {
    const double opacity = m_style.linkRestOpacity + (m_style.linkOpacity - m_style.linkRestOpacity) * m_hover.value();
    return m_surface.ink(opacity);
}

namespace {

struct Laid {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

Laid layOutText(const LinkedText& text, const TextLinkStyle& style, double width, const QColor& textColor,
                const QColor& linkColor, const QColor& underline) {
    Laid laid{std::make_unique<QTextLayout>(text.text, panelFont(style.fontSize)), 0};
    QTextOption option(style.alignment);
    option.setWrapMode(style.wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    laid.layout->setTextOption(option);
    QTextCharFormat plain;
    plain.setForeground(textColor);
    QTextCharFormat link;
    link.setForeground(linkColor);
    link.setFontUnderline(true);
    link.setUnderlineColor(underline);
    QList<QTextLayout::FormatRange> formats;
    formats.append({0, static_cast<int>(text.text.size()), plain});
    formats.append({static_cast<int>(text.linkStart), static_cast<int>(text.linkLength), link});
    laid.layout->setFormats(formats);
    laid.layout->beginLayout();
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, laid.height));
        laid.height += line.height();
    }
    laid.layout->endLayout();
    return laid;
}

} // namespace

int TextLink::heightForWidth(int width) const {
    const Laid laid = layOutText(m_text, m_style, width, {}, {}, {});
    return static_cast<int>(std::ceil(laid.height));
}

QSize TextLink::sizeHint() const {
    const Laid oneLine =
        layOutText(m_text, TextLinkStyle{.fontSize = m_style.fontSize, .wraps = false}, 100000, {}, {}, {});
    const int natural = static_cast<int>(std::ceil(oneLine.layout->lineAt(0).naturalTextWidth())) + 1;
    const int width = m_style.wraps ? std::min(natural, naturalWidth) : natural;
    return {width, m_style.wraps ? heightForWidth(width) : static_cast<int>(std::ceil(oneLine.height))};
}

QSize TextLink::minimumSizeHint() const {
    return {0, m_style.wraps ? 0 : sizeHint().height()};
}

bool TextLink::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovering(true);
        break;
    case QEvent::HoverLeave:
        setHovering(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TextLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Laid laid = layOutText(m_text, m_style, width(), m_surface.ink(m_style.textOpacity), linkColor(),
                                 m_surface.ink(underlineOpacity));
    const double top = m_style.wraps ? 0 : (height() - laid.height) / 2;
    laid.layout->draw(&painter, QPointF(0, top));
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_surface.focusRing(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

void TextLink::hideEvent(QHideEvent* event) {
    m_isHovering = false;
    m_hover.jumpTo(0.0);
    QAbstractButton::hideEvent(event);
}

} // namespace tolvenmark
