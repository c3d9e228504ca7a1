// The export commands: the save panel with its accessory view, the notes chosen, the data asked
// of the canvas and written atomically, the alerts.
#include "Document/ORLMainDocument.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewImageExport.h"
#include "Document/ExportSavePanel.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/FileNameUtilities.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/FileWrapper.h"
#include "Platform/IndexSet.h"
#include "Platform/PrintOperation.h"
#include "Platform/RegularFileWriting.h"
#include "Platform/UserDefaults.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"
#include "Support/SynchronousSheets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;
using TextKind = ORLExportAccessoryViews::TextKind;

constexpr int pngFileType = 4;

QString textKindExtension(TextKind kind)
{
    switch (kind) {
    case TextKind::rtf: return QStringLiteral("rtf");
    case TextKind::rtfd: return QStringLiteral("rtfd");
    case TextKind::opml: return QStringLiteral("opml");
    case TextKind::plainText:
    case TextKind::textList: break;
    }
    return QStringLiteral("txt");
}

// Only files of the extension shown, and it added to a name typed without it; or anything.
void setAllowedExtension(QFileDialog& panel, const std::optional<QString>& extension)
{
    if (extension) {
        panel.setNameFilter(QStringLiteral("%1 (*.%2)").arg(extension->toUpper(), *extension));
        panel.setDefaultSuffix(*extension);
    } else {
        panel.setNameFilter(appLocalized("All Files") + QStringLiteral(" (*)"));
        panel.setDefaultSuffix(QString());
    }
    panel.setProperty("tandrelExportExtension", extension ? QVariant(*extension) : QVariant());
}

QString withExtension(const QString& path, const QVariant& extension)
{
    if (!extension.isValid())
        return path;
    const QString wanted = extension.toString();
    return QFileInfo(path).suffix().compare(wanted, Qt::CaseInsensitive) == 0 ? path : path + u'.' + wanted;
}

// A text file ends its last line, as the tools that read one line by line expect; an empty text
// stays an empty file.
QByteArray withFinalNewline(QByteArray text)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        text.append('\n');
    return text;
}

void showExportFailure(const QString& reason)
{
    HXRunAlertPanel(appLocalized("There was a problem exporting the file."),
                    alertMessageWithReason(appLocalized("The file could not be written to disk. Please check that you have "
                                                  "the necessary permissions and enough disk space."),
                                     reason));
}

} // namespace

QFileDialog* ORLMainDocument::exportPanel() const { return m_exportPanel.data(); }

QString ORLMainDocument::exportBaseName() const
{
    return filePath().isEmpty() ? appLocalized("Untitled") : deletingPathExtension(QFileInfo(filePath()).fileName());
}

void ORLMainDocument::beginExportPanel(const char* title, const QString& suggestedName,
                                       const std::optional<QString>& extension,
                                       const std::function<QWidget*(QFileDialog&)>& accessory,
                                       std::function<void(const QString&)> chosen)
{
    DocumentWindow* window = m_mainWindowController ? m_mainWindowController->windowIfLoaded() : nullptr;
    if (!window || m_exportPanel)
        return;
    auto* panel = new ExportSavePanel(window, appLocalized(title));
    panel->setDirectory(filePath().isEmpty() ? QDir::homePath() : QFileInfo(filePath()).absolutePath());
    setAllowedExtension(*panel, extension);
    panel->selectFile(suggestedName);
    if (QWidget* view = accessory ? accessory(*panel) : nullptr) {
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
            grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_exportPanel = panel;
    beginSheet(*panel, *window, this, [panel, chosen = std::move(chosen)](int code) {
        const QString path = panel->selectedFiles().value(0);
        const QVariant extension = panel->property("tandrelExportExtension");
        panel->deleteLater();
        if (code == QDialog::Accepted && !path.isEmpty())
            chosen(withExtension(path, extension));
    });
}

std::optional<IndexSet> ORLMainDocument::notesToExport(bool images)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas)
        return std::nullopt;
    const qint64 count = canvas->numberOfNotes();
    IndexSet notes;
    if (boolForTDRKey(TDRPref::defaults(), Key::exportSelectedOnly))
        notes = canvas->selectedNoteIndexes();
    else if (count > 0)
        notes = IndexSet::fromRange(0, count - 1);
    if (images)
        notes = indexesOfImagesInNoteIndexes(notes).value_or(IndexSet());
    if (!notes.isEmpty())
        return notes;
    if (images)
        HXRunAlertPanel(appLocalized("Nothing was selected for export."),
                        appLocalized("Please select the images you wish to export or deselect \"Export selected notes "
                                     "only\" in the save panel."));
    else if (count > 0 && boolForTDRKey(TDRPref::defaults(), Key::exportSelectedOnly))
        HXRunAlertPanel(appLocalized("Nothing was selected for export."),
                        appLocalized("Please select the notes you wish to export or deselect \"Export selected notes "
                                     "only\" in the save panel."));
    else
        HXRunAlertPanel(appLocalized("There is nothing to export"), appLocalized("There are no notes to export."));
    return std::nullopt;
}

