// Font lists and the font pop-ups.
#include "Categories/HXFontAdditions.h"

#include "Extensions/FontUtilities.h"

#include <QComboBox>
#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdr::hx;

namespace {
// Several tests look this family up by name, so it has to be installed on the machine that runs
// them.
const QString pinned = QStringLiteral("DejaVu Sans");
}

TEST(HXFontAdditions, ListsAreTheInstalledFamiliesMadeOnce)
{
    EXPECT_EQ(availableFontsList(), QFontDatabase::families());
    // Comparing addresses, not contents, checks that a second call returns the same list object
    // and doesn't build another.
    EXPECT_EQ(&availableFontsList(), &availableFontsList());
    QStringList sorted = popUpAvailableFontsList();
    EXPECT_EQ(sorted.size(), availableFontsList().size());
    // The comparison ignores case and is strict, so names that differ only in case may stand in
    // either order.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));

    const std::vector<FontMenuItem>& items = availableFontsListAsMenuItems();
    EXPECT_EQ(&items, &availableFontsListAsMenuItems());
    // This has to stop the test on a mismatch, because the loop uses an item's index to read the
    // family list.
    ASSERT_EQ(qsizetype(items.size()), availableFontsList().size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].title, availableFontsList()[qsizetype(i)]);
        EXPECT_EQ(items[i].font.family(), items[i].title);
    }
}

TEST(HXFontAdditions, VariantsFollowTheFamilysStyles)
{
    ASSERT_TRUE(QFontDatabase::families().contains(pinned));
    EXPECT_TRUE(hasBoldVariant(QFont(pinned)));
    EXPECT_TRUE(hasItalicVariant(QFont(pinned)));
    QFont bold(pinned);
    bold.setBold(true);
    // The answer is about the family, so a font that is already bold still has a bold variant.
    EXPECT_TRUE(hasBoldVariant(bold));
}

TEST(HXFontAdditions, PopUpsShowFamiliesInThemselves)
{
    QComboBox popUp;
    populateWithAvailableFonts(popUp);
    ASSERT_EQ(popUp.count(), availableFontsList().size());
    const int index = popUp.findText(pinned);
    ASSERT_GE(index, 0);
    EXPECT_EQ(popUp.itemData(index, Qt::FontRole).value<QFont>().family(), pinned);
    // The height is a fixed hint on the item, whatever the font it is shown in.
    EXPECT_EQ(popUp.itemData(index, Qt::SizeHintRole).toSize().height(), FontMenuItem::minimumLineHeight);

    populateWithAvailableFontNames(popUp);
    // The second fill replaces the first: item 0 is now the first sorted name, and no font is left
    // on it.
    EXPECT_EQ(popUp.itemText(0), popUpAvailableFontsList().first());
    EXPECT_FALSE(popUp.itemData(0, Qt::FontRole).isValid());
}

TEST(HXFontAdditions, IndexOfFontFindsTheFamilysItem)
{
    QComboBox popUp;
    populateWithAvailableFonts(popUp);
    // This fill keeps the order of the family list, so the item's index and the list's index
    // agree. After the sorted fill below they may differ.
    const int listIndex = int(availableFontsList().indexOf(pinned));
    EXPECT_EQ(indexOfFont(popUp, QFont(pinned)), listIndex);
    // Sorted items: the item of that title, wherever it stands.
    populateWithAvailableFontNames(popUp);
    EXPECT_EQ(indexOfFont(popUp, QFont(pinned)), popUp.findText(pinned));
    // No item of that title: the list's place after all.
    popUp.clear();
    popUp.addItems({QStringLiteral("x"), QStringLiteral("y")});
    // The pop-up has just two items here, so the index returned need not be one of its own. Check
    // it against the count before using it to select.
    EXPECT_EQ(indexOfFont(popUp, QFont(pinned)), listIndex);
    // -1 comes back when neither the items nor the family list hold the name.
    EXPECT_EQ(indexOfFont(popUp, QFont(QStringLiteral("No Such Family Here"))), -1);
}

TEST(HXFontAdditions, SelectFontLeavesAnUnknownFamilyAlone)
{
    QComboBox popUp;
    populateWithAvailableFonts(popUp);
    selectFont(popUp, QFont(pinned));
    EXPECT_EQ(popUp.currentText(), pinned);
    EXPECT_EQ(selectedFontName(popUp), pinned);
    // The font is not found, so the selection made above must survive and not be cleared.
    selectFont(popUp, QFont(QStringLiteral("No Such Family Here")));
    EXPECT_EQ(popUp.currentText(), pinned);
}

TEST(HXFontAdditions, TypefacesOfAFamily)
{
    QComboBox popUp;
    populateWithAvailableTypefacesForFontFamily(popUp, pinned);
    EXPECT_EQ(popUp.count(), QFontDatabase::styles(pinned).size());
    QFont bold = QFontDatabase::font(pinned, QStringLiteral("Bold"), 12);
    const int index = indexOfTypefaceForFont(popUp, bold);
    ASSERT_GE(index, 0);
    EXPECT_EQ(popUp.itemText(index), QStringLiteral("Bold"));
    // Going back to the first item makes the next call move the selection, unless Bold is itself
    // the first.
    popUp.setCurrentIndex(0);
    selectTypefaceOfFont(popUp, bold);
    EXPECT_EQ(popUp.currentIndex(), index);
    // The index is compared with the one just selected, so a font without a match must neither
    // clear nor move it.
    selectTypefaceOfFont(popUp, QFont(QStringLiteral("No Such Family Here")));
    EXPECT_EQ(popUp.currentIndex(), index);
}
