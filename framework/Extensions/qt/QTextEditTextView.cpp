/*
 * Adapts a rich or plain text editor to text commands that read and write ranges of characters
 * with attributes. Reads cut the document into pieces of one character format and convert these to
 * attributes; writes convert back and go through text cursors on the same document. Asking
 * permission with shouldChangeText, or calling joinPreviousStep, opens an edit block, and the
 * destructor names and closes it. A command therefore asks before it edits and lets the adapter go
 * when it is done. Ranges are clipped to the text before use, so one that reaches past the end is
 * shortened rather than refused.
 */
#include "Extensions/qt/QTextEditTextView.h"

#include "Extensions/qt/TextUndoActionNames.h"
#include "Platform/AttributedStringConversion.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <unordered_map>

namespace tdr {

namespace {

std::optional<ParagraphStyle> styleOf(const QTextBlock& block)
{
    return fromBlockFormat(block.blockFormat(), isRightToLeft(block.blockFormat(), block.text()));
}

// No style gives a default block format, so setting the result clears what the paragraph had. The
// text is needed because the writing direction is worked out from the style and the text together.
QTextBlockFormat blockFormatFor(const std::optional<ParagraphStyle>& style, const QString& text)
{
    return style ? toBlockFormat(*style, isRightToLeft(style, text)) : QTextBlockFormat();
}

// A stretch of the document with one character format, and that format's index in the document.
struct Piece {
    int start = 0;
    int length = 0;
    QTextCharFormat format;
    int formatIndex = -1;
};

// The pieces of [start, end): fragments of text, and paragraph breaks, which carry the character
// format of the block they begin.
std::vector<Piece> piecesOf(const QTextDocument& document, int start, int end)
{
    std::vector<Piece> pieces;
    // characterCount() includes the separator that closes the last block, which is not part of the
    // text; leaving it out keeps that separator from being reported as a break.
    const int textLength = document.characterCount() - 1;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments may start before the range or run past its end, so each is cut to it: a
            // fragment at 4 of length 6 asked for [6, 20) gives a piece at 6 of length 4.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                pieces.push_back(Piece{from, to - from, fragment.charFormat(), fragment.charFormatIndex()});
        }
        // A block's length counts its separator, which is its last position. For "ab" and "cd" the
        // first block has position 0 and length 3, so its break is at 2 and the second block
        // starts at 3.
        const int breakPosition = block.position() + block.length() - 1;
        if (breakPosition >= start && breakPosition < end && breakPosition < textLength) {
            const QTextBlock next = block.next();
            pieces.push_back(Piece{breakPosition, 1, next.charFormat(), next.charFormatIndex()});
        }
    }
    return pieces;
}

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Inserts the text at the cursor with its attributes; a paragraph that starts inside it takes its
// first character's paragraph style.
void insertAttributed(QTextCursor& cursor, const AttributedString& text)
{
    // The cursor must have no selection and is left after the inserted text. Breaks are split off
    // by hand so that each becomes a real block with its own format, and the stretches between
    // them go in one run of equal attributes at a time.
    const QString& string = text.string();
    // At a block's start the inserted text takes over the paragraph, so its style replaces the
    // block's; in the middle of a line the existing paragraph keeps its own. The direction is
    // judged by the text already in the block, since nothing has been inserted yet.
    if (!string.isEmpty() && cursor.atBlockStart() && text.attributes(0).paragraphStyle)
        cursor.setBlockFormat(blockFormatFor(text.attributes(0).paragraphStyle, cursor.block().text()));
    qsizetype index = 0;
    while (index < string.size()) {
        qsizetype end = index;
        while (end < string.size() && !isBreak(string[end]))
            ++end;
        text.enumerateAttributes(NSRange{index, end - index}, [&](const TextAttributes& attributes, NSRange run, bool&) {
            cursor.insertText(string.mid(run.location, run.length), toCharFormat(attributes));
        });
        if (end >= string.size())
            break;
        // "\r\n" is one break: in "a\r\nb" the break is found at 1, its length is 2 and the next
        // paragraph starts at 3. Taken singly, the two characters would add an empty paragraph.
        const qsizetype breakLength = string[end] == u'\r' && end + 1 < string.size() && string[end + 1] == u'\n' ? 2 : 1;
        const qsizetype next = end + breakLength;
        // A break that ends the text has no character after it to give a style; the new block then
        // repeats the format of the block the cursor is in, as it does when the next character has
        // no paragraph style.
        const std::optional<ParagraphStyle> style =
            next < string.size() ? text.attributes(next).paragraphStyle : std::optional<ParagraphStyle>();
        // The break's own attributes become the character format of the block it begins, which is
        // where piecesOf looks for them.
        cursor.insertBlock(style ? blockFormatFor(style, QString()) : cursor.blockFormat(),
                           toCharFormat(text.attributes(end)));
        index = next;
    }
}

} // namespace

