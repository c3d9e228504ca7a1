// Reading a document's file: on the calling thread, or on a thread of its own while the event loop
// turns and the document's windows show the reading's progress. Either way the file is read once,
// a piece at a time, and the document's stamp of it is made from the same bytes.
#include "DocumentArchitecture/Document.h"

#include "Classes/DataManager/DocumentFileReading.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentFileStamp.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/RegularFileReading.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace tdr {

namespace {

void setError(std::optional<Error>* slot, Error error)
{
    if (slot)
        *slot = std::move(error);
}

// The threads readings run on: two at a time, whatever the number of boards a launch opens, each
// with the threads its reader starts beside it. Made once, and waited for at the program's end.
QThreadPool& readingThreads()
{
    static QThreadPool* threads = [] {
        auto* pool = new QThreadPool();
        pool->setMaxThreadCount(2);
        return pool;
    }();
    return *threads;
}

// The bytes read whole, then readFromData: for documents that read nothing large.
class BytesReader final : public Document::ContentsReader {
public:
    explicit BytesReader(Document& document) : m_document(&document) {}

    void read(QFile& file, const OpenedFileStatus& status, const QString&, const Document::ReadingHooks& hooks) override
    {
        QString reason;
        m_bytes = readOpenedRegularFile(file, status, reason);
        if (!m_bytes) {
            m_failure = reason;
            return;
        }
        if (hooks.bytesRead)
            hooks.bytesRead(m_bytes->constData(), m_bytes->size());
    }

    bool apply(std::optional<Error>* error) override
    {
        if (!m_bytes) {
            setError(error, Document::fileCouldNotBeOpenedError(m_path, m_failure));
            return false;
        }
        return m_document->readFromData(*m_bytes, Document::boardDocumentType, error);
    }

    QString m_path;

private:
    Document* m_document;
    std::optional<QByteArray> m_bytes;
    QString m_failure;
};

} // namespace

// What a reading on a thread of its own shares between that thread and the main one.
struct Document::BackgroundReading {
    std::weak_ptr<Document> document;
    std::unique_ptr<ContentsReader> reader;
    QFile file;
    OpenedFileStatus status;
    QString path;
    std::unique_ptr<AutosaveClaim> claim; // the autosave file read, for its contents
    ReadingDone done;
    std::atomic<bool> abandoned = false;
    std::atomic<qint64> bytesRead = 0;
    // On the reading thread only, until it hands over.
    DocumentFileStamp::Hasher hashing;
    QByteArray hash;
};

Error Document::fileCouldNotBeOpenedError(const QString& path, const QString& reason)
{
    return Error{.domain = QStringLiteral("QFileDevice"),
                 .code = qint64(QFileDevice::OpenError),
                 .localizedDescription = appLocalized("The file “%1” could not be opened.").arg(QFileInfo(path).fileName()),
                 .localizedFailureReason = asSentence(reason)};
}

std::unique_ptr<Document::ContentsReader> Document::makeContentsReader()
{
    return std::make_unique<BytesReader>(*this);
}

bool Document::readWithReader(const QString& path, ContentsReader& reader, QByteArray* hash, std::optional<Error>* error)
{
    // Without blocking on what is not a regular file, and bounded before anything is read.
    QFile file;
    QString reason;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, maximumBoardFileBytes);
    if (!opened) {
        setError(error, fileCouldNotBeOpenedError(path, reason));
        return false;
    }
    if (auto* bytes = dynamic_cast<BytesReader*>(&reader))
        bytes->m_path = path;
    auto hashing = std::make_unique<DocumentFileStamp::Hasher>();
    ReadingHooks hooks;
    hooks.bytesRead = [&hashing](const char* bytes, qsizetype size) { hashing->add(QByteArrayView(bytes, size)); };
    hooks.rereads = [&hashing] { hashing = std::make_unique<DocumentFileStamp::Hasher>(); };
    reader.read(file, *opened, path, hooks);
    file.close();
    if (!reader.apply(error))
        return false;
    *hash = hashing->result();
    return true;
}

bool Document::readFromFile(const QString& path, std::optional<Error>* error)
{
    const std::unique_ptr<ContentsReader> reader = makeContentsReader();
    QByteArray hash;
    if (!readWithReader(path, *reader, &hash, error))
        return false;
    setFilePath(path);
    noteFileHash(m_filePath, hash);
    return true;
}

void Document::noteFileHash(const QString& path, const QByteArray& hash)
{
    std::optional<DocumentFileStamp> stamp = DocumentFileStamp::withHash(path, hash);
    m_fileStamp = stamp ? std::make_shared<const DocumentFileStamp>(std::move(*stamp)) : nullptr;
    m_fileChangedElsewhere = false;
    m_fileChangeTold = false;
}

bool Document::readFromAutosavedContents(std::unique_ptr<AutosaveClaim> claim, std::optional<Error>* error)
{
    if (!claim)
        return false;
    const std::unique_ptr<ContentsReader> reader = makeContentsReader();
    QByteArray hash;
    if (!readWithReader(claim->path(), *reader, &hash, error))
        return false;
    takeAutosavedContents(std::move(claim));
    return true;
}

