/*
 * Turns RTF tokens into attributed text. parse() pulls tokens and passes them to handlers, which
 * change the state of the current group, fill the font and color tables, or add text. Raw bytes
 * collect in m_pendingBytes until flushBytes() decodes them, and emitText() then sends the result
 * where the group's destination says. Opening a group copies the state and closing it brings back
 * the outer one. Decoding and formatting read the current state, so pending bytes must be flushed
 * before it changes.
 */
#include "Extensions/RTF/RTFParser.h"

#include "Extensions/RTF/RTFWriter.h" // attachmentCharacter

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace tdr {

namespace {

bool startsAsRTF(QByteArrayView data)
{
    qsizetype start = 0;
    while (start < data.size() && QChar::isSpace(uchar(data[start])))
        ++start;
    return data.sliced(start).startsWith("{\\rtf");
}

constexpr double twipsPerPoint = 20.0;

} // namespace

// Data that doesn't open as RTF is replaced by an empty view, so parse() finds no opening brace
// and returns none.
RTFParser::RTFParser(QByteArrayView data, int maximumGroupDepth, bool keepsAttachments)
    : m_tokenizer(startsAsRTF(data) ? data : QByteArrayView()), m_maximumGroupDepth(maximumGroupDepth),
      m_keepsAttachments(keepsAttachments)
{
    m_groups.emplace_back(); // the state outside every group
}

// Returns none when there is no opening brace or the groups nest too deep. The closing brace of
// the outermost group ends the parse, so anything after it is ignored.
std::optional<AttributedString> RTFParser::parse()
{
    RTFToken token = m_tokenizer.next();
    if (token.kind != RTFToken::Kind::groupStart)
        return std::nullopt;
    groupStart();
    for (token = m_tokenizer.next(); token.kind != RTFToken::Kind::end; token = m_tokenizer.next()) {
        if (m_skipRemaining > 0 && token.kind != RTFToken::Kind::groupStart && token.kind != RTFToken::Kind::groupEnd) {
            // The fallback of a "\u" character: each byte, escape or control counts as one.
            if (token.kind == RTFToken::Kind::text && token.word.size() > m_skipRemaining) {
                token.word = token.word.sliced(m_skipRemaining);
                m_skipRemaining = 0;
            } else {
                // The raw bytes after "\bin" must be passed over even in a fallback, or they would
                // be read as RTF.
                if (token.kind == RTFToken::Kind::controlWord && token.word == "bin" && token.hasParameter)
                    m_tokenizer.skipBytes(token.parameter);
                m_skipRemaining -= token.kind == RTFToken::Kind::text ? int(token.word.size()) : 1;
                continue;
            }
        }
        switch (token.kind) {
        case RTFToken::Kind::groupStart:
            if (!groupStart())
                return std::nullopt;
            break;
        case RTFToken::Kind::groupEnd:
            if (!groupEnd())
                return m_builder.finish();
            break;
        case RTFToken::Kind::controlWord:
            controlWord(token);
            break;
        case RTFToken::Kind::controlSymbol:
            controlSymbol(token.symbol);
            break;
        case RTFToken::Kind::hexByte: {
            // Bytes are gathered, not decoded one by one, since a character may span two:
            // "\'82\'a0" is one character in code page 932.
            const char byte = char(token.parameter);
            addBytes(QByteArrayView(&byte, 1));
            break;
        }
        case RTFToken::Kind::text:
            addBytes(token.word);
            break;
        case RTFToken::Kind::end:
            break;
        }
    }
    // The data ended inside a group: keep what was read.
    flushBytes();
    endParagraph();
    return m_builder.finish();
}

bool RTFParser::groupStart()
{
    flushBytes();
    m_skipRemaining = 0;
    m_ignorableNext = false;
    // m_groups also holds the state outside every group, so a limit of 2 admits two nested groups
    // and refuses the third.
    if (int(m_groups.size()) > m_maximumGroupDepth)
        return false;
    GroupState inner = state();
    // These two flags belong to a single group. An inherited isAttachment would make the end of a
    // nested group use up the file name collected so far.
    inner.isAttachment = false;
    inner.dropAttachmentCharacter = false;
    if (inner.destination == Destination::attachmentName)
        inner.destination = Destination::skipped; // only the group's own text names the file
    m_groups.push_back(std::move(inner));
    return true;
}

bool RTFParser::groupEnd()
{
    flushBytes();
    m_skipRemaining = 0;
    m_ignorableNext = false;
    // The two states left are the outermost group and the one outside it, so this brace ends the
    // document.
    if (m_groups.size() <= 2) {
        endParagraph(); // the last paragraph needs no terminator
        return false;
    }
    const GroupState ended = std::move(m_groups.back());
    m_groups.pop_back();
    if (ended.destination == Destination::fontTable)
        finishFontEntry(); // a font described in a group of its own may leave out the ";"
    if (ended.isAttachment) {
        // emitText() will cut the first character of the enclosing group's next text. When a file
        // name was read for the text, the character appended below takes its place.
        state().dropAttachmentCharacter = true;
        const QString name = std::exchange(m_attachmentName, QString()).trimmed();
        if (ended.destination == Destination::attachmentName && state().destination == Destination::text
            && !name.isEmpty()) {
            m_attachments.push_back(AttachmentName{m_builder.length(), name});
            m_builder.append(QString(QChar(attachmentCharacter)), characterFormat());
        }
    }
    // Drops the instructions of fields opened inside the ended group: going from level 2 back to
    // level 1 keeps just the first.
    if (ended.fieldLevel > state().fieldLevel)
        m_fieldInstructions.resize(state().fieldLevel);
    return true;
}

void RTFParser::controlWord(const RTFToken& token)
{
    flushBytes();
    const bool ignorable = std::exchange(m_ignorableNext, false);
    const QByteArrayView word = token.word;
    // "\bin" comes before the check for skipped groups, because its raw bytes may hold braces that
    // would upset the grouping.
    if (word == "bin") {
        m_tokenizer.skipBytes(token.hasParameter ? token.parameter : 0);
        return;
    }
    if (state().destination == Destination::skipped)
        return;
    // Destinations are tried first, so a word after "\*" makes the group skipped just when
    // destinationWord() doesn't take it.
    if (destinationWord(word))
        return;
    if (ignorable) {
        // An ignorable destination this reader does not know.
        state().destination = Destination::skipped;
        return;
    }
    if (state().destination == Destination::unicodeAlternative)
        return;
    if (word == "u" && token.hasParameter) {
        // A signed 16-bit code unit; some writers give a whole code point instead.
        const char32_t value = char32_t(token.parameter < 0 ? token.parameter + 65536 : token.parameter);
        if (value <= 0xFFFF)
            emitText(QString(QChar(char16_t(value))));
        else if (value <= 0x10FFFF)
            emitText(QString::fromUcs4(&value, 1));
        else
            emitText(QString(QChar::ReplacementCharacter));
        m_skipRemaining = state().unicodeSkip;
        return;
    }
    if (word == "uc") {
        state().unicodeSkip = std::clamp(token.hasParameter ? token.parameter : 1, 0, 16);
        return;
    }
    if (characterWord(word) || characterFormattingWord(word, token.hasParameter, token.parameter)
        || paragraphFormattingWord(word, token.hasParameter, token.parameter))
        return;
    documentWord(word, token.hasParameter, token.parameter);
}

void RTFParser::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        addBytes(QByteArrayView(&symbol, 1));
        return;
    case '*':
        flushBytes();
        m_ignorableNext = true;
        return;
    case '~':
        flushBytes();
        emitText(QString(QChar(0x00A0)));
        return;
    case '_':
        flushBytes();
        emitText(QString(QChar(0x2011)));
        return;
    case '\n':
    case '\r':
        flushBytes();
        // A backslash at a line end is a paragraph break. Outside the text it must not put a
        // newline into a font name or a field instruction.
        if (state().destination == Destination::text) {
            emitText(QStringLiteral("\n"));
            endParagraph();
        }
        return;
    case '\t':
        flushBytes();
        emitText(QStringLiteral("\t"));
        return;
    default:
        flushBytes(); // "\-" (optional hyphen) and the index and formula symbols add nothing
        return;
    }
}

