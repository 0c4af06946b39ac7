#pragma once

#include "panel/graphics/Scrub.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace tolvenmark {

class BreathingDot;
class Surface;

// The head of a card: the status dot and a bold headline over one secondary line. While a graphic of the
// card is scrubbed, its read-out takes the line's place on one line, cut at the tail; the line keeps its
// room, so the card keeps its height. The header is read as one element: the headline and the line, or, when the
// line is a link, the headline with the link as its child.
class ScrubHeader : public QWidget {
    Q_OBJECT

public:
    // `line` becomes the header's child (a ScrubLine, or a card's own line).
    ScrubHeader(Surface& surface, QString headline, QColor dotColor, QWidget* line, QWidget* parent = nullptr);

    void setHeadline(QString headline);
    void setDotColor(QColor color);
    void setScrub(std::optional<Scrub> scrub);
    const std::optional<Scrub>& scrub() const { return m_scrub; }

    BreathingDot& dot() const { return *m_dot; }
    QWidget* line() const { return m_line; }
    // Puts another line in place of the current one, which is deleted.
    void setLine(QWidget* line);

    // Reads the line's accessible name again (a ScrubLine's changes are followed without this).
    void updateAccessibleName();

    // Where the read-out is drawn, in widget coordinates.
    QRectF readoutRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry;
    Geometry geometryFor(int width) const;
    void layOut();
    void adoptLine();
    bool pressableLine() const;

    Surface& m_surface;
    QString m_headline;
    BreathingDot* m_dot;
    QPointer<QWidget> m_line;
    std::optional<Scrub> m_scrub;
};

} // namespace tolvenmark
