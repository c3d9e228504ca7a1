// Rich text with attachments, rich text or plain text dropped on the board becomes exactly one
// note at the drop point, selected alone, as the step "Import Note". A text is never split, and
// the keys held play no part. A text larger than one drop may bring, or of more lines than a paste
// may bring, is refused, with an alert that names the bound.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Models/TDRNote.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PastedTextBounds.h"
#include "Extensions/RTF/RTFDReader.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PictureBudget.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"

namespace tdr {

namespace {

constexpr QPointF imageNoteOffset{10, 10};

struct DroppedPicture {
    Image image;
    QString name;
};

// The picture of a text that is one attachment and nothing else, with the attachment's name.
std::optional<DroppedPicture> lonePicture(const RTFDReader::Contents& contents)
{
    if (contents.string.string() != QString(QChar(attachmentCharacter)))
        return std::nullopt;
    const auto attachment = contents.attachments.find(0);
    if (attachment == contents.attachments.end() || !attachment->second || !attachment->second->isRegularFile())
        return std::nullopt;
    const PictureBudget::Scope budget;
    Image image = Image::fromData(attachment->second->regularFileContents());
    if (image.isNull())
        return std::nullopt;
    const QString& name = attachment->second->preferredFilename();
    return DroppedPicture{std::move(image), name.isEmpty() ? QStringLiteral("DraggedImage") : name};
}

} // namespace

bool TDRCoordinator::refusesTooManyLines(QStringView text)
{
    return refusesOverLimit(RefusedInput::droppedLines, pastedLineCount(text), maximumPastedLineCount);
}

bool TDRCoordinator::acceptRichTextWithAttachmentsDrop(const Pasteboard& pasteboard, QPointF position)
{
    const std::optional<QByteArray> data = pasteboard.data(StandardPasteboardType::rtfd);
    if (!data)
        return false;
    const std::optional<FileWrapper> package = FileWrapper::fromSerializedRepresentation(*data);
    if (!package)
        return false;
    // Its text is bounded as any dropped text is; its pictures by the picture budget.
    if (const FileWrapper* text = package->fileWrapper(QStringLiteral("TXT.rtf")); text && text->isRegularFile()
        && refusesOverLimit(RefusedInput::droppedText, text->regularFileContents().size(), maximumDroppedTextBytes))
        return false;
    const std::optional<RTFDReader::Contents> contents = RTFDReader::read(*package);
    if (!contents || refusesTooManyLines(contents->string.string()))
        return false;

    std::shared_ptr<TDRNote> note;
    if (const std::optional<DroppedPicture> picture = lonePicture(*contents)) {
        note = imageNote(picture->image, picture->name);
        if (note)
            note->setPosition(position - imageNoteOffset);
    } else {
        note = droppedTextNote(contents->string, position);
    }
    if (!note)
        return false;
    addNote(note, true);
    setActionName(undoManager(), ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Import Note")));
    selectDroppedNotes({note});
    return true;
}

bool TDRCoordinator::acceptTextDrop(const Pasteboard& pasteboard, QPointF position)
{
    // RTF alone: when it cannot be read the plain text is not tried. Either is measured before it
    // is read: a note of more text than one drop may bring would take seconds to lay out.
    const bool rich = pasteboard.hasType(StandardPasteboardType::rtf);
    const std::optional<QByteArray> data =
        pasteboard.data(rich ? StandardPasteboardType::rtf : StandardPasteboardType::string);
    if (data && refusesOverLimit(RefusedInput::droppedText, data->size(), maximumDroppedTextBytes))
        return false;
    std::optional<AttributedString> text;
    if (data && rich)
        text = RTFReader::read(*data);
    else if (data)
        text = AttributedString(QString::fromUtf8(*data));
    if (!text || refusesTooManyLines(text->string()))
        return false;
    const std::shared_ptr<TDRNote> note = droppedTextNote(*text, position);
    if (!note)
        return false;
    addNote(note, true);
    setActionName(undoManager(), ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Import Note")));
    selectDroppedNotes({note});
    return true;
}

} // namespace tdr
