#pragma once

#include <QWidget>

namespace tolvenmark {

class Surface;

// A card's plain secondary sentence: 13 pt, the surface's ink at 0.7, wrapped onto as many lines as it
// needs.
class ScrubLine : public QWidget {
    Q_OBJECT

public:
    ScrubLine(Surface& surface, QString text = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(QString text);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface& m_surface;
    QString m_text;
};

} // namespace tolvenmark
