// The chosen notes as an OPML 1.0 outline, built on the strings-only note tree through the XML
// layer (whose writers pass every value through the XML-valid filter, the title included, since a
// file name may hold control characters).
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "Extensions/XMLValidText.h"
#include "Platform/TDRLocalize.h"

#include <QDateTime>

namespace tdr {

namespace {

constexpr qsizetype opmlTitleLength = 50;

} // namespace

// Calls itself for nested groups and takes shape numbers from the renderer's counter, so a caller
// must reset that counter before the first item and pass the items in document order.
std::optional<XMLElement> opmlElementForItem(TDRThoughtGroupView& canvas, const TDRItemNode& item, bool addNotesField)
{
    XMLElement outline(u"outline");
    if (item.children) {
        // Only a group with an empty list is left out. One whose children all give nothing still
        // becomes an outline with its title and uses up a number.
        if (item.children->empty())
            return std::nullopt;
        QString title = TDRLocalize::string(QStringLiteral("Shape"));
        const qint64 number = canvas.renderer().exportShapeNumber();
        if (number >= 1)
            title += QStringLiteral(" %1").arg(number);
        outline.setAttribute(u"text", title);
        // A title that did not take is only logged; the outline is still numbered and returned, so
        // the notes inside it are not lost.
        if (!outline.attribute(u"text"))
            logger.info(QStringLiteral("Could not add group node"));
        // Numbered before its children, so a group comes before the groups inside it.
        canvas.renderer().setExportShapeNumber(number + 1);
        for (const TDRItemNode& child : *item.children) {
            if (std::optional<XMLElement> element = opmlElementForItem(canvas, child, addNotesField))
                outline.addChild(*element);
        }
        return outline;
    }
    // This drops a leaf with no string at all. An empty string is still a string and gives an
    // outline.
    if (!item.string)
        return std::nullopt;
    const QString& text = *item.string;
    if (addNotesField) {
        // The title is made from the raw text and filtered afterwards, while the note field
        // filters the whole text on its own, so neither depends on the other's result.
        outline.setAttribute(u"text", validXMLString(titleString(text, opmlTitleLength)));
        outline.setAttribute(u"_note", validXMLString(text));
    } else {
        outline.setAttribute(u"text", validXMLString(text));
    }
    return outline;
}

std::optional<QByteArray> opmlData(TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& title,
                                   bool addNotesField)
{
    const TDRItemNode root = itemNode(canvas, fromNotesAt, true);
    XMLElement opml(u"opml");
    opml.setAttribute(u"version", QStringLiteral("1.0"));
    XMLElement head(u"head");
    // The head, like the body below, is added before it is filled. This relies on XMLElement
    // objects sharing their element; with copies, the later children would be missing from the
    // document.
    opml.addChild(head);
    head.addChildElement(u"title", title);
    head.addChildElement(u"dateCreated", xmlString(QDateTime::currentDateTime()));
    XMLElement body(u"body");
    opml.addChild(body);
    // The counter lives in the renderer and outlasts an export. Without the reset, an export after
    // one with three shapes would begin at "Shape 3" instead of "Shape".
    canvas.renderer().setExportShapeNumber(0);
    // Without a children list the body stays empty, but the document is still written with its
    // head.
    if (root.children) {
        for (const TDRItemNode& child : *root.children) {
            if (std::optional<XMLElement> element = opmlElementForItem(canvas, child, addNotesField))
                body.addChild(*element);
        }
    }
    return XMLDocument::adoptingRootElement(std::move(opml)).xmlDataWithPrettyPrint();
}

std::optional<QByteArray> opmDataFromNotesAtIndexes(TDRThoughtGroupView& canvas, const IndexSet& indexes,
                                                    const QString& title, bool addNotesField)
{
    return opmlData(canvas, indexes, title, addNotesField);
}

} // namespace tdr
