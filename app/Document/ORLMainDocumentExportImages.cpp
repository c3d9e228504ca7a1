// Exporting the image notes' pictures into a new folder, one file a picture.
#include "Document/ORLMainDocument.h"

#include "Categories/ORLFileManagerAdditions.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ImageUtilities.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/ImageFileType.h"
#include "Platform/IndexSet.h"
#include "Platform/RegularFileWriting.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tdr {

namespace {

QString imageNoteExtension(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff: return QStringLiteral("tif");
    case BridgedImageFileType::bmp: return QStringLiteral("bmp");
    case BridgedImageFileType::gif: return QStringLiteral("gif");
    case BridgedImageFileType::jpeg: return QStringLiteral("jpg");
    default: break;
    }
    return QStringLiteral("png");
}

} // namespace

void ORLMainDocument::exportImages()
{
    beginExportPanel(
        "Export Images", exportBaseName() + u' ' + appLocalized("Images"), std::nullopt,
        [this](QFileDialog& panel) { return m_mainWindowController->exportAccessoryViews().makeBasicExportAccessoryView(&panel); },
        [this](const QString& path) { exportImagesToFolder(path); });
}

bool ORLMainDocument::exportImagesToFolder(const QString& path)
{
    const std::optional<IndexSet> indexes = notesToExport(true);
    if (!indexes)
        return false;
    // A new folder, not its parents.
    const QFileInfo folderInfo(path);
    if (folderInfo.exists() || folderInfo.isSymLink() || !QDir(folderInfo.absolutePath()).mkdir(folderInfo.fileName())) {
        HXRunAlertPanel(appLocalized("The folder could not be created."),
                        folderInfo.exists() ? appLocalized("A file or folder named \"%1\" already exists in \"%2\".")
                                                  .arg(folderInfo.fileName(), folderInfo.absolutePath())
                                            : appLocalized("You may not have permission to create \"%1\" in \"%2\".")
                                                  .arg(folderInfo.fileName(), folderInfo.absolutePath()));
        return false;
    }
    const QDir folder(folderInfo.absoluteFilePath());
    const BlockList<std::shared_ptr<TDRNote>>& boardNotes = notes();
    QStringList failed;
    qint64 unnamed = 0;
    for (const qint64 index : *indexes) {
        if (index < 0 || index >= qint64(boardNotes.size()) || !boardNotes[size_t(index)])
            continue;
        const TDRNote& note = *boardNotes[size_t(index)];
        if (!note.image())
            continue;
        // The stored name reduced to a safe last component, so "../x" or "/x" stay in the folder.
        const bool named = note.imageFileName() && !note.imageFileName()->isEmpty();
        QString name = named ? note.safeImageFileName().value_or(QString()) : QString();
        if (name.isEmpty())
            name = QStringLiteral("%1_%2.%3").arg(appLocalized("Image")).arg(unnamed++).arg(imageNoteExtension(note.imageFileType()));
        const QString target = hx::uniquePathForPath(folder.filePath(name));
        const std::optional<QByteArray> data = representation(*note.image(), name);
        if (!data || !writeDocumentFile(target, *data))
            failed << name;
    }
    // Said once, after the loop, rather than passed over.
    if (!failed.isEmpty()) {
        HXRunAlertPanel(appLocalized("Some images could not be exported."),
                        appLocalized("These images could not be written to disk: %1").arg(failed.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

} // namespace tdr
