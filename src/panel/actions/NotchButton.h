#pragma once

#include "panel/actions/ActionRowModel.h"
#include "panel/kit/PanelButton.h"

#include <functional>

namespace tolvenmark {

// A button of the action row and the restart confirmation: a 28 pt capsule, prominent (white on the notch,
// the accent in the popover) or plain, that brightens under the pointer, shrinks a little while pressed (not
// under Reduce Motion) and draws its own focus ring just outside the capsule. Without a fixed width it
// stretches to the width its row gives it. The snoozed button draws the moon, the snooze's text and a cross;
// its text is asked for each time it is drawn.
class NotchButton : public PanelButton {
    Q_OBJECT

public:
    static constexpr double height = 28;
    static constexpr double fontSize = 13;

    NotchButton(Surface& surface, RowButton spec, QWidget* parent = nullptr);

    const RowButton& spec() const { return m_spec; }
    // A new spec for the same button (a label that changed): keeps its hover and focus.
    void setSpec(RowButton spec);
    // The snoozed button's text (and spoken label), as of when it is asked.
    void setSnoozedText(std::function<std::pair<QString, QString>()> text);
    // The label as drawn now.
    QString shownLabel() const;

    // Its own width: the label (or the icon's fixed width) with its padding.
    double idealWidth() const;
    static double idealWidth(const RowButton& spec, const QString& label);
    bool keepsIdealWidth() const { return m_spec.keepsIdealWidth || m_spec.fixedWidth.has_value(); }

    // The capsule in widget coordinates (inside the room left for the focus ring).
    QRectF capsuleRect() const;

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintContent(QPainter& painter, const QRectF& capsule, const QColor& color) const;
    void updateAccessibleText();

    RowButton m_spec;
    std::function<std::pair<QString, QString>()> m_snoozedText;
};

} // namespace tolvenmark
