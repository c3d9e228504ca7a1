// Reading a board file for its preview: its notes, labels and display settings, then the sizes of
// the preview and the thumbnail.
#include "QLThoughtGroupViewController.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/XMLDocument.h"
#include "Functions/HXValueTextForms.h"
#include "Platform/PictureBudget.h"
#include "Platform/TextAttributes.h"

#include <climits>

namespace tdr {

namespace {

const QLatin1StringView currentRoot("TandrelDocument");
const QLatin1StringView olderRoot("OstrelDocument");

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

} // namespace

QLThoughtGroupViewController::QLThoughtGroupViewController()
    : m_thoughtGroupView(std::make_unique<TDRThoughtGroupView>(QRectF(0, 0, 100, 100)))
{
    m_thoughtGroupView->setIsRichText(true);
    m_thoughtGroupView->setPrintsBackground(true);
    m_thoughtGroupView->setPrintIgnoresFading(false);
}

QLThoughtGroupViewController::~QLThoughtGroupViewController() = default;

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::initWithURL(const QString& path,
                                                                                    std::optional<QSizeF> thumbnailBound)
{
    // Parsed as it is read: the file's bytes are never held whole. The parser takes no more than
    // INT_MAX bytes from memory either.
    return make([&path](const XMLStreamedChildren& streamed) { return XMLDocument::fromFile(path, streamed, INT_MAX); },
                thumbnailBound);
}

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::initWithData(const QByteArray& data,
                                                                                     std::optional<QSizeF> thumbnailBound)
{
    return make([&data](const XMLStreamedChildren& streamed) { return XMLDocument::fromData(data, streamed); },
                thumbnailBound);
}

std::unique_ptr<QLThoughtGroupViewController> QLThoughtGroupViewController::make(const Parse& parse,
                                                                             std::optional<QSizeF> thumbnailBound)
{
    std::unique_ptr<QLThoughtGroupViewController> controller(new QLThoughtGroupViewController);
    {
        // Every setting reloads the canvas: the board is laid out once, when all are made.
        const TDRThoughtGroupView::ReloadBatch batch(*controller->m_thoughtGroupView);
        controller->read(parse);
        controller->prepareCanvas();
        if (thumbnailBound && !controller->m_notes.empty()) {
            // Laid-out text only makes the board larger and its thumbnail's scale smaller: text
            // below a pixel at the scale of the notes' extent before layout is below one in the
            // thumbnail too.
            const QSizeF size = thumbnailSizeFor(controller->extentBeforeLayout());
            controller->m_thoughtGroupView->setTextDetailScale(scaleToFit(size, *thumbnailBound));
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
    std::vector<std::shared_ptr<TDRNote>> shapes;
    std::vector<std::shared_ptr<TDRNote>> notes;
    // The first element of each name among the root's children is the one read; its items are
    // handed out as the parser reads them and leave the tree at once.
    std::optional<XMLElement> shapesContainer;
    std::optional<XMLElement> notesContainer;
    std::optional<XMLElement> labelsContainer;
    XMLStreamedChildren streamed;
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
    QHash<QString, QString> labels;
    streamed.child = [&](const XMLElement& container, const XMLElement& child) {
        if (container == labelsContainer) {
            if (child.name().compare(QLatin1String("label"), Qt::CaseInsensitive) != 0)
                return;
            const QString ids = child.attribute(u"IDs").value_or(QString());
            const QString text = child.stringValue();
            if (!ids.isEmpty() && !text.isEmpty())
                labels.insert(ids, text);
            return;
        }
        (container == shapesContainer ? shapes : notes).push_back(TDRNote::fromXml(child, canvas));
    };
    const std::optional<XMLDocument> document = parse(streamed);
    const std::optional<XMLElement> root = document ? document->rootElement() : std::nullopt;
    if (!root || !isBoardRoot(root->name()))
        return;
    m_didReadDocument = true;
    m_notes = std::move(shapes);
    m_notes.reserve(m_notes.size() + notes.size());
    for (std::shared_ptr<TDRNote>& note : notes)
        if (note)
            m_notes.push_back(std::move(note));
    std::erase(m_notes, nullptr);
    m_labels = std::move(labels);
    readSettings(*root);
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
    if (const std::optional<QString> name = settings->stringValueOfFirstChildElement(u"DefaultFont")) {
        const std::optional<QString> family = installedFontFamily(*name);
        m_defaultFont = family ? fontWithSize(QFont(*family), 12) : NSFont::defaultFont();
        m_hasDefaultFont = true;
    }
    if (const std::optional<QString> text = settings->stringValueOfFirstChildElement(u"DefaultTextColor"))
        m_defaultTextColor = HXColorFromXMLStringValue(*text);
    if (const std::optional<QString> text = settings->stringValueOfFirstChildElement(u"RightToLeft"))
        m_usesRightToLeftTextDirection = HXBoolFromXMLStringValue(*text);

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
    m_firstIndexOfID.reserve(qsizetype(m_notes.size()));
    for (qint64 index = qint64(m_notes.size()) - 1; index >= 0; --index)
        m_firstIndexOfID.insert(m_notes[size_t(index)]->uniqueID(), index);
    m_facts.reserve(m_notes.size());
    m_connectedIndexes.reserve(m_notes.size());
    for (const std::shared_ptr<TDRNote>& note : m_notes) {
        m_facts.push_back(NoteFacts{note->position(), note->width() > 0.0 ? note->width() : 200.0,
                                    note->borderThickness(), note->borderType(),
                                    note->itemTypeInt() == TDRNote::backgroundShapeItemType, note->image().has_value(),
                                    note->isFaded()});
        m_connectedIndexes.push_back(indexesOfConnectedNotesForNote(*note));
    }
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
