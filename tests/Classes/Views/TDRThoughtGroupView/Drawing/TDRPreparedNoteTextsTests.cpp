// Note texts laid out ahead on another thread and drawn from their glyph runs: a PDF page holds
// exactly what laying the text out and drawing it on the drawing thread writes, and texts that
// cannot be drawn that way are refused.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRPreparedNoteTexts.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewPrinting.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "support/TestSupport.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace tdr;

namespace {

QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

// The streams of a PDF, inflated: the pages' content and the embedded font subsets. The metadata
// (which holds the time of writing) is left out.
QList<QByteArray> contentOf(const QByteArray& pdf)
{
    // Walks the file from one stream keyword to the next and cuts out the bytes between it and its
    // end mark.
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        // Skips the seven characters of the keyword and its line break.
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        // A stream with no end mark stops the search, and the streams found so far are returned.
        if (end < 0)
            break;
        // Goes on past the nine characters of the end mark. Searching from `end` would find the
        // "stream" inside "endstream" and take it for the start of another stream.
        at = end + 9;
        const QByteArray packed = pdf.mid(start, end - start);
        // qUncompress takes a size first; past it, it grows its buffer as it needs.
        const quint32 hint = quint32(packed.size()) * 8 + 64;
        // The size goes in front as four bytes, highest first. For 100 packed bytes the hint is
        // 864, written as 0, 0, 3, 96.
        QByteArray sized;
        for (int shift = 24; shift >= 0; shift -= 8)
            sized.append(char((hint >> shift) & 0xff));
        // Bytes that do not start like zlib data, or that do not inflate, are kept as they stand,
        // so a difference in them still shows in the comparison.
        const bool deflated = packed.size() > 2 && quint8(packed[0]) == 0x78;
        const QByteArray inflated = deflated ? qUncompress(sized + packed) : QByteArray();
        const QByteArray stream = inflated.isEmpty() ? packed : inflated;
        if (!stream.contains("<?xpacket"))
            streams.append(stream);
    }
    return streams;
}

// A one-page PDF of what `draw` paints, 72 units an inch, from (20, 30).
QByteArray pdfOf(const std::function<void(QPainter&)>& draw)
{
    // The inner block ends the painter and then the writer before the bytes are returned, so the
    // document is complete by then.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.translate(20, 30);
        draw(painter);
    }
    return bytes;
}

// One text and how to lay it out. Rows are filled by position, so a row that needs a later field,
// such as the policy, must spell out the size and clip before it.
struct TextCase {
    const char* name;
    AttributedString text;
    QSizeF size{160, 400};
    std::optional<QRectF> clip = std::nullopt; // in the page, before the translation
    LineHeightPolicy policy = LineHeightPolicy::exact;
};

// The base font covers the whole text and the runs are added over it in order, so a run that sets
// only an underline keeps the font. A range is a start and a length: {4, 11} covers characters 4
// to 14.
AttributedString withRuns(const QString& text, const std::vector<std::pair<NSRange, TextAttributes>>& runs,
                          double size = 12)
{
    AttributedString string(text, TextAttributes{.font = pinned(size)});
    for (const auto& [range, attributes] : runs)
        string.addAttributes(attributes, range);
    return string;
}

