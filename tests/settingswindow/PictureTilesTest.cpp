/*
 * Checks a row of picture tiles bound to a setting through a getter and a setter. A click writes
 * the tile's value, and the checked state follows the getter when the row is built or refreshed.
 * Each tile reports itself to accessibility as a button that is selected while chosen, and the row
 * splits its width among the tiles at a fixed aspect ratio. The helpers build three tiles over a
 * local Setting that records every write, so a test can tell a write from a mere refresh.
 */
#include "settingswindow/PictureTiles.h"

#include "fakes/TextPrinter.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A setting of three values, counting every write.
struct Setting {
    int value = 0;
    // Every call of the setter in order, repeats included.
    std::vector<int> writes;
};

// The getter and setter capture the setting by reference, so the Setting must outlive the returned
// tiles, which each test owns through a unique_ptr. Every option draws the same mini screen.
PictureTiles* tilesOver(Setting& setting) {
    const std::vector<PictureOption<int>> options{
        {1, QStringLiteral("One")}, {2, QStringLiteral("Two")}, {3, QStringLiteral("Three")}};
    return makePictureTiles<int>([&setting] { return setting.value; },
                                 [&setting](const int& value) {
                                     setting.value = value;
                                     setting.writes.push_back(value);
                                 },
                                 options, [](const int&, QSizeF size) { return miniScreen(size, true); });
}

std::vector<bool> chosen(const PictureTiles& tiles) {
    std::vector<bool> result;
    for (std::size_t i = 0; i < tiles.count(); ++i) {
        result.push_back(tiles.tile(i).isChecked());
    }
    return result;
}

// 7 matches no option, so no tile starts checked. A click on the second tile writes 2 once and
// checks only that tile.
TEST(PictureTiles, AValueOfNoOptionLeavesEveryTileUnchosenUntilATap) {
    Setting setting{7, {}};
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    EXPECT_EQ(chosen(*tiles), (std::vector<bool>{false, false, false}));

    QTest::mouseClick(&tiles->tile(1), Qt::LeftButton);
    EXPECT_EQ(setting.writes, std::vector<int>{2});
    EXPECT_EQ(chosen(*tiles), (std::vector<bool>{false, true, false}));
}

// Clicking the tile that is already chosen still calls the setter, twice here, so a write is not
// skipped because the value looks unchanged.
TEST(PictureTiles, ATapWritesEvenTheValueAlreadyChosen) {
    Setting setting{1, {}};
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    QTest::mouseClick(&tiles->tile(0), Qt::LeftButton);
    QTest::mouseClick(&tiles->tile(0), Qt::LeftButton);
    EXPECT_EQ(setting.writes, (std::vector<int>{1, 1}));
    EXPECT_EQ(chosen(*tiles), (std::vector<bool>{true, false, false})); // a click never unchecks
}

TEST(PictureTiles, AChangeMadeElsewhereShowsOnRefresh) {
    Setting setting{1, {}};
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    // Changing the value directly does not move the check until refresh reads the getter again,
    // and refresh writes nothing back.
    setting.value = 3;
    tiles->refresh();
    EXPECT_EQ(chosen(*tiles), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(setting.writes.empty());
}

TEST(PictureTiles, EachTileIsAButtonNamedByItsTitleAndCheckedWhileChosen) {
    Setting setting{2, {}};
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    for (std::size_t i = 0; i < tiles->count(); ++i) {
        QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(&tiles->tile(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->role(), QAccessible::Button);
        EXPECT_EQ(tile->text(QAccessible::Name), tiles->tile(i).title());
        // Being chosen shows to accessibility as selected, not checked, with checkable false, so
        // only tile 1, holding 2, reports selected.
        EXPECT_EQ(bool(tile->state().selected), i == 1) << i;
        EXPECT_FALSE(tile->state().checkable);
    }
}

TEST(PictureTiles, PressingATileForAssistiveTechnologyTapsIt) {
    Setting setting{1, {}};
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(&tiles->tile(2));
    ASSERT_NE(tile->actionInterface(), nullptr);
    // The press action goes the same way as a click, writing tile 2's value of 3.
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(setting.writes, std::vector<int>{3});
}

TEST(PictureTiles, TilesShareTheRowAtTheirAspectRatio) {
    Setting setting;
    std::unique_ptr<PictureTiles> tiles(tilesOver(setting));
    // 430 less two 10-point spacings leaves 410. Integer division splits it into three tiles of
    // 136 (410 / 3 ≈ 136.67), and the third tile starts at 2 × (136 + 10) = 292.
    tiles->resize(430, tiles->heightForWidth(430));
    tiles->show();
    // At width 0 a tile has no picture, so its height less the 6-point gap is the title's height.
    const int titleHeight = tiles->tile(0).heightForWidth(0) - 6;
    for (std::size_t i = 0; i < tiles->count(); ++i) {
        EXPECT_EQ(tiles->tile(i).width(), 136); // (430 - 2 × 10) / 3
        EXPECT_EQ(tiles->tile(i).y(), 4);
        EXPECT_EQ(tiles->tile(i).pictureSize(), QSizeF(136, 85));
    }
    EXPECT_EQ(tiles->tile(2).x(), 292);
    // Row height is 4 of top padding, the 85-point picture (136 at 8:5), 6 of gap, the title and 4
    // of bottom padding.
    EXPECT_EQ(tiles->heightForWidth(430), 4 + 85 + 6 + titleHeight + 4);
}

TEST(PictureTiles, AnEmptyRowKeepsItsPadding) {
    PictureTiles tiles(
        {}, [](std::size_t) { return false; }, [](std::size_t) {});
    // With no options the row still asks for 8, its 4 points of padding above and below.
    EXPECT_EQ(tiles.heightForWidth(300), 8);
}

} // namespace
} // namespace tolvenmark
