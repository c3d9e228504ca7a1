#include "Extensions/MeasuredHeightMemo.h"

#include "Extensions/TextMeasurement.h"
#include "Extensions/TextManager.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedStringConversion.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tdr {

namespace {

// Entries allowed between two passes before the memo starts afresh: a resize that lays one note
// out at a new width on every mouse move must not grow it without bound.
constexpr size_t leastBound = 4096;

const QString& charactersOf(const MeasuredText& text)
{
    return text.isPlain ? text.plainString : text.attributedString.string();
}

const TextAttributes noAttributes;

// Whether a line feed is left out: only when the text ends with one.
bool dropsNewline(const MeasuredText& text)
{
    return text.withoutFinalNewline && charactersOf(text).endsWith(u'\n');
}

} // namespace

MeasuredText MeasuredText::attributed(const AttributedString& string, double width,
                                                              bool compatibility)
{
    MeasuredText text;
    text.attributedString = string;
    text.width = width;
    text.compatibility = compatibility;
    return text;
}

MeasuredText MeasuredText::plain(const QString& string, const TextAttributes& attributes,
                                                         double width, bool compatibility)
{
    MeasuredText text;
    text.isPlain = true;
    text.plainString = string;
    text.plainAttributes = std::make_shared<const TextAttributes>(attributes);
    text.width = width;
    text.compatibility = compatibility;
    return text;
}

const TextAttributes& MeasuredText::attributes() const
{
    return plainAttributes ? *plainAttributes : noAttributes;
}

AttributedString MeasuredText::measuredString() const
{
    if (!dropsNewline(*this))
        return isPlain ? AttributedString(plainString, attributes()) : attributedString;
    return isPlain ? AttributedString(plainString.first(plainString.size() - 1), attributes())
                   : attributedString.attributedSubstring(NSRange{0, attributedString.length() - 1});
}

qsizetype MeasuredText::measuredLength() const
{
    return charactersOf(*this).size() - (dropsNewline(*this) ? 1 : 0);
}

std::optional<ParagraphStyle> MeasuredText::firstParagraphStyle() const
{
    if (measuredLength() == 0)
        return std::nullopt;
    return isPlain ? attributes().paragraphStyle : attributedString.attribute(AttributeName::paragraphStyle, 0).paragraphStyle;
}

// Each distinct attribute set a run of a remembered text had, by an exact comparison: a run's
// place in a content hash is its set's number here. Seen sets are few on any board (a style's
// fonts and colours), and stay for the memo's life, so a number always names one set.
class MeasuredHeightMemo::AttributeSets {
public:
    // More sets than a board shows: past it the memo starts afresh under new seeds.
    static constexpr size_t bound = 1 << 16;

    // The same for a text's stored set. The texts of a board share a few stored sets, so the
    // number is found again by the set's address: while the set it was found for lives, no other
    // set has that address, and a stored set never changes. The memo holds none of them alive.
    std::uint64_t numberOf(const SharedTextAttributes& stored, const TextAttributes& attributes)
    {
        if (!stored)
            return numberOf(attributes);
        Known& known = m_known[placeOf(stored.get())];
        if (known.address == stored.get() && !known.set.expired())
            return known.number;
        known = Known{stored.get(), stored, numberOf(attributes)};
        return known.number;
    }

    // Colours are left out: they change how text is drawn, never how it lays out (where a run of another colour
    // starts is part of the text's hash, as every run's start is).
    std::uint64_t numberOf(const TextAttributes& attributes)
    {
        if (!attributes.foregroundColor && !attributes.backgroundColor && !attributes.underlineColor
            && !attributes.strikethroughColor)
            return numberOfLaidOut(attributes);
        TextAttributes laidOut = attributes;
        laidOut.foregroundColor = std::nullopt;
        laidOut.backgroundColor = std::nullopt;
        laidOut.underlineColor = std::nullopt;
        laidOut.strikethroughColor = std::nullopt;
        return numberOfLaidOut(laidOut);
    }
    size_t size() const { return m_sets.size(); }
    std::uint64_t foundByContent() const { return m_foundByContent; }

private:
    std::uint64_t numberOfLaidOut(const TextAttributes& attributes)
    {
        ++m_foundByContent;
        const size_t hash = hashOf(attributes);
        const auto [first, last] = m_byHash.equal_range(hash);
        for (auto found = first; found != last; ++found) {
            if (m_sets[found->second] == attributes)
                return found->second;
        }
        m_sets.push_back(attributes);
        m_byHash.emplace(hash, std::uint32_t(m_sets.size() - 1));
        return m_sets.size() - 1;
    }

