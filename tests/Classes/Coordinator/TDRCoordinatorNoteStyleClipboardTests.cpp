// Copy Note Style and Paste Note Style through the general pasteboard: the style's property list
// reads back as an equal record, and pasting restyles every selected note in one undo step.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Coordinator/TDRNoteStyleClipboard.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/Color.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Four text notes in a two by two grid. All are of one kind, so a font, border or fill style can
// reach each of them, and a note left out of the selection can show that it stays as it was.
struct StyleBoard : RealCanvasBoard {
    StyleBoard()
        : RealCanvasBoard({placedNote(Kind::text, 0, QRectF(50, 50, 120, 40)),
                           placedNote(Kind::text, 1, QRectF(300, 50, 120, 40)),
                           placedNote(Kind::text, 2, QRectF(50, 300, 120, 40)),
                           placedNote(Kind::text, 3, QRectF(300, 300, 120, 40))})
    {
        // The notes end at x 420 and y 340, so this size holds all four frames.
        canvas->resize(1000, 800);
    }
};

// Goes field by field with EXPECT rather than ASSERT, so a mismatch names its field and the fields
// after it are still compared.
void expectEqualRecords(const NoteStyle& read, const NoteStyle& written)
{
    EXPECT_EQ(read.includedAttributes(), written.includedAttributes());
    EXPECT_EQ(read.attributes(), written.attributes());
    EXPECT_EQ(read.name(), written.name());
    EXPECT_EQ(read.uniqueID(), written.uniqueID());
    EXPECT_EQ(read.keyboardShortcut(), written.keyboardShortcut());
}

} // namespace

TEST(TDRNoteStyleClipboard, EveryStyleReadsBackAsAnEqualRecord)
{
    NoteStyle full;
    // Three flags are on and the others keep their defaults, so the record has to carry which
    // parts are included and not just that some are.
    full.setIncludedAttributes({.fadedSetting = true, .sizeSetting = true, .magneticSetting = true});
    // 17.25, 200.25 and 40.125 are exact in binary, so comparing them for equality does not run
    // into rounding. The flags mix true with false: a reader that dropped them all or turned them
    // all on would fail.
    full.setAttributes({.fontSize = 17.25,
                        .textColor = Color::deviceRGB(0.1, 0.2, 0.3, 1.0),
                        .borderThickness = 3,
                        .borderType = NoteBorderStyle::cloud,
                        .borderColor = Color::deviceRGB(0.5, 0.5, 0.0, 0.5),
                        .fillColor = Color::deviceRGB(1.0, 1.0, 0.8, 1.0),
                        .alignment = NSTextAlignment::center,
                        .indentLevel = 2,
                        .size = QSizeF(200.25, 40.125),
                        .faded = true,
                        .magnetic = false,
                        .shadow = true,
                        .isBold = true,
                        .isItalic = false,
                        .isUnderlined = true,
                        .isStruckthrough = false});
    full.setKeyboardShortcut(QStringLiteral("k"));
    // The values the dictionary form leaves out: a rounded border, the unnamed rounded one,
    // natural alignment; and a style without any value.
    NoteStyle rounded;
    rounded.setAttributes({.borderType = NoteBorderStyle::rounded, .alignment = NSTextAlignment::natural});
    NoteStyle unnamed;
    unnamed.setAttributes({.borderType = NoteBorderStyle::unnamedRounded});
    // All four passes write to the same general pasteboard, so from the second pass on each write
    // also has to replace the style of the pass before.
    for (const NoteStyle& style : {full, rounded, unnamed, NoteStyle()}) {
        Pasteboard pasteboard = Pasteboard::general();
        ASSERT_TRUE(writeNoteStyle(pasteboard, style));
        EXPECT_EQ(Pasteboard::general().types(), QStringList{PasteboardType::TDRNoteStyle()});
        // Read through a newly fetched general pasteboard and not through the object that wrote,
        // so the record must really have reached the shared one.
        const std::optional<NoteStyle> read = noteStyle(Pasteboard::general());
        // An assertion, because the next line dereferences the result.
        ASSERT_TRUE(read.has_value());
        expectEqualRecords(*read, style);
        // The dictionary the application's check reads holds the size as a size again.
        const std::optional<QVariantMap> dictionary = noteStyleDictionary(Pasteboard::general());
        ASSERT_TRUE(dictionary.has_value());
        // Of the four styles only the full one sets a size; the others have none to dereference.
        if (style.attributes().size)
            EXPECT_EQ(dictionary->value(QStringLiteral("Attributes")).toMap().value(QStringLiteral("Size")),
                      QVariant(*style.attributes().size));
    }
}

