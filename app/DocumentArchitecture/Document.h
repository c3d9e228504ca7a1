#pragma once
// One open document: the file it was read from or saved to (none for a new, untitled one), its
// undo manager, whose change count is its edited state, its print settings and its window
// controllers. A subclass turns bytes into its contents and back (readFromData, dataOfType) and
// makes its windows (makeWindowControllers); this class reads and writes the files around them.
// Saving is atomic (writeDocumentFile): a save that fails leaves the file on disk as it was.
//
// Ownership: the document controller holds its documents (std::shared_ptr); a document holds its
// window controllers, each of which holds its document by pointer only.
//
// Commands (a responder after its window controllers): "saveDocument:" and "saveDocumentAs:".
// Main thread only.
#include "DocumentArchitecture/Error.h"
#include "Platform/Responder.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;

namespace tdr {

class DocumentController;
class PrintInfo;
class UndoManager;
class WindowController;

class Document : public ActionTable, public std::enable_shared_from_this<Document> {
public:
    // The type name handed to readFromData and dataOfType: the board document's MIME type.
    static inline const QString boardDocumentType = QStringLiteral("application/x-tandrel");

    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- The file --------------------------------------------------------------------------------

    // Absolute path; empty for a document never read or saved.
    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& path);
    // The file's name, else "Untitled" (the first untitled document) or "Untitled <n>".
    QString displayName() const;
    void setUntitledNumber(int number);

    // ---- Undo and the edited state ---------------------------------------------------------------

    // Never null.
    const std::shared_ptr<UndoManager>& undoManager() const { return m_undoManager; }
    // Changed since it was read or last saved, as the undo manager counts.
    bool isDocumentEdited() const;

    // ---- Print settings --------------------------------------------------------------------------

    // A copy of the process-wide print info for a new document. Never null.
    const std::shared_ptr<PrintInfo>& printInfo() const { return m_printInfo; }
    // A null print info is refused.
    virtual void setPrintInfo(std::shared_ptr<PrintInfo> printInfo);

    // ---- Identity ----------------------------------------------------------------------------------

    // A text naming the document's contents wherever its file lies; none here.
    virtual std::optional<QString> uniqueIdentifier() const { return std::nullopt; }

    // ---- Contents, supplied by the subclass --------------------------------------------------------

    // Reads the bytes of a file of the type; false, with `error` set when one is given, when the
    // bytes cannot be read.
    virtual bool readFromData(const QByteArray& data, const QString& typeName, std::optional<Error>* error) = 0;
    // The document's bytes for a file of the type; none, with `error` set when one is given, when
    // they cannot be made.
    virtual std::optional<QByteArray> dataOfType(const QString& typeName, std::optional<Error>* error) = 0;
    // Makes the document's window controllers (addWindowController).
    virtual void makeWindowControllers() = 0;

    // ---- Files ---------------------------------------------------------------------------------------

    // The file's bytes through readFromData; on success the document takes the path. A file that
    // cannot be read sets an error with the system's reason.
    bool readFromFile(const QString& path, std::optional<Error>* error);
    // The document's bytes into the file, atomically; on success the document takes the path and
    // counts as saved. A failure sets an error and leaves any earlier file whole.
    bool writeToFile(const QString& path, std::optional<Error>* error);

    // ---- Windows -------------------------------------------------------------------------------------

    void addWindowController(std::shared_ptr<WindowController> controller);
    // Takes the controller away; its window goes with it.
    virtual void removeWindowController(WindowController& controller);
    const std::vector<std::shared_ptr<WindowController>>& windowControllers() const { return m_windowControllers; }
    void showWindows();
    // The window titles follow the name and the edited state.
    void updateWindowTitles();

    // ---- Saving and closing --------------------------------------------------------------------------

    // To the document's file; a document without one asks for a file first (saveDocumentAs).
    // Answers whether the document was saved; a failure is shown to the user.
    bool saveDocument();
    // Asks for a file (the save panel) and saves there; false when the panel is cancelled.
    bool saveDocumentAs();
    // Where "Save As…" asks for a path: none when the user cancels. Replaceable (tests); an empty
    // panel puts back the file dialog.
    using SavePanel = std::function<std::optional<QString>(const Document&)>;
    static void setSavePanel(SavePanel panel);

    // Whether the document may close now. Subclasses clean up first.
    virtual bool canCloseDocument();
    // Takes away every window controller and leaves the document controller.
    void close();

    // ---- The controller ------------------------------------------------------------------------------

    DocumentController* documentController() const { return m_documentController; }
    void setDocumentController(DocumentController* controller) { m_documentController = controller; }
    // Through the document controller (logged without one).
    void presentError(const Error& error) const;

private:
    QString m_filePath;
    int m_untitledNumber = 1;
    std::shared_ptr<UndoManager> m_undoManager;
    std::shared_ptr<PrintInfo> m_printInfo;
    std::vector<std::shared_ptr<WindowController>> m_windowControllers;
    DocumentController* m_documentController = nullptr;
};

} // namespace tdr
