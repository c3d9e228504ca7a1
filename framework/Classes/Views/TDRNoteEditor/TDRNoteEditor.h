#pragma once
// The canvas's in-place text view for editing one note, a TK1TextView on its own text stack, so
// it lays the note's text out as the board does (TextContainerLayout). Each canvas makes one when
// it is set up and keeps it outside the widget tree between edits; an edit puts it over the note
// (a child of the canvas, on the note's text rectangle at the canvas's zoom) and takes it away
// afterwards. The canvas is its delegate.
//
// The editor keeps the switches the canvas gives it: rich text and the font panel, the ruler and
// graphics imports (kept only), editable, the seven text-checking switches and the typesetter
// behaviour, which chooses its line heights (exact, or whole points for the compatibility
// behaviour). Continuous spell checking underlines misspelt words (SpellChecker) with layout-only
// formats, never in the text. Grammar checking, automatic spelling correction, automatic text
// replacement and smart insert and delete have no service here: their switches are kept and do
// nothing. Its document uses design metrics, as the text layout of the board does; its margin is
// the line fragment padding.
//
// Its commands (TDRNoteEditorCommands.cpp, ...TextCommands.cpp; validation in ...Validation.cpp)
// work with its delegate canvas: paste and drop recolour the whole note, Tab and Shift-Tab indent
// the whole note, Alt-Tab indents too, Alt-Return does what Return does not, a spelling guess
// replaces the selection, the date and time can be inserted, Bold and Italic toggle by the typing
// font. Each change is one named step of the document's undo stack, which is the note's undo
// history while it is edited (the canvas's noteUndoManager offers it as an UndoManager).
//
// Spelling, look-up, speech and sharing: ...Spelling.cpp (and the highlighter in
// NoteEditorSpellingHighlighter.cpp, the panel in qt/NoteEditorSpellingPanel.h), ...LookUp.cpp,
// ...Speech.cpp, ...Sharing.cpp, with positions and ranges as TDRNoteEditorText.h counts them.
// The link panel: ...LinkPanel.cpp and qt/NoteEditorLinkPanel.h. The contextual menu:
// ...ContextMenu.cpp (the event; the canvas builds the menu of TDRNoteEditorMenu.h, whose actions
// are the catalogue in ...Actions.cpp).
#include "Classes/Views/TDRNoteEditor/TK1TextView.h"
#include "Platform/NSRange.h"
#include "Platform/ValidatedUserInterfaceItem.h"

#include <QList>
#include <QPointer>
#include <optional>

class QKeyEvent;
class QMimeData;
class QUrl;

namespace tdr {

class NoteEditorLinkPanel;
class TDRThoughtGroupView;
struct PasteRefusal;

class TDRNoteEditor : public TK1TextView {
    Q_OBJECT
public:
    // The layout manager's choice of typesetter, with the platform's numbers.
    enum class TypesetterBehavior : int {
        latest = -1,
        compatibility = 1, // the older behaviour: every line rounded up to a whole point
    };

    // Hidden, not pasting, editable, rich text on, the latest typesetter behaviour; on its own
    // text stack with `useTextKit1` (as the canvas makes it: a zero frame, minimum 1 by 50, growing
    // downwards with its text), see TK1TextView.
    explicit TDRNoteEditor(const QRectF& frame = QRectF(), bool useTextKit1 = true, QWidget* parent = nullptr);
    // Shows `textContainer`'s document; see TK1TextView.
    TDRNoteEditor(const QRectF& frame, QTextDocument* textContainer, QWidget* parent = nullptr);
    ~TDRNoteEditor() override;

    // The canvas the editor serves: its commands ask it and tell it. Not owned.
    TDRThoughtGroupView* delegate() const;
    void setDelegate(TDRThoughtGroupView* delegate);

    bool isRichText() const { return acceptRichText(); }
    void setRichText(bool richText) { setAcceptRichText(richText); }

