// Rich text with attachments, rich text and plain text dropped on a board from another program.
#include "Classes/Coordinator/DropTestSupport.h"

#include "Platform/DataSizeText.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/RTF/RTFDWriter.h"
#include "Platform/FileWrapper.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Feeds hand-built drags to a board and checks the notes, selection, undo name and refusals that
// result. The helpers build a flattened RTFD package whose attachments are keyed by character
// position, and each test puts it, RTF or plain text into a QMimeData and drops it at a known
// point. Richer forms are tried first and a failure there ends the drop, so several tests add a
// poorer form as a decoy. Refused drops are checked by what stays untouched: the note count and
// the dragged note indexes.
QByteArray flatRTFD(const AttributedString& text, const TextAttachments& attachments = {})
{
    return RTFDWriter::write(text, attachments).serializedRepresentation();
}

// Stands in the text where an attachment sits; the attachment itself must be passed to flatRTFD
// under the same index.
QString attachment() { return QString(QChar(attachmentCharacter)); }

TEST(TDRCoordinatorDropText, ALonePictureAttachmentBecomesAPictureNoteNamedAfterIt)
{
    DropBoard board(textNotes(1));
    const auto picture = std::make_shared<const FileWrapper>(FileWrapper::regularFile(pngOfSize(30, 20), "photo.png"));
    QMimeData data;
    putData(data, StandardPasteboardType::rtfd, flatRTFD(AttributedString(attachment()), {{0, picture}}));
    ASSERT_TRUE(board.drop(data, QPointF(300, 200)));
    ASSERT_EQ(board.store().notes().size(), 2u);
    const TDRNote& note = board.note(1);
    // Asserted, not expected, because the following checks dereference the image.
    ASSERT_TRUE(note.image());
    EXPECT_EQ(note.image()->size(), QSizeF(30, 20));
    // The note takes the picture's own width, not the board's default width that a text note gets.
    EXPECT_EQ(note.width(), 30);
    // A picture lands 10 points left of and above the drop point, where a text note lands 8 and 4
    // away.
    EXPECT_EQ(note.position(), QPointF(290, 190));
    // Only the last path component is compared, so a folder in front of the name does not matter;
    // a missing name becomes an empty string and fails the check.
    EXPECT_EQ(note.imageFileName().value_or(QString()).section(u'/', -1), QStringLiteral("photo.png"));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(1));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Note"));

    // An attachment that is no picture leaves a text note of its character.
    const auto other = std::make_shared<const FileWrapper>(FileWrapper::regularFile("not a picture", "notes.zip"));
    QMimeData notPicture;
    putData(notPicture, StandardPasteboardType::rtfd, flatRTFD(AttributedString(attachment()), {{0, other}}));
    ASSERT_TRUE(board.drop(notPicture, QPointF(300, 200)));
    ASSERT_EQ(board.store().notes().size(), 3u);
    EXPECT_FALSE(board.note(2).image());
    // 300 - 8 and 200 - 4: the text note's offset, which shows the picture path was not taken.
    EXPECT_EQ(board.note(2).position(), QPointF(292, 196));
}

TEST(TDRCoordinatorDropText, TextAndPicturesMakeOneTextNoteAtThePointLessThePadding)
{
    DropBoard board;
    AttributedString text(QStringLiteral("First paragraph\nSecond "),
                          TextAttributes{.underlineStyle = 1});
    text.append(AttributedString(attachment()));
    text.append(AttributedString(QStringLiteral(" end")));
    const auto picture = std::make_shared<const FileWrapper>(FileWrapper::regularFile(pngOfSize(4, 4), "a.png"));
    QMimeData data;
    // The attachment character is at index 23: 15 letters and space of "First paragraph", the line
    // break, then the 7 of "Second ".
    putData(data, StandardPasteboardType::rtfd, flatRTFD(text, {{23, picture}}));
    data.setText(QStringLiteral("not this"));
    ASSERT_TRUE(board.drop(data, QPointF(100, 50)));
    ASSERT_EQ(board.store().notes().size(), 1u);
    const TDRNote& note = board.note(0);
    EXPECT_FALSE(note.image());
    EXPECT_EQ(note.position(), QPointF(92, 46));
    EXPECT_EQ(note.width(), board.canvas->defaultNoteWidth());
    // The attachment character stays in the string even though the note has no image.
    EXPECT_EQ(note.string(), text.string());
    EXPECT_TRUE(note.attributesInfo().has_value());
}

