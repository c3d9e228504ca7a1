// Hands any bytes to the readers of data that other programs put on the clipboard or into a
// drag, under a type chosen by the first byte: the notes transport item's JSON and its older
// dictionary's keyed archive, the note tree's keyed archive, XML property lists, the URL and text
// forms of the pasteboard, and what a paste of other programs' content reads (file list, picture,
// RTF, plain text; it stops before any file is opened); from 128 up, the readers of drops.
// Whatever the bytes, reading must neither
// crash, hang nor allocate without bound. Built and run by scripts/fuzz.sh.
#include "Classes/Coordinator/TDRForeignPasteContent.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Extensions/PropertyList.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"

#include "DropReaders.h"
#include "FuzzerStart.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::startApplication("PasteboardReaderFuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // Drops: selectors from 128 up (DropReaders.h).
    if (data[0] >= 128) {
        fuzzing::readDrop(std::uint8_t(data[0] - 128), bytes);
        return 0;
    }
    switch (data[0] % 8) {
    case 0:
        try {
            (void)tdr::TDRNotesTransportItem::fromJSONData(bytes);
        } catch (const tdr::CodingError&) {
        } catch (const tdr::ArchiveError&) {
        }
        break;
    case 1:
        (void)tdr::propertyListFromData(bytes, QStringLiteral("fuzz"));
        break;
    case 2: {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), bytes);
        mime.setData(QStringLiteral("text/x-moz-url"), bytes);
        const tdr::Pasteboard pasteboard = tdr::Pasteboard::reading(mime);
        (void)pasteboard.urls(tdr::StandardPasteboardType::fileURL);
        (void)pasteboard.urls(tdr::StandardPasteboardType::url);
        break;
    }
    case 4:
        if (const auto dictionary = tdr::TDRNotesTransportItem::unarchivedDict(bytes))
            (void)tdr::TDRNotesTransportItem::fromDict(*dictionary);
        break;
    case 5:
        (void)tdr::KeyedUnarchiver::unarchivedObject<tdr::ItemNodeWrapper>(bytes);
        break;
    case 6: {
        // The paste of other programs' content under each of its kinds in turn.
        for (const char* type : {"text/uri-list", "image/tiff", "text/rtf", "text/plain"}) {
            QMimeData mime;
            mime.setData(QString::fromLatin1(type), bytes);
            (void)tdr::foreignPasteContent(tdr::Pasteboard::reading(mime));
        }
        break;
    }
    default: {
        QMimeData mime;
        mime.setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
        mime.setData(QStringLiteral("image/png"), bytes);
        const tdr::Pasteboard pasteboard = tdr::Pasteboard::reading(mime);
        (void)pasteboard.string(tdr::StandardPasteboardType::string);
        (void)pasteboard.data(tdr::StandardPasteboardType::tiff);
        break;
    }
    }
    return 0;
}
