#pragma once

#include "panel/actions/ActionRowModel.h"
#include "panel/actions/ActionRowTexts.h"
#include "panel/kit/PanelButton.h"

#include <functional>

namespace tolvenmark {

// A button of the action row and the restart confirmation: a 28 pt capsule, prominent (white on the notch,
// the accent in the popover) or plain, that brightens under the pointer, shrinks a little while pressed (not
// under Reduce Motion) and draws its own focus ring just outside the capsule. Without a fixed width it
// stretches to the width its row gives it. The snoozed button draws the moon, the snooze's text and a cross;
// its text is asked for each time it is drawn. Where the row has no room, a label gives way to a shorter
// form (setForm); its spoken name stays whole.
class NotchButton : public PanelButton {
    Q_OBJECT

public:
    static constexpr double height = 28;
    static constexpr double fontSize = 13;

    NotchButton(Surface& surface, RowButton spec, QWidget* parent = nullptr);

    const RowButton& spec() const { return m_spec; }
    // A new spec for the same button (a label that changed): keeps its hover and focus.
    void setSpec(RowButton spec);
    // The snoozed button's texts, as of when they are asked.
    void setSnoozedText(std::function<SnoozedTexts()> text);
    // The label as drawn now.
    QString shownLabel() const;

    // The labels a button can show, longest first: its label, then the forms it gives way to (the snoozed
    // button's brief text, then none: the moon and the cross alone).
    static QStringList labelForms(const RowButton& spec, const std::function<SnoozedTexts()>& snoozedText);
    std::size_t form() const { return m_form; }
    void setForm(std::size_t form);

    // Its own width: the label (or the icon's fixed width) with its padding; a label that stretches keeps
    // room on both sides, so that it never touches the capsule's round ends.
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
    std::function<SnoozedTexts()> m_snoozedText;
    std::size_t m_form = 0;
};

} // namespace tolvenmark
