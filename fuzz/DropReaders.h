// The readers of what other programs drop on a board, for the pasteboard reader fuzzer: rich text
// with attachments in our flat package form, the file list, and Draftwell's cards and note
// objects, with their pictures decoded as a drop decodes them. Nothing here touches a file.
#pragma once

#include "Classes/Coordinator/TDRDraftwellPayloads.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/FileNameUtilities.h"
#include "Extensions/RTF/RTFDReader.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PictureBudget.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

#include <cstdint>

namespace fuzzing {

inline void decodePicture(const QByteArray& bytes)
{
    (void)tdr::Image::fromData(bytes);
}

inline void readDrop(std::uint8_t selector, const QByteArray& bytes)
{
    const tdr::PictureBudget::Scope budget;
    QMimeData mime;
    switch (selector % 5) {
    case 0:
        // Our flat form of a package, its text with the attachments, and a lone picture.
        if (const std::optional<tdr::FileWrapper> package = tdr::FileWrapper::fromSerializedRepresentation(bytes)) {
            if (const std::optional<tdr::RTFDReader::Contents> read = tdr::RTFDReader::read(*package)) {
                for (const auto& [location, file] : read->attachments) {
                    if (location == 0 && file->isRegularFile())
                        decodePicture(file->regularFileContents());
                }
            }
        }
        break;
    case 1: {
        // The text of a package alone, as RTF with its attachment names.
        std::vector<tdr::RTFReader::AttachmentName> names;
        (void)tdr::RTFReader::read(bytes, &names);
        break;
    }
    case 2: {
        mime.setData(QStringLiteral("text/uri-list"), bytes);
        const tdr::Pasteboard pasteboard = tdr::Pasteboard::reading(mime);
        for (const QUrl& url : pasteboard.urls(tdr::StandardPasteboardType::filenames))
            (void)tdr::pathExtension(url.toLocalFile()).toLower();
        break;
    }
    case 3: {
        mime.setData(tdr::pasteboardTypeMapping(tdr::PasteboardType::DraftwellFreeformV3()).mimeType, bytes);
        mime.setData(tdr::pasteboardTypeMapping(tdr::PasteboardType::DraftwellFreeformV2()).mimeType, bytes);
        if (const std::optional<tdr::DraftwellCards> cards = tdr::DraftwellCards::read(tdr::Pasteboard::reading(mime))) {
            for (const tdr::DraftwellCards::Card& card : cards->cards) {
                if (card.imageData)
                    decodePicture(*card.imageData);
            }
        }
        break;
    }
    default: {
        mime.setData(tdr::pasteboardTypeMapping(tdr::PasteboardType::DraftwellNotesV3()).mimeType, bytes);
        mime.setData(tdr::pasteboardTypeMapping(tdr::PasteboardType::DraftwellNotesV2()).mimeType, bytes);
        if (const std::optional<tdr::DraftwellNoteObjects> objects =
                tdr::DraftwellNoteObjects::read(tdr::Pasteboard::reading(mime))) {
            for (const tdr::DraftwellNoteObjects::Object& object : objects->objects) {
                if (object.kind == tdr::DraftwellNoteObjects::Object::Kind::picture)
                    decodePicture(object.data);
            }
        }
        break;
    }
    }
}

} // namespace fuzzing
