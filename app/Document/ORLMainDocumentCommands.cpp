// The document's own commands: the lock against editing, the text-checking and page-guide
// toggles, the exports, and when the export items may be chosen.
#include "Document/ORLMainDocument.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/NotificationCenter.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <algorithm>

namespace tdr {

namespace {

struct SettingToggle {
    const char* action;
    bool (InterfaceUISettings::*isOn)() const;
    void (TDRCoordinator::*toggle)(const void*);
};

// The smart copy and paste toggle is the insert-and-delete setting under another name.
const SettingToggle settingToggles[] = {
    {"toggleSpellCheckEnabledInMainDocument:", &InterfaceUISettings::isContinuousSpellCheckingEnabled,
     &TDRCoordinator::toggleSpellCheckEnabled},
    {"toggleGrammarCheckEnabledInMainDocument:", &InterfaceUISettings::isGrammarCheckingEnabled,
     &TDRCoordinator::toggleGrammarCheckEnabled},
    {"toggleSpellingCorrectionEnabledInMainDocument:", &InterfaceUISettings::isAutomaticSpellingCorrectionEnabled,
     &TDRCoordinator::toggleSpellingCorrectionEnabled},
    {"toggleSmartCopyPasteEnabledInMainDocument:", &InterfaceUISettings::isAutomaticInsertAndDeleteEnabled,
     &TDRCoordinator::toggleSmartCopyPasteEnabled},
    {"toggleSmartQuotesEnabledInMainDocument:", &InterfaceUISettings::isAutomaticQuoteSubstitutionEnabled,
     &TDRCoordinator::toggleSmartQuotesEnabled},
    {"toggleSmartDashesEnabledInMainDocument:", &InterfaceUISettings::isAutomaticDashSubstitutionEnabled,
     &TDRCoordinator::toggleSmartDashesEnabled},
    {"toggleTextReplacementEnabledInMainDocument:", &InterfaceUISettings::isAutomaticTextReplacementEnabled,
     &TDRCoordinator::toggleTextReplacementEnabled},
    {"toggleShowsPageGuides:", &InterfaceUISettings::showsPageGuides, &TDRCoordinator::toggleShowsPageGuides},
};

const QString toggleEditableAction = QStringLiteral("toggleMainDocumentEditable:");

void setState(ValidatedUserInterfaceItem& item, bool on)
{
    item.state = on ? ValidatedUserInterfaceItem::State::on : ValidatedUserInterfaceItem::State::off;
}

} // namespace

void ORLMainDocument::addCommandActions()
{
    addAction(toggleEditableAction, [this](const CommandSender&) { toggleMainDocumentEditable(); });
    addAction(QStringLiteral("exportToPDF:"), [this](const CommandSender&) { exportToPDF(); });
    addAction(QStringLiteral("exportToPNG:"), [this](const CommandSender&) { exportToPNG(); });
    addAction(QStringLiteral("exportToTextFile:"),
              [this](const CommandSender& sender) { exportToTextFile(int(sender.itemTag().value_or(0))); });
    addAction(QStringLiteral("exportImages:"), [this](const CommandSender&) { exportImages(); });
    for (const SettingToggle& setting : settingToggles) {
        const auto toggle = setting.toggle;
        addAction(QString::fromLatin1(setting.action), [this, toggle](const CommandSender& sender) {
            if (m_mainWindowController && m_mainWindowController->coordinator())
                ((*m_mainWindowController->coordinator()).*toggle)(&sender);
        });
    }
}

void ORLMainDocument::toggleMainDocumentEditable()
{
    TDRThoughtGroupViewInterface& canvas = m_dataManager->thoughtGroupView();
    canvas.setIsEditable(!canvas.isEditable());
    NotificationCenter::defaultCenter().post(ORLMainDocumentPreventEditingSettingDidChangeNotification, this);
}

std::optional<IndexSet> ORLMainDocument::indexesOfImagesInNoteIndexes(const std::optional<IndexSet>& indexes) const
{
    if (!m_mainWindowController || !m_mainWindowController->coordinator())
        return std::nullopt;
    return m_mainWindowController->coordinator()->indexesOfImages(indexes);
}

bool ORLMainDocument::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    return ActionTable::validateUserInterfaceItem(item) && validateCommand(item);
}

bool ORLMainDocument::validateCommand(ValidatedUserInterfaceItem& item) const
{
    const BlockList<std::shared_ptr<TDRNote>>& boardNotes = notes();
    if (item.action == QLatin1String("exportToPDF:") || item.action == QLatin1String("exportToPNG:")
        || item.action == QLatin1String("exportToTextFile:"))
        return !boardNotes.empty();
    if (item.action == QLatin1String("exportImages:"))
        return std::ranges::any_of(boardNotes, [](const std::shared_ptr<TDRNote>& note) {
            return note && note->image().has_value();
        });
    // The lock and the toggles are always enabled; only menu items carry a check mark.
    if (!item.isMenuItem)
        return true;
    if (item.action == toggleEditableAction) {
        setState(item, !isEditable());
        return true;
    }
    for (const SettingToggle& setting : settingToggles)
        if (item.action == QLatin1String(setting.action)) {
            setState(item, ((*m_dataManager->interfaceUISettings()).*setting.isOn)());
            return true;
        }
    return true;
}

} // namespace tdr
