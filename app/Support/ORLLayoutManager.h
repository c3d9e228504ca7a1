#pragma once
// Lays attributed text out into a text view, and can draw all of it in one override colour,
// whatever the text's own colours: the foreground, the underline and strikethrough colours of
// underlined and struck-through characters, and backgrounds (at alpha 0.3). The text itself is
// never changed: clearing the colour shows its own colours again.
#include "Platform/AttributedString.h"
#include "Platform/Color.h"

#include <QPointer>
#include <optional>

class QTextEdit;

namespace tdr {

class ORLLayoutManager {
public:
    ORLLayoutManager() = default;

    // Shows `text` in `view` (which it does not own) and again at every colour change.
    void setTextView(QTextEdit* view);
    const AttributedString& text() const { return m_text; }
    void setText(const AttributedString& text);

    std::optional<Color> overrideTextColor() const { return m_overrideTextColor; }
    // Stores it and draws all of the text again.
    void setOverrideTextColor(const std::optional<Color>& color);

    // The attributes a character is drawn with: its own, or with the override colour as above.
    TextAttributes temporaryAttributes(const TextAttributes& attributes) const;
    // The text as drawn.
    AttributedString displayedText() const;

private:
    void redisplay();
    QPointer<QTextEdit> m_view;
    AttributedString m_text;
    std::optional<Color> m_overrideTextColor;
};

} // namespace tdr
