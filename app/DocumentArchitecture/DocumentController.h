#pragma once
// Makes, opens and keeps the open documents: a new untitled document ("newDocument:"), the open
// panel ("openDocument:", board files), and the files named on the command line. A file already
// open brings its window to the front instead of opening twice. A file that cannot be read shows
// its error and opens no window.
//
// One per application (shared()); tests make their own. Main thread only.
#include "DocumentArchitecture/Error.h"
#include "Platform/Responder.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tdr {

class Document;

class DocumentController : public ActionTable {
public:
    using DocumentFactory = std::function<std::shared_ptr<Document>()>;

    explicit DocumentController(DocumentFactory factory);
    ~DocumentController() override;
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // The application's controller, set once it is made; null before.
    static DocumentController* shared();
    static void setShared(DocumentController* controller);

    // In the order they were opened.
    const std::vector<std::shared_ptr<Document>>& documents() const { return m_documents; }
    // The document whose window is active, else the first; null without documents.
    Document* currentDocument() const;
    // The open document of that file (the same absolute path), or null.
    Document* documentForFile(const QString& path) const;

    // A new untitled document, its windows made and, with `display`, shown.
    std::shared_ptr<Document> openUntitledDocumentAndDisplay(bool display = true);
    // The document of the file: the one already open (its windows shown again), or a new one read
    // from the file with its windows made and, with `display`, shown. Null, with the error
    // presented, when the file cannot be read.
    std::shared_ptr<Document> openDocumentWithContentsOfFile(const QString& path, bool display = true);
    // The open panel, then each file chosen.
    void openDocument();

    void addDocument(std::shared_ptr<Document> document);
    virtual void removeDocument(Document& document);
    // Closes every document, asking none.
    void closeAllDocuments();

    // Shows the error to the user (an alert), or hands it to the presenter set.
    void presentError(const Error& error);
    using ErrorPresenter = std::function<void(const Error&)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_errorPresenter = std::move(presenter); }
    // The files the open panel gives; an empty one puts back the file dialog.
    using OpenPanel = std::function<QStringList()>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }

private:
    DocumentFactory m_factory;
    std::vector<std::shared_ptr<Document>> m_documents;
    int m_lastUntitledNumber = 0;
    ErrorPresenter m_errorPresenter;
    OpenPanel m_openPanel;
};

} // namespace tdr
