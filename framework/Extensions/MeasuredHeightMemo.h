#pragma once
// Heights and widths already measured for the texts of a board, so laying the board out again
// measures only the texts that changed, and so does asking every note whether it is fitted to its
// text. A height is heightForDrawing's, a width widthForDrawing's (TextMeasurement.h), both with
// line padding off, remembered under what decides them:
// - the text by its content: its characters, and its attributes character by character (an
//   attributed text) or the attributes every character takes (a plain text), so a copy of a note,
//   or a note pasted again, finds what its original measured; colours are left out (a note
//   coloured otherwise finds it too), the places where its runs start are not; every empty text
//   is one and the same (it has no attributes);
// - whether the line feed that ends the text is left out;
// - for a height, the width, exactly (a width is the widest line without a width limit);
// - the line-height policy (the compatibility flag);
// - the default font, in which characters without a font attribute show: the memo forgets
//   everything when it changes.
// An entry is compact: the text's content hash (two independently seeded 64-bit lanes over its
// characters and its runs, each run's attributes known by an exact comparison with those already
// seen), the choices above and the answer. It keeps no copy of the text, so a note's text is not
// held alive by the memo. The answers are the very values heightForDrawing and widthForDrawing
// give. A height also keeps what its layout showed of the text's width (widthFromLayout), so a
// board laid out once answers most fitting questions without measuring again.
//
// Passes: a full layout runs between beginPass() and endPass(); endPass() forgets the heights the
// pass did not use, and the widths of texts it neither used nor laid out, so the memo holds about
// one height and one width per note. Between passes (one note laid out again while it is resized)
// entries only accumulate, up to a bound after which the memo starts afresh; so do the attribute
// sets the runs are known by, up to a bound of their own. Main thread only, like the text system
// it measures in.
#include "Platform/AttributedString.h"
#include "Platform/TextAttributes.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tdr {

// What is measured: an attributed text, or a plain text whose characters all take the same
// attributes, at a width (for a height) under a line-height policy.
struct MeasuredText {
    static MeasuredText attributed(const AttributedString& string, double width, bool compatibility);
    static MeasuredText plain(const QString& string, const TextAttributes& attributes, double width, bool compatibility);

    bool isPlain = false;
    AttributedString attributedString; // when not plain
    QString plainString;               // when plain
    // When plain; shared by the copies of the text (batches and the memo copy it, and most texts
    // are attributed ones, which carry none).
    std::shared_ptr<const TextAttributes> plainAttributes;
    double width = 0;
    bool compatibility = false;
    // Measured without the line feed that ends it, if it ends with one.
    bool withoutFinalNewline = false;

    // A plain text's attributes; none for an attributed one.
    const TextAttributes& attributes() const;
    // The text as the text system takes it.
    AttributedString measuredString() const;
    // The length of measuredString().
    qsizetype measuredLength() const;
    // The paragraph style of its first character (the measured text starts where the whole one
    // does); none for an empty text or a character without one.
    std::optional<ParagraphStyle> firstParagraphStyle() const;
};

class MeasuredHeightMemo {
public:
    using Text = MeasuredText;

    MeasuredHeightMemo();
    ~MeasuredHeightMemo();
    MeasuredHeightMemo(const MeasuredHeightMemo&) = delete;
    MeasuredHeightMemo& operator=(const MeasuredHeightMemo&) = delete;

    // The remembered height; none when the text was not measured (or was forgotten).
    std::optional<double> find(const Text& text);
    // The height, measured now when it is not remembered.
    double height(const Text& text);
    // Measures every text not remembered yet, as one batch (TextMeasurementBatch.h, shared out
    // among free threads when large), and remembers them.
    void measure(const std::vector<Text>& texts);

    // The same batch for texts found one at a time (a layout pass asking every note): free
    // threads measure those gathered while the rest are being found (TextMeasurementStream), and
    // measureGathered() measures what is left and remembers them all, as measure() would.
    class Gathering {
    public:
        Gathering();
        ~Gathering(); // waits for the threads measuring its texts, if they were not taken
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

        // For texts gathered over several turns of the event loop, the threads measuring them
        // meanwhile (TextMeasurementStream's forms): nothing more will be gathered; this thread
        // measures a share for at most `time`; whether measureGathered() waits for nothing now;
        // nothing more is measured, and the gathered texts are never remembered.
        void close();
        void measureFor(std::chrono::steady_clock::duration time);
        bool isMeasured() const;
        void abandon();

    private:
        friend class MeasuredHeightMemo;
        struct State;
        std::unique_ptr<State> m_state;
    };
    void gather(Gathering& gathering, const Text& text);
    // gather() for a text find() has just answered none for: its place in the batch (an equal
    // text's, when one was gathered before), for gatheredHeight().
    size_t gatherMissing(Gathering& gathering, const Text& text);
    // find() and, for a text it answers none for, gatherMissing() in one, the text hashed once
    // (a layout pass asks every note): the height, or none with the text's place in `place`.
    std::optional<double> findOrGather(Gathering& gathering, const Text& text, size_t& place);
    void measureGathered(Gathering& gathering);
    // measureGathered() in two steps, for a caller that wants the heights before the memo files
    // them: the heights measured (waiting for the threads, if they are not done), then the texts
    // remembered with them, later, in the same pass or outside any (a pass that ended in between
    // forgot them: they are then not remembered).
    void takeGatheredHeights(Gathering& gathering);
    void rememberGathered(Gathering& gathering);
    // rememberGathered() a share at a time: files texts until `until`; true once every one is (or
    // none will be).
    bool rememberGathered(Gathering& gathering, std::chrono::steady_clock::time_point until);
    // Inside a pass, once it has asked every text it lays out, the gathered ones included: forgets
    // now what endPass() would, while the threads still measure, so rememberGathered() only files
    // (what the pass asks afterwards stays).
    void forgetWhatThePassLeftBeforeFiling(const Gathering& gathering);
    // After measureGathered() or takeGatheredHeights(): the height measured for the text gathered
    // at `place`.
    static double gatheredHeight(const Gathering& gathering, size_t place);

