#pragma once
// The application's document: one per open board. It owns the board's data manager for its whole
// life, turns file bytes into a board and a board into file bytes through it, makes the board's
// one main window controller, and keeps the board's print settings. What it does to the board it
// leaves to the window's coordinator or the data manager; it holds no board state of its own.
//
// The canvas is the data manager's (dataManager()->thoughtGroupView(), the window's once it has
// loaded), the coordinator the main window controller's.
//
// Files: ORLMainDocument.cpp (creation, windows, accessors, print sizes),
// ORLMainDocumentReading.cpp (reading, writing, the clean-up before closing),
// ORLMainDocumentPrinting.cpp (print operations), ORLMainDocumentExport.cpp and
// ORLMainDocumentExportImages.cpp (the export commands). Main thread only.
#include "Classes/DataManager/TDRDataManager.h"
#include "DocumentArchitecture/Document.h"
#include "Extensions/BlockList.h"
#include "Platform/NotificationCenter.h"

#include <QLatin1String>
#include <QPointer>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace tdr {

class NoteStyle;
class PrintOperation;
class IndexSet;
class ORLMainWindowController;
class TDRDataManager;
class TDRDocumentWriter;
class TDRNote;
class TDRThoughtGroupView;

class ORLMainDocument final : public Document {
public:
    // Posted with the document as sender as its main window controller is taken away.
    static constexpr QLatin1String ORLMainDocumentWillCloseNotification{"ORLMainDocumentWillCloseNotification"};
    // Posted with the document as sender when the board's lock against editing changes.
    static constexpr QLatin1String ORLMainDocumentPreventEditingSettingDidChangeNotification{
        "ORLMainDocumentPreventEditingSettingDidChangeNotification"};

    // A new data manager, made with undo registration off; no initial interface settings.
    ORLMainDocument();
    ~ORLMainDocument() override;

    // ---- Windows -----------------------------------------------------------------------------------

    // One ORLMainWindowController, its window loaded at once (which restores the interface from
    // initialUISettings), then initialUISettings dropped. Text typed into a note of its canvas
    // counts for autosave from then on, and the autosave takes it (dataMakerOfType).
    void makeWindowControllers() override;
    // For the main window controller: posts ORLMainDocumentWillCloseNotification and forgets it;
    // then, for any controller, the architecture's removal.
    void removeWindowController(WindowController& controller) override;

    const std::shared_ptr<ORLMainWindowController>& mainWindowController() const { return m_mainWindowController; }
    // The settings read with the file (TDRDataManager::uiSettingsAsBridgedDict), kept from reading
    // until the window has loaded; none for a new board or a dictionary without entries.
    const std::optional<QVariantMap>& initialUISettings() const { return m_initialUISettings; }

    // Made with the document and never none (setting none is refused).
    const std::shared_ptr<TDRDataManager>& dataManager() const { return m_dataManager; }
    void setDataManager(std::shared_ptr<TDRDataManager> dataManager);

    // The board's UUID text (the data store's idString).
    std::optional<QString> uniqueIdentifier() const override;
    // The data store's notes.
    const BlockList<std::shared_ptr<TDRNote>>& notes() const;
    // The canvas's lock, reversed: the window's canvas once it has loaded.
    bool isEditable() const;
    // The window's canvas; null before the window has loaded.
    TDRThoughtGroupView* thoughtGroupView() const;

    // ---- Reading, writing and closing (ORLMainDocumentReading.cpp) ---------------------------------

    // The bytes into the data manager. A failed read sets the error (domain "TZTandrelErrorDomain",
    // code 1, "There was a problem loading the file." / "The XML data could not be read from
    // disk.") and answers false. Otherwise, with undo registration off, the document takes the
    // board's print info and keeps the settings dictionary as initialUISettings when it has
    // entries; a document whose window exists reloads it and empties its undo stack. The type is
    // not examined. Once the program, ending, has asked that reading stop (ReadingStop.h), it
    // answers false with no error: the board is not opened, and nobody is told.
    bool readFromData(const QByteArray& data, const QString& typeName, std::optional<Error>* error) override;
    // The file through the data manager's reader (TDRDataManager::readDocumentFile), on the thread
    // that reads; then taken as readFromData takes the bytes.
    std::unique_ptr<ContentsReader> makeContentsReader() override;
    // What readFromData does once the bytes are read: the read document into the data manager,
    // and the rest as said there.
    bool takeReadDocument(TDRDataManager::ReadDocument read, std::optional<Error>* error);
    // Whether the document shows a board: not while it is being read, nor once its window dropped
    // the board it was laying out for the program's end (ORLMainWindowController::droppedBoard).
    bool hasBoard() const;
    // The window and interface state into the state file (TDRDataManager::saveInterfaceUISettings),
    // when the document shows a board.
    void saveInterfaceState();
    // The data manager's writer's bytes (which also rewrites the state file). None, with the error
    // "The file could not be saved." / "There was a problem creating the XML data.", when there
    // are none or the writer throws. The type is not examined.
    std::optional<QByteArray> dataOfType(const QString& typeName, std::optional<Error>* error) override;

