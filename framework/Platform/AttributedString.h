#pragma once
// Text with formatting: a QString plus attribute runs covering it.
//
// Positions and ranges count UTF-16 code units of the QString, exactly as NSRange does, so a
// character outside the basic multilingual plane (an emoji) takes two positions. Attributes apply to
// code units; nothing here moves a range to a character boundary.
//
// The runs are sorted, cover the whole text without gaps, and neighbouring runs always differ
// (changes coalesce equal neighbours), so the run at an index is also its longest effective range.
// A value class with implicit sharing: copies are cheap, and a copy that was never changed is the
// same text as its source (`isSharedWith`). Runs with equal attributes may share one stored copy of
// them, so a long text with few distinct attribute sets costs little more than its characters.
//
// Ranges given to the operations are clipped to the text; a range that lies wholly outside it, or
// has a negative length, or the not-found location, changes nothing. An index outside the text has
// no attributes.
#include "Platform/NSRange.h"
#include "Platform/TextAttributes.h"

#include <QSharedDataPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tdr {

// One stored attribute set, which texts and runs may share; never changed once made.
using SharedTextAttributes = std::shared_ptr<const TextAttributes>;

class AttributedString {
public:
    AttributedString();
    // The text with the same attributes on every character (none by default).
    explicit AttributedString(const QString& string, const TextAttributes& attributes = {});
    // The same with the stored set given: every text made from one set shares it, so many texts
    // with the same attributes keep one copy of them. Null means no attributes.
    AttributedString(const QString& string, SharedTextAttributes attributes);

    // Where a run of the text starts and which of a palette's attribute sets it has.
    struct PaletteRun {
        qsizetype start = 0;
        size_t paletteIndex = 0;
    };
    // The text with its attributes given run by run, for readers that build long texts: each run
    // reaches the next one's start (the last one the end of the text). The first run starts at 0
    // whatever it says; a run that does not start after the one before, or starts past the text,
    // is left out, and an index outside the palette means no attributes. Runs that name one
    // palette entry share its stored copy; equal neighbours coalesce.
    AttributedString(QString string, const std::vector<TextAttributes>& palette, const std::vector<PaletteRun>& runs);
    AttributedString(const AttributedString&);
    AttributedString(AttributedString&&) noexcept;
    AttributedString& operator=(const AttributedString&);
    AttributedString& operator=(AttributedString&&) noexcept;
    ~AttributedString();

    const QString& string() const;
    qsizetype length() const;
    bool isEmpty() const { return length() == 0; }
    NSRange wholeRange() const { return NSRange{0, length()}; }

    // ---- Reading attributes ----

    // The attributes at `index`; `effectiveRange` (when given) receives the whole stretch around the
    // index with exactly these attributes.
    TextAttributes attributes(qsizetype index, NSRange* effectiveRange = nullptr) const;
    // The same, with the stretch limited to `rangeLimit`.
    TextAttributes attributes(qsizetype index, NSRange* longestEffectiveRange, NSRange rangeLimit) const;

    // Only the named attribute at `index` (the other fields of the result are absent);
    // `effectiveRange` receives the longest stretch around the index over which that one attribute
    // has the same value (or is absent throughout).
    TextAttributes attribute(AttributeName name, qsizetype index, NSRange* effectiveRange = nullptr) const;
    TextAttributes attribute(AttributeName name, qsizetype index, NSRange* longestEffectiveRange,
                             NSRange rangeLimit) const;

    // Calls `block` for each longest stretch of `range` over which the named attribute keeps one
    // value, in text order, with that value (only that field set, or nothing when absent) and the
    // stretch. Setting `stop` ends the walk. An empty range calls nothing.
    using AttributeBlock = std::function<void(const TextAttributes& value, NSRange range, bool& stop)>;
    void enumerateAttribute(AttributeName name, NSRange range, const AttributeBlock& block) const;
    // The same over every attribute: one call per run within `range`.
    void enumerateAttributes(NSRange range, const AttributeBlock& block) const;
    // Each run of the whole text, in order: its start, its stored set (null for none) and that
    // set's attributes. The stored set tells runs that share it apart without comparing them.
    using StoredAttributesBlock =
        std::function<void(qsizetype start, const SharedTextAttributes& stored, const TextAttributes& attributes)>;
    void enumerateStoredAttributes(const StoredAttributesBlock& block) const;

    // ---- Changing attributes ----

    // Every character of the range gets exactly these attributes.
    void setAttributes(const TextAttributes& attributes, NSRange range);
    // The attributes present in `attributes` replace those of every character of the range; the
    // characters' other attributes stay.
    void addAttributes(const TextAttributes& attributes, NSRange range);
    void removeAttribute(AttributeName name, NSRange range);
    // Gives every run the stored set `sharedCopy` answers for the run's own, which must be equal
    // to it (nothing else changes), so that texts made alike keep one copy of each set between
    // them. An answer of null keeps the run's own.
    void shareStoredAttributes(const std::function<SharedTextAttributes(const SharedTextAttributes&)>& sharedCopy);

    // ---- Changing characters ----

    // The new characters take the attributes of the first replaced character; when nothing is
    // replaced, those of the character before the range, else of the character after it, else none.
    void replaceCharacters(NSRange range, const QString& string);
    // The new characters keep the attributes they have in `string`.
    void replaceCharacters(NSRange range, const AttributedString& string);
    void insert(qsizetype index, const AttributedString& string);
    void append(const AttributedString& string);
    void deleteCharacters(NSRange range);

    AttributedString attributedSubstring(NSRange range) const;

    // The stored attribute set at `index`, to tell texts that share it; null outside the text.
    const TextAttributes* storedAttributes(qsizetype index) const;

    // Whether both share one unchanged copy of the same data (the same text object).
    bool isSharedWith(const AttributedString& other) const;
    // That copy's address: equal for texts that share it, and not taken by another text while a
    // copy of this one lives.
    const void* sharedIdentity() const;

    // Same characters and the same attributes on every character.
    friend bool operator==(const AttributedString& a, const AttributedString& b);

private:
    class Data;
    QSharedDataPointer<Data> d;
};

} // namespace tdr
