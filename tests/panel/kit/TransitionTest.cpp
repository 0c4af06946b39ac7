/*
 * Tests the pieces that animate and mark panel content. BlurModifier spreads a picture while
 * keeping its size and total alpha, with a radius measured in points. TransitionLayer interpolates
 * opacity, offset and blur between two TransitionStates, then deletes itself when done. LinkedText
 * fills a translated sentence with a link in one pass. FocusRing decides when keyboard focus
 * should be drawn. A PanelStack spacing can be tied to a view so it hides with it. Animations are
 * stepped by setting their current time, and deferred deletes are flushed by hand.
 */
#include "fakes/TextPrinter.h"
#include "panel/kit/BlurModifier.h"
#include "panel/kit/FocusRing.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/TextLink.h"
#include "panel/kit/TransitionLayer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

QImage dotImage() {
    // A 21 × 21 transparent picture with one opaque white pixel at (10, 10). Premultiplied format
    // means all of its weight is that pixel's alpha.
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(10, 10, Qt::white);
    return image;
}

TEST(BlurModifier, SpreadsColourAndAlphaKeepingTheSizeAndWeight) {
    const QImage dot = dotImage();
    // Radius 0 returns the picture unchanged.
    EXPECT_EQ(BlurModifier{0}.apply(dot), dot);
    const QImage blurred = BlurModifier{3}.apply(dot);
    EXPECT_EQ(blurred.size(), dot.size());
    // At radius 3 the dot loses strength and reaches two pixels out, but not the corner ten pixels
    // away.
    EXPECT_LT(blurred.pixelColor(10, 10).alpha(), 255);
    EXPECT_GT(blurred.pixelColor(12, 10).alpha(), 0);
    EXPECT_EQ(blurred.pixelColor(0, 0).alpha(), 0);
    // Symmetric about the dot.
    EXPECT_EQ(blurred.pixelColor(8, 10), blurred.pixelColor(12, 10));
    EXPECT_EQ(blurred.pixelColor(10, 8), blurred.pixelColor(10, 12));
    // Nothing is lost or made: the alpha adds up to the dot's (within rounding).
    int total = 0;
    for (int y = 0; y < blurred.height(); ++y) {
        for (int x = 0; x < blurred.width(); ++x) {
            total += blurred.pixelColor(x, y).alpha();
        }
    }
    // Summed alpha must stay near the dot's 255. The ±40 allows for per-pixel rounding across the
    // spread.
    EXPECT_NEAR(total, 255, 40);

    // The radius is in points: a picture at twice the pixels spreads twice as far.
    QImage sharp2x = QImage(42, 42, QImage::Format_ARGB32_Premultiplied);
    sharp2x.fill(Qt::transparent);
    sharp2x.setPixelColor(21, 21, Qt::white);
    sharp2x.setDevicePixelRatio(2);
    const QImage blurred2x = BlurModifier{3}.apply(sharp2x);
    // Counts the pixels in one row with any alpha, which measures how far the blur reached.
    const auto reach = [](const QImage& image, int row) {
        int reached = 0;
        for (int x = 0; x < image.width(); ++x) {
            reached += image.pixelColor(x, row).alpha() > 0 ? 1 : 0;
        }
        return reached;
    };
    // If the radius were in pixels, both reaches would be about equal. Requiring more than 1.5
    // times the 1x reach shows the spread scales with the pixel ratio.
    EXPECT_GT(reach(blurred2x, 21), reach(blurred, 10) * 3 / 2);
}

