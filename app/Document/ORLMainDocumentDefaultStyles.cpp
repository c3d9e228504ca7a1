#include "Document/ORLMainDocument.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QFile>
#include <QUrl>

namespace tdr {

bool ORLMainDocument::saveNoteStylesAsDefaultToApplicationSupportFolder() const
{
    return m_dataManager->saveDefaultNoteStylesToApplicationSupportFolder() == DefaultNoteStylesFile::SaveResult::saved;
}

void ORLMainDocument::resetDefaultNoteStyles()
{
    if (!TDRDataManager::defaultNoteStylesFileInfoExists())
        return;
    const int answer = HXRunAlertPanel(appLocalized("Reset note styles to defaults?"),
                                       appLocalized("Resetting the note styles will delete the existing default note "
                                                    "styles. This action cannot be undone."),
                                       appLocalized("OK"), appLocalized("Cancel"));
    if (answer != NSAlertFirstButtonReturn)
        return;
    const std::optional<QUrl> url = TDRDataManager::defaultNoteStylesFileInfoURL();
    if (!url)
        return;
    QFile file(url->toLocalFile());
    // Not silent: the user asked for the stock styles and would otherwise keep getting these.
    if (!file.remove())
        HXRunAlertPanel(appLocalized("The default note styles could not be reset."),
                        appLocalized("The file \"%1\" could not be removed: %2").arg(file.fileName(), file.errorString()));
}

} // namespace tdr