TEST(TDRCoordinatorNoteStyleClipboard, ACopiedStyleRestylesEverySelectedNoteOfAnotherBoardInOneStep)
{
    StyleBoard from;
    // Text copied before is replaced.
    Pasteboard text = Pasteboard::general();
    text.declareTypes({StandardPasteboardType::string});
    text.setString(QStringLiteral("before"), StandardPasteboardType::string);

    const std::shared_ptr<TDRNote> source = from.store().noteAt(2);
    // These three values are what the copy has to carry; after the paste the other board is
    // checked for the same 30, 4 and red.
    source->setFontSize(30);
    source->setBorderThickness(4);
    source->setFillColor(Color::deviceRGB(0.9, 0.1, 0.1, 1.0));
    // The first selected note, not the lowest index.
    from.canvas->selectNoteIndexes(IndexSet(2), false);
    // Passing true adds to the selection instead of replacing it, so note 2 stays first and note 0
    // comes second. A copy that went by the lowest index would take note 0, which was given none
    // of the values above.
    from.canvas->selectNoteIndexes(IndexSet(0), true);
    ASSERT_EQ(from.canvas->firstSelectedNoteIndex(), 2);
    from.coordinator->copyNoteStyle();
    // The list must be equal as a whole: the new type is there and the string type declared
    // earlier is gone.
    EXPECT_EQ(Pasteboard::general().types(), QStringList{PasteboardType::TDRNoteStyle()});

    // A second board with its own store and undo manager; the style can reach it only through the
    // pasteboard.
    StyleBoard to;
    // Note 2 stays unselected as the control for the check after the paste.
    to.canvas->selectNoteIndexes(IndexSet{0, 1, 3}, false);
    to.coordinator->pasteNoteStyle();
    for (qint64 index : {0, 1, 3}) {
        const std::shared_ptr<TDRNote> note = to.store().noteAt(index);
        EXPECT_EQ(note->fontSize(), 30) << index;
        EXPECT_EQ(note->borderThickness(), 4) << index;
        EXPECT_EQ(note->fillColor(), std::optional<Color>(Color::deviceRGB(0.9, 0.1, 0.1, 1.0))) << index;
    }
    EXPECT_NE(to.store().noteAt(2)->fontSize(), 30);
    EXPECT_EQ(to.undo->undoActionName(), QStringLiteral("Paste Note Style"));
    to.undo->undo();
    for (qint64 index : {0, 1, 3})
        EXPECT_NE(to.store().noteAt(index)->fontSize(), 30) << index;
    // One undo took back all three notes, and nothing is left to undo: the paste was one step and
    // not one for each note.
    EXPECT_FALSE(to.undo->canUndo());
}

TEST(TDRCoordinatorNoteStyleClipboard, WhatCannotApplyBeepsOrLogsAndChangesNothing)
{
    StyleBoard board;
    // Counts over the whole test, so the numbers expected below are running totals.
    BeepCounter beeps;
    Pasteboard text = Pasteboard::general();
    text.declareTypes({StandardPasteboardType::string});
    text.setString(QStringLiteral("kept"), StandardPasteboardType::string);
    // Nothing is selected yet, so there is no note to copy from: one beep, and the text on the
    // pasteboard survives.
    board.coordinator->copyNoteStyle();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Pasteboard::general().string(StandardPasteboardType::string), QStringLiteral("kept"));

    // Still no selection, so pasting beeps too and the total becomes 2.
    board.coordinator->pasteNoteStyle();
    EXPECT_EQ(beeps.count(), 2);
    // From here on a note is selected, and the reason to refuse moves to the pasteboard. It holds
    // only text, which gives a log line and no further beep.
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    QStringList log = captureLogLines([&] { board.coordinator->pasteNoteStyle(); });
    EXPECT_EQ(log.filter(QStringLiteral("Pasteboard has no pasteable note styles")).size(), 1);
    Pasteboard broken = Pasteboard::general();
    // The right type with bytes that are no property list: the paste gets past the question of
    // type and fails on reading, which logs a different message.
    broken.declareTypes({PasteboardType::TDRNoteStyle()});
    broken.setData(QByteArrayLiteral("no list"), PasteboardType::TDRNoteStyle());
    log = captureLogLines([&] { board.coordinator->pasteNoteStyle(); });
    EXPECT_EQ(log.filter(QStringLiteral("Could not get attributes from note during paste")).size(), 1);

    // A locked board: silently nothing.
    board.coordinator->copyNoteStyle();
    // Locked only after the copy, so a readable style and a selected note are both present and the
    // lock alone can stop the paste.
    board.canvas->setIsEditable(false);
    board.coordinator->pasteNoteStyle();
    // Still the 2 from the start: neither the unreadable pasteboards nor the locked board added a
    // beep.
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(board.undo->canUndo());
}
