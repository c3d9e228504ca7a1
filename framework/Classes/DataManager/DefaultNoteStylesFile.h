#pragma once
// The user's default note styles: "DefaultNoteStyles.xml" in the program's per-user folder
// (PerUserFolders.h), root "DefaultNoteStyles" without attributes and one "Style" element per
// style, written indented. Every new data store starts with these styles.
//
// The file is read afresh on every request; nothing is cached. When it is missing, cannot be
// read, has another root or gives no style, the seven stock styles
// (NoteStyle::builtInDefaultStyles()) stand in for it.
//
// This file's reader is the data stores' source of default note styles
// (DataStore::setDefaultNoteStylesProvider): it is installed once, when the framework library is
// loaded, by a registrar in DefaultNoteStylesFile.cpp, so every store, whoever makes it, starts
// with the user's styles.
#include "Classes/DataManager/PerUserFolders.h"

#include <optional>
#include <vector>

namespace tdr {

class NoteStyle;

namespace DefaultNoteStylesFile {

inline constexpr char fileName[] = "DefaultNoteStyles.xml";
inline constexpr char rootElement[] = "DefaultNoteStyles";

// "DefaultNoteStyles.xml" in the program's folder, whether or not the folder exists, and whether
// anything stands at that path.
PerUserFileInfo fileInfo();

// The styles of the file sorted by name as plain text (NoteStyle::sortByName), each with a new
// id; possibly none at all. None when there is no file, silently, and when it cannot be read or
// parsed (the parser's message), has no root ("No root element in default note styles file") or
// its root is not exactly "DefaultNoteStyles" ("No known root element"), with an error line.
// A root holding anything but elements gives no styles.
std::optional<std::vector<NoteStyle>> stylesFromApplicationSupportFolder();

// The file's styles when it gives at least one, otherwise the seven stock styles.
std::vector<NoteStyle> defaultNoteStyles();

enum class SaveResult {
    saved,         // the file now holds the styles
    nothingToSave, // no styles: an existing file is left as it is
    failed,        // logged "Error writing note style defaults"; an existing file is left as it is
};

// Writes the styles, in their order, as the user's default note styles, replacing the file
// atomically. The program's folder is made when it is missing.
SaveResult save(const std::vector<NoteStyle>& styles);

// Makes this file's reader the data stores' source of default note styles again (the library
// does it when it loads); for whoever replaced the source for a while.
void installAsDataStoreSource();

} // namespace DefaultNoteStylesFile

} // namespace tdr
