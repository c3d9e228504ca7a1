// Reading a board file for its preview: its notes, labels and display settings, then the sizes of
// the preview and the thumbnail.
#include "QLThoughtGroupViewController.h"
#include "QLDisplaySettings.h"
#include "QLNoteReader.h"
#include "QLNoteRecord.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ConnectionCount.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextEstimate.h"
#include "Extensions/TextLayoutRules.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLPlainElement.h"
#include "Functions/HXValueTextForms.h"
#include "Platform/FreeThreads.h"
#include "Platform/PictureBudget.h"
#include "Platform/TextAttributes.h"

#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace tdr {

namespace {

const QLatin1StringView currentRoot("TandrelDocument");
const QLatin1StringView olderRoot("OstrelDocument");

// Notes one thread prepares in a go: enough to outweigh handing out a slice.
constexpr size_t notesPreparedTogether = 256;

// A picture is made of a board within these: past them it would take longer than a file browser
// waits, and they are far past what a board within the size limit holds (about 150,000 notes of
// a few words each).
constexpr qsizetype mostNotesPictured = 250000;
constexpr qsizetype longestTextPictured = 1000000;
// Elements of any kind: those notes take about ten each; empty elements fill 64 MB with 16 million.
constexpr qsizetype mostElementsRead = 3000000;
// Text large enough to read in a thumbnail is laid out character by character; the rest is only
// estimated. A board's thumbnail shows a few hundred lines at most.
constexpr qsizetype mostLegibleCharactersPictured = 4000000;
// Connections, each a line across the picture (ConnectionCount.h): one for each note pictured.
// That many lines all crossing a thumbnail of 256 pixels take about 2.5 s of a core (twice that at
// 512), already more than a file browser waits on a busy machine; the generated boards hold about
// one for every two notes.
constexpr qint64 mostConnectionsPictured = 250000;

// Reading stops where a board passes one of the bounds above, saying which.
struct PastABound {
    QString reason;
};

PastABound tooManyNotes() { return {QStringLiteral("it holds more than %1 notes").arg(mostNotesPictured)}; }
PastABound textTooLong() { return {QStringLiteral("a text in it is longer than %1 characters").arg(longestTextPictured)}; }
PastABound tooManyConnections()
{
    return {QStringLiteral("it holds more than %1 connections").arg(mostConnectionsPictured)};
}
PastABound legibleTextTooLong()
{
    return {QStringLiteral("its thumbnail would lay out more than %1 characters of text").arg(mostLegibleCharactersPictured)};
}

bool isBoardRoot(const QString& name) { return name == currentRoot || name == olderRoot; }

// The colour a "BackgroundColor" text stands for: a picture pattern as the document reader
// decodes it; the old archived form, which is never unarchived, gives none; anything else the
// three-part colour text.
std::optional<Color> backgroundColorFromText(const QString& text)
{
    if (text.startsWith(QLatin1String("pttnimg{")) || text.startsWith(QLatin1String("pttn{")))
        return DocumentUISettings::backgroundColorFromXmlString(text);
    return HXColorFromXMLStringValue(text);
}

// The ids a label's key names when it has the form the canvas's questions are looked up by:
// "smaller,larger", compared unsigned, as the numbers are written. A label under any other key
// is never shown.
std::optional<std::pair<quint64, quint64>> labelIDsOfKey(const QString& key)
{
    const qsizetype comma = key.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    bool firstIsNumber = false;
    bool secondIsNumber = false;
    const qint64 first = QStringView(key).left(comma).toLongLong(&firstIsNumber);
    const qint64 second = QStringView(key).mid(comma + 1).toLongLong(&secondIsNumber);
    if (!firstIsNumber || !secondIsNumber || quint64(second) < quint64(first)
        || QString::number(first) + QLatin1Char(',') + QString::number(second) != key)
        return std::nullopt;
    return std::pair(quint64(first), quint64(second));
}

// A child read without a tree that holds more than such a child keeps: the file is read again
// through the tree.
struct ReadThroughTree {};

template <typename Element>
void requirePlain(const Element& element)
{
    if constexpr (std::is_same_v<Element, XMLPlainElement>) {
        if (!element.isPlain())
            throw ReadThroughTree();
    }
}

} // namespace

