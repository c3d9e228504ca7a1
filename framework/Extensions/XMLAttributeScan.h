#pragma once
// The bytes of a document on their way to the parser, looked at before it sees them: a start tag
// with more than mostAttributesPerElement attributes is refused there. libxml2 compares every pair
// of a start tag's attributes for a repeated name once the tag has been read, which for 100,000
// attributes takes 13 s and for a million over 20 minutes; a tag refused here never reaches it.
// Cheap: the text between tags, quoted values, comments and CDATA are skipped with memchr.
//
// The bytes are looked at as the parser will read them: byte by byte in UTF-8 and in the encodings
// that write markup as ASCII bytes (ISO-8859-*, Windows code pages, Shift_JIS, EUC-*, GBK, Big5…),
// code unit by code unit in UTF-16 and UCS-4. A document whose declaration or first bytes name an
// encoding in which markup is written otherwise (EBCDIC, UTF-7, ISO-2022-*…) cannot be looked at,
// and is refused too: none of our writers makes one.
#include <QString>

#include <string>

namespace tdr {

// Far above what any element of our files holds (a note about 15, a style about 20).
inline constexpr qsizetype mostAttributesPerElement = 256;

class XMLAttributeScan {
public:
    // `declaredEncodingIgnored`: the parser reads the bytes as UTF-8 whatever the declaration says.
    explicit XMLAttributeScan(bool declaredEncodingIgnored = false) : m_declaredEncodingIgnored(declaredEncodingIgnored)
    {
    }

    // Looks at the next piece of the document. False once the document is refused (from then on
    // always): the piece is not to reach the parser.
    bool take(const char* bytes, qsizetype size);
    // Why the document was refused, naming the bound; empty while it is not.
    const QString& refusal() const { return m_refusal; }

private:
    enum class State { text, afterLess, bang, comment, cdata, instruction, endTag, startTag, quoted, declaration };

    void detectEncoding();
    char awaitedByte() const;
    void scanBytes(const char* bytes, qsizetype size);
    const char* scanStartTag(const char* at, const char* end);
    void scanUnits(const char* bytes, qsizetype size);
    void step(char character);
    void noteProlog(char character);
    void checkDeclaredEncoding();
    void refuse(const QString& reason);

    bool m_declaredEncodingIgnored = false;
    // The first bytes, until the encoding is known from them.
    std::string m_head;
    bool m_encodingKnown = false;
    int m_unitWidth = 1;
    int m_markupByte = 0; // which byte of a wider unit holds the character
    bool m_ebcdic = false;
    std::string m_partialUnit;

    State m_state = State::text;
    qsizetype m_attributes = 0;
    char m_quote = 0;
    std::string m_bang;
    int m_repeats = 0; // dashes before a comment's end, brackets before a CDATA's, '?' before a PI's

    // The document's first markup, for its encoding declaration.
    std::string m_prolog;
    bool m_prologDone = false;

    QString m_refusal;
};

} // namespace tdr
