#pragma once

#include <QWidget>

namespace tolvenmark {

class Surface;

// A sentence in the surface's ink at an opacity, wrapped onto as many lines as it needs: the row's message
// line, the confirmation's notes. `fade` multiplies the opacity, for fading it in and out.
class WrappedText : public QWidget {
    Q_OBJECT

public:
    WrappedText(Surface& surface, double fontSize, double opacity, QString text = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(QString text);
    double fade() const { return m_fade; }
    void setFade(double fade);
    // Room before the text on every line.
    void setIndent(int indent);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface& m_surface;
    double m_fontSize;
    double m_opacity;
    double m_fade = 1;
    int m_indent = 0;
    QString m_text;
};

} // namespace tolvenmark