void Document::takeAutosavedContents(std::unique_ptr<AutosaveClaim> claim)
{
    m_autosaveClaim = std::move(claim);
    m_restoredUnsavedContents = true;
    m_autosavedGeneration = m_changeGeneration;
    // Changes kept aside from a board file another program changed: tied to that file again, and
    // still not to be saved over it unasked. What they were made from is not known any more.
    if (const QString boardFile = m_autosaveClaim->boardFileTie(); !boardFile.isEmpty()) {
        setFilePath(boardFile);
        m_fileStamp.reset();
        m_fileChangedElsewhere = true;
        m_fileChangeTold = true;
    }
    updateWindowTitles();
}

bool Document::revertToContentsOfFile(const QString& path, std::optional<Error>* error)
{
    if (isInSynchronousWaitingActivity() || isBeingRead())
        return false;
    finishRunningSave();
    cancelAutosave();
    discardEditingBeforeReverting();
    const std::unique_ptr<ContentsReader> reader = makeContentsReader();
    QByteArray hash;
    if (!readWithReader(path, *reader, &hash, error))
        return false;
    noteFileHash(path, hash);
    // Changes kept aside from a file another program changed are what the user threw away.
    if (!m_filePath.isEmpty())
        discardAutosavedContents();
    m_undoManager->removeAllActions();
    m_restoredUnsavedContents = false;
    m_undoManager->markSaved();
    m_autosavedGeneration = m_changeGeneration;
    cancelAutosave();
    updateWindowTitles();
    return true;
}

// ---- On a thread of its own ------------------------------------------------------------------------------

bool Document::beginReadingFromFile(const QString& path, ReadingDone done, std::optional<Error>* error)
{
    return beginReading(path, nullptr, std::move(done), error);
}

bool Document::beginReadingFromAutosavedContents(std::unique_ptr<AutosaveClaim> claim, ReadingDone done,
                                                 std::optional<Error>* error)
{
    if (!claim)
        return false;
    const QString path = claim->path();
    return beginReading(path, std::move(claim), std::move(done), error);
}

bool Document::beginReading(const QString& path, std::unique_ptr<AutosaveClaim> claim, ReadingDone done,
                            std::optional<Error>* error)
{
    if (m_reading)
        return false;
    auto reading = std::make_shared<BackgroundReading>();
    // Opened here, so what cannot be read at all is said at once, before any window shows.
    QString reason;
    const std::optional<OpenedFileStatus> opened = openRegularFile(reading->file, path, reason, maximumBoardFileBytes);
    if (!opened) {
        setError(error, fileCouldNotBeOpenedError(path, reason));
        return false;
    }
    reading->status = *opened;
    reading->path = path;
    reading->document = weak_from_this();
    reading->reader = makeContentsReader();
    if (auto* bytes = dynamic_cast<BytesReader*>(reading->reader.get()))
        bytes->m_path = path;
    reading->claim = std::move(claim);
    reading->done = std::move(done);
    m_reading = reading;
    // The board's file is the document's from the start: its title, the lock of open boards, the
    // session's list. An autosave file is not: the document stays untitled until it is read.
    if (!reading->claim)
        setFilePath(path);
    readingThreads().start([reading] {
        ReadingHooks hooks;
        hooks.stops = [&reading] { return reading->abandoned.load(std::memory_order_relaxed); };
        hooks.bytesRead = [&reading](const char* bytes, qsizetype size) {
            reading->hashing.add(QByteArrayView(bytes, size));
            reading->bytesRead.fetch_add(size, std::memory_order_relaxed);
        };
        hooks.rereads = [&reading] {
            reading->hashing = DocumentFileStamp::Hasher();
            reading->bytesRead.store(0, std::memory_order_relaxed);
        };
        try {
            reading->reader->read(reading->file, reading->status, reading->path, hooks);
        } catch (const std::exception& exception) {
            logger.error(QStringLiteral("Reading failed: ") + QString::fromUtf8(exception.what()));
            reading->abandoned = true;
        }
        reading->file.close();
        reading->hash = reading->hashing.result();
        // Nobody waits for it: what it read goes here, not on the thread that shows the boards.
        if (reading->abandoned.load()) {
            reading->reader.reset();
            return;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [reading] { finishReading(reading); },
                                  Qt::QueuedConnection);
    });
    return true;
}

void Document::finishReading(const std::shared_ptr<BackgroundReading>& reading)
{
    // What it read is let go off this thread: a large board takes a while to free.
    const auto dropReader = [&reading] {
        QThreadPool::globalInstance()->start(
            [dropped = std::shared_ptr<ContentsReader>(std::move(reading->reader))]() mutable { dropped.reset(); });
    };
    const std::shared_ptr<Document> document = reading->document.lock();
    if (!document || document->m_reading != reading || reading->abandoned.load()) {
        dropReader();
        return;
    }
    document->m_reading.reset();
    std::optional<Error> error;
    const bool read = reading->reader->apply(&error);
    dropReader();
    if (read) {
        if (reading->claim)
            document->takeAutosavedContents(std::move(reading->claim));
        else
            document->noteFileHash(document->m_filePath, reading->hash);
        document->didReadInBackground();
    }
    if (reading->done)
        reading->done(read, error);
}

std::pair<qint64, qint64> Document::readingProgress() const
{
    if (!m_reading)
        return {0, 0};
    return {m_reading->bytesRead.load(std::memory_order_relaxed), m_reading->status.size};
}

void Document::abandonReading()
{
    if (const std::shared_ptr<BackgroundReading> reading = std::exchange(m_reading, nullptr))
        reading->abandoned = true;
}

void Document::waitForBackgroundReadings() { readingThreads().waitForDone(); }

} // namespace tdr
