#pragma once
// Builds attributed text piece by piece, the way the document readers meet it: characters with
// their character format, and each paragraph's style once the paragraph has ended.
#include "Platform/Color.h"
#include "Platform/ParagraphStyle.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace tdr {

class AttributedString;
struct TextAttributes;

// The character formatting the readers understand, turned into text attributes in one place.
struct CharacterFormat {
    QString family;   // empty: the default font
    double size = 12; // our points
    bool bold = false;
    bool italic = false;
    int underlineStyle = 0;     // NSUnderlineStyle numbers; 0 adds no attribute
    int strikethroughStyle = 0; // likewise
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<Color> underlineColor;
    std::optional<Color> strikethroughColor;
    std::optional<QUrl> link;

    // Always a font; every other attribute only when the format sets it.
    TextAttributes attributes() const;

    friend bool operator==(const CharacterFormat&, const CharacterFormat&) = default;
};

// Hashes that agree with the formats' and styles' equality, for keeping each one once.
size_t qHash(const CharacterFormat& format, size_t seed = 0);
size_t qHash(const ParagraphStyle& style, size_t seed = 0);

class AttributedTextBuilder {
public:
    void append(const QString& text, const CharacterFormat& format);
    // Ends the paragraph that began where the previous one ended: all its characters, its
    // terminator included, take `style`. The default style adds no attribute.
    void endParagraph(const ParagraphStyle& style);
    // For formats whose paragraphs are containers rather than terminated text: begins a paragraph
    // of this style whose terminator, when another paragraph follows, has `markFormat`. The
    // previous paragraph gets its "\n" and its style here; the last one has no terminator.
    void beginParagraph(const CharacterFormat& markFormat, const ParagraphStyle& style);
    // Characters appended so far.
    qsizetype length() const { return m_text.size(); }

    // The text built so far. A paragraph still open from beginParagraph ends here; call
    // endParagraph first for one begun otherwise.
    // A surrogate that is not half of a pair becomes U+FFFD, so the text is always valid UTF-16.
    AttributedString finish();

private:
    // Formats and paragraph styles are kept once each and named by their index, so a document
    // whose format changes every few characters costs a few bytes per change, not a format each.
    struct Segment {
        qsizetype start = 0; // in m_text; the segment reaches the next one's start
        quint32 format = 0;  // index into m_formats
        qint32 paragraphStyle = -1; // index into m_paragraphStyles; -1 for the default style
    };
    quint32 formatIndex(const CharacterFormat& format);
    qint32 paragraphStyleIndex(const ParagraphStyle& style);
    void replaceUnpairedSurrogates();
    void clear();

    QString m_text;
    std::vector<Segment> m_segments;
    std::vector<CharacterFormat> m_formats;
    QHash<CharacterFormat, quint32> m_formatIndexes;
    std::vector<ParagraphStyle> m_paragraphStyles;
    QHash<ParagraphStyle, qint32> m_paragraphStyleIndexes;
    struct OpenParagraph {
        CharacterFormat markFormat;
        ParagraphStyle style;
    };

    size_t m_paragraphStart = 0; // first segment of the open paragraph
    std::optional<OpenParagraph> m_openParagraph; // from beginParagraph
};

} // namespace tdr
