/*
 * Draws each option as a checkable button that paints a picture with rounded corners above a
 * shortened title, and lays a row of these side by side at equal widths. PictureTiles makes one
 * PictureTile per option and connects each tile's click to the choose callback and then to
 * refresh(). refresh() sets every tile's checked state from isChosen. Because nextCheckState does
 * nothing, a click changes what is shown only through that read-back. Height follows width: the
 * tile is the picture's height at aspect 1.6, plus a gap and one title line, and the row adds
 * padding above and below.
 */
#include "settingswindow/PictureTiles.h"

#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr int tileSpacing = 10;
constexpr int rowPadding = 4; // above and below
constexpr int titleGap = 6;
// Used for the clip and, less half the border width, for the border path, so both outlines keep
// the same curve.
constexpr double cornerRadius = 7;
constexpr double chosenBorder = 2.5;
constexpr double plainBorder = 0.5;
constexpr double titleSize = 12;
constexpr int defaultTileWidth = 140;

// A tile reads as a button named by its title, selected while its value is the chosen one; pressing it taps
// the tile. (Qt would read a checkable button as a check box.)
class AccessibleTile : public QAccessibleWidget {
public:
    explicit AccessibleTile(PictureTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? tile().title() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Selected mirrors the checked state, which refresh() sets from the chosen value and not
        // from clicks.
        state.selected = tile().isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click() emits the same clicked signal as a mouse press, so the row's choose callback
            // and refresh() both run.
            tile().click();
        }
    }

private:
    // The static_cast holds because the factory builds this interface only for objects that
    // qobject_cast to PictureTile.
    PictureTile& tile() const { return *static_cast<PictureTile*>(widget()); }
};

// Returning nullptr for any object that is not a PictureTile leaves that object to the other
// factories or to Qt's defaults.
QAccessibleInterface* accessibleTile(const QString&, QObject* object) {
    auto* tile = qobject_cast<PictureTile*>(object);
    return tile ? new AccessibleTile(tile) : nullptr;
}

QPainterPath roundedBox(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

PictureTile::PictureTile(const QString& title, Picture picture, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_picture(std::move(picture)) {
    // In place before anything here makes Qt build and keep an interface of its own for the tile; removed
    // first so that it is in Qt's list once.
    QAccessible::removeFactory(accessibleTile);
    QAccessible::installFactory(accessibleTile);
    // The text is only the accessible name: "&" would read as a mnemonic.
    setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int PictureTile::titleHeight() const {
    return QFontMetrics(panelFont(titleSize)).height();
}

QSizeF PictureTile::pictureSize() const {
    // The picture fills the tile's width. For example, a width of 160 gives a height of 100, and
    // the fractional height is kept for painting.
    return {double(width()), width() / aspectRatio};
}

int PictureTile::heightForWidth(int width) const {
    // The picture height is rounded up so the title starts below it. For example, a width of 140
    // gives ceil(87.5) = 88, and then the 6-pixel gap and the title line are added.
    return static_cast<int>(std::ceil(width / aspectRatio)) + titleGap + titleHeight();
}

QSize PictureTile::sizeHint() const {
    return {defaultTileWidth, heightForWidth(defaultTileWidth)};
}

void PictureTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = pictureSize();
    const QRectF frame(QPointF(0, 0), size);
    const QPainterPath clip = roundedBox(frame, cornerRadius);
    // The clip gives the picture its rounded corners. save/restore removes the clip again so the
    // border and title are not cut to the picture.
    painter.save();
    painter.setClipPath(clip);
    paintPicture(painter, m_picture(size));
    painter.restore();
    // The border lies inside the picture's edge.
    const double border = isChecked() ? chosenBorder : plainBorder;
    // The pen is centred on its path, so the box is inset by half the width. For example, a chosen
    // border of 2.5 insets by 1.25 and uses radius 5.75.
    const QRectF inner = frame.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(isChecked() ? accentColor(palette()) : separatorColor(palette()), border));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedBox(inner, cornerRadius - border / 2));

    const QFont font = panelFont(titleSize);
    painter.setFont(font);
    painter.setPen(isChecked() ? palette().color(QPalette::WindowText) : secondaryText(palette()));
    // Starts at the same rounded-up picture height that heightForWidth counts, so the title fits
    // inside the tile's height.
    const QRectF titleBox(0, std::ceil(size.height()) + titleGap, width(), titleHeight());
    // Long titles end in an ellipsis at the tile's width rather than running into the next tile.
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, width());
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, shown);
    if (hasFocus()) {
        painter.setPen(QPen(focusRingColor(palette()), 1, Qt::DotLine));
        // The dotted ring goes around the whole tile, title included, inset half a pixel to fit
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}

PictureTiles::PictureTiles(std::vector<Tile> tiles, std::function<bool(std::size_t)> isChosen,
                           std::function<void(std::size_t)> choose, QWidget* parent)
    : QWidget(parent), m_isChosen(std::move(isChosen)), m_choose(std::move(choose)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto* tile = new PictureTile(tiles[i].title, std::move(tiles[i].picture), this);
        // The index is captured by value. The tile shows as chosen only after refresh() reads
        // isChosen again.
        connect(tile, &PictureTile::clicked, this, [this, i] {
            m_choose(i);
            refresh();
        });
        m_tiles.push_back(tile);
    }
    // Shows the value that is chosen when the row is built.
    refresh();
}

void PictureTiles::refresh() {
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setChecked(m_isChosen(i));
    }
}

int PictureTiles::tileWidth(int width) const {
    const int count = static_cast<int>(m_tiles.size());
    // The spacing is taken out once between each pair of tiles, and any remainder is dropped. For
    // example, width 450 with 3 tiles gives (450 - 20) / 3 = 143. The result is never negative and
    // is 0 when there are no tiles.
    return count == 0 ? 0 : std::max(0, (width - tileSpacing * (count - 1)) / count);
}

int PictureTiles::heightForWidth(int width) const {
    // All tiles share one width and one height formula, so the first tile stands for the row. An
    // empty row is only its padding.
    const int tiles = m_tiles.empty() ? 0 : m_tiles.front()->heightForWidth(tileWidth(width));
    return tiles + 2 * rowPadding;
}

QSize PictureTiles::sizeHint() const {
    const int count = static_cast<int>(m_tiles.size());
    // For example, three tiles give 3 × 140 + 2 × 10 = 440.
    const int width = count * defaultTileWidth + std::max(0, count - 1) * tileSpacing;
    return {width, heightForWidth(width)};
}

QSize PictureTiles::minimumSizeHint() const {
    // A width of 0 lets the row shrink as far as needed. The tiles then have width 0, so the
    // height is just the gap, the title and the padding.
    return {0, heightForWidth(0)};
}

void PictureTiles::resizeEvent(QResizeEvent*) {
    const int tile = tileWidth(width());
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // Each x steps by the tile width plus the spacing. Width left over from the integer
        // division stays at the right edge.
        const int x = static_cast<int>(i) * (tile + tileSpacing);
        m_tiles[i]->setGeometry(x, rowPadding, tile, m_tiles[i]->heightForWidth(tile));
    }
}

} // namespace tolvenmark
