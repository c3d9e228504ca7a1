#include "Extensions/MeasuredHeightMemo.h"

#include "Extensions/TextMeasurement.h"
#include "Extensions/TextManager.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedStringConversion.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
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

MeasuredHeightMemo::MeasuredHeightMemo() = default;
MeasuredHeightMemo::~MeasuredHeightMemo() = default;

size_t MeasuredHeightMemo::SlotHash::operator()(const Slot& slot) const
{
    size_t hash = slot.characters;
    hash ^= std::hash<std::uint64_t>()(slot.widthBits) + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
    return hash ^ (size_t(slot.compatibility) << 1) ^ size_t(slot.isPlain) ^ (size_t(slot.withoutFinalNewline) << 2)
        ^ (size_t(slot.measure) << 3);
}

MeasuredHeightMemo::Key MeasuredHeightMemo::keyOf(const Text& text, Measure measure)
{
    return Key{text, measure, text.width, dropsNewline(text)};
}

MeasuredHeightMemo::Slot MeasuredHeightMemo::slotOf(const Key& key)
{
    const std::uint64_t widthBits = key.measure == Measure::height ? std::bit_cast<std::uint64_t>(key.width) : 0;
    const QString& characters = charactersOf(key.text);
    // Every empty text is the same text: no characters, so no attributes either.
    if (characters.size() - (key.dropsNewline ? 1 : 0) == 0)
        return Slot{0, widthBits, key.text.compatibility, false, false, key.measure};
    // By content, not by which copy of the data it is: a pasted or duplicated note finds what its
    // original measured. The attributes are left to sameText.
    return Slot{qHash(QStringView(characters)), widthBits, key.text.compatibility, key.text.isPlain,
                key.dropsNewline, key.measure};
}

bool MeasuredHeightMemo::sameText(const Text& a, const Key& key)
{
    const Text& b = key.text;
    if (a.compatibility != b.compatibility)
        return false;
    const bool aIsEmpty = a.measuredLength() == 0;
    const bool bIsEmpty = charactersOf(b).size() - (key.dropsNewline ? 1 : 0) == 0;
    if (aIsEmpty || bIsEmpty)
        return aIsEmpty && bIsEmpty;
    if (a.isPlain != b.isPlain || dropsNewline(a) != key.dropsNewline)
        return false;
    // Equal content lays out alike; one shared copy is equal without a look at its characters.
    if (!a.isPlain)
        return a.attributedString == b.attributedString;
    return a.plainString == b.plainString
        && (a.plainAttributes == b.plainAttributes || a.attributes() == b.attributes());
}

void MeasuredHeightMemo::checkDefaultFont()
{
    const QFont font = attributedStringDefaultFont();
    if (m_defaultFont && *m_defaultFont == font)
        return;
    clear();
    m_defaultFont = font;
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
    if (const Entry* entry = findEntry(keyOf(text, measure)))
        return entry->value;
    return std::nullopt;
}

MeasuredHeightMemo::Entry* MeasuredHeightMemo::findEntry(const Key& key)
{
    if (m_pass % 2 == 0) // outside a pass: the default font may have changed since
        checkDefaultFont();
    // A width that is not a number never equals itself, so no height is remembered for it.
    if (key.measure == Measure::height && key.width != key.width)
        return nullptr;
    const auto [first, last] = m_entries.equal_range(slotOf(key));
    for (auto found = first; found != last; ++found) {
        Entry& entry = found->second;
        if (sameText(entry.text, key)) {
            entry.pass = m_pass;
            return &entry;
        }
    }
    return nullptr;
}

MeasuredHeightMemo::WidthFromLayout MeasuredHeightMemo::widthFromLayout(const Text& text, double width)
{
    const Entry* entry = findEntry(Key{text, Measure::height, width, false});
    if (!entry)
        return {};
    const LineFacts& facts = entry->facts;
    const bool widthShown = facts.noLineWrapped && !charactersOf(text).endsWith(u'\n');
    return WidthFromLayout{widthShown ? std::optional<double>(facts.widestLine) : std::nullopt, facts.someLineWrapped};
}

auto MeasuredHeightMemo::remember(Text text, Measure measure, double value, const LineFacts& facts) -> Filed
{
    if (measure == Measure::height && text.width != text.width)
        return nullptr;
    if (m_pass % 2 == 0 && m_count >= std::max(leastBound, 4 * m_lastPassCount))
        clear();
    const Slot slot = slotOf(keyOf(text, measure));
    const auto filed = m_entries.emplace(slot, Entry{std::move(text), value, m_pass, facts});
    ++m_count;
    if (measure == Measure::drawingWidth)
        ++m_drawingWidthCount;
    return &filed->second;
}

