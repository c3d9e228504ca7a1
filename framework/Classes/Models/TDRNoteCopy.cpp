// The note's copy, built through the setters, and its debug text.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteCachedAttributedStringInfo.h"

#include "Extensions/DebugDescription.h"
#include "Extensions/IndexSetUtilities.h"
#include "Extensions/ValueTextForms.h"

namespace tdr {

// Makes a second note field by field, and prints a note as labelled lines for debugging. The copy
// goes through the note's own setters, so their rules apply again: a font size the setter does not
// accept would come out corrected, and a picture empties the text set before it. The debug text
// reads the note without changing it, with small functions turning enumerations, points, runs and
// the cached display string into words. That cached string is printed but not copied; the copy
// builds its own when attributedString() is asked for it.
std::shared_ptr<TDRNote> TDRNote::copy() const
{
    // The order keeps the values whole: the text goes before the picture and long before the
    // runs (its rule empties both), and the connections before the arrows checked against them.
    auto note = std::make_shared<TDRNote>();
    note->setUniqueID(uniqueID());
    note->setItemType(itemType());
    note->setString(string());
    note->setIndentLevel(indentLevel());
    note->setImage(image());
    note->setImageFileType(imageFileType());
    note->setImageFileName(imageFileName());
    note->setFontSize(fontSize());
    note->setTextColor(textColor());
    note->setPosition(position());
    note->setWidth(width());
    note->setShapeHeight(shapeHeight());
    note->setConnectedNoteIDs(connectedNoteIDs());
    // With connections {2, 5} already in place, arrows {5} pass the check; against connections
    // still empty they would be logged as an error and dropped.
    note->setPointsToNoteIDs(pointsToNoteIDs());
    note->setIsStickyShape(isStickyShape());
    note->setBorderThickness(borderThickness());
    note->setBorderType(borderType());
    note->setBorderColor(borderColor());
    note->setFillColor(fillColor());
    note->setAlignment(alignment());
    note->setIsFaded(isFaded());
    note->setHasShadow(hasShadow());
    note->setAttributesInfo(attributesInfo());
    return note;
}

namespace {

// Case names, or the raw number of a value outside the enumeration (they are stored unchecked).
QString caseName(TDRNote::NoteType type)
{
    // Anything but shape reads as item, with no number form: setItemTypeInt() already stores item
    // for a number it does not know.
    return type == TDRNote::NoteType::shape ? QStringLiteral("shape") : QStringLiteral("item");
}

QString caseName(NoteBorderStyle style)
{
    switch (style) {
    case NoteBorderStyle::rounded: return QStringLiteral("rounded");
    case NoteBorderStyle::square: return QStringLiteral("square");
    case NoteBorderStyle::jagged: return QStringLiteral("jagged");
    case NoteBorderStyle::cloud: return QStringLiteral("cloud");
    case NoteBorderStyle::unnamedRounded: return QStringLiteral("unnamedRounded");
    }
    // The switch has no default label, so a value without a case falls through to here;
    // setBorderType() stores whatever it is given.
    return QString::number(rawValue(style));
}

QString caseName(NSTextAlignment alignment)
{
    switch (alignment) {
    case NSTextAlignment::left: return QStringLiteral("left");
    case NSTextAlignment::right: return QStringLiteral("right");
    case NSTextAlignment::center: return QStringLiteral("center");
    case NSTextAlignment::justified: return QStringLiteral("justified");
    case NSTextAlignment::natural: return QStringLiteral("natural");
    }
    return QString::number(int(alignment));
}

QString caseName(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff: return QStringLiteral("tiff");
    case BridgedImageFileType::bmp: return QStringLiteral("bmp");
    case BridgedImageFileType::gif: return QStringLiteral("gif");
    case BridgedImageFileType::jpeg: return QStringLiteral("jpeg");
    case BridgedImageFileType::png: return QStringLiteral("png");
    }
    return QString::number(rawValue(type));
}

QString pointText(QPointF point)
{
    return QLatin1Char('(') + numberText(point.x()) + QStringLiteral(", ") + numberText(point.y()) + QLatin1Char(')');
}

QString runText(const TDRNote::AttributeRun& run)
{
    QStringList styles;
    for (TDRNote::Style style : run.styles)
        styles.append(rawValue(style));
    // Turned into text while still optional, so a run without a link reaches debugText() as an
    // absent string, not as an empty one.
    const std::optional<QString> link = run.link ? std::optional(xmlString(*run.link)) : std::nullopt;
    const QString range = run.range ? QStringLiteral("Optional({%1, %2})").arg(run.range->location).arg(run.range->length)
                                    : QStringLiteral("nil");
    // All three texts go in with one arg() call, which does not search inserted text for markers.
    // Chained calls would: a link holding "%2F" would have its "%2" replaced by the range, leaving
    // "%3" unfilled.
    return QStringLiteral("AttributeRun(styles: [%1], link: %2, range: %3)")
        .arg(styles.join(QStringLiteral(", ")), debugText(link), range);
}

QString runsText(const std::optional<std::vector<TDRNote::AttributeRun>>& runs)
{
    // No list and an empty list stay distinct: the first prints "nil", the second "Optional([])".
    if (!runs)
        return QStringLiteral("nil");
    QStringList texts;
    for (const TDRNote::AttributeRun& run : *runs)
        texts.append(runText(run));
    return QStringLiteral("Optional([") + texts.join(QStringLiteral(", ")) + QStringLiteral("])");
}

QString cacheText(const std::shared_ptr<const TDRNote::CachedAttributedStringInfo>& cache)
{
    if (!cache)
        return QStringLiteral("nil");
    // Arguments are read without a null check because attributedString() stores them together with
    // the string. Of the four, only the direction is printed, not the font or the two colours.
    return QStringLiteral("Optional(CachedAttributedString(string: %1, rightToLeft: %2))")
        .arg(debugText(cache->attributedString.string()), debugText(cache->arguments->rightToLeft));
}

} // namespace

