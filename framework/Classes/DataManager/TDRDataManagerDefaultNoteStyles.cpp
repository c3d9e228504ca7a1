// The user's default note styles file, as the data manager offers it.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

namespace tdr {

// Forwards requests about the default note styles to DefaultNoteStylesFile, with saving the one
// call that draws on this object's own data.
PerUserFileInfo TDRDataManager::defaultNoteStylesFileInfo()
{
    return DefaultNoteStylesFile::fileInfo();
}

std::optional<std::vector<NoteStyle>> TDRDataManager::defaultNotesStylesFromApplicationSupportFolder()
{
    return DefaultNoteStylesFile::stylesFromApplicationSupportFolder();
}

std::vector<NoteStyle> TDRDataManager::defaultNoteStyles()
{
    return DefaultNoteStylesFile::defaultNoteStyles();
}

DefaultNoteStylesFile::SaveResult TDRDataManager::saveDefaultNoteStylesToApplicationSupportFolder() const
{
    // Saves the styles the open document's store holds now, so m_dataStore must be set.
    return DefaultNoteStylesFile::save(m_dataStore->noteStyles());
}

} // namespace tdr
