#include "Classes/DataManager/DefaultNoteStylesFile.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/DocumentFileReading.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/XMLDocument.h"
#include "Platform/RegularFileWriting.h"

#include <QFileInfo>

namespace tdr {

namespace DefaultNoteStylesFile {

namespace {

void logWriteFailure()
{
    logger.error(QStringLiteral("Error writing note style defaults"));
}

} // namespace

PerUserFileInfo fileInfo()
{
    const std::optional<QString> folder = PerUserFolders::processFolder();
    return PerUserFileInfo::at(folder ? std::optional<QString>(*folder + QLatin1Char('/') + QLatin1String(fileName))
                                      : std::nullopt);
}

std::optional<std::vector<NoteStyle>> stylesFromApplicationSupportFolder()
{
    const PerUserFileInfo info = fileInfo();
    if (!info.path || !info.exists)
        return std::nullopt;
    XMLError error;
    const std::optional<XMLDocument> document = XMLDocument::fromFile(*info.path, maximumBoardFileBytes, &error);
    if (!document) {
        logger.error(error.message);
        return std::nullopt;
    }
    const std::optional<XMLElement> root = document->rootElement();
    if (!root) {
        logger.error(QStringLiteral("No root element in default note styles file"));
        return std::nullopt;
    }
    if (root->name() != QLatin1String(rootElement)) {
        logger.error(QStringLiteral("No known root element"));
        return std::nullopt;
    }
    std::vector<NoteStyle> styles = TDRDataManager::noteStyles(*root);
    NoteStyle::sortByName(styles);
    return styles;
}

std::vector<NoteStyle> defaultNoteStyles()
{
    std::optional<std::vector<NoteStyle>> styles = stylesFromApplicationSupportFolder();
    if (styles && !styles->empty())
        return std::move(*styles);
    return NoteStyle::builtInDefaultStyles();
}

SaveResult save(const std::vector<NoteStyle>& styles)
{
    const PerUserFileInfo info = fileInfo();
    if (!info.path) {
        logWriteFailure();
        return SaveResult::failed;
    }
    if (styles.empty())
        return SaveResult::nothingToSave;

    XMLElement root(rootElement);
    for (const NoteStyle& style : styles)
        root.addChild(style.asXml());
    const QByteArray data = XMLDocument::adoptingRootElement(std::move(root)).xmlDataWithPrettyPrint();

    // Nothing else may have made the program's folder yet (a state file does when it is first
    // written), and a missing folder must not lose the user's styles.
    if (PerUserFolders::makeFolderPath(QFileInfo(*info.path).path())) {
        logWriteFailure();
        return SaveResult::failed;
    }
    if (!writeDocumentFile(*info.path, data)) {
        logWriteFailure();
        return SaveResult::failed;
    }
    return SaveResult::saved;
}

void installAsDataStoreSource()
{
    DataStore::setDefaultNoteStylesProvider(&defaultNoteStyles);
}

namespace {
// Installs the reader when the library loads, before any data store can be made. The source is a
// function-local static of DataStore, so the order of static initialisers does not matter.
[[maybe_unused]] const bool installedWhenLoaded = (installAsDataStoreSource(), true);
} // namespace

} // namespace DefaultNoteStylesFile

} // namespace tdr
