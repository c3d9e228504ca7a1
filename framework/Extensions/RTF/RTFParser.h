#pragma once
// The state machine behind RTFReader: a stack of group states over the tokenizer, the font and
// colour tables, and the text built so far. One parser reads one document once.
#include "Extensions/AttributedTextBuilder.h"
#include "Extensions/RTF/RTFCodePages.h"
#include "Extensions/RTF/RTFReader.h"
#include "Extensions/RTF/RTFTokenizer.h"
#include "Platform/AttributedString.h"

#include <QByteArrayView>
#include <QUrl>
#include <map>
#include <optional>
#include <vector>

namespace tdr {

class RTFParser {
public:
    using AttachmentName = RTFReader::AttachmentName;

    // With `keepsAttachments`, each RTFD attachment with a name stands in the text as the
    // attachment character, listed by takeAttachments(); without, attachments are left out.
    RTFParser(QByteArrayView data, int maximumGroupDepth, bool keepsAttachments = false);
    std::optional<AttributedString> parse();
    std::vector<AttachmentName> takeAttachments() { return std::move(m_attachments); }

    // Where the text of a group goes.
    enum class Destination {
        text,
        skipped,          // passed over, nested groups included
        fontTable,
        colorTable,
        fieldInstruction, // collected for the enclosing field
        unicodeAlternative, // "\upr": its ANSI text is dropped, its "\ud" group read
        attachmentName,   // an RTFD attachment's file name, collected when attachments are kept
    };

    // Everything a group inherits from its parent and gives up when it ends.
    struct GroupState {
        Destination destination = Destination::text;
        int font = -1; // font number; -1 for the document's default font
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        int underlineStyle = 0;
        int strikethroughStyle = 0;
        int foreground = -1; // colour table indexes; -1 for none
        int background = -1;
        int underlineColor = -1;
        int strikethroughColor = -1;
        std::optional<QUrl> link;
        NSTextAlignment alignment = NSTextAlignment::natural;
        int leftIndentTwips = 0;
        int firstLineIndentTwips = 0;
        int unicodeSkip = 1; // "\ucN"
        size_t fieldLevel = 0; // fields open around the group
        Destination beforeAlternative = Destination::text; // where "\ud" text goes inside "\upr"
        bool isAttachment = false;            // an RTFD attachment's "\NeXTGraphic" group
        bool dropAttachmentCharacter = false; // the placeholder after an RTFD attachment
    };

private:
    struct FontEntry {
        QString name;
        int codePage = 0; // 0: the document's
    };

    bool groupStart();
    bool groupEnd(); // false once the outermost group has ended
    void controlWord(const RTFToken& token);
    void controlSymbol(char symbol);
    bool destinationWord(QByteArrayView word);
    bool characterFormattingWord(QByteArrayView word, bool hasParameter, int parameter);
    bool paragraphFormattingWord(QByteArrayView word, bool hasParameter, int parameter);
    bool characterWord(QByteArrayView word); // words that stand for characters and breaks
    bool documentWord(QByteArrayView word, bool hasParameter, int parameter);
    void startField();
    void resetCharacterFormatting();

    // Bytes of text wait here until something else comes, so multi-byte characters stay whole.
    void addBytes(QByteArrayView bytes);
    void flushBytes();
    void emitText(const QString& text);
    void emitFontTableText(const QString& text);
    void emitColorTableText(const QString& text);
    void endParagraph();
    void finishFontEntry();

    GroupState& state() { return m_groups.back(); }
    const GroupState& state() const { return m_groups.back(); }
    CharacterFormat characterFormat() const;
    int codePage() const;
    std::optional<Color> color(int index) const;
    std::optional<QUrl> linkOfField() const;

    RTFTokenizer m_tokenizer;
    int m_maximumGroupDepth;
    std::vector<GroupState> m_groups;
    QByteArray m_pendingBytes;
    int m_skipRemaining = 0; // fallback characters of the last "\u" still to drop
    bool m_ignorableNext = false; // "\*" came: the next control word names an ignorable destination

    int m_documentCodePage = rtfDefaultCodePage;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    int m_definingFont = -1; // the font the font table is describing
    FontEntry m_fontEntry;
    std::vector<std::optional<Color>> m_colors;
    int m_colorComponents[3] = {0, 0, 0};
    bool m_colorHasComponents = false;
    std::vector<QString> m_fieldInstructions; // one per open field
    bool m_keepsAttachments = false;
    QString m_attachmentName; // of the attachment group open now
    std::vector<AttachmentName> m_attachments;

    AttributedTextBuilder m_builder;
    RTFTextDecoder m_decoder;
};

} // namespace tdr
