// Every number and date written into a file is in the C locale: a user whose locale writes other
// digits (Arabic, Persian) or another decimal sign (German) saves the very bytes a user of the C
// locale saves, so the file reads back anywhere. The test writes each kind of file itself and in
// child processes under those locales, and compares the bytes.
#include "Classes/DataManager/DefaultNoteStylesFile.h"
#include "Classes/DataManager/DocumentWriterTestSupport.h"
#include "Classes/DataManager/InterfaceStateFile.h"
#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLDocument.h"
#include "PerUserFilesTestSupport.h"
#include "UISettings/InterfaceUISettingsTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Set in the child processes: the folder to write the files into.
constexpr char outputFolderVariable[] = "TANDREL_TEST_WRITE_FILES_TO";

const QUuid documentID = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));

const QStringList fileNames = {
    QStringLiteral("document.tand"), QStringLiteral("state.xml"), QStringLiteral("styles.xml"), QStringLiteral("values.txt"),
};

// The rich board of the writer's fixture, read and saved again: every kind of number and colour a
// document holds.
QByteArray savedDocument()
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const auto canvas = std::make_shared<FakeThoughtGroupView>();
    manager->setThoughtGroupView(canvas);
    std::optional<QByteArray> saved;
    captureStdout([&] {
        manager->update(documentFixture(QStringLiteral("write-rich-board.tand")));
        const DataStore& store = *manager->dataStore();
        layOut(store, *canvas);
        canvas->autoFitted = store.indexesOfNotes(store.noteFittingAdjustments().autoFittedIDs());
        saved = manager->writer()->xmlData();
    });
    return saved.value_or(QByteArray("<not saved>"));
}

QByteArray savedStateFile()
{
    InterfaceUISettings settings;
    changeEveryStoredField(settings);
    LiveInterfaceState live;
    live.windowFrame = QStringLiteral("120 80 1024 768");
    live.scrollPoint = QPointF(1234.56, -20.06);
    live.scaleFactor = 1.25;
    live.selection = IndexSet{0, 1, 2, 7, 1000};
    if (!InterfaceStateFile::write(documentID, settings, live))
        return "<not saved>";
    return readFile(*InterfaceStateFile::fileInfo(documentID).path);
}

QByteArray savedStylesFile()
{
    NoteStyle big = namedStyle(QStringLiteral("Big"), QStringLiteral("5C1A7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B"));
    big.setAttributes(NoteStyle::Attributes{.fontSize = 1234.5, .size = QSizeF(250.25, 1000)});
    NoteStyle bubble = namedStyle(QStringLiteral("Bubble"), QStringLiteral("2B1D7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B"));
    bubble.setAttributes(NoteStyle::Attributes{.borderThickness = 2,
                                               .borderColor = Color::deviceRGB(0.125, 0.5, 0.75),
                                               .fillColor = Color::deviceRGB(1.0, 0.95, 0.8)});
    if (DefaultNoteStylesFile::save({big, bubble}) != DefaultNoteStylesFile::SaveResult::saved)
        return "<not saved>";
    return readFile(*DefaultNoteStylesFile::fileInfo().path);
}

QByteArray valueTexts()
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(13, 7, 9), QTimeZone::utc());
    const QStringList texts = {
        xmlString(moment),       xmlString(1234567.25, RoundingPrecision::hundredth), xmlString(-0.04),
        xmlString(1e17),         xmlString(QPointF(10, 20.25)),                      xmlString(QSizeF(2000, 48.04)),
        xmlString(NSRange{5, 3}), xmlString(IndexSet{1, 2, 3, 7, 1000}),              xmlString(Color::deviceRGB(0.5, 0.25, 0)),
        xmlString(9876543210LL),
    };
    return texts.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// Writes the four files into `folder`; the per-user files pass through the user's folder first.
void writeFiles(const QString& folder)
{
    const CleanPerUserFolder clean;
    const QByteArray contents[] = {savedDocument(), savedStateFile(), savedStylesFile(), valueTexts()};
    for (qsizetype i = 0; i < fileNames.size(); ++i)
        writeFile(QDir(folder).filePath(fileNames[i]), contents[i]);
    // How the locale writes a number, to show that it was in force.
    writeFile(QDir(folder).filePath(QStringLiteral("locale.txt")),
              (QLocale().name() + QLatin1Char(' ') + QLocale().toString(1234.5)).toUtf8());
}

} // namespace

TEST(FilesUnderOtherLocales, AreWrittenAsUnderTheCLocaleAndReadBack)
{
    if (const QString folder = qEnvironmentVariable(outputFolderVariable); !folder.isEmpty()) {
        // This is a child started below: write under its locale, and stop.
        writeFiles(folder);
        return;
    }

    QTemporaryDir ours;
    ASSERT_TRUE(ours.isValid());
    writeFiles(ours.path());
    ASSERT_TRUE(readFile(ours.filePath(QStringLiteral("locale.txt"))).startsWith("C "));

    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(
        QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()),
        QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->name()));
    const struct {
        const char* locale;
        const char* number; // the locale's name and how it writes 1234.5
    } locales[] = {
        {"ar_EG.UTF-8", "ar_EG \u0661\u066c\u0662\u0663\u0664\u066b\u0665"},
        {"fa_IR.UTF-8", "fa_IR \u06f1\u066c\u06f2\u06f3\u06f4\u066b\u06f5"},
        {"de_DE.UTF-8", "de_DE 1.234,5"},
    };
    for (const auto& item : locales) {
        SCOPED_TRACE(item.locale);
        QTemporaryDir theirs;
        ASSERT_TRUE(theirs.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TANDREL_TEST_LOCALE"), QString::fromLatin1(item.locale));
        environment.insert(QString::fromLatin1(outputFolderVariable), theirs.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        // The child really wrote under that locale.
        ASSERT_EQ(QString::fromUtf8(readFile(theirs.filePath(QStringLiteral("locale.txt")))), QString::fromUtf8(item.number));

        for (const QString& name : fileNames) {
            SCOPED_TRACE(name.toStdString());
            const QByteArray written = readFile(theirs.filePath(name));
            ASSERT_FALSE(written.isEmpty());
            EXPECT_EQ(written, readFile(ours.filePath(name)));
        }

        // And what it wrote reads back here, under the C locale, as the board it saved.
        const QByteArray document = readFile(theirs.filePath(QStringLiteral("document.tand")));
        std::shared_ptr<TDRDataManager> reread;
        captureStdout([&] { reread = readDocument(document); });
        EXPECT_FALSE(reread->documentReadErrorString());
        EXPECT_EQ(reread->dataStore()->notes().size(), 8u);
        const std::optional<XMLDocument> state = XMLDocument::fromData(readFile(theirs.filePath(QStringLiteral("state.xml"))));
        ASSERT_TRUE(state);
    }
}