// ---- PDF and PNG -------------------------------------------------------------------------------

void ORLMainDocument::exportToPDF()
{
    beginExportPanel(
        "Export To PDF", exportBaseName() + QStringLiteral(".pdf"), QStringLiteral("pdf"),
        [this](QFileDialog& panel) { return m_mainWindowController->exportAccessoryViews().makePdfExportAccessoryView(&panel); },
        [this](const QString& path) { exportPDFToPath(path); });
}

bool ORLMainDocument::exportPDFToPath(const QString& path)
{
    const std::shared_ptr<PrintOperation> operation = printOperationForExportingToPDF(path, false);
    if (!operation)
        return false;
    operation->setShowsPrintPanel(false);
    // A failed job is said, not passed over as if the file were there.
    if (!operation->runOperation(nullptr)) {
        if (!alertPrintRefusal(*operation))
            showExportFailure(operation->writeFailure());
        return false;
    }
    return true;
}

void ORLMainDocument::exportToPNG()
{
    beginExportPanel("Export To PNG", exportBaseName() + QStringLiteral(".png"), QStringLiteral("png"), nullptr,
                     [this](const QString& path) { exportPNGToPath(path); });
}

bool ORLMainDocument::exportPNGToPath(const QString& path)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    const std::optional<QByteArray> data = canvas ? representationUsingImageType(*canvas, pngFileType) : std::nullopt;
    if (!data) {
        HXRunAlertPanel(appLocalized("There was a problem creating the image data."),
                        appLocalized("The file could not be exported."));
        return false;
    }
    if (QString reason; !writeDocumentFile(path, *data, &reason)) {
        HXRunAlertPanel(appLocalized("There was a problem writing the image data to disk."),
                        alertMessageWithReason(appLocalized("The file could not be exported."), reason));
        return false;
    }
    return true;
}

// ---- Text kinds --------------------------------------------------------------------------------

void ORLMainDocument::exportToTextFile(int tag)
{
    const TextKind kind = ORLExportAccessoryViews::textKindForTag(tag);
    const QString extension = textKindExtension(kind);
    const bool plain = kind == TextKind::plainText;
    const std::optional<QString> allowed = !plain || boolForTDRKey(TDRPref::defaults(), Key::exportPlainTextUsesTXTExtension)
                                               ? std::optional<QString>(extension)
                                               : std::nullopt;
    beginExportPanel(
        "Export", exportBaseName() + u'.' + extension, allowed,
        [this, kind, extension](QFileDialog& panel) {
            QPointer<QFileDialog> guarded(&panel);
            return m_mainWindowController->exportAccessoryViews().makeAccessoryViewForTextKind(
                kind, &panel, [guarded, extension](bool on) {
                    if (guarded)
                        setAllowedExtension(*guarded, on ? std::optional<QString>(extension) : std::nullopt);
                });
        },
        [this, kind](const QString& path) { exportTextToPath(int(kind), path); });
    // An RTFD export is a folder, replaced whole as a file is.
    if (auto* panel = qobject_cast<ExportSavePanel*>(m_exportPanel.data()); panel && kind == TextKind::rtfd)
        panel->setPackageExtension(extension);
}

bool ORLMainDocument::exportTextToPath(int tag, const QString& path)
{
    const TextKind kind = ORLExportAccessoryViews::textKindForTag(tag);
    if (m_mainWindowController)
        m_mainWindowController->endExportSeporatorEditingForType(int(kind));
    const std::optional<IndexSet> notes = notesToExport(false);
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!notes || !canvas)
        return false;
    const QString separator = stringForTDRKey(TDRPref::defaults(), Key::exportTextSeparator).value_or(QString());
    bool written = false;
    QString reason;
    switch (kind) {
    case TextKind::plainText:
        if (const std::optional<QString> text = canvas->stringForNotesAtIndexes(*notes, separator))
            written = writeDocumentFile(path, withFinalNewline(text->toUtf8()), &reason);
        break;
    case TextKind::rtf:
        if (const std::optional<QByteArray> data = RTFDataFromNotesAtIndexes(*canvas, *notes, separator, std::nullopt))
            written = writeDocumentFile(path, *data, &reason);
        break;
    case TextKind::rtfd:
        if (const std::optional<FileWrapper> folder =
                RTFDFileWrapperFromNotesAtIndexes(*canvas, *notes, separator, std::nullopt))
            written = folder->write(path, &reason);
        break;
    case TextKind::textList:
        if (const std::optional<QByteArray> data = textListDataFromNotesAtIndexes(*canvas, *notes))
            written = writeDocumentFile(path, withFinalNewline(*data), &reason);
        break;
    case TextKind::opml: {
        // Titled by the board, whatever name the file was given.
        const bool notesField = boolForTDRKey(TDRPref::defaults(), Key::exportAddOPMLNotesField);
        if (const std::optional<QByteArray> data = opmDataFromNotesAtIndexes(*canvas, *notes, exportBaseName(), notesField))
            written = writeDocumentFile(path, *data, &reason);
        break;
    }
    }
    if (!written)
        showExportFailure(reason);
    return written;
}

} // namespace tdr
