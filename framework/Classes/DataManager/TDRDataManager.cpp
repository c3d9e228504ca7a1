// Creation, the properties, the two steps of reading a document and the debug text.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDataManagerParsedDocument.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DesktopColors.h"
#include "Classes/DataManager/PlaceholderThoughtGroupView.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/DebugDescription.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Color.h"
#include "Platform/PictureBudget.h"
#include "Platform/ReadingStop.h"

#include <QFont>

namespace tdr {

namespace {

// The initialisers run once, when the single instance is built, so a palette or font change after
// that does not reach these values; only the setters below do.
struct ClassDefaults {
    QFont font = NSFont::defaultFont();
    Color textColor = desktopTextColor();
    qint64 indentLevel = 18;
};

// Made on first use, once the application (and its palette and fonts) exists.
ClassDefaults& classDefaults()
{
    // The language guards only this first construction. Later reads and writes through the
    // returned reference take no lock, so they belong on the main thread.
    static ClassDefaults defaults;
    return defaults;
}

} // namespace

QString TDRDataManager::localizedDescription(TDRDocumentReadError error)
{
    // There is no default case, so a compiler that checks enum switches can point here when an
    // enumerator is added.
    switch (error) {
    case TDRDocumentReadError::couldNotParseRootNote:
        break;
    }
    return QStringLiteral("Encountered an error when opening the file.");
}

// ---- Creation ----------------------------------------------------------------------------------

TDRDataManager::TDRDataManager(CreationKey)
    : m_documentUISettings(std::make_shared<DocumentUISettings>()),
      m_interfaceUISettings(std::make_shared<InterfaceUISettings>()),
      m_thoughtGroupView(std::make_shared<PlaceholderThoughtGroupView>())
{
}

TDRDataManager::~TDRDataManager() = default;

std::shared_ptr<TDRDataManager> TDRDataManager::create()
{
    // CreationKey is private, so outside code cannot name it, yet the constructor stays public as
    // make_shared needs. The constructor leaves m_dataStore null; it is filled before anyone else
    // receives the manager.
    auto manager = std::make_shared<TDRDataManager>(CreationKey());
    // The store holds its data manager weakly, so it can only be bound once the manager is shared.
    manager->m_dataStore = std::make_shared<DataStore>(std::weak_ptr<TDRThoughtGroupViewProvider>(manager));
    return manager;
}

// ---- Reading -----------------------------------------------------------------------------------

void TDRDataManager::update(const std::optional<QByteArray>& data)
{
    if (!data) {
        logger.info(QStringLiteral("No data, so this document should be blank"));
        return;
    }
    update(readDocument(*data));
}

// Taken by value, so the parsed tree and its picture budget live until the call returns. The
// budget scope below is a local and therefore ends before the document that owns the budget.
void TDRDataManager::update(ReadDocument document)
{
    // Success leaves an earlier message standing, and a second failure overwrites the first.
    const auto report = [this](std::optional<TDRDocumentReadError> error) {
        if (!error)
            return;
        const QString description = localizedDescription(*error);
        logger.error(description);
        m_documentReadErrorString = description;
    };
    // Recorded ahead of the stop check, so the parser's reason survives even when the document
    // itself is not taken in.
    if (document.parseFailure())
        m_documentParseFailure = document.parseFailure();
    if (document.wasStopped() || readingStopRequested()) {
        // Whether or not the parse got to its end: nobody waits for the board any more.
        logger.info(QStringLiteral("The reading of a document was stopped: the program ends"));
        // Set directly rather than through report, so a stopped reading leaves a message for the
        // application without an error line in the log.
        m_documentReadErrorString = localizedDescription(TDRDocumentReadError::couldNotParseRootNote);
        return;
    }
    // One picture budget for the whole document, notes and background together: the parse's.
    std::optional<PictureBudget::Scope> pictures;
    if (document.m_pictures)
        pictures.emplace(*document.m_pictures);
    else
        pictures.emplace();
    // The store comes first because the interface state read in the second step is found by the
    // store's identifier. The second step runs even if the first fails; without a root both get
    // null and both report.
    report(populateDataStore(document.m_parsed.get()));
    report(populateUISettings(document.m_parsed.get()));
    // The budget may have served earlier readings, so only the growth counts: 2 held back before
    // and 5 now reports 3.
    if (const int heldBack = pictures->budget().heldBackCount() - document.m_picturesHeldBackBefore; heldBack > 0)
        logger.warning(QStringLiteral("%1 of the document's pictures would pass the %2 MB its pictures may take together; "
                                      "they are kept unchanged and shown as placeholders.")
                           .arg(heldBack)
                           .arg(pictures->budget().limitBytes() / (1024 * 1024)));
}

// ---- Properties --------------------------------------------------------------------------------

namespace {
// Setters of the objects every user of the data manager takes as present.
template <typename T>
void setPresent(std::shared_ptr<T>& field, std::shared_ptr<T> value, const char* what)
{
    // Null is turned away because users such as thoughtGroupView() and tdrDebugDescription()
    // dereference these fields without a check.
    if (!value) {
        logger.error(QStringLiteral("The data manager keeps its %1: none was given").arg(QLatin1String(what)));
        return;
    }
    field = std::move(value);
}
} // namespace

// Only the pointer is swapped. The store is not bound to this manager here, as it is in create();
// it keeps whatever provider it came with.
void TDRDataManager::setDataStore(std::shared_ptr<DataStore> dataStore)
{
    setPresent(m_dataStore, std::move(dataStore), "data store");
}

void TDRDataManager::setDocumentUISettings(std::shared_ptr<DocumentUISettings> settings)
{
    setPresent(m_documentUISettings, std::move(settings), "display settings");
}

void TDRDataManager::setInterfaceUISettings(std::shared_ptr<InterfaceUISettings> settings)
{
    setPresent(m_interfaceUISettings, std::move(settings), "interface settings");
}

// Nothing is carried over from the previous canvas: a lock, colour or padding that reading put on
// the placeholder stays there unless the caller copies it.
void TDRDataManager::setThoughtGroupView(std::shared_ptr<TDRThoughtGroupViewInterface> canvas)
{
    setPresent(m_thoughtGroupView, std::move(canvas), "canvas");
}

// The new value is not compared with the current one here, so setting the same value again is
// passed on as well.
void TDRDataManager::setIsShowingImportAndSplit(bool showing)
{
    announceAndStore(isShowingImportAndSplitStream, m_isShowingImportAndSplit, showing);
}

// ---- Class-level defaults ------------------------------------------------------------------------

QFont TDRDataManager::defaultFont()
{
    return classDefaults().font;
}

void TDRDataManager::setDefaultFont(const QFont& font)
{
    // Fonts already handed out by defaultFont() are copies and keep their old value.
    classDefaults().font = font;
}

Color TDRDataManager::defaultTextColor()
{
    return classDefaults().textColor;
}

void TDRDataManager::setDefaultTextColor(const Color& color)
{
    classDefaults().textColor = color;
}

qint64 TDRDataManager::defaultIndentLevel()
{
    return classDefaults().indentLevel;
}

// Stored as given, with no range check, so zero and negative levels are accepted.
void TDRDataManager::setDefaultIndentLevel(qint64 level)
{
    classDefaults().indentLevel = level;
}

// ---- Debug text ----------------------------------------------------------------------------------

QString TDRDataManager::tdrDebugDescription() const
{
    // The last three values are shared by the whole process, so they read the same for every data
    // manager.
    return QStringLiteral("dataManager:\n") + QString(11, QLatin1Char('-')) + QLatin1Char('\n')
        + m_documentUISettings->tdrDebugDescription() + QLatin1Char('\n')
        + m_interfaceUISettings->tdrDebugDescription()
        + QStringLiteral("\n\ndefaultFont: ") + debugText(defaultFont())
        + QStringLiteral("\ndefaultTextColor: ") + debugText(defaultTextColor())
        + QStringLiteral("\ndefaultIndentLevel: ") + QString::number(defaultIndentLevel());
}

} // namespace tdr
