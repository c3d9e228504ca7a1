// The enabled states of the panel's eight controls, worked out afresh from the target canvas and
// the fields whenever something they depend on may have changed: the panel showing, its fields and
// its check box, the canvas's selection, edited note and note texts, the focus and the active
// window.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Coordinator/TDRCoordinatorConstants.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FindMatching.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace tdr {

namespace {

// The edited note's selection begins with the find text, under the panel's case setting. A
// selection shorter than the find text never passes, and the search never reads past it.
bool selectionMatches(const TDRThoughtGroupView& canvas, const QString& findText, bool ignoreCase)
{
    const TDRNoteEditor* editor = canvas.noteEditor();
    if (!editor)
        return false;
    const NSRange range = noteEditorSelectedRange(*editor);
    if (range.length == 0)
        return false;
    const QString selected = noteEditorString(*editor).mid(range.location, range.length);
    const qsizetype length = findText.size();
    if (selected.size() < length)
        return false;
    const StringCompareOptions options =
        ignoreCase ? StringCompareOptions(StringCompareOption::caseInsensitive) : StringCompareOptions();
    const NSRange found =
        rangeOfString(selected, findText, options, NSRange{0, length}, shouldUseLoosePunctuationForFind(findText));
    return !found.isNotFound() && found.length == length;
}

} // namespace

TDRThoughtGroupFindPanel::ControlStates TDRThoughtGroupFindPanel::controlStates(
    const TDRThoughtGroupView* target, const std::optional<QString>& findText, const std::optional<QString>& replaceText,
    bool ignoreCase)
{
    const bool T = target != nullptr;
    const bool E = T && target->editedNoteIndex() != -1;
    const bool W = T && target->isEditable();
    const bool F = findText && !findText->isEmpty();
    const bool R = replaceText && !replaceText->isEmpty();
    const bool M = T && F && R && E && selectionMatches(*target, *findText, ignoreCase);
    ControlStates states;
    states.searchTypePopUp = T;
    states.ignoreCaseButton = T;
    states.replaceAllScopeMatrix = W;
    states.replaceButton = M;
    states.replaceAndFindButton = M;
    states.replaceAllButton = T && F && W;
    states.findNextButton = T && F;
    states.findPreviousButton = T && F;
    return states;
}

void TDRThoughtGroupFindPanel::windowDidUpdate()
{
    if (!m_findPanel)
        return;
    const ControlStates states = controlStates(
        thoughtGroupView(), m_findTextField ? std::optional<QString>(m_findTextField->text()) : std::nullopt,
        m_replaceTextField ? std::optional<QString>(m_replaceTextField->text()) : std::nullopt, ignoresCase());
    const auto enable = [](QWidget* control, bool enabled) {
        if (control)
            control->setEnabled(enabled);
    };
    enable(m_searchTypePopUp, states.searchTypePopUp);
    enable(m_ignoreCaseButton, states.ignoreCaseButton);
    if (m_replaceAllScopeMatrix)
        for (QAbstractButton* button : m_replaceAllScopeMatrix->buttons())
            button->setEnabled(states.replaceAllScopeMatrix);
    enable(m_replaceButton, states.replaceButton);
    enable(m_replaceAndFindButton, states.replaceAndFindButton);
    enable(m_replaceAllButton, states.replaceAllButton);
    enable(m_findNextButton, states.findNextButton);
    enable(m_findPreviousButton, states.findPreviousButton);
}

void TDRThoughtGroupFindPanel::observeForValidation()
{
    // Any canvas's or coordinator's change may be the target's: the validation looks again once
    // the change is complete (the edited note is announced before it is stored).
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    QPointer<TDRThoughtGroupFindPanel> self(this);
    const auto revalidate = [self](const Notification&) {
        if (self)
            QMetaObject::invokeMethod(self, &TDRThoughtGroupFindPanel::windowDidUpdate, Qt::QueuedConnection);
    };
    for (const QString& name :
         {QString(TDRThoughtGroupView::selectionDidChangeNotification),
          QString(TDRThoughtGroupView::editedNoteDidChangeNotification),
          QString(TDRCoordinatorConstants::noteInMainWindowDidUpdateAttributedStringNotificationName)})
        m_validationObservers.push_back(centre.observe(name, nullptr, revalidate));
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::focusWindowChanged, this, [this] { windowDidUpdate(); });
}

} // namespace tdr