    static constexpr int knownBits = 6;
    // An address's place among the known ones. Allocations are aligned (16 bytes and more), so
    // the low bits alone would name a few places; multiplying spreads every bit over the high ones.
    static size_t placeOf(const void* address)
    {
        return size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(address)) * 0x9e3779b97f4a7c15u)
                      >> (64 - knownBits));
    }

    // Equal sets hash alike; the rest is told apart by the comparison.
    static size_t hashOf(const TextAttributes& attributes)
    {
        size_t hash = attributes.font ? qHash(*attributes.font) : 1;
        if (attributes.paragraphStyle)
            hash = qHashMulti(hash, int(attributes.paragraphStyle->alignment), attributes.paragraphStyle->headIndent);
        return qHashMulti(hash, attributes.underlineStyle.value_or(-1), attributes.strikethroughStyle.value_or(-1),
                          attributes.count());
    }

    std::vector<TextAttributes> m_sets;
    std::unordered_multimap<size_t, std::uint32_t> m_byHash;
    struct Known {
        const void* address = nullptr;
        std::weak_ptr<const TextAttributes> set;
        std::uint64_t number = 0;
    };
    std::array<Known, size_t(1) << knownBits> m_known;
    std::uint64_t m_foundByContent = 0;
};

namespace {

// One lane's step: the value mixed in, then the bits spread (murmur's finaliser).
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53u;
    return hash ^ (hash >> 33);
}

} // namespace

MeasuredHeightMemo::MeasuredHeightMemo() : m_attributeSets(std::make_unique<AttributeSets>())
{
    reseed();
}

MeasuredHeightMemo::~MeasuredHeightMemo() = default;

// Seeds drawn for each memo: no text can be made to collide with another on purpose.
void MeasuredHeightMemo::reseed()
{
    m_seed = QRandomGenerator::global()->generate64();
    m_checkSeed = QRandomGenerator::global()->generate64();
}

size_t MeasuredHeightMemo::hashOf(const Slot& slot)
{
    std::uint64_t hash = slot.content ^ (slot.widthBits * 0x9e3779b97f4a7c15u);
    hash ^= (std::uint64_t(slot.compatibility) << 1) ^ std::uint64_t(slot.isPlain)
        ^ (std::uint64_t(slot.withoutFinalNewline) << 2) ^ (std::uint64_t(slot.measure) << 3);
    return size_t(hash);
}

MeasuredHeightMemo::Slot MeasuredHeightMemo::slotOf(const Text& text, Measure measure)
{
    return slotOf(text, measure, text.width, dropsNewline(text));
}

MeasuredHeightMemo::Slot MeasuredHeightMemo::slotOf(const Text& text, Measure measure, double width, bool dropsNewline)
{
    const std::uint64_t widthBits = measure == Measure::height ? std::bit_cast<std::uint64_t>(width) : 0;
    const QString& characters = charactersOf(text);
    // Every empty text is the same text: no characters, so no attributes either.
    if (characters.size() - (dropsNewline ? 1 : 0) == 0)
        return Slot{0, 0, widthBits, text.compatibility, false, false, measure};
    // By content, not by which copy of the data it is: a pasted or duplicated note finds what its
    // original measured. Runs are coalesced, so equal texts have the same runs.
    std::uint64_t content = qHashBits(characters.constData(), size_t(characters.size()) * sizeof(QChar), m_seed);
    std::uint64_t check = qHashBits(characters.constData(), size_t(characters.size()) * sizeof(QChar), m_checkSeed);
    const auto addRun = [&](qsizetype start, std::uint64_t number) {
        content = mixed(mixed(content, std::uint64_t(start)), number);
        check = mixed(mixed(check ^ m_checkSeed, std::uint64_t(start)), number);
    };
    if (text.isPlain) {
        addRun(0, m_attributeSets->numberOf(text.attributes()));
    } else {
        text.attributedString.enumerateStoredAttributes(
            [&](qsizetype start, const SharedTextAttributes& stored, const TextAttributes& attributes) {
                addRun(start, m_attributeSets->numberOf(stored, attributes));
            });
    }
    // The empty text's slot stays its own.
    if (content == 0 && check == 0)
        check = 1;
    return Slot{content, check, widthBits, text.compatibility, text.isPlain, dropsNewline, measure};
}

