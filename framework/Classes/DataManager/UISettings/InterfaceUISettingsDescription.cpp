// The debug text, which the data manager's own debug text embeds.
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"

#include "Extensions/DebugDescription.h"

namespace tdr {

namespace {

QString pointText(QPointF point)
{
    return QLatin1Char('(') + debugText(point.x()) + QStringLiteral(", ") + debugText(point.y()) + QLatin1Char(')');
}

} // namespace

QString InterfaceUISettings::tdrDebugDescription() const
{
    // The text begins with a line feed, so the heading starts on a line of its own wherever the
    // text is embedded.
    QString text = QStringLiteral("\ninterfaceUISettings:\n-------------------");
    // Each call puts its line feed in front, so the finished text has none at the end. The padding
    // is part of the label: values line up only if labels in a group are padded to the same length
    // by hand.
    const auto line = [&text](const char* label, const QString& value) {
        text += QLatin1Char('\n') + QLatin1String(label) + value;
    };
    // Adds one line feed; the one the next line() call begins with completes the blank line
    // between groups.
    const auto gap = [&text] { text += QLatin1Char('\n'); };

    // No stored frame prints as "nil".
    line("windowFrame:               ", m_windowFrame.value_or(QStringLiteral("nil")));
    line("hideFooter:                ", debugText(m_hideFooter));
    line("fullScreen:                ", debugText(m_isFullScreen));
    gap();
    line("showInspector:             ", debugText(m_showInspector));
    line("collapseNoteFormatOptions: ", debugText(m_collapseNoteFormatOptions));
    line("collapseNoteStyles:        ", debugText(m_collapseNoteStyles));
    line("collapseDocumentSettings:  ", debugText(m_collapseDocumentSettings));
    gap();
    line("isContinuousSpellCheckingEnabled:     ", debugText(m_isContinuousSpellCheckingEnabled));
    line("isGrammarCheckingEnabled:             ", debugText(m_isGrammarCheckingEnabled));
    line("isAutomaticSpellingCorrectionEnabled: ", debugText(m_isAutomaticSpellingCorrectionEnabled));
    line("isAutomaticInsertDeleteEnabled:           ", debugText(m_isAutomaticInsertAndDeleteEnabled));
    line("isAutomaticQuoteSubstitutionEnabled:  ", debugText(m_isAutomaticQuoteSubstitutionEnabled));
    line("isAutomaticDashSubstitutionEnabled:   ", debugText(m_isAutomaticDashSubstitutionEnabled));
    line("isAutomaticTextReplacementEnabled:    ", debugText(m_isAutomaticTextReplacementEnabled));
    gap();
    line("showsPageGuides: ", debugText(m_showsPageGuides));
    line("scaleFactor:     ", debugText(m_scaleFactor));
    line("scrollPoint:     ", pointText(m_scrollPoint));
    // Only the number of indexes is printed, which keeps the log short for a large selection:
    // indexes 2, 3 and 7 give "3 indexes".
    line("selection:       ", QString::number(m_selection.count()) + QStringLiteral(" indexes"));
    line("moveMode:        ", debugText(m_moveMode));
    return text;
}

} // namespace tdr