double MeasuredHeightMemo::height(const Text& text)
{
    if (const std::optional<double> remembered = find(text, Measure::height))
        return *remembered;
    const TextManager::Measurement measured =
        TextManager::shared().measureForDrawing(text.measuredString(), text.width, false, text.compatibility);
    ++m_measuredCount;
    remember(text, Measure::height, measured.height,
             LineFacts{measured.noLineWrapped, measured.someLineWrapped, measured.widestLine});
    return measured.height;
}

double MeasuredHeightMemo::drawingWidth(const Text& text)
{
    if (const std::optional<double> remembered = find(text, Measure::drawingWidth))
        return *remembered;
    const double measured = widthForDrawing(text.measuredString(), false, text.compatibility);
    ++m_measuredCount;
    remember(text, Measure::drawingWidth, measured, LineFacts{});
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

// Open addressing in one table kept at most half full, each text by its place in the batch: a
// text asked takes no allocation of its own, and the table grows a few times per batch.
class MeasuredHeightMemo::Asked {
public:
    // The place of a text like texts[place] asked before; none, texts[place] being asked from
    // now, when there is none.
    template <typename Texts>
    std::optional<size_t> askedAlready(const Texts& texts, size_t place, Measure measure)
    {
        const Key key = keyOf(texts[place], measure);
        const Slot slot = slotOf(key);
        const size_t hash = SlotHash()(slot);
        if (2 * (m_count + 1) > m_cells.size())
            grow();
        for (size_t at = cellOf(hash);; at = (at + 1) % m_cells.size()) {
            Cell& cell = m_cells[at];
            if (cell.placeAfter == 0) {
                cell = Cell{hash, place + 1};
                ++m_count;
                return std::nullopt;
            }
            const auto& other = texts[cell.placeAfter - 1];
            if (cell.hash == hash && slotOf(keyOf(other, measure)) == slot && sameText(other, key))
                return cell.placeAfter - 1;
        }
    }

private:
    struct Cell {
        size_t hash = 0;
        size_t placeAfter = 0; // the place + 1; 0 for an empty cell
    };

    // Spread over the table by the high bits of a multiplied hash: slots of texts differ mostly
    // in their pointers' middle bits.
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
    std::vector<const Text*> missing;
    std::vector<TextMeasurementRequest> requests;
    // A text asked for twice in one batch (every empty note's "H") is measured once.
    Asked asked;
    for (size_t place = 0; place < texts.size(); ++place) {
        const Text& text = texts[place];
        if (find(text, measure) || asked.askedAlready(texts, place, measure))
            continue;
        missing.push_back(&text);
        requests.push_back(TextMeasurementRequest{text.measuredString(), text.width, false, text.compatibility});
    }
    if (measure == Measure::height) {
        const std::vector<TextManager::Measurement> measured = measurementsForDrawing(requests);
        m_measuredCount += measured.size();
        for (size_t index = 0; index < missing.size(); ++index) {
            const TextManager::Measurement& m = measured[index];
            remember(*missing[index], measure, m.height, LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
        }
        return;
    }
    const std::vector<double> values = widthsForDrawing(requests);
    m_measuredCount += values.size();
    for (size_t index = 0; index < missing.size(); ++index)
        remember(*missing[index], measure, values[index], LineFacts{});
}

struct MeasuredHeightMemo::Gathering::State {
    // The texts handed to the stream, in its order; a deque, so the look-up of texts already
    // asked keeps pointing at them.
    std::deque<Text> texts;
    Asked asked;
    TextMeasurementStream stream;
    std::vector<double> heights; // by place in `texts`, once measured
    // Taken from the stream, not remembered yet (takeGatheredHeights), and the pass they were
    // taken in.
    std::vector<TextManager::Measurement> unremembered;
    std::uint64_t takenInPass = 0;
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
    m_state->texts.clear();
}

void MeasuredHeightMemo::gather(Gathering& gathering, const Text& text)
{
    if (!find(text, Measure::height))
        gatherMissing(gathering, text);
}

size_t MeasuredHeightMemo::gatherMissing(Gathering& gathering, const Text& text)
{
    Gathering::State& state = *gathering.m_state;
    state.texts.push_back(text);
    if (const std::optional<size_t> earlier =
            state.asked.askedAlready(state.texts, state.texts.size() - 1, Measure::height)) {
        state.texts.pop_back();
        return *earlier;
    }
    const Text& kept = state.texts.back();
    state.stream.add(TextMeasurementRequest{kept.measuredString(), kept.width, false, kept.compatibility});
    return state.texts.size() - 1;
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
    for (size_t index = 0; index < measured.size() && index < state.texts.size(); ++index) {
        const TextManager::Measurement& m = measured[index];
        state.heights.push_back(m.height);
        remember(std::move(state.texts[index]), Measure::height, m.height,
                 LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
    }
    state.texts.clear();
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
    Gathering::State& state = *gathering.m_state;
    // A pass that ended since forgot what it did not use: these texts among them.
    if (state.takenInPass == m_pass) {
        if (m_pass % 2 == 1 && !m_forgottenInPass) {
            forgetWhatThePassLeft(&state.texts);
            m_forgottenInPass = true;
        }
        m_entries.reserve(m_entries.size() + state.unremembered.size());
        for (size_t index = 0; index < state.unremembered.size() && index < state.texts.size(); ++index) {
            const TextManager::Measurement& m = state.unremembered[index];
            remember(std::move(state.texts[index]), Measure::height, m.height,
                     LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine});
        }
    }
    state.unremembered.clear();
    state.texts.clear();
    state.asked = Asked();
}

void MeasuredHeightMemo::forgetWhatThePassLeftBeforeFiling(const Gathering& gathering)
{
    if (m_pass % 2 == 0 || m_forgottenInPass)
        return;
    const Gathering::State& state = *gathering.m_state;
    forgetWhatThePassLeft(&state.texts);
    m_forgottenInPass = true;
    m_entries.reserve(m_entries.size() + state.texts.size());
}

void MeasuredHeightMemo::beginPass()
{
    if (m_pass % 2 == 1) // a pass that never ended
        endPass();
    checkDefaultFont();
    ++m_pass;
}

void MeasuredHeightMemo::endPass()
{
    if (m_pass % 2 == 0)
        return;
    if (!m_forgottenInPass)
        forgetWhatThePassLeft();
    m_forgottenInPass = false;
    m_lastPassCount = m_count;
    ++m_pass;
}

void MeasuredHeightMemo::forgetWhatThePassLeft(const std::deque<Text>* gathered)
{
    // A width stays while its text is on the board: the layout asks every text's height, not its
    // width. The texts laid out are known by their slots without the measure and the width. The
    // empty text, one entry for every empty note, stays too (the layout measures "H" for them).
    const auto textOf = [](const Slot& slot) {
        return Slot{slot.characters, 0, slot.compatibility, slot.isPlain, false, Measure::height};
    };
    const auto usedInThePass = [this](const Entry& entry) { return entry.pass == m_pass; };
    std::unordered_set<Slot, SlotHash> laidOut;
    if (m_drawingWidthCount > 0) {
        for (const auto& [slot, entry] : m_entries) {
            if (slot.measure == Measure::height && usedInThePass(entry))
                laidOut.insert(textOf(slot));
        }
        if (gathered) {
            for (const Text& text : *gathered)
                laidOut.insert(textOf(slotOf(keyOf(text, Measure::height))));
        }
    }
    m_count = 0;
    m_drawingWidthCount = 0;
    for (auto slot = m_entries.begin(); slot != m_entries.end();) {
        const bool kept = usedInThePass(slot->second)
            || (slot->first.measure == Measure::drawingWidth
                && (slot->first.characters == 0 || laidOut.contains(textOf(slot->first))));
        if (!kept) {
            slot = m_entries.erase(slot);
            continue;
        }
        ++m_count;
        if (slot->first.measure == Measure::drawingWidth)
            ++m_drawingWidthCount;
        ++slot;
    }
}

void MeasuredHeightMemo::clear()
{
    m_entries.clear();
    m_count = 0;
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
        forgetWhatThePassLeft(&state.texts);
        m_forgottenInPass = true;
        m_entries.reserve(m_entries.size() + state.texts.size());
        filed.reserve(state.texts.size());
        for (Text& text : state.texts)
            filed.push_back(remember(std::move(text), Measure::height, 0, LineFacts{}));
    };
    const std::vector<TextManager::Measurement> measured = state.stream.finish(nullptr, fileTexts);
    m_measuredCount += measured.size();
    state.heights.clear();
    state.heights.reserve(measured.size());
    for (size_t index = 0; index < measured.size() && index < filed.size(); ++index) {
        const TextManager::Measurement& m = measured[index];
        state.heights.push_back(m.height);
        if (Entry* entry = filed[index]) {
            entry->value = m.height;
            entry->facts = LineFacts{m.noLineWrapped, m.someLineWrapped, m.widestLine};
        }
    }
    state.texts.clear();
    state.asked = Asked();
}

} // namespace tdr
