/*
 * Turns attributed text into an RTF document. The body is written first, by paragraph and then by
 * run, and collects the font families and colours it uses on the way. The tables must stand ahead
 * of the body in the output, so write() puts the document together once the body is done. Numbers
 * already in the body refer to places in those lists, so entries may be added but not moved or
 * removed. Text passes through appendEscaped(), which puts out ASCII alone.
 */
#include "Extensions/RTF/RTFWriter.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"

#include <QFontInfo>
#include <QHash>
#include <QSizeF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tdr {

namespace {

constexpr double twipsPerPoint = 20.0;

void appendEscaped(QByteArray& out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append('\\').append(char(unit));
        } else if (unit == u'\t') {
            // The space ends the word; without it a letter after the tab would be read as part of
            // the name.
            out.append("\\tab ");
        } else if (unit == 0x2028) {
            out.append("\\line ");
        } else if (unit >= 0x20 && unit < 0x7F) {
            out.append(char(unit));
        } else {
            // "\uN" takes a signed 16-bit number; one "?" stands in for readers without Unicode. The
            // space ends the control word, so no reader takes the "?" for its delimiter.
            out.append("\\u").append(QByteArray::number(int(qint16(unit)))).append(" ?");
        }
    }
}

// U+2028 is left out on purpose: it stays inside the paragraph and is written as "\line".
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

QByteArray underlineWord(int style)
{
    // A pattern without a kind draws no line, so no word is written.
    if ((style & 0xFF) == 0)
        return {};
    const int kind = style & 0xFF;
    const int pattern = style & 0x0700;
    if (style & 0x8000)
        return "\\ulw";
    // A double line is written without its pattern.
    if (kind == 0x09)
        return "\\uldb";
    if (kind == 0x02) {
        if (pattern == 0x0100)
            return "\\ulthd";
        if (pattern == 0x0200)
            return "\\ulthdash";
        return "\\ulth";
    }
    switch (pattern) {
    case 0x0100: return "\\uld";
    case 0x0200: return "\\uldash";
    case 0x0300: return "\\uldashd";
    case 0x0400: return "\\uldashdd";
    // Kinds other than double and thick end here as single lines, and so does a pattern not listed
    // above.
    default: return "\\ul";
    }
}

QString linkText(const TextLink& link)
{
    // The fully encoded form is ASCII: é in a path becomes "%C3%A9".
    if (const QUrl* url = std::get_if<QUrl>(&link))
        return url->toString(QUrl::FullyEncoded);
    // A link kept as text: quotes would end the field's argument.
    QString text = std::get<QString>(link);
    return text.replace(u'"', QStringLiteral("%22"));
}

// Holds references to its arguments, so they must outlive it. It is good for one write(), because
// the body and tables are not reset.
class Writer {
public:
    Writer(const AttributedString& string, const RTFDocumentAttributes& documentAttributes,
           const TextAttachments& attachments, const RTFWriter::AttachmentNamer& attachmentFile)
        : m_string(string), m_documentAttributes(documentAttributes), m_attachments(attachments),
          m_attachmentFile(attachmentFile),
          m_defaultFont(attributedStringDefaultFont())
    {
    }