    // The save's snapshot taken now, on the main thread (the writer rewrites the state file and
    // freezes the board, with the text typed into a note still being edited in place, the edit
    // left open); the work answered turns it into bytes on any thread, with the error of
    // dataOfType when there are none.
    DataMaker dataMakerOfType(const QString& typeName) override;
    // The same snapshot, its bytes handed on a piece at a time as they are written
    // (TDRDocumentWriter::writeXmlData): what every save runs.
    DataWriter dataWriterOfType(const QString& typeName) override;
    // Always: the bytes come from the snapshot alone.
    bool canAsynchronouslyWriteToFile(const QString& path, const QString& typeName,
                                      SaveOperation operation) const override;

    // Whether changed documents save themselves in place: not under interface tests (UITesting).
    static bool autosavesInPlace();
    bool documentAutosavesInPlace() const override { return autosavesInPlace(); }

    // cleanUpBeforeClose, then the architecture's answer (which saves a changed board or asks).
    // While a sheet is open nothing is done and the answer is no.
    bool canCloseDocument() override;
    // Ends a note's edit in place, storing its text, before a save the user asked for
    // (commitEditInProgress).
    void commitEditingBeforeSaving() override;
    // The edit in place ends and its text is dropped.
    void discardEditingBeforeReverting() override;
    // A note being edited is committed (commitEditInProgress) and the document saved, when it has
    // a file (an untitled board is saved by the question of closing or, on quitting, to its
    // autosave file, rather than through the save panel here); in every case the window and
    // interface state go to the state file. The committed text counts as a change at once, so a
    // save that fails leaves the board changed: the close or quit that follows asks or keeps it.
    void cleanUpBeforeClose();

    // ---- Printing ----------------------------------------------------------------------------------

    // The architecture's, then the canvas's paper size follows.
    void setPrintInfo(std::shared_ptr<PrintInfo> printInfo) override;
    // The printable area of one page in board points: the paper less the margins a print uses
    // (TDRPrintOperationManager::printedMargins: the board's, or the data store's margins where it
    // chose none), divided by the print scale (1 unless a positive number). It follows the print
    // info as a print dialog changes it.
    QSizeF paperSize() const;

    // A print job of the board (ORLMainDocumentPrinting.cpp): to a PDF file at `pdfPath`, or to a
    // printer through the print dialog with the paper size, orientation and the board's margins
    // and the "Tandrel" tab (ORLPrintOptionsViewController, its switches from the preferences); a
    // preview the board refuses says why in an alert. None without a window.
    std::shared_ptr<PrintOperation> printOperationForExportingToPDF(const std::optional<QString>& pdfPath,
                                                                    bool hideFileExtension);
    std::shared_ptr<PrintOperation> printOperationWithSettings();
    // "printContent:": the printer job run (the dialog first); false when nothing was printed. A
    // job the board refuses (too small a page, too many pages) is said in an alert.
    bool printContent();

    // ---- Export (ORLMainDocumentExport.cpp, ORLMainDocumentExportImages.cpp) -------------------------
    // Each command runs a save panel as a sheet on the board's window, with its accessory view
    // (the window controller's), and on OK writes the export (the ...ToPath forms, which report
    // their failures in alerts and answer whether everything was written). Files are written
    // atomically. The suggested name is exportBaseName plus the kind's extension.

    // The file's name without its extension, else "Untitled": the suggested name's stem and the
    // OPML title.
    QString exportBaseName() const;
    void exportToPDF();
    void exportToPNG();
    // By tag: 0 (and above 4) plain text, 1 RTF, 2 RTFD, 3 text list, 4 OPML.
    void exportToTextFile(int tag);
    void exportImages();
    // The panel while it runs; null otherwise.
    QFileDialog* exportPanel() const;

    bool exportPDFToPath(const QString& path);
    bool exportPNGToPath(const QString& path);
    bool exportTextToPath(int tag, const QString& path);
    // A new folder at the path (its parents must exist) holding the image notes' pictures.
    bool exportImagesToFolder(const QString& path);

    // ---- Default note styles (ORLMainDocumentDefaultStyles.cpp) --------------------------------------