QString TDRNote::tdrDebugDescription() const
{
    QString text = QStringLiteral("\n---\n# tdrDebugDescription\n\n");
    // Values start in the 35th column.
    const auto line = [&text](const char* label, const QString& value) {
        // Padding to 34 leaves one blank after the longest label, "xmlIncompatibleSVGElement !=
        // nil:" with 33 characters. leftJustified() does not cut, so a label of 34 or more would
        // run into its value or push it out of the column.
        text += QString::fromLatin1(label).leftJustified(34) + value + QLatin1Char('\n');
    };
    const auto gap = [&text] { text += QLatin1Char('\n'); };

    line("uniqueID:", QString::number(d().uniqueID));
    line("itemType:", caseName(d().itemType));
    line("indentLevel:", QString::number(d().indentLevel));
    gap();
    // The picture, the colours and the image file name are rare fields, stored apart from the ones
    // in d(), so they are read through their accessors.
    line("image != nil:", debugText(image().has_value()));
    line("xmlIncompatibleSVGElement != nil:", debugText(xmlIncompatibleSVGElement().has_value()));
    line("imageFileName:", debugText(imageFileName()));
    gap();
    line("fontSize:", numberText(d().fontSize));
    line("textColor:", debugText(textColor()));
    line("position:", pointText(d().position));
    line("width:", numberText(d().width));
    line("shapeHeight:", numberText(d().shapeHeight));
    gap();
    line("connectedNoteIDs:", tdrDescription(d().connectedNoteIDs));
    line("pointsToNoteIDs:", tdrDescription(d().pointsToNoteIDs));
    gap();
    line("isStickyShape:", debugText(d().isStickyShape));
    line("borderThickness:", QString::number(d().borderThickness));
    line("borderType:", caseName(d().borderType));
    line("borderColor:", debugText(borderColor()));
    line("fillColor:", debugText(fillColor()));
    line("alignment:", caseName(d().alignment));
    line("isFaded:", debugText(d().isFaded));
    line("hasShadow:", debugText(d().hasShadow));
    line("attributesInfo:", runsText(d().attributesInfo));
    // Read straight from the member: asking attributedString() could build or replace the cache,
    // and the text would no longer show the state the note was in.
    line("cachedAttributedStringInfo:", cacheText(m_cachedAttributedStringInfo));
    line("string:", debugText(d().string));
    gap();
    // Written without line(), so the value follows a single blank instead of starting in the
    // common column. It appears for notes without a picture too.
    text += QStringLiteral("imageFileType: ") + caseName(d().imageFileType) + QStringLiteral("--\n");
    return text;
}

} // namespace tdr