    // The remembered width of the widest line without a width limit (the text's width is not
    // looked at); none when it was not measured (or was forgotten).
    std::optional<double> findDrawingWidth(const Text& text);
    // That width, measured now when it is not remembered.
    double drawingWidth(const Text& text);
    // Those widths of every text not remembered yet, as one batch like measure(), remembered.
    void measureDrawingWidths(const std::vector<Text>& texts);

    // What the layout that measured the text's remembered height at `width` (its final line feed
    // kept; the text's own width is not looked at) showed, in one look-up: when every paragraph
    // took one line, the drawing width of the text without a final line feed, exactly (none for a
    // text ending with one: the empty paragraph after it was laid out too); and whether a
    // paragraph wrapped, so that the drawing width is more than the width. None and false when
    // that height is not remembered.
    struct WidthFromLayout {
        std::optional<double> drawingWidth;
        bool wraps = false;
    };
    WidthFromLayout widthFromLayout(const Text& text, double width);

    void beginPass();
    void endPass();
    void clear();

    // Heights and widths remembered.
    size_t count() const { return m_entries.size(); }
    // Heights and widths measured since the memo was made (tests and benchmarks watch it).
    std::uint64_t measuredCount() const { return m_measuredCount; }
    // The distinct attribute sets known now, and how many times since the memo was made a run's
    // set was looked up by what it holds rather than found again by its stored set's address
    // (tests and benchmarks watch them).
    size_t attributeSetCount() const;
    std::uint64_t attributeSetsFoundByContent() const;

private:
    enum class Measure : std::uint8_t { height, drawingWidth };
    // What decides an answer, all of it: two texts with equal slots measure alike.
    struct Slot {
        std::uint64_t content = 0;      // the content hash's first lane; 0 for the empty text
        std::uint64_t contentCheck = 0; // its second lane
        std::uint64_t widthBits = 0;
        bool compatibility = false;
        bool isPlain = false;
        bool withoutFinalNewline = false;
        Measure measure = Measure::height;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    static size_t hashOf(const Slot& slot);
    // What a height's layout showed besides the height (TextManager::Measurement).
    struct LineFacts {
        bool noLineWrapped = false;
        bool someLineWrapped = false;
        double widestLine = 0;
    };
    struct Entry {
        Slot slot;
        double value = 0;
        double widestLine = 0; // heights only, with the two below (TextManager::Measurement)
        std::uint32_t pass = 0;
        bool noLineWrapped = false;
        bool someLineWrapped = false;
    };
    // Where an entry was filed (its place, which only a pass's end changes); none when the text is
    // never remembered.
    using Filed = std::optional<size_t>;

    Slot slotOf(const Text& text, Measure measure, double width, bool dropsNewline);
    Slot slotOf(const Text& text, Measure measure);
    // A height's slot, its text not remembered: handed to the gathering's stream (or found there).
    size_t gatherSlot(Gathering& gathering, const Text& text, const Slot& slot);
    void measureInBatch(const std::vector<Text>& texts, Measure measure);
    void measureGatheredInPass(Gathering::State& state);
    // The slots of a batch, to find a text asked before.
    class Asked;
    // The runs' attribute sets, each known by its place among those seen.
    class AttributeSets;
    std::optional<double> find(const Text& text, Measure measure);
    // The text's entry, its slot hashed once into `slot` for filing what is measured; none for a
    // height at a width that is not a number, which is never remembered.
    Entry* findSlot(const Text& text, Measure measure, Slot& slot);
    Entry* findEntry(const Slot& slot);
    void checkDefaultFont();
    void startAfreshPastTheSetBound();
    // Outside a pass, before a look-up: both of the above.
    void checkBetweenPasses();
    Filed remember(const Slot& slot, double value, const LineFacts& facts);
    // `gathered`: slots of texts laid out in the pass that are not remembered yet.
    void forgetWhatThePassLeft(const std::vector<Slot>* gathered = nullptr);
    // The table anew, with room for `more` entries besides those there.
    void rebuildIndex(size_t more = 0);
    size_t firstCellOf(const Slot& slot) const;
    void index(size_t place);
    void reseed();

    // Entries in the order filed, and an open-addressing table of their places + 1 (0 for a free
    // cell), kept at most half full.
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_cells;
    int m_cellShift = 64;
    std::unique_ptr<AttributeSets> m_attributeSets;
    std::uint64_t m_seed = 0;
    std::uint64_t m_checkSeed = 0;
    std::uint64_t m_pass = 0;
    size_t m_lastPassCount = 0;
    std::optional<QFont> m_defaultFont;
    std::uint64_t m_measuredCount = 0;
    std::uint64_t m_foundByContentBefore = 0; // by the sets the memo started afresh without
    size_t m_drawingWidthCount = 0;
    // What the pass left was forgotten while its gathered texts were measured: nothing is left
    // to forget when it ends.
    bool m_forgottenInPass = false;
};

} // namespace tdr
