#pragma once

#include "panel/actions/ActionRowModel.h"
#include "panel/actions/ActionRowTexts.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace tolvenmark {

class NotchButton;
class Surface;

// One horizontal stack of row buttons, centred: of the sets it is given, the first whose buttons fit its
// width at their own widths; when none does, labels give way, widest first (fitSets), so that no label is
// cut. Buttons that stretch share the room their neighbours leave. A button whose spec changes in place (the same kind
// at the same place) keeps its widget, and with it its hover and focus.
class ButtonStack : public QWidget {
    Q_OBJECT

public:
    explicit ButtonStack(Surface& surface, QWidget* parent = nullptr);

    // `snoozedText` gives the snoozed button its text when it is measured or drawn. Each new button widget is
    // announced with buttonMade (to connect it).
    void setSets(std::vector<std::vector<RowButton>> sets, double spacing, std::function<SnoozedTexts()> snoozedText);
    std::size_t chosenSet() const { return m_chosen; }
    const std::vector<NotchButton*>& buttons() const { return m_buttons; }

    // Re-measures the sets (a label that is written when drawn may have changed).
    void refit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void buttonMade(NotchButton* button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::vector<double>> formWidths(const std::vector<RowButton>& set) const;
    void choose();
    void place();

    Surface& m_surface;
    std::vector<std::vector<RowButton>> m_sets;
    double m_spacing = 8;
    std::function<SnoozedTexts()> m_snoozedText;
    std::size_t m_chosen = 0;
    std::vector<NotchButton*> m_buttons;
};

} // namespace tolvenmark
