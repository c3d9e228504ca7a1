/*
 * Keeps the text and the override colour apart and derives what the view shows from both. Each
 * setter stores its value and rewrites the view's whole document, so they may be called in any
 * order. The recolouring works on a copy, one attribute run at a time, and m_text stays the source
 * for the next redraw.
 */
#include "Support/ORLLayoutManager.h"

#include "Platform/AttributedStringConversion.h"

#include <QTextDocument>
#include <QTextEdit>

namespace tdr {

void ORLLayoutManager::setTextView(QTextEdit* view)
{
    m_view = view;
    redisplay();
}

void ORLLayoutManager::setText(const AttributedString& text)
{
    m_text = text;
    redisplay();
}

void ORLLayoutManager::setOverrideTextColor(const std::optional<Color>& color)
{
    m_overrideTextColor = color;
    redisplay();
}

TextAttributes ORLLayoutManager::temporaryAttributes(const TextAttributes& attributes) const
{
    if (!m_overrideTextColor)
        return attributes;
    TextAttributes drawn = attributes;
    drawn.foregroundColor = m_overrideTextColor;
    // A style of 0 counts as no line, just like an absent one.
    if (attributes.underlineStyle.value_or(0) != 0)
        drawn.underlineColor = m_overrideTextColor;
    if (attributes.strikethroughStyle.value_or(0) != 0)
        drawn.strikethroughColor = m_overrideTextColor;
    if (attributes.backgroundColor) {
        // The override's own alpha is replaced, not multiplied: a colour at 0.5 still gives a
        // background at 0.3.
        QColor background = m_overrideTextColor->toQColor();
        background.setAlphaF(0.3f);
        drawn.backgroundColor = Color::fromQColor(background);
    }
    return drawn;
}

AttributedString ORLLayoutManager::displayedText() const
{
    if (!m_overrideTextColor)
        return m_text;
    AttributedString drawn = m_text;
    m_text.enumerateAttributes(NSRange{0, m_text.length()}, [&](const TextAttributes& value, NSRange range, bool&) {
        drawn.setAttributes(temporaryAttributes(value), range);
    });
    return drawn;
}

void ORLLayoutManager::redisplay()
{
    // Null before a view is set and again once the view is destroyed (QPointer); text and colour
    // stay stored for the next view.
    if (!m_view)
        return;
    setTextDocumentContent(*m_view->document(), displayedText());
}

} // namespace tdr