void MeasuredHeightMemo::checkDefaultFont()
{
    const QFont font = attributedStringDefaultFont();
    if (m_defaultFont && *m_defaultFont == font)
        return;
    clear();
    m_defaultFont = font;
}

void MeasuredHeightMemo::startAfreshPastTheSetBound()
{
    // Numbers of attribute sets are part of every slot: only a memo that starts afresh, under new
    // seeds, lets the sets go.
    if (m_attributeSets->size() <= AttributeSets::bound)
        return;
    clear();
    m_foundByContentBefore += m_attributeSets->foundByContent();
    m_attributeSets = std::make_unique<AttributeSets>();
    reseed();
}

void MeasuredHeightMemo::checkBetweenPasses()
{
    checkDefaultFont();
    startAfreshPastTheSetBound();
}

size_t MeasuredHeightMemo::attributeSetCount() const { return m_attributeSets->size(); }

std::uint64_t MeasuredHeightMemo::attributeSetsFoundByContent() const
{
    return m_foundByContentBefore + m_attributeSets->foundByContent();
}

std::optional<double> MeasuredHeightMemo::find(const Text& text)
{
    return find(text, Measure::height);
}

std::optional<double> MeasuredHeightMemo::findDrawingWidth(const Text& text)
{
    return find(text, Measure::drawingWidth);
}

std::optional<double> MeasuredHeightMemo::find(const Text& text, Measure measure)
{
    Slot slot;
    if (const Entry* entry = findSlot(text, measure, slot))
        return entry->value;
    return std::nullopt;
}

MeasuredHeightMemo::Entry* MeasuredHeightMemo::findSlot(const Text& text, Measure measure, Slot& slot)
{
    if (m_pass % 2 == 0) // outside a pass: the default font may have changed since
        checkBetweenPasses();
    slot = slotOf(text, measure);
    // A width that is not a number never equals itself, so no height is remembered for it.
    if (measure == Measure::height && text.width != text.width)
        return nullptr;
    return findEntry(slot);
}

MeasuredHeightMemo::Entry* MeasuredHeightMemo::findEntry(const Slot& slot)
{
    if (m_cells.empty())
        return nullptr;
    for (size_t at = firstCellOf(slot);; at = (at + 1) & (m_cells.size() - 1)) {
        const std::uint32_t placeAfter = m_cells[at];
        if (placeAfter == 0)
            return nullptr;
        Entry& entry = m_entries[placeAfter - 1];
        if (entry.slot == slot) {
            entry.pass = std::uint32_t(m_pass);
            return &entry;
        }
    }
}

MeasuredHeightMemo::WidthFromLayout MeasuredHeightMemo::widthFromLayout(const Text& text, double width)
{
    if (m_pass % 2 == 0)
        checkBetweenPasses();
    if (width != width)
        return {};
    const Entry* entry = findEntry(slotOf(text, Measure::height, width, false));
    if (!entry)
        return {};
    const bool widthShown = entry->noLineWrapped && !charactersOf(text).endsWith(u'\n');
    return WidthFromLayout{widthShown ? std::optional<double>(entry->widestLine) : std::nullopt, entry->someLineWrapped};
}