// The texts that preparing must accept. Each row brings in something that could make the two ways
// of drawing differ: where lines break, changes of font or colour, how underlines join, alignment,
// indents, line height, blank lines or cutting off.
std::vector<TextCase> drawableCases()
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far away");
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    ParagraphStyle right;
    right.alignment = NSTextAlignment::right;
    AttributedString aligned = withRuns(QStringLiteral("centred words on a few lines here\nand these on the right side"), {});
    // The first paragraph with its line break is 34 characters and the second 27, so the two
    // styles meet exactly where the second paragraph begins.
    aligned.addAttributes(TextAttributes{.paragraphStyle = centred}, NSRange{0, 34});
    aligned.addAttributes(TextAttributes{.paragraphStyle = right}, NSRange{34, 27});
    // The underlines start or stop inside words, and the first line's indent differs from that of
    // the lines after it, so both the underlines and the glyphs must follow each line's own start.
    AttributedString indented = withRuns(sentence, {{NSRange{0, 12}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}},
                                                    {NSRange{50, 12}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}});
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 24, .headIndent = 9.5}},
                           NSRange{0, sentence.size()});
    const QFont font = pinned(12);
    // In the row with lines of spaces, the underline covers characters 12 to 17: three spaces, a
    // line break and two spaces, so no visible letter has it. In the row after it, the underline
    // runs from the first gap to the spaces that end the text.
    return {
        {"wrapped plain text", withRuns(sentence, {})},
        {"bold, italic and underlined runs across line ends",
         withRuns(sentence, {{NSRange{4, 11}, TextAttributes{.font = NSFont::traitApply(font, NSFont::Trait::bold)}},
                             {NSRange{16, 14}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}},
                             {NSRange{31, 9}, TextAttributes{.font = NSFont::traitApply(font, NSFont::Trait::italic)}},
                             {NSRange{40, 25}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}})},
        {"one colour for the whole text",
         withRuns(sentence, {{NSRange{0, sentence.size()}, TextAttributes{.foregroundColor = Color::deviceRGB(0.1, 0.3, 0.7)}}})},
        {"colours per run and a coloured underline",
         withRuns(sentence, {{NSRange{0, 9}, TextAttributes{.foregroundColor = Color::deviceRGB(0.8, 0.1, 0.1)}},
                             {NSRange{20, 20}, TextAttributes{.underlineStyle = NSUnderlineStyle::single,
                                                              .underlineColor = Color::deviceRGB(0, 0.6, 0)}}})},
        {"underlines of several kinds and sizes side by side",
         withRuns(sentence, {{NSRange{0, 10}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}},
                             {NSRange{10, 10}, TextAttributes{.font = pinned(16), .underlineStyle = NSUnderlineStyle::single}},
                             {NSRange{20, 10}, TextAttributes{.underlineStyle = NSUnderlineStyle::single | NSUnderlineStyle::patternDash}},
                             {NSRange{30, 10}, TextAttributes{.underlineStyle = NSUnderlineStyle::single | NSUnderlineStyle::patternDot}}})},
        {"a fractional size", withRuns(sentence, {{NSRange{10, 10}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}}, 12.5)},
        {"paragraphs centred and right-aligned", aligned},
        {"indented lines with underlines", indented},
        {"lines rounded to whole points", withRuns(sentence, {{NSRange{4, 30}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}}, 13.25),
         QSizeF(160, 400), std::nullopt, LineHeightPolicy::wholePoints},
        {"empty paragraphs between lines", withRuns(QStringLiteral("first\n\n\nlast line of the text"), {})},
        {"lines of nothing but spaces", withRuns(QStringLiteral("first words\n   \n  \nlast"), {{NSRange{12, 6}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}})},
        {"spaces ending wrapped lines and the text",
         withRuns(QStringLiteral("words   spaced      widely   across   the   lines   "), {{NSRange{5, 47}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}}),
         QSizeF(70, 400)},
        {"cut off by the container's height", withRuns(sentence + u' ' + sentence, {}), QSizeF(120, 45)},
        {"partly in view", withRuns(sentence + u' ' + sentence + u' ' + sentence, {}), QSizeF(120, 400),
         QRectF(0, 90, 300, 40)},
    };
}

// A page with the text drawn by `draw` at (5.5, 7.25), in a painter that has a pen and a clip of
// its own; the pen and transform are as they were afterwards.
QByteArray pageWith(const TextCase& sample, const std::function<void(QPainter&, QPointF)>& draw)
{
    // The painter is already translated by (20, 30) here, so a clip given in the page is moved
    // back by as much. A clip from 90 to 130 down the page becomes 60 to 100 for the painter,
    // which is 52.75 to 92.75 within the text drawn at 7.25.
    return pdfOf([&](QPainter& painter) {
        if (sample.clip)
            painter.setClipRect(sample.clip->translated(-20, -30));
        // A pen unlike the text's own colour, so that a drawing which changes the pen must put it
        // back to pass the check below.
        painter.setPen(QPen(Qt::red, 3));
        draw(painter, QPointF(5.5, 7.25));
        EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
        EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(20, 30));
    });
}

// The text drawn through the note-text system, laid out on this thread.
QByteArray laidOutHere(const TextCase& sample)
{
    // This manager is shared by everything on the thread, so the policy is set for this page only
    // and put back at the end. Left changed, it would alter how later tests lay out their text.
    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    const LineHeightPolicy policy = manager.lineHeightPolicy();
    manager.setLineHeightPolicy(sample.policy);
    const QByteArray page = pageWith(sample, [&](QPainter& painter, QPointF origin) {
        const GraphicsContext::Scope scope(&painter);
        manager.setContainerSize(sample.size);
        manager.setTextStorage(sample.text);
        manager.layOut();
        manager.drawGlyphs(origin);
    });
    manager.setLineHeightPolicy(policy);
    return page;
}

