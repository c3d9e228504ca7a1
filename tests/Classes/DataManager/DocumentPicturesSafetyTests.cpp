// Pictures of a hostile document: SVG bytes under any label never reach the SVG renderer (which
// would open the files they name), and many large pictures stay within the document's picture
// budget. Either way every picture survives a save byte for byte, and nothing else is saved.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Extensions/XMLDocument.h"
#include "Platform/PictureBudget.h"
#include "support/OutsideFileWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace tdr;
using namespace tdrtest;

namespace {

struct Picture {
    QByteArray bytes;
    QString type;
};

// A document of image notes, 16 x 16 points each, and the background given.
QByteArray documentOfPictures(const std::vector<Picture>& pictures, const QString& background = QString(),
                              const QString& size = QStringLiteral("16.0"))
{
    QString notes;
    for (size_t i = 0; i < pictures.size(); ++i)
        notes += QStringLiteral(R"(<Note ID="%1" Position="%2.0,10.0" Width="%3" Height="%3"><ImageData Type="%4">%5</ImageData></Note>)")
                     .arg(i + 1)
                     .arg(10 + 20 * i)
                     .arg(size, pictures[i].type, QString::fromLatin1(pictures[i].bytes.toBase64()));
    const QString settings = background.isEmpty() ? QString()
                                                   : QStringLiteral("<UISettings><BackgroundColor>%1</BackgroundColor></UISettings>").arg(background);
    return documentWith(QStringLiteral("<Notes>%1</Notes>%2").arg(notes, settings));
}

struct ReadAndSaved {
    std::shared_ptr<TDRDataManager> manager;
    QByteArray saved;
    QStringList log;
};

// The document read into a new data manager on a fake canvas, laid out, and saved.
ReadAndSaved readAndSave(const QByteArray& document)
{
    ReadAndSaved result;
    result.manager = TDRDataManager::create();
    const auto canvas = std::make_shared<FakeThoughtGroupView>();
    result.manager->setThoughtGroupView(canvas);
    result.log = captureLogLines([&] {
        result.manager->update(document);
        layOut(*result.manager->dataStore(), *canvas);
        result.saved = result.manager->writer()->xmlData().value_or(QByteArray());
    });
    return result;
}

// The "ImageData" children of the saved document: their type and their bytes.
std::vector<Picture> savedPictures(const QByteArray& saved)
{
    std::vector<Picture> pictures;
    const std::optional<XMLDocument> document = XMLDocument::fromData(saved);
    if (!document)
        return pictures;
    const std::optional<XMLElement> notes = document->rootElement()->firstChildElement("Notes");
    if (!notes)
        return pictures;
    for (const XMLElement& note : notes->childElements()) {
        if (const std::optional<XMLElement> data = note.firstChildElement("ImageData"))
            pictures.push_back({QByteArray::fromBase64(data->stringValue().toLatin1()), data->attribute("Type").value_or(QString())});
    }
    return pictures;
}

void expectSameTypesAndBytes(const std::vector<Picture>& saved, const std::vector<Picture>& read)
{
    ASSERT_EQ(saved.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(saved[i].bytes, read[i].bytes) << "picture " << i;
        EXPECT_EQ(saved[i].type, read[i].type) << "picture " << i;
    }
}

QByteArray fixtureImage(const QString& name) { return fixtureData(QStringLiteral("images/") + name); }

QByteArray largePNG(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(20, 160, 60));
    return encodedImage(image, "PNG");
}

} // namespace

// SVG bytes naming local files under every word a document may give them, and as the background
// pattern: read in bounded time, opening nothing, and saved with exactly the bytes they came with.
TEST(DocumentPicturesSafety, SVGBytesUnderAnyLabelOpenNoFileAndSaveOnlyThemselves)
{
    OutsideFileWatch watch;
    ASSERT_TRUE(watch.isValid());
    const QByteArray svg = svgNamingOutsideFiles(watch);
    std::vector<Picture> pictures;
    for (const char* type : {"png", "jpg", "gif", "tif", "bmp", "pdf", "svg"})
        pictures.push_back({svg, QString::fromLatin1(type)});
    const QString background = QStringLiteral("pttnimg{") + QString::fromLatin1(svg.toBase64()) + QLatin1Char('}');

    QElapsedTimer timer;
    timer.start();
    const ReadAndSaved result = readAndSave(documentOfPictures(pictures, background));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(watch.anythingOpened());
    EXPECT_FALSE(result.manager->documentReadErrorString());

    for (const std::shared_ptr<TDRNote>& note : result.manager->dataStore()->notes()) {
        ASSERT_TRUE(note->image());
        EXPECT_TRUE(note->image()->isStandIn() || note->xmlIncompatibleSVGElement());
    }
    EXPECT_FALSE(result.manager->documentUISettings()->backgroundColor().isPattern());

    // Every picture goes back as it came, under the word it came with (an undecoded payload is
    // kept verbatim); the SVG background, which was never read, is not saved.
    const std::vector<Picture> saved = savedPictures(result.saved);
    ASSERT_EQ(saved.size(), pictures.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].bytes, svg) << "picture " << i;
        EXPECT_EQ(saved[i].type, pictures[i].type);
    }
    EXPECT_FALSE(result.saved.contains("pttnimg"));
    QFile secret(watch.picturePath());
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_FALSE(result.saved.contains(secret.readAll().toBase64()));
}

