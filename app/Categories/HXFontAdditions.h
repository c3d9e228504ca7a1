#pragma once
// Font lists and font pop-ups (the application's font and pop-up button categories). A pop-up
// button is a QComboBox; a font menu item carries its family name as its text and is shown in
// that family. The lists and the menu items are made once per process, at first use, and kept;
// they need the GUI application. Main thread only.
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;

namespace tdr::hx {

// Whether the font is italic (bold), or its family has an italic (bold) style to turn it into.
bool hasItalicVariant(const QFont& font);
bool hasBoldVariant(const QFont& font);

// The installed font families in the font database's order.
const QStringList& availableFontsList();

// One entry of the font menu: the family's name set in that family (the menu font when it has
// none), at least 22 pixels high.
struct FontMenuItem {
    QString title;
    QFont font;
    static constexpr int minimumLineHeight = 22;
};
// One item per family of availableFontsList, in its order.
const std::vector<FontMenuItem>& availableFontsListAsMenuItems();

// ---- Pop-up buttons ---------------------------------------------------------------------------

// The installed font families sorted without regard to letter case.
const QStringList& popUpAvailableFontsList();
// Replaces the items by the font menu's (each family shown in itself).
void populateWithAvailableFonts(QComboBox& popUp);
// Replaces the items by the sorted family names as plain text.
void populateWithAvailableFontNames(QComboBox& popUp);

// The item of the font's family: the item at the family's place in availableFontsList when it is
// titled so, else the first item of that title, else that place anyway; -1 when the family is
// not in the list.
int indexOfFont(const QComboBox& popUp, const QFont& font);
// Selects the font's item. A family not in the menu falls back to the user's standard font when
// it is the system font's family, and to Helvetica at 12 points when it (or that standard font) is
// of the standard font's family; otherwise the selection stays.
void selectFont(QComboBox& popUp, const QFont& font);
// The selected item's family as Qt resolves it at 12 points.
QString selectedFontName(const QComboBox& popUp);

// One item per style of the family, titled with the style's name, the style as its data.
void populateWithAvailableTypefacesForFontFamily(QComboBox& popUp, const QString& family);
// The item of the font's style; -1 when there is none.
int indexOfTypefaceForFont(const QComboBox& popUp, const QFont& font);
// Selects it when there is one; otherwise the selection stays.
void selectTypefaceOfFont(QComboBox& popUp, const QFont& font);

} // namespace tdr::hx
