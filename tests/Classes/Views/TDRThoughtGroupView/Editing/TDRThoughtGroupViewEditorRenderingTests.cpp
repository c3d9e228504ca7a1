// What the screen shows while a note is edited in place: the canvas grabbed with the editor open
// shows the note's text at the size and with the line breaks of the note drawn without it, at
// zoom 1 and 2. The grabs are left in the test output folder to look at.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/ViewHelpers.h"

#include <QCursor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <vector>

using namespace tdr;
using namespace tdrtest;

namespace {

// One line of text as ink on the picture: the rows and columns its dark pixels take.
struct InkBand {
    int top = 0;
    int bottom = 0; // last row
    int left = 0;
    int right = 0; // last column
    int pixels = 0;
};

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// The bands of consecutive rows holding ink inside the area.
std::vector<InkBand> inkBands(const QImage& image, const QRect& area)
{
    std::vector<InkBand> bands;
    bool inBand = false;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int left = -1;
        int right = -1;
        int count = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!isInk(image.pixel(x, y)))
                continue;
            if (left < 0)
                left = x;
            right = x;
            ++count;
        }
        if (count == 0) {
            inBand = false;
            continue;
        }
        if (!inBand) {
            bands.push_back(InkBand{y, y, left, right, count});
            inBand = true;
            continue;
        }
        InkBand& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        band.pixels += count;
    }
    return bands;
}

std::string describe(const std::vector<InkBand>& bands)
{
    QString text;
    for (const InkBand& band : bands)
        text += QStringLiteral("[rows %1-%2, columns %3-%4, %5 px] ")
                    .arg(band.top)
                    .arg(band.bottom)
                    .arg(band.left)
                    .arg(band.right)
                    .arg(band.pixels);
    return text.toStdString();
}

// Lets every note be edited, on a white fill.
class EditableBoard : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }
    std::optional<Color> fillColorForNoteAtIndex(View&, qint64) override { return Color::whiteColor(); }
};

const QString sentences = QStringLiteral("The quick brown fox jumps over the lazy dog, then keeps running "
                                         "until the evening comes.\nA second paragraph.");

struct RenderingCase {
    const char* name;
    double scale;
    QPointF position;
    double fontSize;
    QString text = sentences;
};

} // namespace

TEST(ThoughtGroupViewEditorRendering, TheEditorShowsTheTextAsTheBoardDrawsIt)
{
    for (const RenderingCase& c :
         {RenderingCase{"zoom 1", 1.0, QPointF(20, 30), 12}, RenderingCase{"zoom 2", 2.0, QPointF(20, 30), 12},
          RenderingCase{"zoom 2, off the pixel grid, 17 points", 2.0, QPointF(20.25, 30.75), 17},
          RenderingCase{"a word wider than the note", 1.0, QPointF(20, 30), 12,
                        QStringLiteral("Before it ") + QString(90, u'w') + QStringLiteral(" and after")}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<DataStore> store = storeWithTexts({{c.text, c.position}});
        store->noteAt(0)->setFontSize(c.fontSize);
        auto source = std::make_shared<EditableBoard>(store);
        source->defaultFont = pinnedFont(12);
        TDRThoughtGroupView canvas{QRectF()};
        // A canvas zooms inside a scroll view, which gives it back before it goes.
        tdrtest::InScrollView scrolled(canvas, QSize(900, 700));
        QWidget& window = scrolled.scrollView;
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.setScaleFactor(c.scale, false);
        // Spelling marks (under the long word) are the editor's own: only the text is compared.
        canvas.setIsContinuousSpellCheckingEnabled(false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Far from the note, wherever an earlier test left the pointer: no hover outline.
        QCursor::setPos(window.mapToGlobal(QPoint(-2000, -2000)));
        canvas.reloadData();

        const QRectF textArea = canvas.textRect(canvas.rectOfNoteAtIndex(0));
        const QRect area = QRectF(textArea.topLeft() * c.scale, textArea.size() * c.scale).toAlignedRect().adjusted(-2, -2, 2, 2);
        const QImage drawn = canvas.grab().toImage();

        canvas.editNote(0, nullptr, false, false);
        TDRNoteEditor& editor = *canvas.noteEditor();
        ASSERT_EQ(editor.parentWidget(), &canvas);
        // No selection and no caret: only the text shows.
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(0);
        editor.setTextCursor(cursor);
        editor.clearFocus(); // the focus moving on to the canvas would end the edit
        EXPECT_EQ(canvas.textRect(canvas.rectOfNoteAtIndex(0)), textArea) << "the edited note keeps its place and size";
        const QImage editing = canvas.grab().toImage();
        const QImage editorAlone = editor.grab().toImage();
        QImage canvasAlone(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.render(&canvasAlone, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_TRUE(inkBands(canvasAlone, area).empty()) << "the canvas leaves the edited text to the editor";

        const QString stem = QDir(testOutputDir()).filePath(QStringLiteral("editor-rendering-%1").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
        drawn.save(stem + QStringLiteral("-drawn.png"));
        editing.save(stem + QStringLiteral("-editing.png"));
        editorAlone.save(stem + QStringLiteral("-editor.png"));

        const std::vector<InkBand> expected = inkBands(drawn, area);
        const std::vector<InkBand> shown = inkBands(editing, area);
        ASSERT_GE(expected.size(), 3u) << describe(expected);
        ASSERT_EQ(shown.size(), expected.size()) << "drawn: " << describe(expected) << "\nediting: " << describe(shown);
        for (size_t line = 0; line < expected.size(); ++line) {
            SCOPED_TRACE(line);
            EXPECT_EQ(shown[line].top, expected[line].top);
            EXPECT_EQ(shown[line].bottom, expected[line].bottom);
            EXPECT_NEAR(shown[line].left, expected[line].left, 1);
            EXPECT_NEAR(shown[line].right, expected[line].right, 1);
            EXPECT_NEAR(shown[line].pixels, expected[line].pixels, expected[line].pixels / 20);
        }
        // Pixel for pixel but for a glyph's overhang past the text's left edge (a "j"), which the
        // editor, a widget on the text rectangle, cuts off.
        EXPECT_LE(differingPixels(drawn, editing, area), area.width() * area.height() / 1000);
    }
}
