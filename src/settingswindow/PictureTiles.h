#pragma once

#include "settingswindow/PictureDrawings.h"

#include <QAbstractButton>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <vector>

namespace tolvenmark {

// One clickable tile: a picture 1.6 times as wide as high over its title. A button for assistive
// technology, named by its title and checked while its value is the chosen one.
class PictureTile : public QAbstractButton {
    Q_OBJECT

public:
    using Picture = std::function<PictureDrawing(QSizeF)>;

    static constexpr double aspectRatio = 1.6;

    PictureTile(const QString& title, Picture picture, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // The picture's size at the tile's width.
    QSizeF pictureSize() const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Clicking reports the tap; whether the tile shows as chosen follows the value, not the click.
    void nextCheckState() override {}

private:
    int titleHeight() const;

    QString m_title;
    Picture m_picture;
};

// A row of picture tiles, one per option, sharing the row's width; a tap chooses a tile's value, and the
// row shows the tile whose value is chosen (none when the value matches no option).
class PictureTiles : public QWidget {
    Q_OBJECT

public:
    struct Tile {
        QString title;
        PictureTile::Picture picture;
    };

    // `isChosen(i)`: whether tile i's value is the current one; `choose(i)`: tile i was tapped.
    PictureTiles(std::vector<Tile> tiles, std::function<bool(std::size_t)> isChosen,
                 std::function<void(std::size_t)> choose, QWidget* parent = nullptr);

    // Reads again which tile is chosen: call it when the value changed.
    void refresh();

    std::size_t count() const { return m_tiles.size(); }
    PictureTile& tile(std::size_t index) const { return *m_tiles.at(index); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileWidth(int width) const;

    std::vector<PictureTile*> m_tiles;
    std::function<bool(std::size_t)> m_isChosen;
    std::function<void(std::size_t)> m_choose;
};

template <class Value> struct PictureOption {
    Value value;
    QString title; // shown as it is
};

// Tiles over a setting: `selection` reads it, `select` writes it (even the value it holds, on a tap of the
// chosen tile), `picture` draws a value. The caller calls refresh() when the setting changes elsewhere.
template <class Value>
PictureTiles* makePictureTiles(std::function<Value()> selection, std::function<void(const Value&)> select,
                               std::vector<PictureOption<Value>> options,
                               std::function<PictureDrawing(const Value&, QSizeF)> picture, QWidget* parent = nullptr) {
    std::vector<PictureTiles::Tile> tiles;
    for (const auto& option : options) {
        tiles.push_back({option.title, [picture, value = option.value](QSizeF size) { return picture(value, size); }});
    }
    auto isChosen = [selection, options](std::size_t index) { return selection() == options[index].value; };
    auto choose = [select, options](std::size_t index) { select(options[index].value); };
    return new PictureTiles(std::move(tiles), std::move(isChosen), std::move(choose), parent);
}

} // namespace tolvenmark