void RTFParser::addBytes(QByteArrayView bytes)
{
    if (state().destination == Destination::skipped || state().destination == Destination::unicodeAlternative)
        return;
    for (const char byte : bytes)
        if (byte == '\t') {
            // A literal tab stands for "\tab".
            flushBytes();
            emitText(QStringLiteral("\t"));
        } else {
            m_pendingBytes.append(byte);
        }
}

// Decodes the pending run in the code page of the current state. Run it ahead of a change of font,
// group or destination, or the bytes would take on the new one.
void RTFParser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    QString text = m_decoder.decode(m_pendingBytes, codePage());
    m_pendingBytes.clear();
    emitText(text);
}

void RTFParser::emitText(const QString& text)
{
    // Empty text must return early, or it would use up dropAttachmentCharacter without dropping
    // anything.
    if (text.isEmpty())
        return;
    switch (state().destination) {
    case Destination::text:
        if (state().dropAttachmentCharacter) {
            state().dropAttachmentCharacter = false;
            m_builder.append(text.mid(1), characterFormat());
        } else {
            m_builder.append(text, characterFormat());
        }
        return;
    case Destination::fontTable:
        emitFontTableText(text);
        return;
    case Destination::colorTable:
        emitColorTableText(text);
        return;
    case Destination::fieldInstruction:
        if (!m_fieldInstructions.empty())
            m_fieldInstructions.back() += text;
        return;
    case Destination::attachmentName:
        m_attachmentName += text;
        return;
    case Destination::skipped:
    case Destination::unicodeAlternative:
        return;
    }
}

