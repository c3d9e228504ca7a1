#pragma once
// Shows the invisible characters of a text as symbols over it: a centred dot for a space, U+02FD
// for a no-break space, an arrow for a tab, a pilcrow for a paragraph end (line feed, carriage
// return, paragraph separator), U+21B5 for a line separator and U+23AE for a form feed. The
// symbols sit on the line's bottom, from the positions the text's own layout gives, drawn in a
// blue of their own while enabled and in the disabled text colour while not; they are never
// hidden. The text and its layout are not changed.
//
// The symbols are measured once, in the application's standard font, when the manager is made.
// Main thread only.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class QPainter;
class QPalette;
class QPointF;
class QTextDocument;
class QWidget;

namespace tdr {

class ORLInvisiblesLayoutManager {
public:
    ORLInvisiblesLayoutManager();

    bool isEnabled() const { return m_isEnabled; }
    // Stores the flag and redraws the whole text of the view.
    void setEnabled(bool enabled);
    // The widget drawn again when the flag changes (not owned).
    void setView(QWidget* view) { m_view = view; }

    // Calibrated RGB 67, 119, 211.
    static QColor symbolColor();
    // The colour the symbols are drawn in now.
    QColor currentSymbolColor(const QPalette& palette) const;

    // The laid-out width of the character at the document position (a paragraph end counts as
    // one character); 0 when the position holds none.
    static qreal widthOfInvisibleCharacterAtIndex(const QTextDocument& document, int position);

    // Draws the symbol of every invisible character of the document, laid out with its top left
    // at `origin`. The text itself is drawn by its view.
    void drawInvisibles(QPainter& painter, const QTextDocument& document, QPointF origin,
                        const QPalette& palette) const;

    // Where a character's symbol goes and what it is; none for a visible character.
    struct Symbol {
        QString text;
        bool centred = false;
        qreal horizontalOffset = 0; // when not centred
        qreal verticalOffset = 0;
        QSizeF size;
    };
    std::optional<Symbol> symbolFor(QChar character) const;

private:
    void drawSymbol(QPainter& painter, const Symbol& symbol, qreal glyphX, qreal characterWidth,
                    qreal baselineY) const;

    bool m_isEnabled = true;
    QPointer<QWidget> m_view;
    QFont m_font;
    qreal m_descent = 0;
    std::array<Symbol, 6> m_symbols; // space, no-break space, tab, paragraph end, line separator, form feed
};

} // namespace tdr