// Prepares the text on a thread of its own and waits for it, so the result can be read here
// without locking. The result is null when the text is refused.
std::shared_ptr<const PreparedText> preparedElsewhere(const AttributedString& text, const QSizeF& size,
                                                      LineHeightPolicy policy = LineHeightPolicy::exact)
{
    std::shared_ptr<const PreparedText> prepared;
    std::thread worker([&] {
        // The format cache lives and dies with the worker, so nothing in it is shared with the
        // drawing thread.
        LayoutFormatCache formats;
        prepared = prepareText(text, TextContainer{.width = size.width(), .height = size.height(), .lineHeightPolicy = policy},
                               formats);
    });
    worker.join();
    return prepared;
}

// Compares the two ways twice: first the size the layout reports, then the content streams of the
// pages. The thread that prepared the text has ended before the text is drawn here.
TEST(PreparedNoteTexts, APreparedTextDrawsThePageTheDrawingThreadWould)
{
    for (const TextCase& sample : drawableCases()) {
        SCOPED_TRACE(sample.name);
        const std::shared_ptr<const PreparedText> prepared = preparedElsewhere(sample.text, sample.size, sample.policy);
        ASSERT_TRUE(prepared);
        TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
        const LineHeightPolicy policy = manager.lineHeightPolicy();
        // The policy must be set before layOut, so that the size measured here follows the same
        // line heights as the prepared one.
        manager.setLineHeightPolicy(sample.policy);
        manager.setContainerSize(sample.size);
        manager.setTextStorage(sample.text);
        EXPECT_EQ(prepared->size, manager.layOut());
        manager.setLineHeightPolicy(policy);

        const QByteArray reference = laidOutHere(sample);
        const QByteArray drawn = pageWith(
            sample, [&](QPainter& painter, QPointF origin) { drawPreparedText(painter, *prepared, origin); });
        const QList<QByteArray> expected = contentOf(reference);
        // Two empty lists would be equal, so the reference must hold streams before the comparison
        // means anything.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(contentOf(drawn), expected);
    }
}

