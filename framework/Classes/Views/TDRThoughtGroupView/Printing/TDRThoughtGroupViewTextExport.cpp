// The chosen notes' text, one string a note or joined into one rich and one plain text: what the
// text list, RTF, RTFD and the clipboard's copy are made from. Reads the board only through the
// data source; changes nothing.
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ImageUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/FileWrapper.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

namespace tdr {

namespace {

// Walks the chosen notes in the order the canvas gives and reads their content from the data
// source. strings lists the text notes one by one, and textListData joins that list into UTF-8
// lines. The four-argument stringInfo builds a rich and a plain text side by side, with images
// going into the rich one only, and files each kept image under its position there. The shorter
// overload and the canvas's member reuse it and drop the attachments.
struct Separator {
    QString text;
    AttributedString rich;
};

// None: nothing; empty: one line feed; any other text S: S on a line of its own, centred.
Separator makeSeparator(const std::optional<QString>& separator, const TextAttributes& defaults)
{
    Separator result;
    if (!separator)
        return result;
    result.text = separator->isEmpty() ? QStringLiteral("\n") : u'\n' + *separator + u'\n';
    result.rich = AttributedString(result.text, defaults);
    if (!separator->isEmpty()) {
        ParagraphStyle centred = defaults.paragraphStyle.value_or(ParagraphStyle());
        centred.alignment = NSTextAlignment::center;
        // The range leaves out the line feeds at both ends: for the separator "***" the text has 5
        // characters and {1, 3} is centred.
        result.rich.addAttributes(TextAttributes{.paragraphStyle = centred}, NSRange{1, result.rich.length() - 2});
    }
    return result;
}

// Used only to name an image whose note has no filename; bmp takes the png extension.
QString imageExtension(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff: return QStringLiteral("tif");
    case BridgedImageFileType::gif: return QStringLiteral("gif");
    case BridgedImageFileType::jpeg: return QStringLiteral("jpg");
    case BridgedImageFileType::bmp:
    case BridgedImageFileType::png: break;
    }
    return QStringLiteral("png");
}

using NoteType = TDRThoughtGroupView::NoteType;

// A note without a text colour of its own shows in the reader's text colour: no foreground
// colour, and its lines in the system text colour.
void removeTextColor(AttributedString& text, NSRange range)
{
    text.removeAttribute(AttributeName::foregroundColor, range);
    const Color systemTextColor = Color::blackColor();
    // Collected first and applied after the walk, so that the runs are not changed while they are
    // being enumerated.
    std::vector<std::pair<NSRange, TextAttributes>> changes;
    text.enumerateAttributes(range, [&](const TextAttributes& attributes, NSRange run, bool&) {
        TextAttributes lines;
        if (attributes.underlineStyle && *attributes.underlineStyle != NSUnderlineStyle::none)
            lines.underlineColor = systemTextColor;
        if (attributes.strikethroughStyle && *attributes.strikethroughStyle != NSUnderlineStyle::none)
            lines.strikethroughColor = systemTextColor;
        if (!lines.isEmpty())
            changes.emplace_back(run, lines);
    });
    for (const auto& [run, lines] : changes)
        text.addAttributes(lines, run);
}

} // namespace

QStringList strings(const TDRThoughtGroupView& canvas, const IndexSet& forNotesAt)
{
    QStringList result;
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = canvas.dataSource();
    // The data source's methods take a canvas that is not const, hence the cast.
    TDRThoughtGroupView& asked = const_cast<TDRThoughtGroupView&>(canvas);
    if (forNotesAt.isEmpty() || canvas.numberOfNotes() == 0)
        return result;
    for (const qint64 index : canvas.indexArrayOfNotesOrdered(forNotesAt)) {
        // Images and shapes are left out, but a text note with an empty string keeps its entry,
        // unlike in stringInfo.
        if (canvas.noteType(index) != NoteType::text || !source)
            continue;
        result.append(canvas.isRichText() ? source->attributedStringValueForNoteAtIndex(asked, index).string()
                                          : source->stringValueForNoteAtIndex(asked, index));
    }
    return result;
}

std::optional<QByteArray> textListData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt)
{
    // Only an empty choice gives nullopt; chosen notes without any text give empty data.
    if (fromNotesAt.isEmpty())
        return std::nullopt;
    return strings(canvas, fromNotesAt).join(u'\n').toUtf8();
}

std::optional<QByteArray> textListDataFromNotesAtIndexes(const TDRThoughtGroupView& canvas, const IndexSet& indexes)
{
    return textListData(canvas, indexes);
}

