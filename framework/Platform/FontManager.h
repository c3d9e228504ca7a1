#pragma once
// The application's font manager, as far as the board uses it: the font of the current selection,
// whether the selection holds several fonts, and a signal when either changes, which the font
// panel follows. It also knows what the last font change asked for (its current action) and
// converts a font by it: to what was changed in the font panel, or with the trait being added.
// One shared manager per process; main thread only.
#include <QFont>
#include <QObject>

#include <optional>

namespace tdr {

class FontManager : public QObject {
    Q_OBJECT
public:
    // What the last font change asked for, with the platform's numbers.
    enum class FontAction : qint64 {
        noFontChange = 0,
        viaPanel = 1, // a face chosen in the font panel
        addTrait = 2, // a trait (bold, italic) added
    };

    // What a pick in the font panel changed from the font it showed.
    enum PanelChange : unsigned {
        familyChange = 0x1,
        faceChange = 0x2, // weight and slant
        sizeChange = 0x4,
    };

    // The one the canvases report to, made on first use.
    static FontManager& shared();

    // Tests make managers of their own; the program uses shared().
    explicit FontManager(QObject* parent = nullptr);

    // None until a font has been set.
    const std::optional<QFont>& selectedFont() const { return m_selectedFont; }
    bool isMultiple() const { return m_isMultiple; }

    // Stores the font and the flag; selectedFontChanged follows when either differs from before.
    void setSelectedFont(const QFont& font, bool isMultiple);

    FontAction currentFontAction() const { return m_currentFontAction; }
    // The font panel's choice and what it changed (family and face when not told): the action
    // becomes viaPanel.
    void setPanelFont(const QFont& font, unsigned changes = familyChange | faceChange);
    unsigned panelChanges() const { return m_panelChanges; }
    // A trait to add (NSFontManager::boldFontMask or italicFontMask, Extensions/FontUtilities.h):
    // the action becomes addTrait.
    void setTraitToAdd(unsigned trait);

    // The font as the current action makes it: viaPanel takes from the panel's font only what the
    // pick changed (its family, or its weight and slant), so a family picked for bold text leaves
    // it bold; each font keeps its own size. addTrait adds the trait; noFontChange gives the font
    // back.
    QFont convertFont(const QFont& font) const;

signals:
    void selectedFontChanged(const QFont& font, bool isMultiple);

private:
    std::optional<QFont> m_selectedFont;
    bool m_isMultiple = false;
    FontAction m_currentFontAction = FontAction::noFontChange;
    QFont m_panelFont;
    unsigned m_panelChanges = 0;
    unsigned m_traitToAdd = 0;
};

} // namespace tdr
