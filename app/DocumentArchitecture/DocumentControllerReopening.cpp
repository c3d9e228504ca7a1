// Closing a document and opening its file again, without losing what it holds.
#include "DocumentArchitecture/DocumentController.h"

#include "DocumentArchitecture/Document.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QCoreApplication>
#include <QDir>

namespace tdr {

namespace {

// Writes the changes to the document's own file first, as an autosave would; the reason for a
// failure, or none when the file holds what the window shows.
std::optional<QString> saveFailure(Document& document)
{
    if (document.filePath().isEmpty())
        return appLocalized("The document has no file to open again.");
    if (!document.isDocumentEdited())
        return std::nullopt;
    std::optional<Error> error;
    if (document.writeToFile(document.filePath(), &error))
        return std::nullopt;
    if (error)
        return error->reasonOrDescription();
    // Refused: a sheet is open on its window.
    return appLocalized("The document is busy.");
}

} // namespace

void DocumentController::closeAndReloadDocument(Document& document)
{
    if (const std::optional<QString> failure = saveFailure(document)) {
        HXRunAlertPanel(appLocalized("Project could not be reopened."), *failure, appLocalized("OK"));
        return;
    }
    const QString path = document.filePath();
    document.close();
    const auto sayWhy = [this, path](const std::optional<Error>& error) {
        if (error) {
            presentError(*error);
            return;
        }
        HXRunAlertPanel(appLocalized("Project could not be opened."),
                        appLocalized("%1 could not open project at %2.")
                            .arg(QCoreApplication::applicationName(), QDir::toNativeSeparators(path)),
                        appLocalized("OK"));
    };
    if (m_readsInBackground) {
        beginOpeningDocumentWithContentsOfFile(
            path, [sayWhy, this](const std::shared_ptr<Document>& opened, const std::optional<Error>& error) {
                // Nothing to say when the program ends meanwhile.
                if (!opened && (error || !isEnding()))
                    sayWhy(error);
            });
        return;
    }
    std::optional<Error> error;
    if (openDocumentWithContentsOfFile(path, true, &error))
        return;
    sayWhy(error);
}

} // namespace tdr