// One such feature is enough to refuse the whole text: in "some struck words" only six of the 17
// characters are struck through, and still nothing is prepared.
TEST(PreparedNoteTexts, TextsTheirGlyphRunsCannotDrawExactlyAreRefused)
{
    const struct {
        const char* name;
        AttributedString text;
    } refused[] = {
        {"a tab", withRuns(QStringLiteral("before\tafter"), {})},
        {"right to left", withRuns(QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"), {})},
        {"struck through", withRuns(QStringLiteral("some struck words"), {{NSRange{5, 6}, TextAttributes{.strikethroughStyle = NSUnderlineStyle::single}}})},
        {"a link", withRuns(QStringLiteral("see the page"), {{NSRange{4, 8}, TextAttributes{.link = QUrl(QStringLiteral("https://example.org"))}}})},
        {"a background colour", withRuns(QStringLiteral("marked words"), {{NSRange{0, 6}, TextAttributes{.backgroundColor = Color::deviceRGB(1, 1, 0)}}})},
        {"a line separator", withRuns(QStringLiteral("one") + QChar(QChar::LineSeparator) + QStringLiteral("two"), {})},
    };
    for (const auto& sample : refused) {
        SCOPED_TRACE(sample.name);
        EXPECT_FALSE(preparedElsewhere(sample.text, QSizeF(160, 400)));
    }
}

TEST(PreparedNoteTexts, EachTextIsPreparedOrGivenBackAndDroppedWithItsGroup)
{
    // The number makes each of the 200 texts different, so a text taken below cannot be mistaken
    // for its neighbour's.
    std::vector<AttributedString> texts;
    for (int index = 0; index < 200; ++index)
        texts.push_back(withRuns(QStringLiteral("note number %1 with a few words to wrap").arg(index), {}));
    const TextContainer container{.width = 90, .height = 400};
    // A board is known here by its address alone, so a plain integer can stand for one.
    const int board = 0;
    PreparedNoteTexts prepared(&board);
    std::vector<PreparedTextRequest> requests;
    // Notes are numbered from 10, so the 200 texts belong to notes 10 to 209, and 9 is a note
    // nobody asked for.
    for (size_t index = 0; index < texts.size(); ++index)
        requests.push_back(PreparedTextRequest{texts[index], container, qint64(index) + 10});
    // The requests are moved in, but `texts` keeps its own strings for the lookups below. The
    // number returned is what drop needs later to let the whole group go.
    const int group = prepared.add(std::move(requests));
    ASSERT_TRUE(prepared.textOfNote(&board, 10));
    // Checks for shared data and not just equal words: the text found for a note must be the very
    // one that was handed in.
    EXPECT_TRUE(prepared.textOfNote(&board, 10)->isSharedWith(texts.front()));
    EXPECT_FALSE(prepared.textOfNote(&board, 9));
    // Holds the same value as `board` but has another address, so note 10 is not found under it.
    const int otherBoard = 0;
    EXPECT_FALSE(prepared.textOfNote(&otherBoard, 10));

    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    manager.setContainerSize(QSizeF(container.width, container.height));
    // Either answer from take is accepted for a text. When there is a prepared one, its size must
    // match what the manager measures for the same text in the same container.
    for (const AttributedString& text : texts) {
        const std::shared_ptr<const PreparedText> taken = prepared.take(text, container);
        manager.setTextStorage(text);
        if (taken) {
            EXPECT_EQ(taken->size, manager.layOut());
        }
        // Given back or not, asking again gives the same.
        EXPECT_EQ(prepared.take(text, container), taken);
    }
    EXPECT_FALSE(prepared.take(withRuns(QStringLiteral("never asked for"), {}), container));
    // The container is part of what is asked for: the same text at 91 wide does not get the layout
    // made for 90.
    EXPECT_FALSE(prepared.take(texts.front(), TextContainer{.width = 91, .height = 400}));
    prepared.drop(group);
    for (const AttributedString& text : texts)
        EXPECT_FALSE(prepared.take(text, container));
    // Dropping the group also forgets which text belonged to which note, not only the prepared
    // layouts.
    EXPECT_FALSE(prepared.textOfNote(&board, 10));
}

// ---- A whole print ---------------------------------------------------------------------------------

std::shared_ptr<DataStore> boardOfVariedTexts()
{
    // Mixes texts that can be prepared, such as plain, underlined, bold and coloured ones, with
    // kinds that are refused, such as tabs, right-to-left words and strikethrough. One print
    // therefore goes through both ways of drawing.
    const QFont font = pinned(12);
    const QString words = QStringLiteral("some words of a note that wrap onto a few lines of text");
    const std::vector<AttributedString> texts = {
        withRuns(words, {}),
        withRuns(words, {{NSRange{5, 12}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}}),
        withRuns(words, {{NSRange{0, 10}, TextAttributes{.font = NSFont::traitApply(font, NSFont::Trait::bold)}},
                         {NSRange{24, 9}, TextAttributes{.foregroundColor = Color::deviceRGB(0.7, 0.2, 0.1)}}}),
        withRuns(QStringLiteral("tab\tand text"), {}),
        withRuns(QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d and Latin"), {}),
        withRuns(QString::fromUtf8("Latin, \xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac, "
                                   "\xd0\x9a\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0"),
                 {}),
        withRuns(words, {{NSRange{6, 5}, TextAttributes{.strikethroughStyle = NSUnderlineStyle::single}}}, 13.5),
    };
    auto store = std::make_shared<DataStore>();
    DataStore::Notes notes;
    // With seven texts, 140 notes use each of them 20 times.
    for (int index = 0; index < 140; ++index) {
        auto note = std::make_shared<TDRNote>();
        note->setUniqueID(index + 1);
        // Every text its own, so none is drawn from the layouts kept from an earlier note.
        AttributedString text = texts[size_t(index) % texts.size()];
        // Putting the number in front shifts the attributes along with the words. Note 15 uses the
        // second text, and its "15 " moves the underline from character 5 to character 8.
        text.replaceCharacters(NSRange{0, 0}, QString::number(index) + u' ');
        note->setStringAndAttributesInfo(text);
        note->setWidth(150);
        // Ten notes to a row, 190 apart, so notes 150 wide leave a gap of 40. The last one, index
        // 139, sits in column 9 of row 13, at (1730, 1710).
        note->setPosition(QPointF(20 + 190 * (index % 10), 20 + 130 * (index / 10)));
        notes.push_back(std::move(note));
    }
    store->setNotes(std::move(notes));
    return store;
}

// The canvas printed page by page as the printing draws each page, but every text laid out as it
// is drawn.
struct PrintedWithoutLookingAhead : PrintableView {
    // Passes every question about pages on to the real printing, so both prints divide the board
    // in the same way. Only the drawing of a page's content is its own.
    explicit PrintedWithoutLookingAhead(std::shared_ptr<TDRThoughtGroupViewPrinting> printing) : printing(std::move(printing)) {}
    std::optional<PrintRefusal> printRefusal() override { return printing->printRefusal(); }
    bool knowsPageRange(NSRange& range) override { return printing->knowsPageRange(range); }
    QRectF rectForPage(qint64 page) override { return printing->rectForPage(page); }
    QPointF locationOfPrintRect(const QRectF& rect) override { return printing->locationOfPrintRect(rect); }
    void drawPageBorder(const QSizeF& size) override { printing->drawPageBorder(size); }
    QRectF printJobPageRect(const QRectF& rect) override { return printing->printJobPageRect(rect); }
    void drawPrintRect(QPainter& painter, const QRectF& rect) override
    {
        // Goes straight to the canvas and not through the printing's own drawPrintRect, which is
        // the one under test.
        TDRThoughtGroupView& canvas = *printing->canvas();
        const double scale = canvas.scaleFactor();
        // The page's rectangle is in scaled units and drawBoard wants board units. At a scale of
        // 0.5, a rectangle of 400 by 600 at (400, 0) is the board's 800 by 1200 at (800, 0).
        const QRectF board(rect.topLeft() / scale, rect.size() / scale);
        painter.save();
        painter.scale(scale, scale);
        // Comes after the scale, so it counts in board units and puts the board rectangle's top
        // left at the painter's origin.
        painter.translate(-board.topLeft());
        canvas.drawBoard(painter, board, TDRThoughtGroupView::DrawingOptions{TDRThoughtGroupView::DrawingOptions::Output::print});
        painter.restore();
    }
    std::shared_ptr<TDRThoughtGroupViewPrinting> printing;
};

// The page streams of the board printed with its texts laid out ahead, and laid out as drawn.
std::pair<QList<QByteArray>, QList<QByteArray>> printedBothWays(const std::shared_ptr<DataStore>& store, double scale)
{
    // Both prints use the same canvas, printing and print settings, so the way the texts are laid
    // out is what sets them apart.
    auto source = std::make_shared<tdrtest::ReadOnlyBoardSource>(store);
    source->defaultFont = pinned(12);
    auto canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 800, 600));
    canvas->setDelegate(source);
    canvas->setDataSource(source);
    canvas->setIsForPrinting(true);
    // With fitting to one page off, the scale passed in decides the size, and a large board runs
    // over several pages.
    canvas->setPrintAutoFitsToOnePage(false);
    canvas->setScaleFactor(scale, false);
    auto printing = std::make_shared<TDRThoughtGroupViewPrinting>(canvas);
    auto info = std::make_shared<PrintInfo>();
    // The folder is deleted with its files when this function returns, so each PDF is read back
    // inside the lambda.
    QTemporaryDir folder;
    const auto print = [&](std::shared_ptr<PrintableView> view, const QString& name) {
        PrintOperation operation(std::move(view), info);
        operation.setPDFPath(folder.filePath(name));
        EXPECT_TRUE(operation.runOperation());
        QFile file(operation.pdfPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return contentOf(file.readAll());
    };
    // Items in braces are evaluated from left to right, so the print that looks ahead always runs
    // first.
    return {print(printing, QStringLiteral("ahead.pdf")),
            print(std::make_shared<PrintedWithoutLookingAhead>(printing), QStringLiteral("drawn.pdf"))};
}

TEST(PreparedNoteTexts, APrintReadsTheSameAsOneThatLaysEachTextOutAsItIsDrawn)
{
    const auto [lookingAhead, asDrawn] = printedBothWays(boardOfVariedTexts(), 0.5);
    // Makes sure the board gave several streams, so that the comparison is not between two nearly
    // empty files.
    ASSERT_GT(lookingAhead.size(), 2);
    EXPECT_EQ(lookingAhead, asDrawn);
}

// Repeats the comparison on saved documents, whose boards hold more than the plain text notes
// built above.
TEST(PreparedNoteTexts, SampleDocumentsPrintTheSameEitherWay)
{
    for (const char* name : {"board.tand", "containers.tand", "pictures.tand", "write-rich-board.tand",
                             "write-stacks-and-autofit.tand", "negative-coordinates.tand", "legacy-version.tand",
                             "locked.tand", "duplicate-ids-in-stacks.tand"}) {
        SCOPED_TRACE(name);
        QFile file(tdrtest::fixturePath(QStringLiteral("documents/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::shared_ptr<TDRDataManager> document = TDRDataManager::create();
        document->update(file.readAll());
        // The document stays alive in this scope while its store is printed both ways.
        const auto [lookingAhead, asDrawn] = printedBothWays(document->dataStore(), 0.5);
        // Stops here if nothing was printed, since two empty results would count as equal.
        ASSERT_FALSE(lookingAhead.isEmpty());
        EXPECT_EQ(lookingAhead, asDrawn);
    }
}

} // namespace
