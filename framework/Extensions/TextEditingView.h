#pragma once
// What the text commands (TextViewCommands.h) need of a text view: its text and attributes, its
// selection, its typing attributes, the change protocol and its undo stack. The editor's adapter
// (Extensions/qt/QTextEditTextView.h) gives one over a QTextEdit; tests give one over an
// AttributedString, with as many selected ranges as they like.
//
// Indexes and ranges count the view's own positions; changes outside the text are clipped.
#include "Platform/AttributedString.h"
#include "Platform/NSRange.h"
#include "Platform/TextAttributes.h"

#include <QString>
#include <optional>
#include <vector>

namespace tdr {

class TextEditingView {
public:
    virtual ~TextEditingView() = default;

    virtual bool isRichText() const = 0;
    virtual bool isEditable() const = 0;

    // ---- The text storage ----

    // A view may have none; then it has no text either.
    virtual bool hasTextStorage() const = 0;
    virtual qsizetype length() const = 0;
    // Paragraph breaks read as "\n".
    virtual QString substring(NSRange range) const = 0;
    // Every attribute of the character, its paragraph style included; none outside the text.
    virtual TextAttributes attributes(qsizetype index) const = 0;
    virtual AttributedString attributedSubstring(NSRange range) const = 0;
    // The attributes present in `attributes` replace the characters' own; the others stay.
    virtual void addAttributes(const TextAttributes& attributes, NSRange range) = 0;
    virtual void removeAttribute(AttributeName name, NSRange range) = 0;
    virtual void replaceCharacters(NSRange range, const AttributedString& replacement) = 0;

    // ---- Selection ----

    virtual NSRange selectedRange() const = 0;
    // The ranges a change of character attributes applies to; none when the view takes no such
    // change. An empty range stands for the insertion point.
    virtual std::optional<std::vector<NSRange>> rangesForUserCharacterAttributeChange() const = 0;
    virtual std::optional<NSRange> rangeForUserCharacterAttributeChange() const = 0;
    // Where typed or inserted text goes; none when the view takes no text change.
    virtual std::optional<NSRange> rangeForUserTextChange() const = 0;

    // ---- Typing attributes: what the next typed character gets ----

    virtual TextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const TextAttributes& attributes) = 0;

    // ---- The change protocol ----

    // Asked before every change: the range and the new characters (none for a change of
    // attributes only). No leaves the range as it is.
    virtual bool shouldChangeText(NSRange range, const std::optional<QString>& replacement) = 0;
    virtual void didChangeText() = 0;

    // ---- Undo ----

    virtual bool hasUndoManager() const = 0;
    virtual bool isUndoing() const = 0;
    // Names the step the current command makes (already localised).
    virtual void setUndoActionName(const QString& name) = 0;
};

} // namespace tdr