    bool usesFontPanel() const { return m_usesFontPanel; }
    void setUsesFontPanel(bool uses) { m_usesFontPanel = uses; }
    // Kept only: there is no ruler, and pasted pictures never become part of a note's text.
    bool usesRuler() const { return m_usesRuler; }
    void setUsesRuler(bool uses) { m_usesRuler = uses; }
    bool importsGraphics() const { return m_importsGraphics; }
    void setImportsGraphics(bool imports) { m_importsGraphics = imports; }

    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable) { setReadOnly(!editable); }

    bool drawsBackground() const;
    void setDrawsBackground(bool draws);

    // The inset of the text from the editor's edges on each line (the document margin).
    double lineFragmentPadding() const;
    void setLineFragmentPadding(double padding);

    // The compatibility behaviour stacks lines of whole points, the latest one lines of the fonts'
    // exact heights, as the board measures them.
    TypesetterBehavior typesetterBehavior() const { return m_typesetterBehavior; }
    void setTypesetterBehavior(TypesetterBehavior behavior);

    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled);
    bool isGrammarCheckingEnabled() const { return m_grammarChecking; }
    void setGrammarCheckingEnabled(bool enabled) { m_grammarChecking = enabled; }
    bool isAutomaticSpellingCorrectionEnabled() const { return m_automaticSpellingCorrection; }
    void setAutomaticSpellingCorrectionEnabled(bool enabled) { m_automaticSpellingCorrection = enabled; }
    bool smartInsertDeleteEnabled() const { return m_smartInsertDelete; }
    void setSmartInsertDeleteEnabled(bool enabled) { m_smartInsertDelete = enabled; }
    bool isAutomaticQuoteSubstitutionEnabled() const { return m_automaticQuoteSubstitution; }
    void setAutomaticQuoteSubstitutionEnabled(bool enabled) { m_automaticQuoteSubstitution = enabled; }
    bool isAutomaticDashSubstitutionEnabled() const { return m_automaticDashSubstitution; }
    void setAutomaticDashSubstitutionEnabled(bool enabled) { m_automaticDashSubstitution = enabled; }
    bool isAutomaticTextReplacementEnabled() const { return m_automaticTextReplacement; }
    void setAutomaticTextReplacementEnabled(bool enabled) { m_automaticTextReplacement = enabled; }

    // ---- Commands ----

    // Font-trait masks of the Bold and Italic items' tags.
    static constexpr qint64 italicFontMask = 1;
    static constexpr qint64 boldFontMask = 2;
    static constexpr qint64 unboldFontMask = 4;
    static constexpr qint64 unitalicFontMask = 0x1000000;

    // True exactly while the editor reads pasted or dropped data.
    bool isPasting() const { return m_isPasting; }
    void setIsPasting(bool pasting) { m_isPasting = pasting; }

    // Indent the whole note by the delegate's interval, or take it back (never below 0). An
    // indent that leaves under 1.5 intervals of the editor's width beeps; an empty note changes
    // only the typing attributes. "Change Indent Level".
    void insertTab(const ValidatedUserInterfaceItem* sender = nullptr);
    void insertBacktab(const ValidatedUserInterfaceItem* sender = nullptr);
    // Alt-Tab: as Tab.
    void insertTabIgnoringFieldEditor(const ValidatedUserInterfaceItem* sender = nullptr);
    // Alt-Return: ends the edit where Return inserts line breaks, inserts one where Return ends it.
    void insertNewlineIgnoringFieldEditor(const ValidatedUserInterfaceItem* sender = nullptr);
    // The menu item's title (a spelling guess) replaces the selection: "Spelling Correction".
    // Without a selection it beeps.
    void changeSelectedSpelling(const ValidatedUserInterfaceItem* sender);
    // The date and time (medium date, short time, the user's locale) in the typing attributes in
    // place of the selection: "Insert Date".
    void insertDateAndTime();
    // Tag boldFontMask toggles bold, italicFontMask italic, by the typing font: the selection (or
    // the typing attributes) all take the other state.
    void changeFontTrait(const ValidatedUserInterfaceItem* sender);
    // The font panel's and the colour panel's picks, on the selected text (the typing attributes
    // at an insertion point): each run's font converted by the shared font manager, or the
    // sender's colour (its represented object) as the text colour. Only while the editor uses the
    // font panel (rich text).
    void changeFont(const ValidatedUserInterfaceItem* sender = nullptr);
    void changeColor(const ValidatedUserInterfaceItem* sender);
    // Tells the font panel (through the shared font manager) the font of the selection's first
    // character, or the typing font at an insertion point, while the editor edits a note of its
    // canvas with the font panel; the selection and the typing font call it as they change.
    void updateFontPanel();

    // Whether the item may be chosen; sets the tick of a menu item.
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item);
    // Whether the editor answers for the action (its commands, the text commands, editing).
    static bool respondsToAction(const QString& action);
    // The editor's answer while it has the focus and answers for the action; none lets the canvas
    // and what follows it answer.
    static std::optional<bool> validateIfFocused(QWidget* focusWidget, ValidatedUserInterfaceItem& item);

    // The editor's key table: the commands Tab, Shift-Tab, Alt-Tab, Alt-Return and Esc stand for.
    // Esc is the canvas's command: it travels up to the canvas, which ends the edit.
    enum class KeyCommand {
        insertTab,
        insertBacktab,
        insertTabIgnoringFieldEditor,
        insertNewlineIgnoringFieldEditor,
        cancelOperation
    };
    static std::optional<KeyCommand> keyCommand(const QKeyEvent& event);

    // ---- Spelling ----------------------------------------------------------------------------------

    // The editor's spelling document (ignored words), made at first use and closed with the editor.
    qint64 spellCheckerDocumentTag();
    // Each refuses with the beep when nothing is selected; the selected text is the word, as it
    // stands (two words and their space are one "word"). Ignoring marks the selection again at once;
    // learning and unlearning change the user's list and leave the marks until the text is checked
    // again.
    void ignoreSelectedSpelling(const ValidatedUserInterfaceItem* sender = nullptr);
    void learnSelectedSpelling(const ValidatedUserInterfaceItem* sender = nullptr);
    void unlearnSelectedSpelling(const ValidatedUserInterfaceItem* sender = nullptr);
    // The correction in place of the selection, one step "Spelling Correction". Without a
    // selection it beeps.
    void correctSelectedSpelling(const QString& correction);
    // The next misspelt word after the selection, from the start again when there is none after
    // it; none when the text holds none.
    std::optional<NSRange> nextMisspelledWordRange();
    // Whether the selection is one misspelt word: the first misspelling inside it spans all of it.
    bool selectionIsMisspelledWord();
    // "Check Document Now": selects nextMisspelledWordRange(); with none nothing changes.
    void checkSpelling(const ValidatedUserInterfaceItem* sender = nullptr);
    // "Show Spelling and Grammar": the shared spelling panel (NoteEditorSpellingPanel), shown for
    // this editor.
    void showGuessPanel(const ValidatedUserInterfaceItem* sender = nullptr);

    // ---- The link panel ---------------------------------------------------------------------------

    // "Edit Link": the link panel (NoteEditorLinkPanel), window-modal over the editor's window,
    // with the address and the text of the link at the selection (linkAtSelection). OK applies
    // both as one step "Edit Link" and selects the new text; it beeps and changes nothing when the
    // text under the panel changed meanwhile. Beeps when the editor is not rich text or not
    // editable. Answers the panel, which deletes itself when it closes.
    NoteEditorLinkPanel* orderFrontLinkPanel(const ValidatedUserInterfaceItem* sender = nullptr);

    // ---- Look-up and web search -------------------------------------------------------------------

    enum class WebSearchService { google, wikipedia };

    // What the look-up commands look up: the selected text, or the word at the insertion point,
    // made ready with drawingString(); none for an empty text, a selection that starts at the end of
    // the text, or an insertion point in white space.
    std::optional<QString> lookUpString() const;
    // Each beeps when the look-up string is none or empty, else opens the search page in the
    // browser. The address carries the string as a query value: '&', '=', '+', '#', '?', spaces and
    // every non-ASCII byte are percent-encoded.
    void lookUpSelectedRangeInGoogle(const ValidatedUserInterfaceItem* sender = nullptr);
    void lookUpSelectedRangeInWikipedia(const ValidatedUserInterfaceItem* sender = nullptr);
    // The search address for the text; none when the text cannot be encoded (a lone surrogate).
    static std::optional<QUrl> webSearchURL(WebSearchService service, const QString& text);

    // ---- Speech -------------------------------------------------------------------------------------

    // Reads the selection, or the whole text when nothing is selected (SpeechSynthesizer::shared()).
    void startSpeaking(const ValidatedUserInterfaceItem* sender = nullptr);
    void stopSpeaking(const ValidatedUserInterfaceItem* sender = nullptr);

    // ---- Sharing ------------------------------------------------------------------------------------

    // The whole text when nothing is selected, else the selected text; blank pieces count as none.
    std::optional<QString> stringForSharingServices() const;
    // The rule for a selection of several ranges: the non-blank pieces joined by line feeds.
    static QString stringForSharingServices(const QString& text, const QList<NSRange>& ranges);
    // Beeps for an empty text or a sender that is not a menu item; tag 0 writes an e-mail
    // holding the text (a "mailto:" address opened by the desktop); any other tag does nothing, as
    // there is no message service here.
    void shareSelectedText(const ValidatedUserInterfaceItem* sender);
    // Whether the sharing service of a menu item tag can share `text`: e-mail (0) for any text; the
    // message service (1) never.
    static bool canShare(int serviceTag, const QString& text);

    // ---- Contextual menu -----------------------------------------------------------------------------

    // What a secondary click at `index` leaves selected: the selection when the index lies in it,
    // else the word there (text holding a letter or digit), else an insertion point there.
    void selectForContextMenu(qsizetype index);