// Many large pictures in a small document: decoded only as far as the budget goes, the rest kept
// and shown as placeholders; all of them saved byte for byte.
TEST(DocumentPicturesSafety, ManyLargePicturesStayWithinTheBudgetAndAllSurviveASave)
{
    const QByteArray png = largePNG(1024, 1024); // 4 MiB decoded
    const QByteArray hugePage = fixtureImage(QStringLiteral("blue-14400x14400.pdf")); // 128 MB drawn
    const QByteArray smallPage = fixtureImage(QStringLiteral("red-30x20.pdf"));
    std::vector<Picture> pictures;
    for (int i = 0; i < 24; ++i)
        pictures.push_back({png, QStringLiteral("png")});
    for (int i = 0; i < 24; ++i)
        pictures.push_back({hugePage, QStringLiteral("pdf")});
    pictures.push_back({smallPage, QStringLiteral("pdf")});
    const QByteArray document = documentOfPictures(pictures);
    ASSERT_LT(document.size(), 1024 * 1024);

    constexpr qint64 limit = 18 * 1024 * 1024;
    const PictureBudget::Scope scope(limit);
    const ReadAndSaved result = readAndSave(document);
    const PictureBudget& budget = scope.budget();
    EXPECT_LE(budget.spentBytes(), limit);

    int decoded = 0;
    int heldBack = 0;
    for (const std::shared_ptr<TDRNote>& note : result.manager->dataStore()->notes()) {
        ASSERT_TRUE(note->image());
        decoded += note->image()->isStandIn() ? 0 : 1;
        heldBack += note->image()->isOverBudget() ? 1 : 0;
    }
    // Four pictures, the small page and placeholders (1 KiB each) fill the budget; no huge page
    // is ever drawn.
    EXPECT_EQ(decoded, 5);
    EXPECT_EQ(heldBack, 44);
    EXPECT_EQ(budget.heldBackCount(), 44);
    EXPECT_TRUE(result.manager->dataStore()->notes().back()->image()->isPDF());
    EXPECT_FALSE(result.manager->dataStore()->notes().back()->image()->isStandIn());

    expectSameTypesAndBytes(savedPictures(result.saved), pictures);
    EXPECT_TRUE(result.log.contains(QStringLiteral("Warning: 44 of the document's pictures would pass the 18 MB its pictures "
                                                   "may take together; they are kept unchanged and shown as placeholders.")))
        << result.log.join('\n').toStdString();
}

TEST(DocumentPicturesSafety, TheBudgetIsOneGibibytePerDocument)
{
    EXPECT_EQ(pictureBudgetBytes, qint64(1) << 30);
    // Two documents read one after the other each have their own.
    const QByteArray document = documentOfPictures({{largePNG(64, 64), QStringLiteral("png")}});
    for (int i = 0; i < 2; ++i) {
        const ReadAndSaved result = readAndSave(document);
        EXPECT_FALSE(result.manager->dataStore()->notes().front()->image()->isOverBudget());
        EXPECT_EQ(PictureBudget::current(), nullptr);
    }
}

// The same in memory: a child process reads a document whose pictures would take 1 GiB decoded,
// with a budget of 64 MiB, and its peak memory grows by little more than the budget.
TEST(DocumentPicturesSafety, ABombsPeakMemoryFollowsTheBudget)
{
    QTemporaryFile bomb;
    ASSERT_TRUE(bomb.open());
    const QByteArray png = largePNG(2048, 2048); // 16 MiB decoded
    bomb.write(documentOfPictures(std::vector<Picture>(64, Picture{png, QStringLiteral("png")}), QString(),
                                  QStringLiteral("2048.0")));
    bomb.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDREL_PICTURE_BOMB"), bomb.fileName());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DocumentPicturesSafetyChild.DISABLED_ReadsTheBomb"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("peak growth: (\\d+) KiB, spent: (\\d+), held back: (\\d+)")).match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    const qint64 growthKiB = match.captured(1).toLongLong();
    EXPECT_LE(match.captured(2).toLongLong(), 64 * 1024 * 1024);
    EXPECT_EQ(match.captured(3).toInt(), 60);
    // 64 MiB of pictures and placeholders, the parsed document and the rest: far from 1 GiB.
    EXPECT_LT(growthKiB, 128 * 1024) << growthKiB;
}

TEST(DocumentPicturesSafetyChild, DISABLED_ReadsTheBomb)
{
    const QString path = qEnvironmentVariable("TANDREL_PICTURE_BOMB");
    if (path.isEmpty())
        GTEST_SKIP() << "run by ABombsPeakMemoryFollowsTheBudget";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const PictureBudget::Scope scope(64 * 1024 * 1024);
    std::shared_ptr<TDRDataManager> manager;
    captureStdout([&] { manager = readDocument(document); });
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(manager->dataStore()->notes().size(), 64u);
    std::printf("peak growth: %ld KiB, spent: %lld, held back: %d\n", after.ru_maxrss - before.ru_maxrss,
                static_cast<long long>(scope.budget().spentBytes()), scope.budget().heldBackCount());
    std::fflush(stdout);
}