    QByteArray write()
    {
        const QString& text = m_string.string();
        qsizetype start = 0;
        // The test is "<=" so that empty text, or text ending in a break, still gets its last,
        // empty paragraph: "a\n" gives a paragraph "a", "\par", and an empty paragraph.
        while (start <= text.size()) {
            qsizetype end = start;
            while (end < text.size() && !isBreak(text[end]))
                ++end;
            writeParagraph(NSRange{start, end - start});
            // The last paragraph gets no "\par", which would stand for a break the text does not
            // have.
            if (end >= text.size())
                break;
            // CR and LF together are one break, so both are stepped over; taken singly they would
            // add an empty paragraph.
            const qsizetype breakLength = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
            m_body.append("\\par\n");
            start = end + breakLength;
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
        for (qsizetype index = 0; index < m_fonts.size(); ++index) {
            out.append("{\\f").append(QByteArray::number(index)).append("\\fnil\\fcharset0 ");
            appendEscaped(out, m_fonts[index]);
            out.append(";}");
        }
        // The lone ";" fills entry 0, so the first collected colour is number 1.
        out.append("}{\\colortbl;");
        for (const QColor& color : m_colors)
            out.append("\\red").append(QByteArray::number(color.red()))
                .append("\\green").append(QByteArray::number(color.green()))
                .append("\\blue").append(QByteArray::number(color.blue())).append(';');
        out.append("}\n");
        appendDocumentAttributes(out);
        out.append(m_body).append("}\n");
        return out;
    }

private:
    void appendDocumentAttributes(QByteArray& out) const
    {
        // These words carry their backslash, while the information words below get theirs together
        // with the opening brace.
        static constexpr std::pair<const char*, const char*> page[] = {
            {"LeftMargin", "\\margl"}, {"RightMargin", "\\margr"}, {"TopMargin", "\\margt"}, {"BottomMargin", "\\margb"}};
        static constexpr std::pair<const char*, const char*> information[] = {
            {"Title", "title"}, {"Author", "author"}, {"Subject", "subject"}, {"Keywords", "keywords"}, {"Comment", "doccomm"}};
        bool any = false;
        const QVariant paper = m_documentAttributes.value(QStringLiteral("PaperSize"));
        if (paper.canConvert<QSizeF>() && paper.toSizeF().isValid()) {
            const QSizeF size = paper.toSizeF();
            out.append("\\paperw").append(QByteArray::number(twips(size.width())))
                .append("\\paperh").append(QByteArray::number(twips(size.height())));
            any = true;
        }
        for (const auto& [key, word] : page) {
            // ok stays false for a missing or non-numeric value, and infinity and NaN are refused
            // because they have no twips value. A margin of 72 points gives 1440.
            bool ok = false;
            const double margin = m_documentAttributes.value(QString::fromLatin1(key)).toDouble(&ok);
            if (ok && std::isfinite(margin)) {
                out.append(word).append(QByteArray::number(twips(margin)));
                any = true;
            }
        }
        if (any)
            out.append('\n');
        // Collected apart, so that no empty "\info" group is written when every field is empty.
        QByteArray info;
        for (const auto& [key, word] : information) {
            const QString text = m_documentAttributes.value(QString::fromLatin1(key)).toString();
            if (text.isEmpty())
                continue;
            info.append("{\\").append(word).append(' ');
            appendEscaped(info, text);
            info.append('}');
        }
        if (!info.isEmpty())
            out.append("{\\info").append(info).append("}\n");
    }

    static long long twips(double points)
    {
        // Negative lengths become 0, and the clamp holds the result to 20,000,000, which fits a
        // 32-bit parameter. A width of 612 points gives 12240.
        return std::llround(std::clamp(points, 0.0, 1.0e6) * twipsPerPoint);
    }

    void writeParagraph(NSRange range)
    {
        // The first character of the paragraph supplies the style; in an empty paragraph that is
        // its break. An empty paragraph at the end of the text borrows the last character's style,
        // and an empty string gives -1, so no style.
        const qsizetype styleIndex = std::min(range.location, m_string.length() - 1);
        // Clears the alignment and indents of the paragraph before, which would otherwise carry
        // over.
        m_body.append("\\pard");
        if (styleIndex >= 0) {
            if (const std::optional<ParagraphStyle> style = m_string.attributes(styleIndex).paragraphStyle)
                writeParagraphStyle(*style);
        }
        m_body.append(' ');
        std::optional<TextLink> openLink;
        m_string.enumerateAttributes(range, [&](const TextAttributes& attributes, NSRange run, bool&) {
            // Neighbouring runs with the same link share one field, so a change to bold in the
            // middle does not split the link. A different link closes the old field before opening
            // its own.
            if (attributes.link != openLink) {
                if (openLink)
                    m_body.append("}}");
                openLink = attributes.link;
                if (openLink) {
                    m_body.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                    appendEscaped(m_body, linkText(*openLink));
                    // Two groups stay open here, the field and its result, and "}}" closes both
                    // later.
                    m_body.append("\"}}{\\fldrslt ");
                }
            }
            writeRunWithAttachments(attributes, run);
        });
        // The field ends with the paragraph, so a link across two paragraphs is written as two
        // fields.
        if (openLink)
            m_body.append("}}");
    }

    void writeParagraphStyle(const ParagraphStyle& style)
    {
        switch (style.alignment) {
        case NSTextAlignment::left: m_body.append("\\ql"); break;
        case NSTextAlignment::right: m_body.append("\\qr"); break;
        case NSTextAlignment::center: m_body.append("\\qc"); break;
        case NSTextAlignment::justified: m_body.append("\\qj"); break;
        case NSTextAlignment::natural: break;
        }
        const long long left = std::llround(style.headIndent * twipsPerPoint);
        // "\fi" counts from the left indent, not from the margin: a head indent of 36 and a first
        // line at 18 give "\li720\fi-360". Zeros are left out, since "\pard" has already set them.
        const long long first = std::llround((style.firstLineHeadIndent - style.headIndent) * twipsPerPoint);
        if (left != 0)
            m_body.append("\\li").append(QByteArray::number(left));
        if (first != 0)
            m_body.append("\\fi").append(QByteArray::number(first));
    }

    void writeRun(const TextAttributes& attributes, const QString& text)
    {
        const QFont font = attributes.font.value_or(m_defaultFont);
        // Each run is a group of its own, so its formatting ends at the closing brace and nothing
        // has to be switched off.
        m_body.append("{\\f").append(QByteArray::number(fontIndex(drawnFamily(font))));
        // "\fs" counts half-points, so 10.5 points are written as 21.
        m_body.append("\\fs").append(QByteArray::number(std::llround(fontSize(font) * 2.0)));
        if (font.bold())
            m_body.append("\\b");
        if (font.italic())
            m_body.append("\\i");
        if (attributes.underlineStyle)
            m_body.append(underlineWord(*attributes.underlineStyle));
        if (attributes.strikethroughStyle && (*attributes.strikethroughStyle & 0xFF) != 0)
            m_body.append((*attributes.strikethroughStyle & 0xFF) == 0x09 ? "\\striked1" : "\\strike");
        appendColor("\\cf", attributes.foregroundColor);
        appendColor("\\cb", attributes.backgroundColor);
        appendColor("\\ulc", attributes.underlineColor);
        appendColor("\\strikec", attributes.strikethroughColor);
        // Ends the last control word; without it a run beginning with a digit would be read as
        // that word's number.
        m_body.append(' ');
        appendEscaped(m_body, text);
        m_body.append('}');
    }

    // The run's text, with each attachment character that stands for a file written as the file
    // (or left out, in plain RTF).
    void writeRunWithAttachments(const TextAttributes& attributes, NSRange run)
    {
        qsizetype start = run.location;
        const qsizetype end = run.location + run.length;
        // The map is ordered by text position, so this finds the first attachment at or after the
        // run's start. With a file at 2 in a run of five units from 0, units 0 and 1 are written,
        // then the file, then 3 and 4.
        auto next = m_attachments.lower_bound(start);
        while (start < end) {
            const qsizetype stop = next != m_attachments.end() && next->first < end ? next->first : end;
            if (stop > start)
                writeRun(attributes, m_string.string().mid(start, stop - start));
            if (stop >= end)
                break;
            // An entry whose position holds some other character is written as ordinary text, so
            // that character is not lost.
            if (m_string.string()[stop].unicode() == attachmentCharacter)
                writeAttachment(next->second);
            else
                writeRun(attributes, m_string.string().mid(stop, 1));
            start = stop + 1;
            ++next;
        }
    }

    void writeAttachment(const std::shared_ptr<const FileWrapper>& file)
    {
        // With no way to name the file, the attachment is left out and nothing takes its place.
        if (!m_attachmentFile || !file)
            return;
        const std::optional<RTFWriter::AttachmentFile> named = m_attachmentFile(file);
        if (!named)
            return;
        m_body.append("{{\\NeXTGraphic ");
        appendEscaped(m_body, named->name);
        // An invalid size leaves both words out; a valid one is given in twips.
        if (named->size.isValid())
            m_body.append(" \\width").append(QByteArray::number(twips(named->size.width())))
                .append(" \\height").append(QByteArray::number(twips(named->size.height())));
        m_body.append("\n}\\'ac}"); // the placeholder character, which readers drop
    }

    void appendColor(const char* word, const std::optional<Color>& color)
    {
        // The word is left out, so the run keeps the default colour.
        if (!color || color->isPattern())
            return;
        const QColor rgb = color->toQColor().toRgb();
        // Rebuilt without alpha, so one colour at two opacities shares a single table entry.
        const QColor opaque(rgb.red(), rgb.green(), rgb.blue());
        qsizetype index = m_colors.indexOf(opaque);
        if (index < 0) {
            index = m_colors.size();
            m_colors.append(opaque);
        }
        m_body.append(word).append(QByteArray::number(index + 1)); // entry 0 is the automatic colour
    }

    // The family the font database draws the font in, looked up once a font.
    QString drawnFamily(const QFont& font)
    {
        const QString key = font.key();
        auto found = m_drawnFamilies.constFind(key);
        if (found == m_drawnFamilies.constEnd())
            found = m_drawnFamilies.insert(key, QFontInfo(font).family());
        return *found;
    }

    qsizetype fontIndex(const QString& family)
    {
        qsizetype index = m_fonts.indexOf(family);
        if (index < 0) {
            // The size before appending is the new entry's index; later additions do not change
            // it.
            index = m_fonts.size();
            m_fonts.append(family);
        }
        return index;
    }

    const AttributedString& m_string;
    const RTFDocumentAttributes& m_documentAttributes;
    const TextAttachments& m_attachments;
    const RTFWriter::AttachmentNamer& m_attachmentFile;
    const QFont m_defaultFont;
    // Families in order of first use; the position is the number after "\f".
    QStringList m_fonts;
    QHash<QString, QString> m_drawnFamilies; // by font key
    QList<QColor> m_colors;
    QByteArray m_body;
};

} // namespace

QByteArray RTFWriter::write(const AttributedString& string, const RTFDocumentAttributes& documentAttributes,
                            const TextAttachments& attachments, const AttachmentNamer& attachmentFile)
{
    return Writer(string, documentAttributes, attachments, attachmentFile).write();
}

} // namespace tdr