TEST(TDRCoordinatorDropText, RTFWinsOverThePlainTextAndNeverFallsBackToIt)
{
    DropBoard board;
    QMimeData rich;
    putData(rich, StandardPasteboardType::rtf, "{\\rtf1 {\\b Bold} and plain\\par second line}");
    rich.setText(QStringLiteral("the plain text"));
    ASSERT_TRUE(board.drop(rich, QPointF(200, 100)));
    ASSERT_EQ(board.store().notes().size(), 1u);
    // The bold group adds no characters of its own, and \par becomes a line break.
    EXPECT_EQ(board.note(0).string(), QStringLiteral("Bold and plain\nsecond line"));
    EXPECT_TRUE(board.note(0).attributesInfo().has_value());

    // Unreadable RTF refuses the drop; the plain text beside it is not used.
    QMimeData broken;
    putData(broken, StandardPasteboardType::rtf, "this is not RTF");
    broken.setText(QStringLiteral("the plain text"));
    // A marker set beforehand: a refused drop must leave the dragged indexes as they were.
    board.coordinator->setDraggedNoteIndexes(IndexSet(0));
    EXPECT_FALSE(board.drop(broken, QPointF(200, 100)));
    EXPECT_EQ(board.store().notes().size(), 1u);
    EXPECT_EQ(board.coordinator->draggedNoteIndexes(), IndexSet(0));
}

TEST(TDRCoordinatorDropText, PlainTextMakesOneUnformattedNoteWhateverTheKeys)
{
    DropBoard board(textNotes(2));
    board.canvas->selectNoteIndexes(IndexSet::fromRange(0, 1));
    QMimeData data;
    data.setText(QStringLiteral("one\n\ntwo\nthree"));
    TDRDropInfo info;
    info.mimeData = &data;
    info.modifiers = Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier;
    // Goes straight to the coordinator so that the info can carry modifiers. The 20 by 20 offset
    // has no effect on a text note: it lands at 50 - 8, 60 - 4.
    ASSERT_TRUE(board.coordinator->acceptDrop(*board.canvas, info, QPointF(50, 60), QSizeF(20, 20), -1, -1));
    ASSERT_EQ(board.store().notes().size(), 3u);
    const TDRNote& note = board.note(2);
    EXPECT_EQ(note.string(), QStringLiteral("one\n\ntwo\nthree"));
    EXPECT_FALSE(note.attributesInfo().has_value());
    EXPECT_EQ(note.position(), QPointF(42, 56));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(2));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Note"));
    // One undo takes the whole drop back.
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 2u);
}

TEST(TDRCoordinatorDropText, UnreadableRTFDRefusesTheDrop)
{
    DropBoard board;
    // A well-formed package whose TXT.rtf is not RTF, so reading fails one stage later than for
    // bytes that are no package at all.
    const QByteArray notRTF = FileWrapper::directory({FileWrapper::regularFile("plain", "TXT.rtf")}).serializedRepresentation();
    for (const QByteArray& bytes : {QByteArray("not our flat form"), notRTF}) {
        QMimeData data;
        putData(data, StandardPasteboardType::rtfd, bytes);
        // Readable RTF beside the broken package must not be used in its place.
        putData(data, StandardPasteboardType::rtf, "{\\rtf1 readable}");
        EXPECT_FALSE(board.drop(data, QPointF(10, 10)));
        EXPECT_TRUE(board.store().notes().empty());
    }
}

} // namespace

// A text larger than one drop may bring is refused before it is read, whichever form it comes
// in, with an alert that names the bound; nothing is made.
TEST(TDRCoordinatorDropText, TextPastTheBoundIsRefusedWithAnAlert)
{
    // One byte over the bound, the smallest plain text that is refused.
    const QByteArray tooMuch(maximumDroppedTextBytes + 1, 'x');
    QMimeData plain;
    plain.setData(QStringLiteral("text/plain;charset=utf-8"), tooMuch);
    QMimeData rich;
    putData(rich, StandardPasteboardType::rtf, "{\\rtf1 " + tooMuch + "}");
    QMimeData package;
    putData(package, StandardPasteboardType::rtfd,
            FileWrapper::directory({FileWrapper::regularFile("{\\rtf1 " + tooMuch + "}", QStringLiteral("TXT.rtf"))})
                .serializedRepresentation());
    for (const QMimeData* data : {&plain, &rich, &package}) {
        // A new board for each form, so the counts of alerts and undo steps start from nothing.
        DropBoard board(textNotes(1));
        const auto delegate = board.attachDelegate();
        board.coordinator->setDraggedNoteIndexes(IndexSet(0));
        EXPECT_FALSE(board.drop(*data, QPointF(300, 200))) << data->formats().join(u' ').toStdString();
        EXPECT_EQ(board.store().notes().size(), 1u);
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_EQ(board.coordinator->draggedNoteIndexes(), IndexSet(0));
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The text could not be dropped."));
        // The size named is that of the text data: the RTF wrapping adds 8 bytes, 7 for "{\rtf1 "
        // and 1 for the closing brace. For the package it is the size of TXT.rtf, without the
        // package's own overhead.
        EXPECT_EQ(delegate->alerts[0].message,
                  QStringLiteral("The drag holds %1 of text, and one drop can add at most 4 MB.")
                      .arg(dataSizeText(data == &plain ? tooMuch.size() : tooMuch.size() + 8)));
    }
}
