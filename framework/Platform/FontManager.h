#pragma once
// The application's font manager, as far as the board uses it: the font of the current selection,
// whether the selection holds several fonts, and a signal when either changes, which the font
// panel follows. One shared manager per process; main thread only.
#include <QFont>
#include <QObject>

#include <optional>

namespace tdr {

class FontManager : public QObject {
    Q_OBJECT
public:
    // The one the canvases report to, made on first use.
    static FontManager& shared();

    // Tests make managers of their own; the program uses shared().
    explicit FontManager(QObject* parent = nullptr);

    // None until a font has been set.
    const std::optional<QFont>& selectedFont() const { return m_selectedFont; }
    bool isMultiple() const { return m_isMultiple; }

    // Stores the font and the flag; selectedFontChanged follows when either differs from before.
    void setSelectedFont(const QFont& font, bool isMultiple);

signals:
    void selectedFontChanged(const QFont& font, bool isMultiple);

private:
    std::optional<QFont> m_selectedFont;
    bool m_isMultiple = false;
};

} // namespace tdr
