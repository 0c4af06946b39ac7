#include "panel/kit/PanelStack.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A leaf of fixed layout size that may reach past it.
class Leaf : public QWidget {
public:
    Leaf(QSize layoutSize, QMargins overhang) : m_layoutSize(layoutSize) { setOverhang(this, overhang); }
    QSize sizeHint() const override { return m_layoutSize.grownBy(overhangOf(this)); }

private:
    QSize m_layoutSize;
};

TEST(PanelStack, AnOverhangChangesNoPlaceAndReachesPastTheStack) {
    QWidget host;
    auto* stack = new PanelStack(Qt::Vertical, &host);
    stack->setSpacing(5);
    auto* row = new Leaf({100, 16}, {});
    auto* bar = new Leaf({100, 6}, {0, 7, 0, 7});
    stack->addWidget(row);
    stack->addWidget(bar);

    // The stack is as tall as its children's places (16 + 5 + 6); the bar's hover area reaches 7 - 0 = 7 below.
    EXPECT_EQ(stack->overhang(), QMargins(0, 0, 0, 7));
    EXPECT_EQ(host.sizeHint(), QSize(100, 27 + 7));
    host.resize(host.sizeHint());
    stack->setGeometry(host.rect());
    EXPECT_EQ(row->geometry(), QRect(0, 0, 100, 16));
    // The bar's own place is y 21...27; its widget grows 7 up into the row and 7 down past the stack.
    EXPECT_EQ(bar->geometry(), QRect(0, 14, 100, 20));
}

TEST(PanelStack, HiddenChildrenTakeNoRoomAndStretchesTakeWhatIsLeft) {
    QWidget host;
    auto* stack = new PanelStack(Qt::Horizontal, &host);
    stack->setSpacing(4);
    stack->setCrossAlignment(PanelStack::Alignment::center);
    auto* first = new Leaf({20, 10}, {});
    auto* hidden = new Leaf({50, 10}, {});
    auto* last = new Leaf({30, 20}, {});
    stack->addWidget(first);
    stack->addWidget(hidden);
    stack->addStretch();
    stack->addWidget(last);
    hidden->hide();

    EXPECT_EQ(stack->sizeHint(), QSize(20 + 4 + 0 + 4 + 30, 20));
    stack->setGeometry(QRect(0, 0, 100, 20));
    EXPECT_EQ(first->geometry(), QRect(0, 5, 20, 10));
    EXPECT_EQ(last->geometry(), QRect(70, 0, 30, 20));
}

TEST(PanelStack, ANestedStackCarriesItsChildrensOverhangUp) {
    QWidget outer;
    auto* outerStack = new PanelStack(Qt::Vertical, &outer);
    auto* inner = new QWidget;
    auto* innerStack = new PanelStack(Qt::Vertical, inner);
    innerStack->addWidget(new Leaf({80, 6}, {0, 4, 0, 4}));
    outerStack->addWidget(new Leaf({80, 10}, {}));
    outerStack->addWidget(inner);

    EXPECT_EQ(overhangOf(inner), QMargins(0, 4, 0, 4));
    EXPECT_EQ(outerStack->overhang(), QMargins(0, 0, 0, 4));
    outer.resize(outer.sizeHint());
    outerStack->setGeometry(outer.rect());
    EXPECT_EQ(inner->geometry(), QRect(0, 6, 80, 14));
}

} // namespace
} // namespace tolvenmark