auto MeasuredHeightMemo::remember(const Slot& slot, double value, const LineFacts& facts) -> Filed
{
    if (slot.measure == Measure::height && std::bit_cast<double>(slot.widthBits) != std::bit_cast<double>(slot.widthBits))
        return std::nullopt;
    if (m_pass % 2 == 0 && m_entries.size() >= std::max(leastBound, 4 * m_lastPassCount))
        clear();
    if (Entry* entry = findEntry(slot)) {
        entry->value = value;
        entry->widestLine = facts.widestLine;
        entry->noLineWrapped = facts.noLineWrapped;
        entry->someLineWrapped = facts.someLineWrapped;
        return size_t(entry - m_entries.data());
    }
    m_entries.push_back(Entry{slot, value, facts.widestLine, std::uint32_t(m_pass), facts.noLineWrapped,
                              facts.someLineWrapped});
    if (slot.measure == Measure::drawingWidth)
        ++m_drawingWidthCount;
    if (2 * (m_entries.size() + 1) > m_cells.size())
        rebuildIndex();
    else
        index(m_entries.size() - 1);
    return m_entries.size() - 1;
}

// The table anew for the entries as they are: at least twice their number of cells.
void MeasuredHeightMemo::rebuildIndex(size_t more)
{
    size_t size = 64;
    while (size < 2 * (m_entries.size() + more + 1))
        size *= 2;
    if (m_cells.size() == size) {
        std::fill(m_cells.begin(), m_cells.end(), 0);
    } else {
        m_cells.assign(size, 0);
        m_cells.shrink_to_fit();
    }
    m_cellShift = 64 - std::countr_zero(size);
    for (size_t place = 0; place < m_entries.size(); ++place)
        index(place);
}

// Spread over the table by the high bits of a multiplied hash.
size_t MeasuredHeightMemo::firstCellOf(const Slot& slot) const
{
    return size_t((std::uint64_t(hashOf(slot)) * 0x9e3779b97f4a7c15u) >> m_cellShift);
}

// The entry at `place` into the first free cell from its own.
void MeasuredHeightMemo::index(size_t place)
{
    size_t at = firstCellOf(m_entries[place].slot);
    while (m_cells[at] != 0)
        at = (at + 1) & (m_cells.size() - 1);
    m_cells[at] = std::uint32_t(place + 1);
}

double MeasuredHeightMemo::height(const Text& text)
{
    // Hashed once, whether it is found or measured.
    Slot slot;
    if (const Entry* entry = findSlot(text, Measure::height, slot))
        return entry->value;
    const TextManager::Measurement measured =
        TextManager::shared().measureForDrawing(text.measuredString(), text.width, false, text.compatibility);
    ++m_measuredCount;
    remember(slot, measured.height, LineFacts{measured.noLineWrapped, measured.someLineWrapped, measured.widestLine});
    return measured.height;
}

double MeasuredHeightMemo::drawingWidth(const Text& text)
{
    Slot slot;
    if (const Entry* entry = findSlot(text, Measure::drawingWidth, slot))
        return entry->value;
    const double measured = widthForDrawing(text.measuredString(), false, text.compatibility);
    ++m_measuredCount;
    remember(slot, measured, LineFacts{});
    return measured;
}

void MeasuredHeightMemo::measure(const std::vector<Text>& texts)
{
    measureInBatch(texts, Measure::height);
}

void MeasuredHeightMemo::measureDrawingWidths(const std::vector<Text>& texts)
{
    measureInBatch(texts, Measure::drawingWidth);
}

// Open addressing in one table kept at most half full, each slot by its place in the batch: a
// text asked takes no allocation of its own, and the table grows a few times per batch.
class MeasuredHeightMemo::Asked {
public:
    // The place of a slot equal to textSlots[place] asked before; none, textSlots[place] being
    // asked from now, when there is none.
    std::optional<size_t> askedAlready(const std::vector<Slot>& textSlots, size_t place)
    {
        const Slot& slot = textSlots[place];
        const size_t hash = hashOf(slot);
        if (2 * (m_count + 1) > m_cells.size())
            grow();
        for (size_t at = cellOf(hash);; at = (at + 1) % m_cells.size()) {
            Cell& cell = m_cells[at];
            if (cell.placeAfter == 0) {
                cell = Cell{hash, place + 1};
                ++m_count;
                return std::nullopt;
            }
            if (cell.hash == hash && textSlots[cell.placeAfter - 1] == slot)
                return cell.placeAfter - 1;
        }
    }

private:
    struct Cell {
        size_t hash = 0;
        size_t placeAfter = 0; // the place + 1; 0 for an empty cell
    };