QLThoughtGroupViewController::QLThoughtGroupViewController()
    : m_records(std::make_unique<QLNoteRecords>())
    , m_thoughtGroupView(std::make_unique<TDRThoughtGroupView>(QRectF(0, 0, 100, 100)))
{
    m_thoughtGroupView->setIsRichText(true);
    m_thoughtGroupView->setPrintsBackground(true);
    m_thoughtGroupView->setPrintIgnoresFading(false);
}

QLThoughtGroupViewController::~QLThoughtGroupViewController() = default;

void QLThoughtGroupViewController::dropInBackground(std::unique_ptr<QLThoughtGroupViewController> controller)
{
    if (!controller)
        return;
    controller->m_thoughtGroupView.reset();
    QLThoughtGroupViewController* rest = controller.release();
    QThreadPool::globalInstance()->start([rest] { delete rest; });
}

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::initWithURL(const QString& path,
                                                                                    std::optional<QSizeF> thumbnailBound)
{
    // Parsed as it is read: the file's bytes are never held whole. The parser takes no more than
    // INT_MAX bytes from memory either.
    return make([&path](const XMLStreamedChildren& streamed, XMLError* error) {
        return XMLDocument::fromFile(path, streamed, INT_MAX, error);
    },
                thumbnailBound, displaySettingsGuessedFromFile(path));
}

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::initWithData(const QByteArray& data,
                                                                                     std::optional<QSizeF> thumbnailBound)
{
    return make([&data](const XMLStreamedChildren& streamed, XMLError* error) {
        return XMLDocument::fromData(data, streamed, error);
    },
                thumbnailBound, displaySettingsGuessedFromEnd(data));
}

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::make(const Parse& parse,
                                                                             std::optional<QSizeF> thumbnailBound,
                                                                             std::optional<QLDisplaySettings> guess)
{
    std::unique_ptr<QLThoughtGroupViewController> controller(new QLThoughtGroupViewController);
    controller->m_displayGuess = std::move(guess);
    {
        // Every setting reloads the canvas: the board is laid out once, when all are made.
        const TDRThoughtGroupView::ReloadBatch batch(*controller->m_thoughtGroupView);
        controller->read(parse);
        controller->prepareCanvas();
        if (thumbnailBound && controller->notesCount() > 0) {
            // Laid-out text only makes the board larger and its thumbnail's scale smaller: text
            // below a pixel at the scale of the notes' extent before layout is below one in the
            // thumbnail too.
            const QSizeF size = thumbnailSizeFor(controller->extentBeforeLayout());
            const double scale = scaleToFit(size, *thumbnailBound);
            controller->m_thoughtGroupView->setTextDetailScale(scale);
            if (controller->legibleCharactersAt(scale) > mostLegibleCharactersPictured)
                controller->refuse(legibleTextTooLong().reason);
        }
    }
    controller->computeSizes();
    return controller;
}

