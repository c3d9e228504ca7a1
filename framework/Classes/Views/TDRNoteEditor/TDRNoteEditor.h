#pragma once
// The canvas's in-place text view for editing one note. Each canvas makes one, hidden, when it is
// set up, places it over a note while that note is edited and takes it away afterwards.
//
// The editor keeps the switches the canvas gives it: rich text and the font panel, editable, the
// seven text-checking switches and the typesetter behaviour. Grammar checking, automatic text
// replacement and smart insert and delete have no service here: their switches are kept and do
// nothing. Its document uses design metrics, as the text layout of the board does, so lines break
// where the board breaks them; its margin is 0 (no line fragment padding).
#include <QTextEdit>

namespace tdr {

class TDRNoteEditor : public QTextEdit {
    Q_OBJECT
public:
    // The layout manager's choice of typesetter, with the platform's numbers.
    enum class TypesetterBehavior : int {
        latest = -1,
        compatibility = 1, // the older behaviour: every line rounded up to a whole point
    };

    // Hidden, with a zero frame, editable, rich text on, the latest typesetter behaviour, and the
    // sizing of a view that grows downwards with its text: minimum 1 by 50, no scroll bars.
    explicit TDRNoteEditor(QWidget* parent = nullptr);

    bool isRichText() const { return acceptRichText(); }
    void setRichText(bool richText) { setAcceptRichText(richText); }

    bool usesFontPanel() const { return m_usesFontPanel; }
    void setUsesFontPanel(bool uses) { m_usesFontPanel = uses; }

    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable) { setReadOnly(!editable); }

    bool drawsBackground() const;
    void setDrawsBackground(bool draws);

    // The inset of the text from the editor's edges on each line (the document margin).
    double lineFragmentPadding() const;
    void setLineFragmentPadding(double padding);

    TypesetterBehavior typesetterBehavior() const { return m_typesetterBehavior; }
    void setTypesetterBehavior(TypesetterBehavior behavior) { m_typesetterBehavior = behavior; }

    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled) { m_continuousSpellChecking = enabled; }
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

private:
    bool m_usesFontPanel = true;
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
