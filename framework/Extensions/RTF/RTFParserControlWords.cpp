// The control words RTFParser understands, by kind.
#include "Extensions/RTF/RTFParser.h"

#include "Platform/TextAttributes.h"

#include <QSet>
#include <algorithm>

namespace tdr {

namespace {

// Destinations that hold nothing of the document's text, whether or not "\*" marks them.
bool isSkippedDestination(QByteArrayView word)
{
    // Built on the first call and shared by later ones. Matching is exact and case-sensitive, so
    // "mmathPr" needs its capital P.
    static const QSet<QByteArray> words = {
        "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "colorschememapping",
        "comment", "datastore", "do", "docvar", "falt", "filetbl", "footer", "footerf", "footerl",
        "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "aftncn", "aftnsep", "aftnsepc",
        "generator", "header", "headerf", "headerl", "headerr", "info", "latentstyles",
        "listoverridetable", "listtable", "mmathPr", "nonshppict", "object", "objdata", "operator",
        "panose", "pgdsctbl", "pict", "pn", "private", "revtbl", "rsidtbl", "rxe", "shp", "shpinst",
        "shppict", "sp", "stylesheet", "subject", "tc", "template", "themedata", "title", "txe",
        "userprops", "xe", "xmlnstbl",
    };
    // fromRawData() wraps the word's bytes without copying them, which is enough because the key
    // is needed just for this lookup.
    return words.contains(QByteArray::fromRawData(word.data(), word.size()));
}

// Word's size words are half-points; zero or less means the default.
int halfPointsOrDefault(bool hasParameter, int parameter)
{
    // A missing number, "\fs0" and negative sizes all give 24 half-points, that is 12 points;
    // "\fs5000" is cut to 3276.
    return hasParameter && parameter > 0 ? std::min(parameter, 3276) : 24;
}

// A toggle word without a number switches on: "\b" and "\b1" set bold, "\b0" clears it.
bool isOn(bool hasParameter, int parameter) { return !hasParameter || parameter != 0; }

} // namespace

// Returns whether the word was taken as a destination. The change is made in the innermost group's
// state, so it ends with that group.
bool RTFParser::destinationWord(QByteArrayView word)
{
    GroupState& current = state();
    if (current.destination == Destination::unicodeAlternative) {
        if (word != "ud")
            return false;
        current.destination = current.beforeAlternative;
        return true;
    }
    if (word == "fonttbl") {
        current.destination = Destination::fontTable;
    } else if (word == "colortbl") {
        current.destination = Destination::colorTable;
        // Entries of an earlier table go, so a second "\colortbl" replaces the first instead of
        // adding to it.
        m_colors.clear();
    } else if (word == "field") {
        startField();
    } else if (word == "fldinst") {
        // With no field open there is nothing to collect the instruction for, so its text is
        // skipped.
        current.destination = current.fieldLevel > 0 ? Destination::fieldInstruction : Destination::skipped;
    } else if (word == "fldrslt") {
        // The link is looked up at this point, so it has to come from what was read before the
        // result. If there is none, the link inherited from the enclosing group stays in force.
        if (const std::optional<QUrl> link = linkOfField())
            current.link = link;
    } else if (word == "upr") {
        current.beforeAlternative = current.destination;
        current.destination = Destination::unicodeAlternative;
    } else if (word == "ud") {
        // Outside "\upr" the Unicode text is simply the text.
    } else if (word == "NeXTGraphic") {
        current.destination = m_keepsAttachments ? Destination::attachmentName : Destination::skipped;
        current.isAttachment = true;
        // Cleared so that this attachment's name does not run on from the one before.
        m_attachmentName.clear();
    } else if (isSkippedDestination(word)) {
        current.destination = Destination::skipped;
    } else {
        return false;
    }
    return true;
}

// Table cells become tabs and rows become paragraph ends, so in body text "a\cell b\cell\row"
// comes out as "a", tab, "b", tab, newline.
bool RTFParser::characterWord(QByteArrayView word)
{
    struct Named {
        QByteArrayView word;
        char16_t character;
    };
    // Each of these fits in one UTF-16 unit, so a single QChar is enough; a character beyond
    // U+FFFF would need another type here.
    static constexpr Named characters[] = {
        {"tab", u'\t'},       {"cell", u'\t'},       {"nestcell", u'\t'},   {"line", 0x2028},
        {"lquote", 0x2018},   {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"bullet", 0x2022},   {"endash", 0x2013},    {"emdash", 0x2014},    {"enspace", 0x2002},
        {"emspace", 0x2003},  {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"ltrmark", 0x200E},  {"rtlmark", 0x200F},   {"zwbo", 0x200B},
    };
    for (const Named& named : characters)
        if (word == named.word) {
            emitText(QString(QChar(named.character)));
            return true;
        }
    // Paragraph ends: the table row and the page or section end a paragraph as well.
    if (word == "par" || word == "row" || word == "nestrow" || word == "page" || word == "sect") {
        // Outside body text the break is dropped, yet the word still counts as handled. The
        // newline goes out before endParagraph(), so the paragraph has its terminator when it is
        // closed.
        if (state().destination == Destination::text) {
            emitText(QStringLiteral("\n"));
            endParagraph();
        }
        return true;
    }
    return false;
}

void RTFParser::resetCharacterFormatting()
{
    GroupState& current = state();
    // Font and size come from GroupState's own initialisers, so a default changed there is
    // followed here.
    const GroupState defaults;
    current.font = defaults.font;
    current.halfPoints = defaults.halfPoints;
    current.bold = current.italic = false;
    current.underlineStyle = current.strikethroughStyle = 0;
    current.foreground = current.background = current.underlineColor = current.strikethroughColor = -1;
}

bool RTFParser::characterFormattingWord(QByteArrayView word, bool hasParameter, int parameter)
{
    GroupState& current = state();
    // A missing number counts as 0 for the font, charset and colour words, so a bare "\cf" selects
    // entry 0.
    const int index = hasParameter ? parameter : 0;
    if (word == "f") {
        // In the font table "\f" begins an entry, so the previous one is finished first, while
        // m_definingFont still holds its number. Elsewhere it picks the font of the text.
        if (current.destination == Destination::fontTable) {
            finishFontEntry();
            m_definingFont = index;
        } else {
            current.font = index;
        }
    } else if (word == "fcharset") {
        m_fontEntry.codePage = codePageOfCharset(index);
    } else if (word == "cpg") {
        // Writes the same field as "\fcharset", so within an entry the later of the two decides.
        if (current.destination == Destination::fontTable)
            m_fontEntry.codePage = index;
    } else if (word == "red" || word == "green" || word == "blue") {
        const int component = word == "red" ? 0 : word == "green" ? 1 : 2;
        // "\red300" is stored as 255 and "\red-5" as 0.
        m_colorComponents[component] = std::clamp(index, 0, 255);
        // Lets an empty entry be told from black: the components can be 0 in both cases.
        m_colorHasComponents = true;
    } else if (word == "plain") {
        resetCharacterFormatting();
    } else if (word == "fs") {
        current.halfPoints = halfPointsOrDefault(hasParameter, parameter);
    } else if (word == "b") {
        current.bold = isOn(hasParameter, parameter);
    } else if (word == "i") {
        current.italic = isOn(hasParameter, parameter);
    } else if (word == "strike") {
        // Both strike words write one field: the later wins, and "\strike0" clears a double line
        // too.
        current.strikethroughStyle = isOn(hasParameter, parameter) ? NSUnderlineStyle::single : 0;
    } else if (word == "striked") {
        current.strikethroughStyle = isOn(hasParameter, parameter) ? NSUnderlineStyle::doubleLine : 0;
    } else if (word == "cf") {
        // The table index is stored, not the colour itself; color() takes such an index.
        current.foreground = index;
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        current.background = index;
    } else if (word == "ulc") {
        current.underlineColor = index;
    } else if (word == "strikec") {
        current.strikethroughColor = index;
    } else if (word == "ulnone") {
        current.underlineStyle = 0;
    } else if (word.startsWith("ul") && word.size() <= 10) {
        struct Kind {
            QByteArrayView word;
            int style;
        };
        // The prefix and length test merely narrows the search; an exact match here decides. The
        // longest names have 8 letters, so the limit of 10 shuts none out.
        static constexpr Kind kinds[] = {
            {"ul", NSUnderlineStyle::single},
            {"uld", NSUnderlineStyle::single | NSUnderlineStyle::patternDot},
            {"uldb", NSUnderlineStyle::doubleLine},
            {"ulth", NSUnderlineStyle::thick},
            {"ulw", NSUnderlineStyle::single | NSUnderlineStyle::byWord},
            {"uldash", NSUnderlineStyle::single | NSUnderlineStyle::patternDash},
            {"uldashd", NSUnderlineStyle::single | NSUnderlineStyle::patternDashDot},
            {"uldashdd", NSUnderlineStyle::single | NSUnderlineStyle::patternDashDotDot},
            {"ulthd", NSUnderlineStyle::thick | NSUnderlineStyle::patternDot},
            {"ulthdash", NSUnderlineStyle::thick | NSUnderlineStyle::patternDash},
            {"ulwave", NSUnderlineStyle::single},
        };
        for (const Kind& kind : kinds)
            if (word == kind.word) {
                current.underlineStyle = isOn(hasParameter, parameter) ? kind.style : 0;
                return true;
            }
        return false;
    } else {
        return false;
    }
    return true;
}

bool RTFParser::paragraphFormattingWord(QByteArrayView word, bool hasParameter, int parameter)
{
    GroupState& current = state();
    if (word == "pard") {
        // "\pard" resets alignment and indents and leaves character formatting to "\plain".
        const GroupState defaults;
        current.alignment = defaults.alignment;
        current.leftIndentTwips = defaults.leftIndentTwips;
        current.firstLineIndentTwips = defaults.firstLineIndentTwips;
    } else if (word == "ql") {
        current.alignment = NSTextAlignment::left;
    } else if (word == "qr") {
        current.alignment = NSTextAlignment::right;
    } else if (word == "qc") {
        current.alignment = NSTextAlignment::center;
    } else if (word == "qj" || word == "qd") {
        current.alignment = NSTextAlignment::justified;
    } else if (word == "li") {
        // Twips, 20 to a point, held within a million either way, which is 50,000 points. Without
        // a number the indent goes back to 0.
        current.leftIndentTwips = hasParameter ? std::clamp(parameter, -1'000'000, 1'000'000) : 0;
    } else if (word == "fi") {
        current.firstLineIndentTwips = hasParameter ? std::clamp(parameter, -1'000'000, 1'000'000) : 0;
    } else {
        return false;
    }
    return true;
}

// These values live in the parser, not in the group state, so they outlast the group that sets
// them.
bool RTFParser::documentWord(QByteArrayView word, bool hasParameter, int parameter)
{
    // The charset words and "\ansicpg" share one field, so order matters: "\ansi\ansicpg1251" ends
    // with 1251, while "\ansicpg0" is refused and changes nothing.
    if (word == "ansi")
        m_documentCodePage = rtfDefaultCodePage;
    else if (word == "mac")
        m_documentCodePage = rtfMacCodePage;
    else if (word == "pc")
        m_documentCodePage = rtfPCCodePage;
    else if (word == "pca")
        m_documentCodePage = rtfPCACodePage;
    else if (word == "ansicpg" && hasParameter && parameter > 0)
        m_documentCodePage = parameter;
    else if (word == "deff" && hasParameter)
        m_defaultFont = parameter;
    else
        return false; // words this reader does not need are passed over
    return true;
}

} // namespace tdr
