#pragma once
// A QTextEdit as the text commands see it (TextEditingView). One adapter serves one command: the
// first change it is asked about opens an edit block on the editor's document, and the adapter
// closes it when it goes, so a command is one step of the document's undo stack, named with
// TextUndoActionNames.
//
// Positions are the document's: one per character, one per paragraph break (read as "\n").
// The paragraph style of a character is that of its paragraph's block; setting one sets the
// blocks the range touches. The attributes come and go through the exact forms of
// AttributedStringConversion, so nothing Qt cannot show is lost.
//
// Typing attributes are the editor's current character format, with the document's font when it
// names none, and the paragraph style of the caret's block (a default one when the block has
// none). Setting them sets the current format when nothing is selected, and the paragraph style
// only in an empty document, where no character holds one yet; that change is kept off the undo
// stack (joined to the last step when there is one).
//
// A change is allowed when the editor is editable. The view has no undo stack when the editor's
// undo is switched off; it is never undoing while a command runs.
#include "Extensions/TextEditingView.h"

#include <QString>
#include <functional>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace tdr {

class QTextEditTextView final : public TextEditingView {
public:
    explicit QTextEditTextView(QTextEdit& edit);
    ~QTextEditTextView() override;
    QTextEditTextView(const QTextEditTextView&) = delete;
    QTextEditTextView& operator=(const QTextEditTextView&) = delete;

    // Makes what follows part of the document's last step instead of a step of its own.
    void joinPreviousStep();

    bool isRichText() const override;
    bool isEditable() const override;
    bool hasTextStorage() const override { return true; }
    qsizetype length() const override;
    QString substring(NSRange range) const override;
    TextAttributes attributes(qsizetype index) const override;
    AttributedString attributedSubstring(NSRange range) const override;
    void addAttributes(const TextAttributes& attributes, NSRange range) override;
    void removeAttribute(AttributeName name, NSRange range) override;
    void replaceCharacters(NSRange range, const AttributedString& replacement) override;
    NSRange selectedRange() const override;
    std::optional<std::vector<NSRange>> rangesForUserCharacterAttributeChange() const override;
    std::optional<NSRange> rangeForUserCharacterAttributeChange() const override;
    std::optional<NSRange> rangeForUserTextChange() const override;
    TextAttributes typingAttributes() const override;
    void setTypingAttributes(const TextAttributes& attributes) override;
    bool shouldChangeText(NSRange range, const std::optional<QString>& replacement) override;
    void didChangeText() override {}
    bool hasUndoManager() const override;
    bool isUndoing() const override { return false; }
    void setUndoActionName(const QString& name) override { m_actionName = name; }

    // Rewrites the character attributes of the range, one stretch of equal format at a time.
    // `change` answers by the attributes it is given alone: it is asked once for each format.
    void changeCharacterAttributes(NSRange range, const std::function<void(TextAttributes&)>& change);

private:
    NSRange clipped(NSRange range) const;
    void openBlock(bool joinPrevious);
    void setParagraphStyle(const std::optional<ParagraphStyle>& style, NSRange range);

    QTextEdit& m_edit;
    QTextDocument& m_document;
    bool m_blockOpen = false;
    bool m_joinedPrevious = false;
    int m_blockStart = 0;
    QString m_actionName;
};

} // namespace tdr