// Each text gets a separator in front of a note only if it already holds something, so neither
// starts or ends with one and a skipped note leaves no double. Text "A", an unsubstituted image
// and text "B" with an empty separator give the plain text "A", line feed, "B"; the rich text also
// has the attachment character on a line between them, filed under position 2.
NotesStringInfo stringInfo(const TDRThoughtGroupView& canvas, const IndexSet& indexes, const std::optional<QString>& separator,
                           const std::optional<QString>& substituteImagesWithText)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = canvas.dataSource();
    TDRThoughtGroupView& asked = const_cast<TDRThoughtGroupView&>(canvas);
    if (indexes.isEmpty() || canvas.numberOfNotes() == 0 || !source)
        return NotesStringInfo();
    AttributedString rich;
    QString plain;
    TextAttachments attachments;
    const TextAttributes& defaults = canvas.defaultNoteAttributes();
    const Separator between = makeSeparator(separator, defaults);
    // Counts only images without a filename: the first is image_0, the next image_1. The number is
    // used up even if the image's data then cannot be made.
    int imageCounter = 0;
    for (const qint64 index : canvas.indexArrayOfNotesOrdered(indexes)) {
        switch (canvas.noteType(index)) {
        case NoteType::backgroundShape:
        case NoteType::all: // noteType names one kind
            break;
        case NoteType::image: {
            const std::optional<Image> image = source->imageForNoteAtIndex(asked, index, nullptr);
            if (!image)
                break;
            QString name = source->filenameForImageNoteAt(asked, index).value_or(QString());
            if (name.isEmpty())
                name = QStringLiteral("image_%1.%2").arg(imageCounter++).arg(
                    imageExtension(source->imageTypeForNoteAtIndex(asked, index)));
            const std::optional<QByteArray> data = representation(*image, name);
            // Leaves before the separator is added, so a failed image leaves no trace in the text
            // and the remaining notes are still exported.
            if (!data) {
                logger.error(QStringLiteral("Error getting data for image."));
                break;
            }
            if (!rich.isEmpty())
                rich.append(between.rich);
            if (substituteImagesWithText) {
                rich.append(AttributedString(*substituteImagesWithText));
            } else {
                // The length is read before the attachment character is appended, so the key is
                // that character's own position; swapping the two steps would put every key one
                // too far.
                attachments.emplace(rich.length(), std::make_shared<const FileWrapper>(FileWrapper::regularFile(*data, name)));
                rich.append(AttributedString(QString(QChar(attachmentCharacter))));
            }
            break;
        }
        case NoteType::text:
            if (!canvas.isRichText()) {
                const QString text = source->stringValueForNoteAtIndex(asked, index);
                if (text.isEmpty())
                    break;
                if (!plain.isEmpty())
                    plain += between.text;
                plain += text;
                if (!rich.isEmpty())
                    rich.append(between.rich);
                // A plain string carries no attributes of its own, so it takes the canvas's
                // defaults, as the separator does.
                rich.append(AttributedString(text, defaults));
                break;
            }
            const AttributedString text = source->attributedStringValueForNoteAtIndex(asked, index);
            if (text.isEmpty())
                break;
            if (!rich.isEmpty())
                rich.append(between.rich);
            // Taken after the separator and before the note is appended, so removing the text
            // colour touches this note alone and not the separator or earlier notes.
            const NSRange noteRange{rich.length(), text.length()};
            rich.append(text);
            if (source->removeTextColorWhenExportingNoteAtIndex(asked, index))
                removeTextColor(rich, noteRange);
            // Tested apart from the rich text, which may already hold an image while the plain one
            // is still empty.
            if (!plain.isEmpty())
                plain += between.text;
            plain += text.string();
            break;
        }
    }
    // Both texts are set here even when empty, which callers can tell from the unset result of the
    // early return.
    return NotesStringInfo{std::move(rich), std::move(plain), std::move(attachments)};
}

// Without a separator the notes follow each other directly, "A" and "B" giving "AB". Images still
// stand in the rich text as attachment characters, though their files are not returned.
NotesPlainStringInfo stringInfo(const TDRThoughtGroupView& canvas, const IndexSet& forNotesAt)
{
    NotesStringInfo info = stringInfo(canvas, forNotesAt, std::nullopt, std::nullopt);
    return NotesPlainStringInfo{std::move(info.attributed), std::move(info.plain)};
}

TDRThoughtGroupView::StringInfo TDRThoughtGroupView::stringInfo(const IndexSet& indexes,
                                                                const std::optional<QString>& separator,
                                                                const std::optional<QString>& substituteImagesWithText) const
{
    // The tdr:: is needed: inside the class the bare name would find this member, which takes no
    // canvas.
    NotesStringInfo info = tdr::stringInfo(*this, indexes, separator, substituteImagesWithText);
    return StringInfo{std::move(info.attributed), std::move(info.plain)};
}

} // namespace tdr
