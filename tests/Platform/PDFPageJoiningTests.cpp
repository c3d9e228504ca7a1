// Joining pages of PDFs that Qt's writer made: the pages named, in order, each as it showed, under
// the first document's information; what the joiner does not understand is refused.
#include "Platform/PDFPageJoining.h"

#include "support/PDFPages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tdr;

namespace {

// The callback paints on a painter that is already active on its page, so it neither begins nor
// ends one. Coordinates are in the units of `size`, because pdfOf sets the writer to 72 units an
// inch.
struct PageDrawing {
    QSizeF size; // in points
    std::function<void(QPainter&)> draw;
};

// A PDF of the pages, 72 units an inch, as the print operation's writer makes it.
QByteArray pdfOf(const std::vector<PageDrawing>& pages, const QString& title = QStringLiteral("Board"))
{
    // The painter draws on the writer, the writer writes to the buffer and the buffer fills
    // `bytes`. They are declared in that order, so each is destroyed before the one it depends on.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tandrel"));
    QPainter painter;
    for (size_t index = 0; index < pages.size(); ++index) {
        // A page's size must be set before the page starts, that is before begin() for the first
        // and before newPage() for the rest. ExactMatch keeps the given size, where a looser match
        // could take a standard size near it.
        writer.setPageSize(QPageSize(pages[index].size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Only the first page begins the painter, since beginning it again would start a new
        // document. One painter therefore serves all pages, and a pen, font or opacity set by one
        // callback is still set when the next one runs.
        if (index == 0)
            painter.begin(&writer);
        else
            writer.newPage();
        pages[index].draw(painter);
    }
    // Ending the painter is what makes Qt finish the PDF, with its cross-reference table and
    // trailer. It has to happen before `bytes` is returned, or the copy would be cut short.
    painter.end();
    return bytes;
}

// Gives a page that mixes a filled shape, a dashed outline and text, so that its content needs
// colours, line settings and a font to show the same after joining. Different words and colours
// tell the pages apart in the comparisons.
PageDrawing wordsPage(QSizeF size, const QString& words, QColor colour)
{
    // Captured by value because the drawing runs later, inside pdfOf, when the parameters of this
    // function are gone.
    return {size, [=](QPainter& painter) {
                painter.fillRect(QRectF(10, 10, 60, 40), colour);
                painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
                painter.drawEllipse(QRectF(80, 20, 50, 30));
                QFont font(QStringLiteral("DejaVu Sans"));
                // A size in pixels is taken in the writer's units, so the text is 14 points high
                // whatever the screen's resolution.
                font.setPixelSize(14);
                painter.setFont(font);
                painter.setPen(colour.darker());
                painter.drawText(QPointF(12, 90), words);
            }};
}

// A picture with enough noise in it to be large when compressed.
QImage noisyPicture()
{
    // The top byte of each value written below is zero, which does no harm because RGB32 ignores
    // alpha.
    QImage image(200, 200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential generator from a fixed seed: the picture is the same on each
            // run, and the unsigned product wraps at 32 bits by definition. The shift by 8 below
            // drops the low bits, which repeat after short cycles in such a generator and would
            // compress well.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

// Takes pages from two documents in mixed order and compares each page of the result with the page
// it came from, by size, text and rendered image.
TEST(PDFPageJoining, PagesComeInTheOrderNamedEachShowingWhatItShowed)
{
    const QByteArray first = pdfOf({wordsPage(QSizeF(300, 200), QStringLiteral("alpha one"), Qt::red),
                                    wordsPage(QSizeF(200, 320), QStringLiteral("alpha two"), Qt::darkGreen)});
    const QByteArray second = pdfOf({wordsPage(QSizeF(250, 250), QStringLiteral("beta one"), Qt::blue),
                                     wordsPage(QSizeF(300, 200), QStringLiteral("beta two"), Qt::magenta),
                                     wordsPage(QSizeF(180, 240), QStringLiteral("beta three"), Qt::cyan)});
    // Each pair is a document's index and a page's index within it, both from 0. The result should
    // read beta two, alpha one, beta one, alpha two, beta three, so neither document's own order
    // survives and both are returned to after the other was used.
    const std::vector<PDFPageReference> order{{1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 2}};
    const std::optional<QByteArray> joined = joinPDFPages({first, second}, order);
    ASSERT_TRUE(joined);

    // The sources are rendered with the same 96 as the joined file below, because the images are
    // compared pixel for pixel.
    const std::vector<std::vector<tdrtest::PDFPage>> sources{tdrtest::readPDFPages(first, 96),
                                                             tdrtest::readPDFPages(second, 96)};
    const std::vector<tdrtest::PDFPage> pages = tdrtest::readPDFPages(*joined, 96);
    ASSERT_EQ(pages.size(), order.size());
    for (size_t index = 0; index < order.size(); ++index) {
        SCOPED_TRACE(index);
        const tdrtest::PDFPage& source = sources[order[index].document][size_t(order[index].page)];
        EXPECT_EQ(pages[index].size, source.size);
        EXPECT_EQ(pages[index].text, source.text);
        // Without this, a reader that found no text at all would make the comparison above pass
        // with two empty strings.
        EXPECT_FALSE(source.text.isEmpty());
        EXPECT_EQ(pages[index].image, source.image);
    }
}

TEST(PDFPageJoining, WhatOnlyPagesLeftOutUsedIsLeftOutWithThem)
{
    const QImage picture = noisyPicture();
    // Page 0 holds only the picture and page 1 only words. Capturing the picture by reference
    // works because pdfOf runs the drawing before this statement ends.
    const QByteArray document = pdfOf(
        {{QSizeF(300, 300), [&](QPainter& painter) { painter.drawImage(QPointF(10, 10), picture); }},
         wordsPage(QSizeF(300, 200), QStringLiteral("kept words"), Qt::red)});
    // Shows that the marker is readable in the source's bytes. If it were not, its absence from
    // the joined file would prove nothing.
    ASSERT_TRUE(document.contains("/Subtype /Image"));
    const std::optional<QByteArray> joined = joinPDFPages({document}, {{0, 1}});
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->contains("/Subtype /Image"));
    // The noise makes the picture most of the source's bytes, so a result under a quarter of them
    // cannot have carried it along unreferenced.
    EXPECT_LT(joined->size(), document.size() / 4);
    const std::vector<tdrtest::PDFPage> pages = tdrtest::readPDFPages(*joined);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages.front().text.contains(QStringLiteral("kept words")));
}

// Joins every page of one document in its own order, where the result must match the source page
// by page.
TEST(PDFPageJoining, ThePagesOfOneDocumentJoinedAgainShowTheSame)
{
    const QImage picture = noisyPicture();
    const QByteArray document = pdfOf({{QSizeF(300, 300),
                                        [&](QPainter& painter) {
                                            // Half opacity adds transparency to what the page
                                            // refers to besides the picture itself, and both must
                                            // still be found after copying.
                                            painter.setOpacity(0.5);
                                            painter.drawImage(QRectF(10, 10, 100, 100), picture);
                                        }},
                                       wordsPage(QSizeF(300, 200), QStringLiteral("the same words"), Qt::red)});
    const std::optional<QByteArray> joined = joinPDFPages({document}, {{0, 0}, {0, 1}});
    ASSERT_TRUE(joined);
    const std::vector<tdrtest::PDFPage> before = tdrtest::readPDFPages(document, 96);
    const std::vector<tdrtest::PDFPage> after = tdrtest::readPDFPages(*joined, 96);
    ASSERT_EQ(after.size(), 2u);
    for (size_t index = 0; index < 2; ++index) {
        EXPECT_EQ(after[index].image, before[index].image) << index;
        EXPECT_EQ(after[index].text, before[index].text) << index;
    }
}

// The title holds what looks like a reference, brackets and a backslash: it is copied as written.
TEST(PDFPageJoining, TheFirstDocumentsInformationIsKeptAsWritten)
{
    // In a PDF literal string a backslash and an unmatched bracket need escaping. The bracket
    // after "draft" has no partner, so a copier that counted brackets without minding escapes
    // would end the string there.
    const QString title = QStringLiteral("Plans (5 0 R) \\ draft) 7 0 R");
    const QByteArray first = pdfOf({wordsPage(QSizeF(200, 200), QStringLiteral("one"), Qt::red)}, title);
    const QByteArray second = pdfOf({wordsPage(QSizeF(200, 200), QStringLiteral("two"), Qt::blue)},
                                    QStringLiteral("Another title"));
    // The second document's page is put first on purpose: the information comes from the first
    // document in the list, not from the document of the first page.
    const std::optional<QByteArray> joined = joinPDFPages({first, second}, {{1, 0}, {0, 0}});
    ASSERT_TRUE(joined);
    EXPECT_EQ(tdrtest::pdfInformation(*joined, QStringLiteral("Title")), title);
    EXPECT_EQ(tdrtest::pdfInformation(*joined, QStringLiteral("Creator")), QStringLiteral("Tandrel"));
    EXPECT_EQ(tdrtest::readPDFPages(*joined).size(), 2u);
}

// A PDF of the objects given (numbered from 1), with its cross-reference table and a trailer of
// `trailer` entries.
QByteArray handMadePDF(const std::vector<QByteArray>& objects, const QByteArray& trailer)
{
    QByteArray out("%PDF-1.4\n");
    std::vector<qsizetype> offsets;
    for (size_t index = 0; index < objects.size(); ++index) {
        // Taken before the object is appended, since a cross-reference entry must point at the
        // start of its "N 0 obj" line. The header line is 9 bytes long, so object 1 has offset 9.
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(index + 1)) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the head of the list of free objects and always has generation 65535. It is why
    // the count here and in /Size is one more than the objects: four objects give 5.
    out += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Every entry must be exactly 20 bytes, as readers find them by multiplication: ten digits, a
    // space, five digits, a space, a letter and a two-byte line end, here a space and a newline.
    // Offset 9 becomes "0000000009 00000 n".
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(qsizetype(objects.size() + 1)) + '\n' + trailer
        + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Refers to its parent as object 2 and its content as object 4, so every hand-made document has to
// list the catalog, the page tree, this page and the content in that order. Extra objects start at
// 5.
const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>";
// Fills a blue square of 50 points at the page's lower left. /Length counts the 23 bytes between
// the newline after "stream" and the one before "endstream", and must change with the operators.
const QByteArray content = "<< /Length 23 >>\nstream\n0 0 1 rg 0 0 50 50 re f\nendstream";

TEST(PDFPageJoining, WhatItDoesNotKnowIsRefused)
{
    const QByteArray plain = handMadePDF(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, content},
        "/Root 1 0 R\n");
    // Every refusal below is a variation on this document. Only because it is accepted can a
    // refusal be put down to the variation and not to a mistake in the hand-made file.
    ASSERT_TRUE(joinPDFPages({plain}, {{0, 0}})) << "the hand-made document itself is understood";
    ASSERT_EQ(tdrtest::readPDFPages(*joinPDFPages({plain}, {{0, 0}})).size(), 1u);

    // The counterpart of the "named destinations" case below: a /Names entry alone is no reason to
    // refuse, only what it leads to.
    const QByteArray withEmptyNames = handMadePDF({"<< /Type /Catalog /Pages 2 0 R /Names 5 0 R >>",
                                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, content,
                                                   "<<\n>>"},
                                                  "/Root 1 0 R\n");
    EXPECT_TRUE(joinPDFPages({withEmptyNames}, {{0, 0}})) << "an empty dictionary of names names nothing";

    struct Case {
        const char* name;
        std::vector<QByteArray> documents;
        std::vector<PDFPageReference> pages;
    };
    // Most cases change one thing in the plain document. "Cut short" drops its last 40 bytes,
    // which hold the /Root entry, startxref and the end marker. "A reference to nothing" names
    // object 9 where there are four. The last three leave the document whole and ask wrongly: it
    // has one page, so page 1 and document 1 are each one past the end, and an empty list of pages
    // is refused instead of giving an empty PDF.
    const std::vector<Case> cases{
        {"not a PDF", {QByteArray("plain words, not a document")}, {{0, 0}}},
        {"cut short", {plain.first(plain.size() - 40)}, {{0, 0}}},
        {"a catalog with an outline",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       page, content, "<< /Type /Outlines /Count 0 >>"},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"named destinations",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R /Names 5 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       page, content, "<< /Dests 6 0 R >>", "<< /Names [(here) [3 0 R /XYZ 0 0 0]] >>"},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"a page tree within the page tree",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [5 0 R] /Count 1 >>", page, content,
                       "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"what every page inherits from the tree",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 >>",
                       page, content},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"an encrypted document",
         {handMadePDF(
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, content, "<< >>"},
             "/Root 1 0 R\n/Encrypt 5 0 R\n")},
         {{0, 0}}},
        {"a reference to nothing",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>", content},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"a string left open",
         {handMadePDF({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /T (open >>", content},
                      "/Root 1 0 R\n")},
         {{0, 0}}},
        {"a page past the last", {plain}, {{0, 1}}},
        {"a document past the last", {plain}, {{1, 0}}},
        {"no page", {plain}, {}},
    };
    // The expectation does not stop the loop, so one run names every case that was wrongly
    // accepted.
    for (const Case& refused : cases)
        EXPECT_FALSE(joinPDFPages(refused.documents, refused.pages)) << refused.name;
}

} // namespace
