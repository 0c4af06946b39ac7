#pragma once

#include "panel/kit/PanelButton.h"

#include <QString>

namespace tolvenmark {

// A text with one underlined link in it, and where the link lies.
struct LinkedText {
    QString text;
    qsizetype linkStart = 0;
    qsizetype linkLength = 0;

    bool operator==(const LinkedText&) const = default;

    // `pattern` with %1 filled by `first` and %2 by `link` in one pass, so an inserted "%2" stays as it is.
    static LinkedText fill(const QString& pattern, const QString& first, const QString& link);
    // The link alone.
    static LinkedText linkOnly(const QString& link);

    QString link() const { return text.mid(linkStart, linkLength); }
};

// How a TextLink is drawn: the text outside the link in the ink at `textOpacity`; the link underlined in the
// ink at 0.35 and drawn at `linkOpacity` under the pointer, `linkRestOpacity` otherwise.
struct TextLinkStyle {
    double fontSize = 13;
    double textOpacity = 0.7;
    double linkOpacity = 1.0;
    double linkRestOpacity = 0.85;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = true; // onto as many lines as it needs; else one line
};

// A plain button whose label is a run of text with a link in it: the known-defect sentence with "Read more",
// the install-instead line, the banner's History. The whole run is the button; the pointer over any of it
// brightens the link (easing out over 0.12 s).
class TextLink : public PanelButton {
    Q_OBJECT

public:
    TextLink(Surface& surface, LinkedText text, TextLinkStyle style, QWidget* parent = nullptr);

    const LinkedText& linkedText() const { return m_text; }
    void setLinkedText(LinkedText text);

    // The link's colour as drawn now.
    QColor linkColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LinkedText m_text;
    TextLinkStyle m_style;
};

} // namespace tolvenmark