protected:
    // Reads pasted or dropped data with isPasting raised, then recolours the note, as one step.
    // What is read keeps the board's paste bounds (BoundedTextEditPaste.h): a paste beyond them
    // is refused whole, and the canvas's delegate tells the user which bound it passed (without
    // one, the beep). Data with nothing the editor reads, or that reads as no text, beeps. Either
    // way nothing is read and nothing recoloured.
    void insertFromMimeData(const QMimeData* source) override;
    // Told by the formats offered, without fetching any data.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void keyPressEvent(QKeyEvent* event) override;
    // Losing the focus ends the edit, except to a popup or another window (the editor's menu, a
    // colour or font panel).
    void focusOutEvent(QFocusEvent* event) override;
    // A plain click (no modifier, no drag, nothing selected) on a link asks the canvas to open it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The canvas that the editor serves builds the menu; an editor outside a canvas shows QTextEdit's.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setUp();
    // The delegate canvas, or null.
    TDRThoughtGroupView* canvas() const { return delegate(); }
    void changeIndentInNoteEditor(bool increase);
    void didReadSelectionFromPasteboard();
    void refusePaste(const PasteRefusal& refusal);
    void addFontTrait(qint64 trait);
    // The editor's width in board points (its frame's).
    double frameWidth() const { return frame().width(); }
    // The text view's own validation of the actions the editor's table leaves to it.
    bool validateTextViewItem(const ValidatedUserInterfaceItem& item) const;
    // Marks the paragraphs from `from` to `to` again for spelling.
    void recheckSpelling(int from, int to);

    bool m_isPasting = false;
    QPointF m_plainPressPosition{-1, -1};
    QPointer<QWidget> m_delegate; // a TDRThoughtGroupView
    QPointer<class NoteEditorSpellingHighlighter> m_spellingHighlighter;
    qint64 m_spellCheckerDocumentTag = 0;

    bool m_usesFontPanel = true;
    bool m_usesRuler = true;
    bool m_importsGraphics = true;
    TypesetterBehavior m_typesetterBehavior = TypesetterBehavior::latest;
    bool m_continuousSpellChecking = false;
    bool m_grammarChecking = false;
    bool m_automaticSpellingCorrection = false;
    bool m_smartInsertDelete = false;
    bool m_automaticQuoteSubstitution = false;
    bool m_automaticDashSubstitution = false;
    bool m_automaticTextReplacement = false;
};

} // namespace tdr