QTextEditTextView::QTextEditTextView(QTextEdit& edit) : m_edit(edit), m_document(*edit.document()) {}

// Ends the command's undo step. The name is read here, so it may be set at any time while the
// adapter lives. Naming comes before the block is closed and stepClosed after it. With no block
// open, nothing was announced and nothing is closed.
QTextEditTextView::~QTextEditTextView()
{
    if (!m_blockOpen)
        return;
    // A step of its own keeps a place for a name even when the command gives none, so it can be
    // named afterwards (UndoManager::setActionName on the note's history).
    const bool changed = m_document.availableUndoSteps() != m_blockStart;
    if (changed && (!m_actionName.isEmpty() || !m_joinedPrevious))
        TextUndoActionNames::nameStep(m_document, m_blockStart, m_actionName);
    // The edit block is counted by the document, not by the cursor that began it, so a fresh
    // cursor can end it.
    QTextCursor(&m_document).endEditBlock();
    TextUndoActionNames::stepClosed(m_document);
}

// The first call decides whether the command joins the previous step; later ones return at once.
// joinPreviousStep therefore has to come before shouldChangeText to have an effect.
void QTextEditTextView::openBlock(bool joinPrevious)
{
    if (m_blockOpen)
        return;
    // Taken before the block opens, so that the destructor can tell by the count whether the
    // command changed the document.
    m_blockStart = m_document.availableUndoSteps();
    m_joinedPrevious = joinPrevious;
    QTextCursor cursor(&m_document);
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    m_blockOpen = true;
}

void QTextEditTextView::joinPreviousStep()
{
    openBlock(true);
}

bool QTextEditTextView::isRichText() const { return m_edit.acceptRichText(); }

bool QTextEditTextView::isEditable() const { return !m_edit.isReadOnly(); }

qsizetype QTextEditTextView::length() const { return m_document.characterCount() - 1; }

// Limits a range to the text, and a negative length counts as 0. With a length of 10, {8, 5}
// becomes {8, 2}, {-3, 5} becomes {0, 2} and {12, 3} becomes the empty {10, 0}.
NSRange QTextEditTextView::clipped(NSRange range) const
{
    const qsizetype start = std::clamp(range.location, qsizetype(0), length());
    const qsizetype end = std::clamp(range.location + std::max(range.length, qsizetype(0)), start, length());
    return NSRange{start, end - start};
}

