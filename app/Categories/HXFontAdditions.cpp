/*
 * Fills combo boxes with font families or the styles of one family, and finds or selects the entry
 * matching a QFont. The family lists are read from the font database at first use and held in
 * function-local statics, so a family installed later does not appear. Menu items follow the
 * database order, which makes a family's place in that list a good first guess at its row; a
 * pop-up holding the sorted names depends on the text search where the two orders differ. Lookups
 * read the pop-up's current items, so fill it first.
 */
#include "Categories/HXFontAdditions.h"

#include "Extensions/FontUtilities.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSize>

#include <algorithm>

namespace tdr::hx {

namespace {

// Whether a style of the family (other than the font's own) has the trait.
bool familyHasStyle(const QFont& font, bool (*hasTrait)(const QString& family, const QString& style))
{
    // QFontInfo gives the family really used for drawing, which may be a substitute, unlike
    // familyOf below.
    const QString family = QFontInfo(font).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) { return hasTrait(family, style); });
}

// Oblique styles count as italic, as the platform's italic trait takes them.
bool styleIsItalic(const QString& family, const QString& style)
{
    return QFontDatabase::italic(family, style) || QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

bool styleIsBold(const QString& family, const QString& style)
{
    // Bold is the lower limit, so heavier weights such as Black count too.
    return QFontDatabase::weight(family, style) >= QFont::Bold;
}

// The family asked for, not the one Qt falls back to: a font of a family that is not installed
// has no item.
QString familyOf(const QFont& font) { return font.family(); }

// Say the family has index 4 in the list. If item 4 bears its name, the answer is 4; if the name
// stands at item 2 instead, the search finds 2; if no item bears it, the answer is still 4.
int indexOfFamily(const QComboBox& popUp, const QString& family)
{
    const qsizetype listIndex = availableFontsList().indexOf(family);
    if (listIndex < 0)
        return -1;
    if (listIndex < popUp.count() && popUp.itemText(int(listIndex)) == family)
        return int(listIndex);
    const int titled = popUp.findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return titled >= 0 ? titled : int(listIndex);
}

bool selectFamily(QComboBox& popUp, const QString& family)
{
    const int index = indexOfFamily(popUp, family);
    if (index < 0)
        return false;
    popUp.setCurrentIndex(index);
    return true;
}

} // namespace

bool hasItalicVariant(const QFont& font)
{
    return QFontInfo(font).italic() || familyHasStyle(font, styleIsItalic);
}

bool hasBoldVariant(const QFont& font)
{
    return QFontInfo(font).weight() >= QFont::Bold || familyHasStyle(font, styleIsBold);
}

const QStringList& availableFontsList()
{
    static const QStringList families = QFontDatabase::families();
    return families;
}

const std::vector<FontMenuItem>& availableFontsListAsMenuItems()
{
    static const std::vector<FontMenuItem> items = [] {
        std::vector<FontMenuItem> made;
        made.reserve(size_t(availableFontsList().size()));
        for (const QString& family : availableFontsList()) {
            // Families are the database's own, so each one exists.
            QFont font(family);
            // The application font's size, so that entries differ in family and not in size.
            font.setPointSizeF(QFont().pointSizeF());
            made.push_back(FontMenuItem{family, font});
        }
        return made;
    }();
    return items;
}

const QStringList& popUpAvailableFontsList()
{
    static const QStringList sorted = [] {
        QStringList families = QFontDatabase::families();
        // Names that differ only in case compare equal, and the stable sort keeps them in database
        // order.
        std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return families;
    }();
    return sorted;
}

void populateWithAvailableFonts(QComboBox& popUp)
{
    popUp.clear();
    for (const FontMenuItem& item : availableFontsListAsMenuItems()) {
        popUp.addItem(item.title);
        const int index = popUp.count() - 1;
        popUp.setItemData(index, item.font, Qt::FontRole);
        popUp.setItemData(index, QSize(0, FontMenuItem::minimumLineHeight), Qt::SizeHintRole);
    }
}

void populateWithAvailableFontNames(QComboBox& popUp)
{
    popUp.clear();
    popUp.addItems(popUpAvailableFontsList());
}

int indexOfFont(const QComboBox& popUp, const QFont& font) { return indexOfFamily(popUp, familyOf(font)); }

void selectFont(QComboBox& popUp, const QFont& font)
{
    const QString family = familyOf(font);
    if (selectFamily(popUp, family))
        return;
    const QString standardFamily = familyOf(NSFont::defaultFont());
    // Example: the system family is missing from the list but the standard one is there, so the
    // standard family's item is selected and Helvetica is never tried.
    const bool isSystemFamily = family == familyOf(NSFont::systemFont());
    if (isSystemFamily && selectFamily(popUp, standardFamily))
        return;
    // The standard font tried above belongs to the standard family too.
    if (family == standardFamily || isSystemFamily) {
        QFont helvetica(QStringLiteral("Helvetica"));
        helvetica.setPointSize(12);
        // The result is not checked: without Helvetica in the list the selection stays as it was.
        selectFamily(popUp, familyOf(helvetica));
    }
}

QString selectedFontName(const QComboBox& popUp)
{
    QFont font(popUp.currentText());
    font.setPointSize(12);
    return familyOf(font);
}

void populateWithAvailableTypefacesForFontFamily(QComboBox& popUp, const QString& family)
{
    popUp.clear();
    // The second argument lands in Qt::UserRole, the role indexOfTypefaceForFont searches.
    for (const QString& style : QFontDatabase::styles(family))
        popUp.addItem(style, style);
}

// Only the style name is compared, not the family: "Bold" would match in a pop-up filled for
// another family, so fill it for the font's own family first.
int indexOfTypefaceForFont(const QComboBox& popUp, const QFont& font)
{
    return popUp.findData(QFontDatabase::styleString(font), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void selectTypefaceOfFont(QComboBox& popUp, const QFont& font)
{
    const int index = indexOfTypefaceForFont(popUp, font);
    if (index >= 0)
        popUp.setCurrentIndex(index);
}

} // namespace tdr::hx
