/*
 * Keeps the state of a text view in public fields, which a test sets before a command and reads
 * after it. The overrides answer from those fields, and edits go straight to the text without
 * consulting the refusal switches, so the code under test has to ask first. An undo step is made
 * only when the command wrapper sees a different text afterwards; an edit made outside it leaves
 * none.
 */
#pragma once
// A text view over an AttributedString for the text-command tests: any number of selected ranges,
// typing attributes set by hand, a switch to refuse changes, and an undo stack of whole-text
// snapshots, one step per command run through `command`.
#include "Extensions/TextEditingView.h"

#include <functional>
#include <vector>

namespace tdrtest {

class FakeTextEditingView : public tdr::TextEditingView {
public:
    explicit FakeTextEditingView(tdr::AttributedString text = {}) : text(std::move(text)) {}

    tdr::AttributedString text;
    // Must hold at least one range: the single-range queries take the front, which is undefined
    // for an empty vector.
    std::vector<tdr::NSRange> selection{tdr::NSRange{0, 0}};
    tdr::TextAttributes typing;
    bool richText = true;
    bool editable = true;
    // When false, the length reads as 0 although the text keeps its contents.
    bool storage = true;
    bool undoManager = true;
    // Set by hand only; undo() does not raise it.
    bool undoing = false;
    bool acceptsAttributeChanges = true;
    // Answered by shouldChangeText; the ranges asked about are kept.
    std::function<bool(tdr::NSRange)> refuses = [](tdr::NSRange) { return false; };
    // In the order asked, refused ranges included.
    std::vector<tdr::NSRange> askedRanges;
    int didChangeCount = 0;

    struct Step {
        QString name;
        tdr::AttributedString before;
    };
    std::vector<Step> undoStack;

    // Runs one command; a command that changed the text leaves one step with the last name set.
    void command(const std::function<void()>& run)
    {
        const tdr::AttributedString before = text;
        // Cleared so that a command that sets no name does not take over the one before it.
        m_pendingName.clear();
        run();
        if (!(text == before))
            undoStack.push_back(Step{m_pendingName, before});
    }
    void undo()
    {
        if (undoStack.empty())
            return;
        // Only the text goes back. The selection and typing attributes stay as they are, so a
        // selection may then reach past the end of a shorter text.
        text = undoStack.back().before;
        undoStack.pop_back();
    }
    QString undoActionName() const { return undoStack.empty() ? QString() : undoStack.back().name; }

    bool isRichText() const override { return richText; }
    bool isEditable() const override { return editable; }
    bool hasTextStorage() const override { return storage; }
    qsizetype length() const override { return storage ? text.length() : 0; }
    QString substring(tdr::NSRange range) const override { return text.string().mid(range.location, range.length); }
    tdr::TextAttributes attributes(qsizetype index) const override { return text.attributes(index); }
    tdr::AttributedString attributedSubstring(tdr::NSRange range) const override
    {
        return text.attributedSubstring(range);
    }
    void addAttributes(const tdr::TextAttributes& attributes, tdr::NSRange range) override
    {
        text.addAttributes(attributes, range);
    }
    void removeAttribute(tdr::AttributeName name, tdr::NSRange range) override { text.removeAttribute(name, range); }
    void replaceCharacters(tdr::NSRange range, const tdr::AttributedString& replacement) override
    {
        text.replaceCharacters(range, replacement);
    }
    tdr::NSRange selectedRange() const override { return selection.front(); }
    std::optional<std::vector<tdr::NSRange>> rangesForUserCharacterAttributeChange() const override
    {
        // Separate from the editable flag: a view that is not editable still offers its ranges
        // here, while the text-change query below looks at that flag alone.
        if (!acceptsAttributeChanges)
            return std::nullopt;
        return selection;
    }
    std::optional<tdr::NSRange> rangeForUserCharacterAttributeChange() const override
    {
        if (!acceptsAttributeChanges)
            return std::nullopt;
        return selection.front();
    }
    std::optional<tdr::NSRange> rangeForUserTextChange() const override
    {
        if (!editable)
            return std::nullopt;
        return selection.front();
    }
    tdr::TextAttributes typingAttributes() const override { return typing; }
    void setTypingAttributes(const tdr::TextAttributes& attributes) override { typing = attributes; }
    bool shouldChangeText(tdr::NSRange range, const std::optional<QString>&) override
    {
        // Recorded before the answer is worked out, so a test can see what was asked even when the
        // change is turned down.
        askedRanges.push_back(range);
        return !refuses(range);
    }
    void didChangeText() override { ++didChangeCount; }
    bool hasUndoManager() const override { return undoManager; }
    bool isUndoing() const override { return undoing; }
    // Held until the command ends. A later name replaces an earlier one, and a command that leaves
    // the text equal drops it.
    void setUndoActionName(const QString& name) override { m_pendingName = name; }

private:
    QString m_pendingName;
};

} // namespace tdrtest
