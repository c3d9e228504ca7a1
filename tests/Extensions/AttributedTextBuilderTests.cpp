/*
 * Feeds the same pseudo-random operations to the text builder and to a simple model, and requires
 * equal results. The model records a format and an optional paragraph style for each UTF-16 code
 * unit and assembles its text unit by unit, so it needs no run bookkeeping of its own. Lengths are
 * compared after each step, the full text at the end of each document.
 */
#include "Extensions/AttributedTextBuilder.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringPrinting.h"
#include "Platform/TextAttributes.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tdr;

namespace {

// What the builder must give, kept per code unit: each character's format and paragraph style.
class PerCharacterModel {
public:
    qsizetype length() const { return m_text.size(); }
    void append(const QString& text, const CharacterFormat& format)
    {
        m_text += text;
        m_formats.insert(m_formats.end(), size_t(text.size()), format);
        // New units get an empty style, which stays until a paragraph end covers them.
        m_styles.resize(m_formats.size());
    }
    // Styles the units added since the last paragraph end. A default style is not stored, so those
    // units keep no style at all, but the start moves on either way: ending after "word " moves it
    // from 0 to 5.
    void endParagraph(const ParagraphStyle& style)
    {
        if (style != ParagraphStyle{})
            for (size_t index = m_paragraphStart; index < m_styles.size(); ++index)
                m_styles[index] = style;
        m_paragraphStart = m_styles.size();
    }
    // The line break is added when the next paragraph begins, not when one ends. It takes the mark
    // format and the style given for the paragraph it closes, so the first call adds nothing.
    void beginParagraph(const CharacterFormat& markFormat, const ParagraphStyle& style)
    {
        if (m_open) {
            append(QStringLiteral("\n"), m_open->first);
            endParagraph(m_open->second);
        }
        m_open = std::make_pair(markFormat, style);
    }
    AttributedString finish()
    {
        // The last open paragraph gets its style but no line break.
        if (m_open)
            endParagraph(m_open->second);
        // Qt's UTF-32 conversion turns each unpaired surrogate into U+FFFD, keeping the length.
        const QList<uint> codePoints = m_text.toUcs4();
        // Converts the complete text at once, so a high and a low surrogate appended in separate
        // steps still form a valid pair.
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
        // Formats and styles are looked up by position, so a change of length would shift them.
        EXPECT_EQ(text.size(), m_text.size());
        AttributedString result;
        for (qsizetype index = 0; index < text.size(); ++index) {
            TextAttributes attributes = m_formats[size_t(index)].attributes();
            attributes.paragraphStyle = m_styles[size_t(index)];
            result.append(AttributedString(QString(text[index]), attributes));
        }
        return result;
    }

private:
    QString m_text;
    std::vector<CharacterFormat> m_formats;
    std::vector<std::optional<ParagraphStyle>> m_styles;
    size_t m_paragraphStart = 0;
    std::optional<std::pair<CharacterFormat, ParagraphStyle>> m_open;
};

} // namespace

// Random pieces, formats and paragraph ends, against a model that keeps each character's format.
TEST(AttributedTextBuilder, AgreesWithAPerCharacterModel)
{
    unsigned seed = 11;
    // Gives 0 to bound - 1, so bound must not be 0. The upper bits are used because the low bits
    // of such a generator repeat quickly.
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % bound);
    };
    const std::vector<CharacterFormat> formats = {
        CharacterFormat{},
        CharacterFormat{.bold = true},
        CharacterFormat{.family = QStringLiteral("DejaVu Serif"), .size = 18, .italic = true},
        CharacterFormat{.underlineStyle = NSUnderlineStyle::single, .foregroundColor = Color::rgb(1, 0, 0)},
        CharacterFormat{.foregroundColor = Color::rgb(-0.0, 0, 0)}, // equal to the next one
        CharacterFormat{.foregroundColor = Color::rgb(0.0, 0, 0)},
        CharacterFormat{.link = QUrl(QStringLiteral("https://example.org/"))},
    };
    const std::vector<ParagraphStyle> styles = {
        ParagraphStyle{},
        ParagraphStyle{.alignment = NSTextAlignment::center},
        ParagraphStyle{.firstLineHeadIndent = 12, .headIndent = 6},
    };
    // The two surrogate halves are separate pieces, so random order yields whole pairs as well as
    // lone halves.
    const QString pieces[] = {QStringLiteral("word "), QStringLiteral("\t"), QString(QChar(0xD83D)),
                              QString(QChar(0xDE00)), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\n")};

    for (int document = 0; document < 20; ++document) {
        AttributedTextBuilder builder;
        PerCharacterModel model;
        // From 0 to 299 steps, so an empty document is possible.
        const int steps = next(300);
        for (int step = 0; step < steps; ++step) {
            // Of ten values, 0 to 6 append text, 7 and 8 end a paragraph, and 9 begins one.
            const int choice = next(10);
            if (choice < 7) {
                const QString& piece = pieces[next(std::size(pieces))];
                const CharacterFormat& format = formats[size_t(next(unsigned(formats.size())))];
                builder.append(piece, format);
                model.append(piece, format);
            } else if (choice < 9) {
                const ParagraphStyle& style = styles[size_t(next(unsigned(styles.size())))];
                builder.endParagraph(style);
                model.endParagraph(style);
            } else {
                const CharacterFormat& format = formats[size_t(next(unsigned(formats.size())))];
                const ParagraphStyle& style = styles[size_t(next(unsigned(styles.size())))];
                builder.beginParagraph(format, style);
                model.beginParagraph(format, style);
            }
            ASSERT_EQ(builder.length(), model.length());
        }
        ASSERT_EQ(builder.finish(), model.finish()) << "document " << document;
        EXPECT_TRUE(builder.finish().isEmpty()) << "a finished builder starts again";
    }
}
