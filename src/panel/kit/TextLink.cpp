/*
 * Builds and draws a run of text that holds one underlined link. LinkedText records where the
 * link's span lies in the text. TextLink lays that text out with a fresh QTextLayout for every
 * size query and every paint, and gives the span its own colour and underline. The link brightens
 * with the button's hover progress. Nothing is cached, so setLinkedText only has to ask for new
 * geometry and a repaint.
 */
#include "panel/kit/TextLink.h"

#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"
#include "support/Text.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double underlineOpacity = 0.35;
// Where a wrapping run is measured when nothing narrower is asked for.
constexpr int naturalWidth = 300;
// Marks the link's place while the pattern is filled; never shown.
constexpr char16_t linkMark = u'\uFFFC';

} // namespace

LinkedText LinkedText::fill(const QString& pattern, const QString& first, const QString& link) {
    // The link goes in as a single mark character, so that arg never sees any %-sequence written
    // inside the link text.
    QString text = pattern.arg(first, QString(QChar(linkMark)));
    const qsizetype at = text.lastIndexOf(QChar(linkMark));
    // A pattern without %2 leaves no mark. The whole text is then plain, and the link span is
    // empty and sits at the end.
    if (at < 0) {
        return {text, text.size(), 0};
    }
    // The link's words stay on one line.
    const QString together = nonBreaking(link);
    // The span's length is taken from the text after nonBreaking, not from `link`.
    text.replace(at, 1, together);
    return {text, at, together.size()};
}

LinkedText LinkedText::linkOnly(const QString& link) {
    return {link, 0, link.size()};
}

TextLink::TextLink(Surface& surface, LinkedText text, TextLinkStyle style, QWidget* parent)
    : PanelButton(surface, 1.0, parent), m_text(std::move(text)), m_style(style) {
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height follows width only for wrapping text.
    policy.setHeightForWidth(style.wraps);
    setSizePolicy(policy);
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

QColor TextLink::linkColor() const {
    // Interpolates between the rest and hover opacities by hover progress. With the defaults 0.85
    // and 1.0, a hover of 0.5 gives ink at 0.925.
    const double hover = hoverProgress().value();
    return surface().ink(m_style.linkRestOpacity + (m_style.linkOpacity - m_style.linkRestOpacity) * hover);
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
    // The plain range covers everything and the link range comes after it, so the link's colour
    // and underline win on its span. A zero-length span leaves all the text plain.
    formats.append({0, static_cast<int>(text.text.size()), plain});
    formats.append({static_cast<int>(text.linkStart), static_cast<int>(text.linkLength), link});
    laid.layout->setFormats(formats);
    laid.layout->beginLayout();
    // Every line gets the full width, at least 1, so a zero width still yields lines. The lines
    // are stacked downward and their heights summed.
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
    // Measuring needs no colours, so default ones are passed.
    const Laid laid = layOutText(m_text, m_style, width, {}, {}, {});
    return static_cast<int>(std::ceil(laid.height));
}

QSize TextLink::sizeHint() const {
    // One unwrapped line at a huge width gives the text's natural width. Only the font size is
    // kept from the style.
    const Laid oneLine =
        layOutText(m_text, TextLinkStyle{.fontSize = m_style.fontSize, .wraps = false}, 100000, {}, {}, {});
    const int natural = static_cast<int>(std::ceil(oneLine.layout->lineAt(0).naturalTextWidth())) + 1;
    // A wrapping link asks for its natural width capped at naturalWidth. A 420-px sentence asks
    // for 300 and the height of its lines at 300.
    const int width = m_style.wraps ? std::min(natural, naturalWidth) : natural;
    return {width, m_style.wraps ? heightForWidth(width) : static_cast<int>(std::ceil(oneLine.height))};
}

QSize TextLink::minimumSizeHint() const {
    // Wrapping text may shrink to nothing because its height follows its width. A single line
    // keeps its own height.
    return {0, m_style.wraps ? 0 : sizeHint().height()};
}

void TextLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Laid laid = layOutText(m_text, m_style, width(), surface().ink(m_style.textOpacity), linkColor(),
                                 surface().ink(underlineOpacity));
    // A single line is centred vertically. Wrapped text starts at the top.
    const double top = m_style.wraps ? 0 : (height() - laid.height) / 2;
    laid.layout->draw(&painter, QPointF(0, top));
    if (showsFocusRing()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(surface().focusRing(), 2));
        // Inset by 1 so the 2-px pen stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

} // namespace tolvenmark