void RTFParser::emitFontTableText(const QString& text)
{
    for (const QChar character : text) {
        if (character == QLatin1Char(';'))
            finishFontEntry();
        else if (m_definingFont >= 0)
            m_fontEntry.name += character;
    }
}

void RTFParser::finishFontEntry()
{
    if (m_definingFont >= 0) {
        m_fontEntry.name = m_fontEntry.name.trimmed();
        if (!m_fontEntry.name.isEmpty())
            m_fonts[m_definingFont] = m_fontEntry;
    }
    m_definingFont = -1;
    m_fontEntry = FontEntry{};
}

// The position in m_colors is the number that formatting refers to, so an automatic entry still
// takes a place: ";\red255\green0\blue0;" makes entry 0 none and entry 1 pure red.
void RTFParser::emitColorTableText(const QString& text)
{
    for (const QChar character : text) {
        if (character != QLatin1Char(';'))
            continue;
        // An entry without components is the "automatic" colour: no colour attribute.
        if (m_colorHasComponents)
            m_colors.push_back(Color::rgb(m_colorComponents[0] / 255.0, m_colorComponents[1] / 255.0,
                                          m_colorComponents[2] / 255.0));
        else
            m_colors.push_back(std::nullopt);
        m_colorComponents[0] = m_colorComponents[1] = m_colorComponents[2] = 0;
        m_colorHasComponents = false;
    }
}

void RTFParser::endParagraph()
{
    if (state().destination != Destination::text)
        return;
    ParagraphStyle style;
    style.alignment = state().alignment;
    style.headIndent = state().leftIndentTwips / twipsPerPoint;
    // RTF gives the first line relative to the left indent: 720 and -360 twips make a head indent
    // of 36 points and a first line at 18.
    style.firstLineHeadIndent = (state().leftIndentTwips + state().firstLineIndentTwips) / twipsPerPoint;
    m_builder.endParagraph(style);
}

CharacterFormat RTFParser::characterFormat() const
{
    const GroupState& current = state();
    CharacterFormat format;
    // A negative number means the group has no font of its own, so the default applies. A font
    // missing from the table leaves the family unset.
    const auto font = m_fonts.find(current.font >= 0 ? current.font : m_defaultFont);
    if (font != m_fonts.end())
        format.family = font->second.name;
    format.size = current.halfPoints / 2.0;
    format.bold = current.bold;
    format.italic = current.italic;
    format.underlineStyle = current.underlineStyle;
    format.strikethroughStyle = current.strikethroughStyle;
    format.foregroundColor = color(current.foreground);
    format.backgroundColor = color(current.background);
    format.underlineColor = color(current.underlineColor);
    format.strikethroughColor = color(current.strikethroughColor);
    format.link = current.link;
    return format;
}

int RTFParser::codePage() const
{
    int page = 0;
    if (state().destination == Destination::fontTable) {
        // An entry joins m_fonts once its name is complete, so until then the code page comes from
        // the entry being read.
        page = m_fontEntry.codePage;
    } else {
        const auto font = m_fonts.find(state().font >= 0 ? state().font : m_defaultFont);
        if (font != m_fonts.end())
            page = font->second.codePage;
    }
    return page != 0 ? page : m_documentCodePage;
}

std::optional<Color> RTFParser::color(int index) const
{
    if (index < 0 || size_t(index) >= m_colors.size())
        return std::nullopt;
    return m_colors[size_t(index)];
}

void RTFParser::startField()
{
    m_fieldInstructions.emplace_back();
    // Levels count from 1, leaving 0 for text outside every field; the instruction sits at index
    // level - 1.
    state().fieldLevel = m_fieldInstructions.size();
}

std::optional<QUrl> RTFParser::linkOfField() const
{
    if (state().fieldLevel == 0 || state().fieldLevel > m_fieldInstructions.size())
        return std::nullopt;
    // HYPERLINK "target" with optional switches; a link to a place in the document ("\l") is none.
    static const QRegularExpression hyperlink(
        QStringLiteral(R"re(^\s*HYPERLINK\s+(?:\\[a-km-z]\s+(?:"[^"]*"\s+)?)*(?:"([^"]+)"|([^"\s\\]\S*)))re"));
    // Switches before the target are passed over with their quoted argument: HYPERLINK \o "tip"
    // "page.html" yields page.html. The switch letters leave out "l", so HYPERLINK \l "place"
    // doesn't match.
    const QRegularExpressionMatch match = hyperlink.match(m_fieldInstructions[state().fieldLevel - 1]);
    if (!match.hasMatch())
        return std::nullopt;
    const QUrl url(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace tdr