QString QTextEditTextView::substring(NSRange range) const
{
    const NSRange clip = clipped(range);
    // The raw text has one character for each position, so the clipped range can index it
    // directly, and no-break spaces stay as they are.
    QString text = m_document.toRawText().mid(clip.location, clip.length);
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// For a paragraph break the character part comes from the block it begins, but the paragraph style
// from the block it ends. An index outside the text gives empty attributes.
TextAttributes QTextEditTextView::attributes(qsizetype index) const
{
    if (index < 0 || index >= length())
        return {};
    const QTextBlock block = m_document.findBlock(int(index));
    const std::vector<Piece> pieces = piecesOf(m_document, int(index), int(index) + 1);
    TextAttributes result = pieces.empty() ? TextAttributes() : fromCharFormat(pieces.front().format, m_document.defaultFont());
    result.paragraphStyle = styleOf(block);
    return result;
}

AttributedString QTextEditTextView::attributedSubstring(NSRange range) const
{
    // The document's own text keeps each paragraph break as it was read ("\r\n" too).
    const NSRange clip = clipped(range);
    const AttributedString whole = fromTextDocument(m_document);
    // Positions count a break as one while the string may hold two characters for it, so both ends
    // are converted before cutting. Using the position directly would drift by one for each "\r\n"
    // before it.
    const qsizetype start = stringIndex(whole.string(), int(clip.location));
    const qsizetype end = stringIndex(whole.string(), int(clip.max()));
    return whole.attributedSubstring(NSRange{start, end - start});
}

void QTextEditTextView::changeCharacterAttributes(NSRange range, const std::function<void(TextAttributes&)>& change)
{
    const NSRange clip = clipped(range);
    QTextCursor cursor(&m_document);
    // Each format is converted and changed once, and neighbouring pieces of one format (the lines
    // of a pasted text and their breaks) are set together: a long text of few formats costs few
    // conversions.
    std::unordered_map<int, QTextCharFormat> changedFormats;
    // Collected before the first change, because setting formats splits and joins the fragments
    // being walked. The positions stay good, as formats do not move text.
    const std::vector<Piece> pieces = piecesOf(m_document, int(clip.location), int(clip.max()));
    for (size_t first = 0; first < pieces.size();) {
        const Piece& piece = pieces[first];
        int end = piece.start + piece.length;
        size_t next = first + 1;
        // Pieces {0, 5}, {5, 1} and {6, 4} of one format become a single change of [0, 10). The
        // start is compared too, so a gap would end the stretch.
        while (next < pieces.size() && pieces[next].formatIndex == piece.formatIndex && pieces[next].start == end)
            end += pieces[next++].length;
        auto changed = changedFormats.find(piece.formatIndex);
        if (changed == changedFormats.end()) {
            TextAttributes attributes = fromCharFormat(piece.format, m_document.defaultFont());
            change(attributes);
            changed = changedFormats.emplace(piece.formatIndex, toCharFormat(attributes)).first;
        }
        cursor.setPosition(piece.start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // This replaces the whole format instead of merging into it; a merge would leave a removed
        // attribute in place.
        cursor.setCharFormat(changed->second);
        first = next;
    }
}

// Works on whole paragraphs, however little of them the range covers. An empty range changes
// nothing, even with the position inside a paragraph.
void QTextEditTextView::setParagraphStyle(const std::optional<ParagraphStyle>& style, NSRange range)
{
    const NSRange clip = clipped(range);
    if (clip.length == 0)
        return;
    QTextCursor cursor(&m_document);
    // A range that ends just after a break leaves the next paragraph alone: in "ab", "cd" the
    // range {0, 3} stops before the second block, whose position is 3.
    for (QTextBlock block = m_document.findBlock(int(clip.location)); block.isValid() && block.position() < clip.max();
         block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormatFor(style, block.text()));
    }
}

void QTextEditTextView::addAttributes(const TextAttributes& attributes, NSRange range)
{
    // Character attributes and paragraph style live in different formats of the document, so they
    // are set separately; an empty character part skips the rewriting of the pieces.
    TextAttributes characterPart = attributes;
    characterPart.paragraphStyle.reset();
    if (!characterPart.isEmpty())
        changeCharacterAttributes(range, [&characterPart](TextAttributes& each) { each.merge(characterPart); });
    if (attributes.paragraphStyle)
        setParagraphStyle(attributes.paragraphStyle, range);
}

void QTextEditTextView::removeAttribute(AttributeName name, NSRange range)
{
    if (name == AttributeName::paragraphStyle)
        setParagraphStyle(std::nullopt, range);
    else
        changeCharacterAttributes(range, [name](TextAttributes& each) { each.remove(name); });
}

// Removing the selection leaves the cursor at the start of the range, where the replacement goes
// in. The removal and the insertions are separate edits, so they make one undo step only inside a
// block opened earlier.
void QTextEditTextView::replaceCharacters(NSRange range, const AttributedString& replacement)
{
    const NSRange clip = clipped(range);
    QTextCursor cursor(&m_document);
    cursor.setPosition(int(clip.location));
    cursor.setPosition(int(clip.max()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    insertAttributed(cursor, replacement);
}

NSRange QTextEditTextView::selectedRange() const
{
    const QTextCursor cursor = m_edit.textCursor();
    return NSRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// The editor has one selection, so the list holds a single range. No list means that the change is
// not allowed, unlike a list with an empty range, which stands for a caret.
std::optional<std::vector<NSRange>> QTextEditTextView::rangesForUserCharacterAttributeChange() const
{
    if (const std::optional<NSRange> range = rangeForUserCharacterAttributeChange())
        return std::vector<NSRange>{*range};
    return std::nullopt;
}

std::optional<NSRange> QTextEditTextView::rangeForUserCharacterAttributeChange() const
{
    if (!isEditable())
        return std::nullopt;
    // Plain text has one set of attributes for all of it.
    if (!isRichText())
        return NSRange{0, length()};
    return selectedRange();
}

std::optional<NSRange> QTextEditTextView::rangeForUserTextChange() const
{
    if (!isEditable())
        return std::nullopt;
    return selectedRange();
}

TextAttributes QTextEditTextView::typingAttributes() const
{
    // Over a selection they are its first character's, as after any change of the selection.
    const QTextCursor cursor = m_edit.textCursor();
    TextAttributes typing = cursor.hasSelection() ? attributes(cursor.selectionStart())
                                                  : fromCharFormat(m_edit.currentCharFormat(), m_document.defaultFont());
    if (!typing.font)
        typing.font = m_document.defaultFont();
    typing.paragraphStyle = styleOf(m_document.findBlock(cursor.selectionStart())).value_or(ParagraphStyle());
    return typing;
}

void QTextEditTextView::setTypingAttributes(const TextAttributes& attributes)
{
    TextAttributes characterPart = attributes;
    characterPart.paragraphStyle.reset();
    // With a selection Qt would give the selected text the format.
    if (!m_edit.textCursor().hasSelection())
        m_edit.setCurrentCharFormat(toCharFormat(characterPart));
    // From here on the document is empty and the style differs from its single block's. Leaving
    // early when they are equal avoids a needless edit.
    if (length() != 0 || !attributes.paragraphStyle || styleOf(m_document.begin()) == attributes.paragraphStyle)
        return;
    // The empty paragraph keeps the style for the text typed into it; no step of its own.
    const QTextBlockFormat format = blockFormatFor(attributes.paragraphStyle, QString());
    // Inside a command the change belongs to the step that is already open.
    if (m_blockOpen) {
        QTextCursor(&m_document).setBlockFormat(format);
    } else if (m_document.isUndoAvailable()) {
        QTextCursor cursor(&m_document);
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(format);
        cursor.endEditBlock();
    } else {
        // With no step to join, recording is switched off for this one change and then put back as
        // it was, so an editor without undo stays without it.
        const bool undo = m_document.isUndoRedoEnabled();
        m_document.setUndoRedoEnabled(false);
        QTextCursor(&m_document).setBlockFormat(format);
        m_document.setUndoRedoEnabled(undo);
    }
    m_edit.setCurrentCharFormat(toCharFormat(characterPart));
}

// Asking is what opens the command's edit block, so a yes has a side effect that lasts until the
// adapter goes. The range and the replacement do not influence the answer.
bool QTextEditTextView::shouldChangeText(NSRange, const std::optional<QString>&)
{
    if (!isEditable())
        return false;
    openBlock(false);
    return true;
}

bool QTextEditTextView::hasUndoManager() const { return m_document.isUndoRedoEnabled(); }

} // namespace tdr