void QLThoughtGroupViewController::read(const Parse& parse)
{
    // The pictures of one document share one budget, as when the program opens it.
    const PictureBudget::Scope pictures;
    TDRThoughtGroupView* canvas = m_thoughtGroupView.get();
    auto records = std::make_unique<QLNoteRecords>();
    std::vector<QLNoteFacts> shapes;
    std::vector<QLNoteFacts> notes;
    // The first element of each name among the root's children is the one read; its items are
    // handed out as the parser reads them, and no tree is built for them unless one holds more
    // than names, attributes and text (a picture, a comment...).
    std::optional<XMLElement> shapesContainer;
    std::optional<XMLElement> notesContainer;
    std::optional<XMLElement> labelsContainer;
    XMLStreamedChildren streamed;
    streamed.mostElements = mostElementsRead;
    streamed.streamsChildrenOf = [&](const XMLElement& root, const XMLElement& element) {
        if (!isBoardRoot(root.name()))
            return false;
        const QString name = element.name();
        std::optional<XMLElement>* container = name == QLatin1String("BackgroundShapes") ? &shapesContainer
                                             : name == QLatin1String("Notes")           ? &notesContainer
                                             : name == QLatin1String("Labels")          ? &labelsContainer
                                                                                        : nullptr;
        if (!container || *container)
            return false;
        *container = element;
        return true;
    };
    QHash<LabelIDs, QString> labels;
    std::optional<QLNoteReader> reader;
    qsizetype notesMet = 0;
    const auto readChild = [&](const XMLElement& container, const auto& child) {
        if (container == labelsContainer) {
            if (child.name().compare(QLatin1String("label"), Qt::CaseInsensitive) != 0)
                return;
            const std::optional<LabelIDs> ids = labelIDsOfKey(child.attribute(QLatin1StringView("IDs")).value_or(QString()));
            const QString text = child.stringValue();
            requirePlain(child);
            if (text.size() > longestTextPictured)
                throw textTooLong();
            if (ids && !text.isEmpty())
                labels.insert(*ids, text);
            return;
        }
        if (++notesMet > mostNotesPictured)
            throw tooManyNotes();
        const bool isShape = container == shapesContainer;
        if constexpr (std::is_same_v<std::decay_t<decltype(child)>, XMLPlainElement>) {
            // Read on the reader's thread while the parse goes on.
            if (reader->metNoteNotPlain())
                throw ReadThroughTree();
            reader->add(child, isShape);
        } else {
            const std::shared_ptr<TDRNote> note = TDRNote::fromXml(child, canvas);
            (isShape ? shapes : notes).push_back(factsOfNote(*note));
            records->append(isShape, recordOfNote(*note));
        }
    };
    streamed.plainChild = readChild;
    std::optional<XMLDocument> document;
    XMLError error;
    try {
        try {
            reader.emplace(m_displayGuess);
            document = parse(streamed, &error);
            QLNoteReader::Notes read = reader->finish();
            if (reader->metNoteNotPlain())
                throw ReadThroughTree();
            shapes = std::move(read.shapes);
            notes = std::move(read.notes);
            records = std::move(read.records);
        } catch (const ReadThroughTree&) {
            reader.reset();
            notesMet = 0;
            shapesContainer.reset();
            notesContainer.reset();
            labelsContainer.reset();
            labels.clear();
            shapes.clear();
            notes.clear();
            records = std::make_unique<QLNoteRecords>();
            streamed.plainChild = nullptr;
            streamed.child = readChild;
            error = XMLError();
            document = parse(streamed, &error);
        }
        for (size_t index = 0; index < records->size(); ++index)
            if (const std::optional<QString>& text = (*records)[index].string; text && text->size() > longestTextPictured)
                throw textTooLong();
        // Counted before the notes' connections are looked up, which a set naming every note
        // makes as costly as the lines.
        std::vector<ConnectionEnds> ends;
        ends.reserve(records->size());
        for (size_t index = 0; index < records->size(); ++index)
            ends.push_back({(*records)[index].uniqueID, &(*records)[index].connectedNoteIDs});
        if (connectionsExceed(ends, mostConnectionsPictured))
            throw tooManyConnections();
    } catch (const PastABound& bound) {
        m_didReadDocument = true;
        refuse(bound.reason);
        return;
    }
    if (!document)
        m_readFailure = error.message.trimmed();
    const std::optional<XMLElement> root = document ? document->rootElement() : std::nullopt;
    if (!root || !isBoardRoot(root->name()))
        return;
    m_didReadDocument = true;
    m_facts = std::move(shapes);
    m_facts.insert(m_facts.end(), notes.begin(), notes.end());
    m_records = std::move(records);
    m_labels = std::move(labels);
    readSettings(*root);
}

void QLThoughtGroupViewController::refuse(const QString& reason)
{
    // A board all the same: the commands say why no picture was made of it. With no notes left,
    // nothing of it is laid out.
    m_readFailure = reason;
    m_facts.clear();
}

qsizetype QLThoughtGroupViewController::legibleCharactersAt(double pixelsPerPoint) const
{
    const LineHeightPolicy policy = lineHeightPolicy(m_thoughtGroupView->uses10_2CompatibilityTypesetterBehavior());
    qsizetype characters = 0;
    for (size_t index = 0; index < m_records->size() && characters <= mostLegibleCharactersPictured; ++index) {
        const std::optional<AttributedString>& text = (*m_records)[index].displayString;
        if (text && !isBelowAPixel(*text, pixelsPerPoint, policy))
            characters += text->length();
    }
    return characters;
}

