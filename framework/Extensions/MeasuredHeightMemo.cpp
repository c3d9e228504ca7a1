#include "Extensions/MeasuredHeightMemo.h"

#include "Extensions/TextMeasurement.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedStringConversion.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace tdr {

namespace {

// Entries allowed between two passes before the memo starts afresh: a resize that lays one note
// out at a new width on every mouse move must not grow it without bound.
constexpr size_t leastBound = 4096;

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
    text.attributes = attributes;
    text.width = width;
    text.compatibility = compatibility;
    return text;
}

AttributedString MeasuredText::measuredString() const
{
    return isPlain ? AttributedString(plainString, attributes) : attributedString;
}

MeasuredHeightMemo::MeasuredHeightMemo() = default;
MeasuredHeightMemo::~MeasuredHeightMemo() = default;

size_t MeasuredHeightMemo::SlotHash::operator()(const Slot& slot) const
{
    size_t hash = std::hash<const void*>()(slot.characters);
    hash ^= std::hash<qsizetype>()(slot.length) + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
    hash ^= std::hash<std::uint64_t>()(slot.widthBits) + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
    return hash ^ (size_t(slot.compatibility) << 1) ^ size_t(slot.isPlain);
}

MeasuredHeightMemo::Slot MeasuredHeightMemo::slotOf(const Text& text)
{
    const QString& characters = text.isPlain ? text.plainString : text.attributedString.string();
    return Slot{characters.constData(), characters.size(), std::bit_cast<std::uint64_t>(text.width),
                text.compatibility, text.isPlain};
}

bool MeasuredHeightMemo::sameText(const Text& a, const Text& b)
{
    if (a.isPlain != b.isPlain || a.compatibility != b.compatibility)
        return false;
    if (!a.isPlain)
        return a.attributedString.isSharedWith(b.attributedString);
    // Both strings are alive, so one buffer and one length are the same characters.
    return a.plainString.constData() == b.plainString.constData() && a.plainString.size() == b.plainString.size()
        && a.attributes == b.attributes;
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
    if (m_pass % 2 == 0) // outside a pass: the default font may have changed since
        checkDefaultFont();
    // A width that is not a number never equals itself, so nothing is remembered for it.
    if (text.width != text.width)
        return std::nullopt;
    const auto slot = m_entries.find(slotOf(text));
    if (slot == m_entries.end())
        return std::nullopt;
    for (Entry& entry : slot->second) {
        if (sameText(entry.text, text)) {
            entry.pass = m_pass;
            return entry.height;
        }
    }
    return std::nullopt;
}

void MeasuredHeightMemo::remember(const Text& text, double height)
{
    if (text.width != text.width)
        return;
    if (m_pass % 2 == 0 && m_count >= std::max(leastBound, 4 * m_lastPassCount))
        clear();
    m_entries[slotOf(text)].push_back(Entry{text, height, m_pass});
    ++m_count;
}

double MeasuredHeightMemo::height(const Text& text)
{
    if (const std::optional<double> remembered = find(text))
        return *remembered;
    const double measured = heightForDrawing(text.measuredString(), text.width, false, text.compatibility);
    ++m_measuredCount;
    remember(text, measured);
    return measured;
}

void MeasuredHeightMemo::measure(const std::vector<Text>& texts)
{
    std::vector<const Text*> missing;
    std::vector<TextMeasurementRequest> requests;
    // A text asked for twice in one batch (every empty note's "H") is measured once.
    std::unordered_map<Slot, std::vector<const Text*>, SlotHash> asked;
    for (const Text& text : texts) {
        if (find(text))
            continue;
        std::vector<const Text*>& same = asked[slotOf(text)];
        if (std::any_of(same.begin(), same.end(), [&text](const Text* other) { return sameText(*other, text); }))
            continue;
        same.push_back(&text);
        missing.push_back(&text);
        requests.push_back(TextMeasurementRequest{text.measuredString(), text.width, false, text.compatibility});
    }
    const std::vector<double> heights = heightsForDrawing(requests);
    m_measuredCount += heights.size();
    for (size_t index = 0; index < missing.size(); ++index)
        remember(*missing[index], heights[index]);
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
    for (auto slot = m_entries.begin(); slot != m_entries.end();) {
        std::erase_if(slot->second, [this](const Entry& entry) { return entry.pass != m_pass; });
        slot = slot->second.empty() ? m_entries.erase(slot) : std::next(slot);
    }
    m_count = 0;
    for (const auto& slot : m_entries)
        m_count += slot.second.size();
    m_lastPassCount = m_count;
    ++m_pass;
}

void MeasuredHeightMemo::clear()
{
    m_entries.clear();
    m_count = 0;
}

} // namespace tdr