    // Writes this board's note styles as the user's default note styles; false when they could
    // not be written (logged) or there were none.
    bool saveNoteStylesAsDefaultToApplicationSupportFolder() const;
    // With a default note styles file: asks "Reset note styles to defaults?" and, on OK, removes
    // it (the stock styles apply again); a file that cannot be removed is reported in an alert.
    static void resetDefaultNoteStyles();

    // ---- Note styles (ORLMainDocumentNoteStyles.cpp) -------------------------------------------------
    // Forwarded to the main window's coordinator; without a window nothing changes and the
    // questions answer false.

    // The data store's style dictionaries, in order.
    QVariantList noteStyles() const;
    // A new style of the flat attributes dictionary, with the name and the shortcut (none: none).
    void addNoteStyleAttributes(const QVariantMap& attributes, const QString& name,
                                const std::optional<QString>& shortcut);
    void deleteNoteStyleWithUniqueID(const QString& uniqueID);
    void redefineNoteStyleAttributesWithUniqueID(const QString& uniqueID, const QVariantMap& newAttributes,
                                                 const QString& newName, const std::optional<QString>& shortcut);
    // Whether a style of the board has exactly that shortcut.
    bool shortcutInUseByNoteStyles(const QString& shortcut) const;
    void importNoteStyles(const std::vector<NoteStyle>& styles, bool overwriteExisting);
    // The attributes dictionaries the "Default Note Style" applies to notes and to shapes.
    static QVariantMap defaultNoteStyleAttributes();
    static QVariantMap defaultBackgroundShapeStyleAttributes();

    // ---- Document commands (ORLMainDocumentCommands.cpp) ---------------------------------------------
    // "toggleMainDocumentEditable:" locks or unlocks the board; the text-checking toggles and
    // "toggleShowsPageGuides:" flip the board's interface settings through the coordinator. Their
    // menu items are ticked while the lock is on or the setting is. The export items are enabled
    // while the board has notes ("exportImages:": image notes).

    // Reverses the canvas's lock (not stored with the board, the undo stack untouched), then
    // posts ORLMainDocumentPreventEditingSettingDidChangeNotification.
    void toggleMainDocumentEditable();
    // Those of the indexes whose notes are image notes; none without a window.
    std::optional<IndexSet> indexesOfImagesInNoteIndexes(const std::optional<IndexSet>& indexes) const;
    // The table's answer, then the document's rule for the action.
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) override;
    // Whether an item of the action may be chosen, its check mark set; true for actions the
    // document has no rule for.
    bool validateCommand(ValidatedUserInterfaceItem& item) const;

protected:
    // The window, waiting for the board, lays it out and shows it.
    void didReadInBackground() override;
    // While the canvas still measures notes laid out provisionally: `settled` runs after the
    // canvas reloads exact (and the window has repaired its stacks).
    bool waitsForSettledContents(std::function<void()> settled) override;
    void stopWaitingForSettledContents() override;

private:
    // Completes the layout of a board still measuring the notes out of view
    // (ORLMainDocumentReading.cpp).
    void settleBoardBeforeSaving();
    // The writer of a save with its snapshot taken (null when taking it failed, logged).
    std::shared_ptr<TDRDocumentWriter> writerWithSnapshot();
    // A note being edited ends and its text is stored (the window controller's commitEditing), as
    // a step of the undo manager at once: the document counts as changed before control returns
    // to the event loop. Nothing without an edit in place.
    void commitEditInProgress();
    // The lock and the toggles in the document's action table.
    void addCommandActions();
    // The save panel of an export, begun as a sheet; `chosen` runs with the path on OK. With an
    // extension only files of it are offered, and a name typed without it gains it.
    void beginExportPanel(const char* title, const QString& suggestedName, const std::optional<QString>& extension,
                          const std::function<QWidget*(QFileDialog&)>& accessory,
                          std::function<void(const QString&)> chosen);
    // The notes an export covers: the selection when "Export selected notes only" is on, else
    // all; none, after the alert, when that is nothing.
    std::optional<IndexSet> notesToExport(bool images);
    // When the job's view refused it, says why in an alert that names the limit; false otherwise.
    static bool alertPrintRefusal(const PrintOperation& operation);

    QPointer<QFileDialog> m_exportPanel;
    std::shared_ptr<TDRDataManager> m_dataManager;
    std::shared_ptr<ORLMainWindowController> m_mainWindowController;
    std::optional<QVariantMap> m_initialUISettings;
    // Watches the canvas's reloads for the end of its settling while a save waits for it.
    NotificationCenter::Token m_settlingWatch;
    NotificationCenter::Token m_printInfoObservation;
    // Text typed into a note of the window's canvas, and the end of its edit (Document's
    // editInProgressDidChange and editInProgressDidEnd).
    NotificationCenter::Token m_typingObservation;
    NotificationCenter::Token m_editEndObservation;
};

} // namespace tdr