TEST(TransitionLayer, MovesItsPictureBetweenTheEndsAndGoesAwayWhenDone) {
    // The start is faded: opacity 0, offset (−10, 0), blur 4. The end {} is opacity 1 with no
    // offset or blur. At 0.5 each field is the midpoint: 0.5, (−5, 0), 2.
    const TransitionState from = TransitionState::faded(QPointF(-10, 0), 4);
    const TransitionState half = TransitionState::between(from, {}, 0.5);
    EXPECT_EQ(half.opacity, 0.5);
    EXPECT_EQ(half.offset, QPointF(-5, 0));
    EXPECT_EQ(half.blur.radius, 2);
    // A spring past its end does not make the picture more than opaque, nor the blur negative.
    const TransitionState over = TransitionState::between(from, {}, 1.2);
    EXPECT_EQ(over.opacity, 1.0);
    EXPECT_EQ(over.blur.radius, 0);

    QWidget host;
    host.resize(100, 40);
    host.show();
    QPixmap picture(60, 20);
    picture.fill(Qt::white);
    // A QPointer is used so the test can see the layer delete itself.
    QPointer<TransitionLayer> layer = new TransitionLayer(&host, picture, QRect(20, 10, 60, 20));
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
    bool finished = false;
    QObject::connect(layer, &TransitionLayer::finished, [&finished] { finished = true; });
    layer->run(from, {}, Timing{Curve::linear, 0.2});
    // 100 ms of a 200 ms linear run is progress 0.5, so the layer sits exactly at the midpoint
    // state.
    layer->progress().animation().setCurrentTime(100);
    EXPECT_EQ(layer->current(), half);
    layer->progress().animation().setCurrentTime(200);
    EXPECT_TRUE(finished);
    // The layer's deletion is deferred. Sending the pending DeferredDelete events carries it out
    // without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());

    // A motion of no length ends at once.
    QPointer<TransitionLayer> instant = new TransitionLayer(&host, picture, QRect(0, 0, 60, 20));
    // A zero-duration run finishes during run() itself, so the layer is already hidden.
    instant->run({}, TransitionState::faded(), Timing{Curve::easeIn, 0});
    EXPECT_TRUE(instant->isHidden());
}

TEST(LinkedText, FillsInOnePassAndMarksTheLink) {
    // The sentence's %1 gets the app name and %2 the link. The substituted "App %2 %1" must not be
    // filled again, which a chain of separate arg() calls would do. The space in the link becomes
    // U+00A0 so the link stays on one line.
    const LinkedText text = LinkedText::fill(QStringLiteral("%1 is waiting too. %2"), QStringLiteral("App %2 %1"),
                                             QStringLiteral("Install it"));
    EXPECT_EQ(text.text, QStringLiteral("App %2 %1 is waiting too. Install\u00A0it"));
    EXPECT_EQ(text.link(), QStringLiteral("Install\u00A0it"));
    // A translation may put the link first.
    const LinkedText first =
        LinkedText::fill(QStringLiteral("%2: %1"), QStringLiteral("Sentence."), QStringLiteral("More"));
    // linkStart is the link's offset in the filled text. When the translation puts %2 first, that
    // offset is 0.
    EXPECT_EQ(first.linkStart, 0);
    EXPECT_EQ(first.link(), QStringLiteral("More"));
}

TEST(FocusRing, ShowsForTheKeyboardOrWhenAskedNeverForAClick) {
    FocusRing ring;
    // A mouse focus and an activation with no prior keyboard focus both leave the ring off.
    ring.focusIn(Qt::MouseFocusReason);
    EXPECT_FALSE(ring.shows());
    ring.focusIn(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(ring.shows());
    ring.focusIn(Qt::TabFocusReason);
    EXPECT_TRUE(ring.shows());
    // Losing and regaining focus by window activation keeps the ring as it was.
    ring.focusOut(Qt::ActiveWindowFocusReason);
    ring.focusIn(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(ring.shows());
    // A mouse focus change clears it.
    ring.focusOut(Qt::MouseFocusReason);
    EXPECT_FALSE(ring.shows());
    // request() makes the next focus-in show the ring whatever its reason.
    ring.request();
    ring.focusIn(Qt::ActiveWindowFocusReason); // asked for while the window was inactive
    EXPECT_TRUE(ring.shows());
    ring.focusOut(Qt::TabFocusReason);
    // A focus-in for another reason clears it.
    ring.focusIn(Qt::OtherFocusReason);
    EXPECT_FALSE(ring.shows());
}

TEST(PanelStack, ASpacingTiedToAViewGoesAwayWithIt) {
    QWidget host;
    auto* stack = new PanelStack(Qt::Vertical, &host);
    auto* top = new QLabel(QStringLiteral("top"));
    auto* line = new QLabel(QStringLiteral("line"));
    top->setFixedHeight(20);
    line->setFixedHeight(20);
    stack->addWidget(top);
    stack->addSpacing(12);
    stack->addWidget(line);
    // The 10-point spacing is tied to `line`, while the 12-point spacing before it is not. Hiding
    // `line` removes its 20-point height and the tied 10, but the 12 stays.
    stack->addSpacing(10, line);
    stack->addWidget(new QLabel(QStringLiteral("end")));
    const int shown = stack->sizeHint().height();
    line->hide();
    EXPECT_EQ(stack->sizeHint().height(), shown - 20 - 10);
}

} // namespace
} // namespace tolvenmark
