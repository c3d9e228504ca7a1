/*
 * Hands the base controller a factory that makes a new, shared ORLMainDocument each time it is
 * called.
 */
#include "Application/ORLDocumentController.h"

#include "Document/ORLMainDocument.h"

namespace tdr {

ORLDocumentController::ORLDocumentController()
    : DocumentController([]() -> std::shared_ptr<Document> { return std::make_shared<ORLMainDocument>(); })
{
}

void ORLDocumentController::removeDocument(Document& document) { DocumentController::removeDocument(document); }

} // namespace tdr
