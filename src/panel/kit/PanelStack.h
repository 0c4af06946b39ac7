#pragma once

#include <QLayout>
#include <QMargins>
#include <vector>

namespace tolvenmark {

// A widget's overhang: how far its rectangle reaches past the place a PanelStack gives it. Hover areas that
// grow by a few points, a halo larger than its dot and a focus ring outside a button all overhang, so they
// change no layout: the widget's own sizeHint includes the overhang, and a PanelStack subtracts it.
QMargins overhangOf(const QWidget* widget);
// For leaf widgets; a widget laid out by a PanelStack overhangs by what its stack computes.
void setOverhang(QWidget* widget, QMargins overhang);

// A stack of widgets along one axis with fixed spacing, the layout of every panel view. Children that are
// hidden take no room. Each child gets its size hint along the axis (its height for its width, when it
// has one); across, `alignment` places it or stretches it. Extra room goes to stretches, else stays at the
// end. Children may overhang (above); the stack's own overhang is whatever of theirs reaches past it.
//
//   auto* stack = new PanelStack(Qt::Vertical, this);
//   stack->setSpacing(12);
//   stack->setCrossAlignment(PanelStack::Alignment::fill);
//   stack->addWidget(row);
class PanelStack : public QLayout {
    Q_OBJECT

public:
    enum class Alignment { leading, center, trailing, fill };

    explicit PanelStack(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~PanelStack() override;

    void setCrossAlignment(Alignment alignment);
    void addStretch();
    // Fixed room along the axis (a view's padding), besides the stack's spacing; with `onlyWith`, only while
    // that view is not hidden.
    void addSpacing(int size, const QWidget* onlyWith = nullptr);
    // The widget's own cross alignment, in place of the stack's.
    void addWidget(QWidget* widget, Alignment alignment);
    using QLayout::addWidget;

    QMargins overhang() const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry;
    struct Placed;

    std::vector<Placed> place(QSize content) const;
    QSize contentSizeHint() const;

    Qt::Orientation m_orientation;
    Alignment m_alignment = Alignment::fill;
    std::vector<Entry> m_entries;
};

} // namespace tolvenmark
