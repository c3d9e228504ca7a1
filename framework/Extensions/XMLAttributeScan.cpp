/*
 * Scans the raw bytes of an XML document, handed over in pieces of any size, and refuses it when a
 * start tag has too many attributes or its encoding is not one the scan can follow. take() holds
 * back the first four bytes to detect the encoding, then sends everything to scanBytes for
 * one-byte units or to scanUnits for wider ones. Both drive the same state machine, whose state
 * lives in members, so a tag or value may be cut anywhere between pieces. The first refusal is
 * final: scanning stops and later calls give false.
 */
#include "Extensions/XMLAttributeScan.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace tdr {

namespace {

// A character of a wider unit that is not ASCII: never markup.
constexpr char otherCharacter = '\x80';

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Encodings that write every ASCII character as its byte and use none of the bytes of markup
// inside a character of their own.
bool writesMarkupAsASCII(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(UTF-?8|(US-)?ASCII|ANSI_X3\\.4-1968|ISO[-_ ]?8859-[0-9]+(:1987)?|ISO-LATIN-[0-9]+|LATIN-?[0-9]+"
            "|L[0-9]+|(WINDOWS-|CP)125[0-8]|(CP|IBM)(437|737|775|85[0-8]|86[0-9]|874|932|936|949|950)"
            "|KOI8-[RUT]|MAC(INTOSH|ROMAN)?|SHIFT[-_]JIS|SJIS|EUC-(JP|KR|CN|TW)|GB2312|GBK|GB18030"
            "|BIG5(-HKSCS)?|TIS-?620)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool isUTF16Name(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^(UTF-?16(LE|BE)?|UCS-2|ISO-10646-UCS-2)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool isUCS4Name(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^(UCS-?4|ISO-10646-UCS-4|UTF-?32(LE|BE)?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// The value of `encoding="…"` in an XML declaration; none without one.
std::optional<QString> declaredEncoding(const std::string& declaration)
{
    // Read as Latin-1, each byte is one character, so the search works before the encoding is
    // settled. The closing quote must be the same as the opening one, and [^>] keeps the match
    // from running past the declaration.
    static const QRegularExpression pattern(QStringLiteral("^<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(declaration));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2);
}

} // namespace

void XMLAttributeScan::refuse(const QString& reason)
{
    // The first reason stands; later ones are dropped.
    if (m_refusal.isEmpty())
        m_refusal = reason;
}

// As the parser tells them: by a byte order mark, or by how "<?" is written.
void XMLAttributeScan::detectEncoding()
{
    const auto head = [this](std::initializer_list<unsigned char> bytes) {
        return m_head.size() >= bytes.size() && std::memcmp(m_head.data(), std::data(bytes), bytes.size()) == 0;
    };
    // The width is the number of bytes in a unit, and the markup byte is the index within it that
    // holds an ASCII character: 00 00 00 3C is a four-byte '<' with its value at index 3. When no
    // pattern matches, both keep the values they had.
    m_encodingKnown = true;
    if (head({0x00, 0x00, 0x00, 0x3C})) {
        m_unitWidth = 4;
        m_markupByte = 3;
    } else if (head({0x3C, 0x00, 0x00, 0x00})) {
        m_unitWidth = 4;
        m_markupByte = 0;
    } else if (head({0x00, 0x00, 0x3C, 0x00})) {
        m_unitWidth = 4;
        m_markupByte = 2;
    } else if (head({0x00, 0x3C, 0x00, 0x00})) {
        m_unitWidth = 4;
        m_markupByte = 1;
    } else if (head({0x4C, 0x6F, 0xA7, 0x94})) {
        // '<' is a different byte in EBCDIC, so no markup would be found; the document is refused
        // before any of it is scanned.
        m_ebcdic = true;
        refuse(QStringLiteral("Documents in the encoding “EBCDIC” are not read"));
    } else if (head({0x00, 0x3C, 0x00, 0x3F}) || head({0xFE, 0xFF})) {
        m_unitWidth = 2;
        m_markupByte = 1;
    } else if (head({0x3C, 0x00, 0x3F, 0x00}) || head({0xFF, 0xFE})) {
        m_unitWidth = 2;
        m_markupByte = 0;
    }
}

void XMLAttributeScan::checkDeclaredEncoding()
{
    m_prologDone = true;
    if (m_declaredEncodingIgnored)
        return;
    const std::optional<QString> name = declaredEncoding(m_prolog);
    m_prolog = std::string();
    if (!name)
        return;
    // The declared name must agree with the unit width already detected, or the scan would look
    // for markup in the wrong bytes. A document in one-byte units that declares "UTF-16" is
    // refused, as is one in two-byte units that declares "UTF-8". The UCS-4 test stands for width
    // 4 only.
    bool readable = isUCS4Name(*name);
    if (m_unitWidth == 1)
        readable = writesMarkupAsASCII(*name);
    else if (m_unitWidth == 2)
        readable = isUTF16Name(*name);
    if (!readable)
        refuse(QStringLiteral("Documents in the encoding “%1” are not read").arg(*name));
}

// The first markup is kept until it ends: it may be the XML declaration.
void XMLAttributeScan::noteProlog(char character)
{
    // Whatever precedes the first '<', such as a byte order mark, is passed over.
    if (m_prolog.empty() && character != '<')
        return;
    m_prolog += character;
    // Two characters settle whether a declaration is possible: "<r" ends the prolog at once, while
    // "<?" is collected until its '>' or until 512 characters, which bounds the buffer.
    if (m_prolog.size() == 2 && m_prolog != "<?") {
        m_prologDone = true;
        m_prolog = std::string();
    } else if (character == '>' || m_prolog.size() >= 512) {
        checkDeclaredEncoding();
    }
}

// Advances the state machine by one character. The fast paths in scanBytes and scanStartTag must
// keep to the same transitions, because a document in one-byte units passes between them and this
// method.
void XMLAttributeScan::step(char character)
{
    switch (m_state) {
    case State::text:
        if (character == '<')
            m_state = State::afterLess;
        return;
    case State::afterLess:
        if (character == '!') {
            m_state = State::bang;
            m_bang.clear();
        } else if (character == '?') {
            m_state = State::instruction;
            m_repeats = 0;
        } else if (character == '/') {
            m_state = State::endTag;
        } else {
            m_state = State::startTag;
            m_attributes = 0;
            // The character is handed on to the new state because it may matter there: in "<>" the
            // '>' already ends the tag.
            step(character);
        }
        return;
    case State::bang:
        // Collects what follows "<!" while it can still grow into "--" or "[CDATA["; the
        // startsWith calls below ask whether the text so far is a beginning of either. With
        // "<!DOCTYPE" the 'D' fits neither, so it becomes a declaration and the 'D' is stepped
        // again, as it could have been the closing '>'.
        m_bang += character;
        if (m_bang == "--") {
            m_state = State::comment;
            m_repeats = 0;
        } else if (m_bang == "[CDATA[") {
            m_state = State::cdata;
            m_repeats = 0;
        } else if (!startsWith("--", m_bang.c_str()) && !startsWith("[CDATA[", m_bang.c_str())) {
            m_state = State::declaration;
            step(character);
        }
        return;
    case State::comment:
    case State::cdata:
        // Counts the dashes or brackets in a row, so "--->" ends a comment as well as "-->". The
        // count starts at 0 after the opening, which is why "<!-->" does not end at its own
        // dashes.
        if (character == (m_state == State::comment ? '-' : ']'))
            ++m_repeats;
        else if (character == '>' && m_repeats >= 2)
            m_state = State::text;
        else
            m_repeats = 0;
        return;
    case State::instruction:
        // Only a '?' directly before the '>' ends an instruction; any other character in between
        // resets the count.
        if (character == '>' && m_repeats > 0)
            m_state = State::text;
        else
            m_repeats = character == '?' ? 1 : 0;
        return;
    case State::endTag:
    case State::declaration:
        // The first '>' ends the state, even inside a DOCTYPE: in "<!DOCTYPE r [<!ELEMENT r
        // ANY>]>" it ends after ANY, and the remaining "]>" is passed over as text.
        if (character == '>')
            m_state = State::text;
        return;
    case State::startTag:
        if (character == '>') {
            m_state = State::text;
        } else if (character == '"' || character == '\'') {
            m_state = State::quoted;
            m_quote = character;
        } else if (character == '=' && ++m_attributes > mostAttributesPerElement) {
            // The count is raised before the comparison, so exactly the permitted number passes
            // and the next '=' refuses. Signs inside quoted values are not counted: <a x="1=2"
            // y=">"> has two.
            refuse(QStringLiteral("An element has more than %1 attributes").arg(mostAttributesPerElement));
        }
        return;
    case State::quoted:
        if (character == m_quote)
            m_state = State::startTag;
        return;
    }
}

// The byte that ends a long run in which nothing else changes the state; 0 where any may.
char XMLAttributeScan::awaitedByte() const
{
    if (m_state == State::text)
        return '<';
    if (m_state == State::quoted)
        return m_quote;
    if (m_state == State::endTag || m_state == State::declaration)
        return '>';
    // After a dash, bracket or question mark the very next byte matters, so nothing may be
    // skipped. The states above are answered first because the count can be left over from a
    // comment that has ended.
    if (m_repeats > 0)
        return 0;
    if (m_state == State::comment)
        return '-';
    if (m_state == State::cdata)
        return ']';
    return m_state == State::instruction ? '?' : 0;
}

// Inside a start tag: its '=' are its attributes, its quoted values are skipped with memchr.
// Returns past the '>' that ends it, or `end` when the piece ends first (the state then says
// where: in the tag, or in a value).
const char* XMLAttributeScan::scanStartTag(const char* at, const char* end)
{
    while (at < end) {
        const char character = *at++;
        if (character == '=') {
            if (++m_attributes > mostAttributesPerElement) {
                refuse(QStringLiteral("An element has more than %1 attributes").arg(mostAttributesPerElement));
                return end;
            }
        } else if (character == '"' || character == '\'') {
            // A value that closes within this piece never enters the quoted state. One that does
            // not leaves its quote in m_quote, and scanBytes looks for it at the start of the next
            // piece.
            const void* closing = std::memchr(at, character, size_t(end - at));
            if (!closing) {
                m_state = State::quoted;
                m_quote = character;
                return end;
            }
            at = static_cast<const char*>(closing) + 1;
        } else if (character == '>') {
            m_state = State::text;
            return at;
        }
    }
    return end;
}

// The common states take runs at a time: text and values with memchr, start tags in a tight
// loop. The rest (comments, CDATA, instructions, declarations) go a character at a time after a
// memchr to where they may end.
void XMLAttributeScan::scanBytes(const char* bytes, qsizetype size)
{
    const char* at = bytes;
    const char* const end = bytes + size;
    while (at < end && m_refusal.isEmpty()) {
        // Until the prolog is settled, each byte goes to noteProlog and then to step, so the state
        // is already right when the fast paths take over in mid-markup.
        if (!m_prologDone) {
            noteProlog(*at);
            if (m_refusal.isEmpty())
                step(*at++);
            continue;
        }
        switch (m_state) {
        case State::text: {
            const void* less = std::memchr(at, '<', size_t(end - at));
            if (!less)
                return;
            at = static_cast<const char*>(less) + 1;
            m_state = State::afterLess;
            break;
        }
        case State::afterLess:
            if (*at == '!' || *at == '?' || *at == '/') {
                step(*at++);
            } else {
                // The byte is not consumed here; scanStartTag reads it next, as it may be '>' or
                // '='.
                m_state = State::startTag;
                m_attributes = 0;
            }
            break;
        case State::startTag:
            at = scanStartTag(at, end);
            break;
        case State::quoted: {
            const void* closing = std::memchr(at, m_quote, size_t(end - at));
            if (!closing)
                return;
            at = static_cast<const char*>(closing) + 1;
            m_state = State::startTag;
            break;
        }
        default:
            // With no repeats pending, the bytes jumped over would leave the state as it is. The
            // byte found is stepped normally, and a 0 means stepping just the current one.
            if (const char sought = awaitedByte()) {
                const void* found = std::memchr(at, sought, size_t(end - at));
                if (!found)
                    return;
                at = static_cast<const char*>(found);
            }
            step(*at++);
            break;
        }
    }
}

void XMLAttributeScan::scanUnits(const char* bytes, qsizetype size)
{
    for (qsizetype index = 0; index < size && m_refusal.isEmpty(); ++index) {
        // A unit cut between two pieces waits here until its remaining bytes arrive.
        m_partialUnit += bytes[index];
        if (qsizetype(m_partialUnit.size()) < m_unitWidth)
            continue;
        char character = m_partialUnit[size_t(m_markupByte)];
        // A nonzero byte elsewhere in the unit means a character beyond ASCII. In little-endian
        // UTF-16 the bytes 3D 04 are U+043D, not '=', and must not be counted as an attribute.
        for (int byte = 0; byte < m_unitWidth; ++byte)
            if (byte != m_markupByte && m_partialUnit[size_t(byte)] != 0)
                character = otherCharacter;
        if (static_cast<unsigned char>(character) >= 0x80)
            character = otherCharacter;
        m_partialUnit.clear();
        if (!m_prologDone)
            noteProlog(character);
        if (m_refusal.isEmpty())
            step(character);
    }
}

bool XMLAttributeScan::take(const char* bytes, qsizetype size)
{
    if (!m_refusal.isEmpty())
        return false;
    if (!m_encodingKnown) {
        // Not known before four bytes, unless the document is shorter.
        const qsizetype headBytes = std::min<qsizetype>(size, 4 - qsizetype(m_head.size()));
        // Pieces of 3 and 5 bytes show the flow: the first is held whole, the second gives one
        // byte to complete the head, and its other four are scanned after it. A document that ends
        // before four bytes is accepted unscanned.
        m_head.append(bytes, size_t(headBytes));
        if (m_head.size() < 4)
            return true;
        detectEncoding();
        if (!m_refusal.isEmpty())
            return false;
        // The held bytes are part of the document and go through the scan first, so that the
        // prolog and the state start from its very beginning.
        const std::string head = std::exchange(m_head, std::string());
        if (m_unitWidth == 1)
            scanBytes(head.data(), qsizetype(head.size()));
        else
            scanUnits(head.data(), qsizetype(head.size()));
        bytes += headBytes;
        size -= headBytes;
    }
    if (m_unitWidth == 1)
        scanBytes(bytes, size);
    else
        scanUnits(bytes, size);
    return m_refusal.isEmpty();
}

} // namespace tdr
