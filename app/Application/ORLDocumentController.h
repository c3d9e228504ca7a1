#pragma once
// The application's document controller: its documents are ORLMainDocuments, made, opened and
// closed the document architecture's way.
#include "DocumentArchitecture/DocumentController.h"

namespace tdr {

class ORLDocumentController final : public DocumentController {
public:
    ORLDocumentController();

    // The architecture's removal; nothing is added.
    void removeDocument(Document& document) override;
};

} // namespace tdr
