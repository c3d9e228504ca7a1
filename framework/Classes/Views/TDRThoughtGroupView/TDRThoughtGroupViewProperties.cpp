// What assigning each property of the canvas does beyond storing it. The header gives each
// property a line; the longer rules are here, by their setters, or with the collaborator that
// owns the behaviour (TDRCanvas<Concern>.h).
//
// Stored-only properties with a rule of their own:
// - textDetailScale: the board is shown at this many pixels per point (a thumbnail of a large
//   board): text whose lines would stand less than a pixel high there is neither measured nor
//   shaped; its height is estimated from its characters and it is drawn as a bar of its colour
//   (TextEstimate.h, TDRCanvasNoteDrawingTextBars.cpp), and note outlines whose corners are below
//   half a pixel are drawn as rectangles. None, the default, lays out and draws everything
//   exactly. Takes effect at the next layout.
// - isNoteEditorEditing: the test whether the editor counts as active (TDRThoughtGroupViewNoteEditor.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/UserDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

namespace {

const QString printHeaderAndFooterKey = QStringLiteral("NSPrintHeaderAndFooter");

} // namespace

bool TDRCanvasEditSession::isNoteEditorPlaced() const
{
    const TDRNoteEditor* editor = m_view.noteEditor();
    return editor && editor->parentWidget() == &m_view && !editor->isHidden();
}

// Ends an edit under way, its text written back, by giving the canvas the focus; when the focus
// cannot move (an inactive window) the edit ends all the same. Nothing without an edit.
void TDRThoughtGroupView::endEditingByTakingFocus()
{
    // The editor losing the focus ends and commits the edit; a window that is not active moves no
    // focus, so the edit is then ended here.
    agnosticMakeFirstResponder(this, this);
    if (m_editedNoteIndex != -1 && isNoteEditorPlaced())
        textDidEndEditing(m_noteEditor, this);
}

void TDRThoughtGroupView::setIsRichText(bool richText)
{
    m_isRichText = richText;
    reloadData();
}

void TDRThoughtGroupView::setUsesDisabledAppearance(bool uses)
{
    m_usesDisabledAppearance = uses;
    agnosticNeedsDisplay(this);
}

void TDRThoughtGroupView::setUsesDashesForLinesWithoutArrows(bool uses)
{
    m_usesDashesForLinesWithoutArrows = uses;
    agnosticNeedsDisplay(this);
}

// A change posts editedNoteDidChangeNotification before it is stored, except on a static preview.
void TDRThoughtGroupView::setEditedNoteIndex(qint64 index)
{
    // Observers hear of the change while the old index is still in place.
    if (!m_isStaticPreview && index != m_editedNoteIndex)
        post(editedNoteDidChangeNotification);
    m_editedNoteIndex = index;
}

void TDRThoughtGroupView::setIsEditable(bool editable)
{
    // Locking ends a running edit while still editable, so the typed text is kept.
    if (!editable && m_editedNoteIndex != -1)
        endEditingByTakingFocus();
    m_isEditable = editable;
    if (m_noteEditor)
        m_noteEditor->setEditable(editable);
    updateTrackingAreas();
}

bool TDRThoughtGroupView::printsHeaderAndFooter() const
{
    return UserDefaults::standardUserDefaults().boolForKey(printHeaderAndFooterKey);
}

void TDRThoughtGroupView::setPrintsHeaderAndFooter(bool prints)
{
    UserDefaults::standardUserDefaults().setValue(QVariant(prints), printHeaderAndFooterKey);
}

// Held strongly. Setting a delegate forwards every selection change to it (one forwarding per
// canvas, whatever was set before) and reloads; no delegate installs nothing and does not reload.
void TDRThoughtGroupView::setDelegate(std::shared_ptr<TDRThoughtGroupViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    // One forwarding per canvas: the previous delegate's goes first, so a delegate set twice
    // still hears each change once.
    m_selection->forwardSelectionChangesToDelegate();
    if (!m_delegate)
        return;
    reloadData();
}

void TDRThoughtGroupView::setDataSource(std::shared_ptr<TDRThoughtGroupViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    reloadData();
}

void TDRThoughtGroupView::setUses10_2CompatibilityTypesetterBehavior(bool uses)
{
    m_uses10_2CompatibilityTypesetterBehavior = uses;
    reloadData();
    if (m_noteEditor)
        m_noteEditor->setTypesetterBehavior(uses ? TDRNoteEditor::TypesetterBehavior::compatibility
                                                 : TDRNoteEditor::TypesetterBehavior::latest);
}