void QLThoughtGroupViewController::readSettings(const XMLElement& root)
{
    const std::optional<XMLElement> settings = root.firstChildElement(u"UISettings");
    if (!settings)
        return;
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    if (const std::optional<QString> text = settings->stringValueOfFirstChildElement(u"BackgroundColor"))
        if (const std::optional<Color> color = backgroundColorFromText(*text))
            canvas.setBackgroundColor(*color);
    const QLDisplaySettings display = displaySettingsFromTexts(settings->stringValueOfFirstChildElement(u"DefaultFont"),
                                                               settings->stringValueOfFirstChildElement(u"DefaultTextColor"),
                                                               settings->stringValueOfFirstChildElement(u"RightToLeft"));
    m_defaultFont = display.defaultFont;
    m_hasDefaultFont = true;
    m_defaultTextColor = display.defaultTextColor;
    m_usesRightToLeftTextDirection = display.usesRightToLeftTextDirection;

    // Older versions laid text out with the legacy typesetter and a wider padding.
    const std::optional<QString> versionText = root.attribute(u"Version");
    const double version = versionText ? HXDoubleFromXMLStringValue(*versionText) : 1.0;
    const auto widenPadding = [&canvas] { canvas.setTextNotePadding(QSizeF(4, canvas.textNotePadding().height())); };
    if (!versionText || version == 1.0) {
        canvas.setUses10_2CompatibilityTypesetterBehavior(true);
        widenPadding();
        return;
    }
    if (const std::optional<QString> legacy = settings->stringValueOfFirstChildElement(u"LegacyDrawing"))
        canvas.setUses10_2CompatibilityTypesetterBehavior(HXBoolFromXMLStringValue(*legacy));
    if (version < 1.2)
        widenPadding();
}

void QLThoughtGroupViewController::prepareCanvas()
{
    if (!m_hasDefaultFont)
        m_defaultFont = NSFont::defaultFont();
    QLNoteRecords& records = *m_records;
    // The strings the reader made under the guessed settings are the ones these settings make.
    const bool guessHeld = m_displayGuess
        && *m_displayGuess == QLDisplaySettings{m_defaultFont, m_defaultTextColor, m_usesRightToLeftTextDirection};
    // Each slice makes only its own notes' strings, those the reader did not make or made under
    // another guess, and reads the colour; the id lookup, which they do not need, is made meanwhile.
    runOnFreeThreads(
        records.size(), notesPreparedTogether,
        [&](size_t first, size_t end) {
            std::optional<QFont> font;
            for (size_t index = first; index < end; ++index) {
                QLNoteRecord& note = records[index];
                // As a note gives it: nothing for no text or an empty one.
                if (!note.string || note.string->isEmpty() || (guessHeld && note.displayString))
                    continue;
                if (!font)
                    font = unsharedCopy(m_defaultFont);
                note.displayString = TDRNote::displayString(*note.string, note.runs, note.style, *font, m_defaultTextColor,
                                                            m_usesRightToLeftTextDirection);
            }
        },
        [&] {
            m_firstIndexOfID.reserve(records.size());
            for (size_t index = 0; index < records.size(); ++index)
                m_firstIndexOfID.emplace_back(records[index].uniqueID, qint64(index));
            // By id, then index: the first of each id leads its kind.
            std::sort(m_firstIndexOfID.begin(), m_firstIndexOfID.end());
            m_firstIndexOfID.erase(std::unique(m_firstIndexOfID.begin(), m_firstIndexOfID.end(),
                                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                                   m_firstIndexOfID.end());
        });
    m_connectedIndexes.resize(records.size());
    runOnFreeThreads(records.size(), notesPreparedTogether, [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index)
            m_connectedIndexes[index] = indexesOfConnectedNotes(records[index]);
    });
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    canvas.setDefaultNoteAttributes(attributes(m_defaultFont));
    canvas.setUsesRightToLeftTextDirection(m_usesRightToLeftTextDirection);
    // The canvas holds its data source and delegate; this controller owns the canvas, so the
    // canvas's handles own nothing.
    const std::shared_ptr<QLThoughtGroupViewController> self(std::shared_ptr<void>(), this);
    canvas.setDelegate(self);
    canvas.setDataSource(self);
}

} // namespace tdr