    size_t cellOf(size_t hash) const { return size_t((std::uint64_t(hash) * 0x9e3779b97f4a7c15u) >> m_shift); }

    void grow()
    {
        const size_t size = std::max<size_t>(64, 2 * m_cells.size());
        std::vector<Cell> old = std::exchange(m_cells, std::vector<Cell>(size));
        m_shift = 64 - std::countr_zero(size);
        for (const Cell& cell : old) {
            if (cell.placeAfter == 0)
                continue;
            size_t at = cellOf(cell.hash);
            while (m_cells[at].placeAfter != 0)
                at = (at + 1) % m_cells.size();
            m_cells[at] = cell;
        }
    }

    std::vector<Cell> m_cells;
    size_t m_count = 0;
    int m_shift = 64;
};

void MeasuredHeightMemo::measureInBatch(const std::vector<Text>& texts, Measure measure)
{
    std::vector<Slot> missing;
    std::vector<TextMeasurementRequest> requests;
    // A text asked for twice in one batch (every empty note's "H") is measured once.
    Asked asked;
    if (m_pass % 2 == 0) // as find() does
        checkBetweenPasses();
    for (const Text& text : texts) {
        if (measure == Measure::height && text.width != text.width)
            continue; // never remembered: measured when asked for
        // Each text hashed once, whether it is found or measured.
        missing.push_back(slotOf(text, measure));
        if (findEntry(missing.back())) {
            missing.pop_back();
            continue;
        }
        if (asked.askedAlready(missing, missing.size() - 1)) {
            missing.pop_back();
            continue;
        }
        requests.push_back(TextMeasurementRequest{text.measuredString(), text.width, false, text.compatibility});
    }
    if (measure == Measure::height) {
        const std::vector<TextManager::Measurement> measured = measurementsForDrawing(requests);
        m_measuredCount += measured.size();
        for (size_t index = 0; index < missing.size(); ++index) {
            const TextManager::Measurement& m = measured[index];
            remember(missing[index], m.height, LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
        }
        return;
    }
    const std::vector<double> values = widthsForDrawing(requests);
    m_measuredCount += values.size();
    for (size_t index = 0; index < missing.size(); ++index)
        remember(missing[index], values[index], LineFacts{});
}

struct MeasuredHeightMemo::Gathering::State {
    // The slots of the texts handed to the stream, in its order.
    std::vector<Slot> textSlots;
    Asked asked;
    TextMeasurementStream stream;
    std::vector<double> heights; // by place in `textSlots`, once measured
    // Taken from the stream, not remembered yet (takeGatheredHeights), and the pass they were
    // taken in.
    std::vector<TextManager::Measurement> unremembered;
    std::uint64_t takenInPass = 0;
    size_t remembered = 0; // of `unremembered`, filed so far
};

MeasuredHeightMemo::Gathering::Gathering() : m_state(std::make_unique<State>()) {}
MeasuredHeightMemo::Gathering::~Gathering() = default;

void MeasuredHeightMemo::Gathering::close()
{
    m_state->stream.close();
}

void MeasuredHeightMemo::Gathering::measureFor(std::chrono::steady_clock::duration time)
{
    m_state->stream.measureFor(time);
}

bool MeasuredHeightMemo::Gathering::isMeasured() const
{
    return m_state->stream.isMeasured();
}

void MeasuredHeightMemo::Gathering::abandon()
{
    m_state->stream.abandon();
    m_state->textSlots.clear();
}

void MeasuredHeightMemo::gather(Gathering& gathering, const Text& text)
{
    size_t place = 0;
    findOrGather(gathering, text, place);
}

size_t MeasuredHeightMemo::gatherMissing(Gathering& gathering, const Text& text)
{
    return gatherSlot(gathering, text, slotOf(text, Measure::height));
}

std::optional<double> MeasuredHeightMemo::findOrGather(Gathering& gathering, const Text& text, size_t& place)
{
    Slot slot;
    if (const Entry* entry = findSlot(text, Measure::height, slot))
        return entry->value;
    place = gatherSlot(gathering, text, slot);
    return std::nullopt;
}

size_t MeasuredHeightMemo::gatherSlot(Gathering& gathering, const Text& text, const Slot& slot)
{
    Gathering::State& state = *gathering.m_state;
    state.textSlots.push_back(slot);
    if (const std::optional<size_t> earlier = state.asked.askedAlready(state.textSlots, state.textSlots.size() - 1)) {
        state.textSlots.pop_back();
        return *earlier;
    }
    state.stream.add(TextMeasurementRequest{text.measuredString(), text.width, false, text.compatibility});
    return state.textSlots.size() - 1;
}

double MeasuredHeightMemo::gatheredHeight(const Gathering& gathering, size_t place)
{
    return gathering.m_state->heights.at(place);
}

void MeasuredHeightMemo::measureGathered(Gathering& gathering)
{
    Gathering::State& state = *gathering.m_state;
    if (m_pass % 2 == 1) {
        measureGatheredInPass(state);
        return;
    }
    const std::vector<TextManager::Measurement> measured = state.stream.finish();
    m_measuredCount += measured.size();
    m_entries.reserve(m_entries.size() + measured.size());
    state.heights.clear();
    state.heights.reserve(measured.size());
    for (size_t index = 0; index < measured.size() && index < state.textSlots.size(); ++index) {
        const TextManager::Measurement& m = measured[index];
        state.heights.push_back(m.height);
        remember(state.textSlots[index], m.height, LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
    }
    state.textSlots.clear();
    state.asked = Asked();
}

void MeasuredHeightMemo::takeGatheredHeights(Gathering& gathering)
{
    Gathering::State& state = *gathering.m_state;
    state.unremembered = state.stream.finish();
    m_measuredCount += state.unremembered.size();
    state.takenInPass = m_pass;
    state.heights.clear();
    state.heights.reserve(state.unremembered.size());
    for (const TextManager::Measurement& m : state.unremembered)
        state.heights.push_back(m.height);
}

void MeasuredHeightMemo::rememberGathered(Gathering& gathering)
{
    rememberGathered(gathering, std::chrono::steady_clock::time_point::max());
}

bool MeasuredHeightMemo::rememberGathered(Gathering& gathering, std::chrono::steady_clock::time_point until)
{
    Gathering::State& state = *gathering.m_state;
    const size_t total = std::min(state.unremembered.size(), state.textSlots.size());
    // A pass that ended since forgot what it did not use: these texts among them.
    if (state.takenInPass == m_pass && state.remembered < total) {
        if (state.remembered == 0) {
            if (m_pass % 2 == 1 && !m_forgottenInPass) {
                forgetWhatThePassLeft(&state.textSlots);
                m_forgottenInPass = true;
            }
            // Room for all at once: the table is not made anew while they are filed.
            m_entries.reserve(m_entries.size() + total);
            if (2 * (m_entries.size() + total + 1) > m_cells.size())
                rebuildIndex(total);
        }
        // The clock is read every few texts: a text costs far less than reading it.
        constexpr size_t textsBetweenClockReadings = 256;
        while (state.remembered < total) {
            const size_t end = std::min(total, state.remembered + textsBetweenClockReadings);
            for (; state.remembered < end; ++state.remembered) {
                const TextManager::Measurement& m = state.unremembered[state.remembered];
                remember(state.textSlots[state.remembered], m.height,
                         LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
            }
            if (std::chrono::steady_clock::now() >= until)
                return false;
        }
    }
    state.unremembered.clear();
    state.textSlots.clear();
    state.asked = Asked();
    state.remembered = 0;
    return true;
}

void MeasuredHeightMemo::forgetWhatThePassLeftBeforeFiling(const Gathering& gathering)
{
    if (m_pass % 2 == 0 || m_forgottenInPass)
        return;
    const Gathering::State& state = *gathering.m_state;
    forgetWhatThePassLeft(&state.textSlots);
    m_forgottenInPass = true;
    m_entries.reserve(m_entries.size() + state.textSlots.size());
}

void MeasuredHeightMemo::beginPass()
{
    if (m_pass % 2 == 1) // a pass that never ended
        endPass();
    checkBetweenPasses();
    ++m_pass;
}

void MeasuredHeightMemo::endPass()
{
    if (m_pass % 2 == 0)
        return;
    if (!m_forgottenInPass)
        forgetWhatThePassLeft();
    m_forgottenInPass = false;
    m_lastPassCount = m_entries.size();
    ++m_pass;
}

void MeasuredHeightMemo::forgetWhatThePassLeft(const std::vector<Slot>* gathered)
{
    // A width stays while its text is on the board: the layout asks every text's height, not its
    // width. The texts laid out are known by their slots without the measure and the width. The
    // empty text, one entry for every empty note, stays too (the layout measures "H" for them).
    const auto textOf = [](const Slot& slot) {
        return Slot{slot.content, slot.contentCheck, 0, slot.compatibility, slot.isPlain, false, Measure::height};
    };
    const auto usedInThePass = [this](const Entry& entry) { return entry.pass == std::uint32_t(m_pass); };
    struct TextHash {
        size_t operator()(const Slot& slot) const { return hashOf(slot); }
    };
    std::unordered_set<Slot, TextHash> laidOut;
    if (m_drawingWidthCount > 0) {
        for (const Entry& entry : m_entries) {
            if (entry.slot.measure == Measure::height && usedInThePass(entry))
                laidOut.insert(textOf(entry.slot));
        }
        if (gathered) {
            for (const Slot& slot : *gathered)
                laidOut.insert(textOf(slot));
        }
    }
    m_drawingWidthCount = 0;
    const auto kept = std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return !(usedInThePass(entry)
                 || (entry.slot.measure == Measure::drawingWidth
                     && (entry.slot.content == 0 || laidOut.contains(textOf(entry.slot)))));
    });
    m_entries.erase(kept, m_entries.end());
    for (const Entry& entry : m_entries) {
        if (entry.slot.measure == Measure::drawingWidth)
            ++m_drawingWidthCount;
    }
    rebuildIndex();
}

void MeasuredHeightMemo::clear()
{
    m_entries = {};
    m_cells = {};
    m_cellShift = 64;
    m_drawingWidthCount = 0;
}

// In a pass every text it lays out has been asked by now: while free threads measure the gathered
// ones, this thread forgets what the pass left and files the gathered texts, so only their
// heights are left to write once measured.
void MeasuredHeightMemo::measureGatheredInPass(Gathering::State& state)
{
    // Each gathered text's entry, its height written once measured.
    std::vector<Filed> filed;
    const auto fileTexts = [&] {
        forgetWhatThePassLeft(&state.textSlots);
        m_forgottenInPass = true;
        m_entries.reserve(m_entries.size() + state.textSlots.size());
        filed.reserve(state.textSlots.size());
        for (const Slot& slot : state.textSlots)
            filed.push_back(remember(slot, 0, LineFacts{}));
    };
    const std::vector<TextManager::Measurement> measured = state.stream.finish(nullptr, fileTexts);
    m_measuredCount += measured.size();
    state.heights.clear();
    state.heights.reserve(measured.size());
    for (size_t index = 0; index < measured.size() && index < filed.size(); ++index) {
        const TextManager::Measurement& m = measured[index];
        state.heights.push_back(m.height);
        if (filed[index]) {
            Entry& entry = m_entries[*filed[index]];
            entry.value = m.height;
            entry.widestLine = m.widestLine;
            entry.noLineWrapped = m.noLineWrapped;
            entry.someLineWrapped = m.someLineWrapped;
        }
    }
    state.textSlots.clear();
    state.asked = Asked();
}

} // namespace tdr