void TDRThoughtGroupView::setUsesRightToLeftTextDirection(bool uses)
{
    m_usesRightToLeftTextDirection = uses;
    reloadData();
}

// Movement mode. A real change on an editable canvas shows the mode panel and posts
// didChangeArrowKeysBehaviorNotification; a locked board stays out of it silently.
void TDRThoughtGroupView::setArrowKeysMoveNotes(bool moves)
{
    if (!m_isEditable) {
        // A locked board never enters movement mode, and says nothing about it.
        m_arrowKeysMoveNotes = false;
        return;
    }
    const bool changed = moves != m_arrowKeysMoveNotes;
    m_arrowKeysMoveNotes = moves;
    if (!changed)
        return;
    m_keyboardMoves->showMovementModeNotificationPane(m_frameFollowing->hostWindow(), MQNotificationPanelVerticalAlignment::topCenter);
    post(didChangeArrowKeysBehaviorNotification);
}

void TDRThoughtGroupView::setDefaultNoteAttributes(const TextAttributes& attributes)
{
    m_defaultNoteAttributes = attributes;
    if (m_editedNoteIndex != -1 && isNoteEditorPlaced())
        endEditingByTakingFocus();
    reloadData();
}

void TDRThoughtGroupView::setDefaultNoteWidth(double width)
{
    m_defaultNoteWidth = width >= 20.0 ? width : 20.0;
}

void TDRThoughtGroupView::setMaximumScaleFactor(double maximum)
{
    m_maximumScaleFactor = maximum;
    if (m_scaleFactor > maximum)
        setScaleFactor(maximum, true, false);
}

void TDRThoughtGroupView::setMinimumScaleFactor(double minimum)
{
    m_minimumScaleFactor = minimum;
    if (minimum > m_scaleFactor)
        setScaleFactor(minimum, true, false);
}

void TDRThoughtGroupView::setTextNotePadding(const QSizeF& padding)
{
    m_textNotePadding = padding;
    reloadData();
}

void TDRThoughtGroupView::setFadeFactor(double factor)
{
    m_fadeFactor = factor;
    m_renderer->updateFadedPatternColor();
    agnosticNeedsDisplay(this);
}

void TDRThoughtGroupView::setPaperSize(const QSizeF& size)
{
    m_paperSize = size;
    agnosticNeedsDisplay(this);
}

void TDRThoughtGroupView::setIsContinuousSpellCheckingEnabled(bool enabled)
{
    m_isContinuousSpellCheckingEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setContinuousSpellCheckingEnabled(enabled);
}

void TDRThoughtGroupView::setIsGrammarCheckingEnabled(bool enabled)
{
    m_isGrammarCheckingEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setGrammarCheckingEnabled(enabled);
}

void TDRThoughtGroupView::setAutomaticSpellingCorrectionEnabled(bool enabled)
{
    m_automaticSpellingCorrectionEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setAutomaticSpellingCorrectionEnabled(enabled);
}

void TDRThoughtGroupView::setAutomaticInsertAndDeleteEnabled(bool enabled)
{
    m_automaticInsertAndDeleteEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setSmartInsertDeleteEnabled(enabled);
}

void TDRThoughtGroupView::setAutomaticQuoteSubstitutionEnabled(bool enabled)
{
    m_automaticQuoteSubstitutionEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setAutomaticQuoteSubstitutionEnabled(enabled);
}

void TDRThoughtGroupView::setAutomaticDashSubstitutionEnabled(bool enabled)
{
    m_automaticDashSubstitutionEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setAutomaticDashSubstitutionEnabled(enabled);
}

void TDRThoughtGroupView::setAutomaticTextReplacementEnabled(bool enabled)
{
    m_automaticTextReplacementEnabled = enabled;
    if (m_noteEditor)
        m_noteEditor->setAutomaticTextReplacementEnabled(enabled);
}

void TDRThoughtGroupView::setDrawsPageGuides(bool draws)
{
    m_drawsPageGuides = draws;
    agnosticNeedsDisplay(this);
}

void TDRThoughtGroupView::setShowsNoteBoundariesOnMouseOver(bool shows)
{
    m_showsNoteBoundariesOnMouseOver = shows;
    updateTrackingAreas();
}

void TDRThoughtGroupView::setConnectionsPointToEdges(bool toEdges)
{
    m_connectionsPointToEdges = toEdges;
    agnosticNeedsDisplay(this);
}

} // namespace tdr
