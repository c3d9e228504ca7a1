#include "Platform/AttributedString.h"

#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tdr {

namespace {

// Runs with equal attributes may share one copy of them: a long text read from a document has
// hundreds of thousands of runs but only a handful of distinct attribute sets, and a copy per run
// would cost hundreds of bytes each. A shared set is never changed; changing a run's attributes
// gives it a new set.
using SharedAttributes = SharedTextAttributes;

struct Run {
    qsizetype start = 0;
    SharedAttributes attributes;

    const TextAttributes& value() const { return *attributes; }
    bool sameAttributes(const Run& other) const
    {
        return attributes == other.attributes || *attributes == *other.attributes;
    }
    friend bool operator==(const Run& a, const Run& b) { return a.start == b.start && a.sameAttributes(b); }
};

SharedAttributes shared(TextAttributes attributes)
{
    return std::make_shared<const TextAttributes>(std::move(attributes));
}

// Whether the range starts inside the text or at its end and has no negative length.
bool startsInText(NSRange range, qsizetype length)
{
    return range.location != NSNotFound && range.location >= 0 && range.location <= length && range.length >= 0;
}

// The part of `range` inside [0, length]; an empty range at 0 when they do not meet.
NSRange clipped(NSRange range, qsizetype length)
{
    if (!startsInText(range, length))
        return NSRange{0, 0};
    return NSRange{range.location, std::min(range.length, length - range.location)};
}

} // namespace

class AttributedString::Data : public QSharedData {
public:
    QString string;
    // Sorted by start; the first starts at 0; every start lies inside the text; neighbours differ.
    std::vector<Run> runs;

    qsizetype length() const { return string.size(); }
    qsizetype runEnd(size_t index) const { return index + 1 < runs.size() ? runs[index + 1].start : length(); }
    NSRange runRange(size_t index) const { return NSRange{runs[index].start, runEnd(index) - runs[index].start}; }

    // The run holding `index`, which must lie inside the text.
    size_t runAt(qsizetype index) const
    {
        const auto after = std::upper_bound(runs.begin(), runs.end(), index,
                                            [](qsizetype i, const Run& run) { return i < run.start; });
        return size_t(after - runs.begin()) - 1;
    }

    // Makes a run start at `position` (0 to length) and gives its index; runs.size() at the end.
    size_t splitAt(qsizetype position)
    {
        if (position >= length())
            return runs.size();
        const size_t index = runAt(position);
        if (runs[index].start == position)
            return index;
        runs.insert(runs.begin() + qsizetype(index) + 1, Run{position, runs[index].attributes});
        return index + 1;
    }

    // Merges equal neighbours among the runs first - 1 to last (clamped to the list).
    void coalesce(size_t first, size_t last)
    {
        if (runs.empty())
            return;
        size_t index = first > 0 ? first - 1 : 0;
        size_t end = std::min(last, runs.size() - 1);
        while (index < end) {
            if (runs[index].sameAttributes(runs[index + 1])) {
                runs.erase(runs.begin() + qsizetype(index) + 1);
                --end;
            } else {
                ++index;
            }
        }
    }

    // Gives every run within `range` the attributes `change(old attributes)`.
    template <typename Change>
    void changeAttributes(NSRange range, Change&& change)
    {
        range = clipped(range, length());
        if (range.length == 0)
            return;
        const size_t first = splitAt(range.location);
        const size_t last = splitAt(range.max());
        for (size_t index = first; index < last; ++index)
            runs[index].attributes = change(runs[index].attributes);
        coalesce(first, last);
    }

    // Applies `edit` to a copy of the attributes of every run within `range`; runs that shared
    // their attributes before share the edited ones.
    template <typename Edit>
    void editAttributes(NSRange range, Edit&& edit)
    {
        // An edit meets a few attribute sets as a rule (a note's text is styled every time it is
        // shown): those are looked up in place, and only a range of many in a table.
        constexpr qsizetype fewSets = 16;
        QVarLengthArray<std::pair<const TextAttributes*, SharedAttributes>, fewSets> few;
        std::unordered_map<const TextAttributes*, SharedAttributes> many;
        const auto editedFor = [&](const TextAttributes* key) -> SharedAttributes& {
            if (many.empty()) {
                for (auto& [original, result] : few)
                    if (original == key)
                        return result;
                if (few.size() < fewSets)
                    return few.emplace_back(key, nullptr).second;
                for (auto& [original, result] : few)
                    many.emplace(original, std::move(result));
            }
            return many[key];
        };
        changeAttributes(range, [&](const SharedAttributes& attributes) {
            SharedAttributes& result = editedFor(attributes.get());
            if (!result) {
                TextAttributes value = *attributes;
                edit(value);
                result = shared(std::move(value));
            }
            return result;
        });
    }

    // Replaces the characters of `range` with `text`, whose attributes are `newRuns` (starts
    // relative to the text).
    void replace(NSRange range, const QString& text, std::vector<Run> newRuns)
    {
        const size_t first = splitAt(range.location);
        const size_t end = splitAt(range.max());
        runs.erase(runs.begin() + qsizetype(first), runs.begin() + qsizetype(end));
        const qsizetype delta = text.size() - range.length;
        for (size_t index = first; index < runs.size(); ++index)
            runs[index].start += delta;
        for (Run& run : newRuns)
            run.start += range.location;
        runs.insert(runs.begin() + qsizetype(first), newRuns.begin(), newRuns.end());
        string.replace(range.location, range.length, text);
        coalesce(first, first + newRuns.size());
    }

    // The runs of `range` (inside the text), with starts relative to the range.
    std::vector<Run> runsIn(NSRange range) const
    {
        std::vector<Run> result;
        if (range.length == 0)
            return result;
        for (size_t index = runAt(range.location); index < runs.size() && runs[index].start < range.max(); ++index)
            result.push_back(Run{std::max(runs[index].start, range.location) - range.location, runs[index].attributes});
        return result;
    }
};

AttributedString::AttributedString() : d(new Data) {}

AttributedString::AttributedString(const QString& string, const TextAttributes& attributes) : d(new Data)
{
    d->string = string;
    if (!string.isEmpty())
        d->runs.push_back(Run{0, shared(attributes)});
}

AttributedString::AttributedString(const QString& string, SharedTextAttributes attributes) : d(new Data)
{
    d->string = string;
    if (!string.isEmpty())
        d->runs.push_back(Run{0, attributes ? std::move(attributes) : shared({})});
}

AttributedString::AttributedString(QString string, const std::vector<TextAttributes>& palette,
                                   const std::vector<PaletteRun>& runs)
    : d(new Data)
{
    d->string = std::move(string);
    if (d->string.isEmpty())
        return;
    std::vector<SharedAttributes> sharedPalette;
    sharedPalette.reserve(palette.size());
    for (const TextAttributes& attributes : palette)
        sharedPalette.push_back(shared(attributes));
    const SharedAttributes none = shared({});
    d->runs.reserve(runs.size() + 1);
    for (const PaletteRun& run : runs) {
        if (run.start >= length() || (!d->runs.empty() && run.start <= d->runs.back().start))
            continue; // out of order or past the end
        const SharedAttributes& attributes = run.paletteIndex < sharedPalette.size() ? sharedPalette[run.paletteIndex] : none;
        Run next{d->runs.empty() ? 0 : run.start, attributes};
        if (!d->runs.empty() && d->runs.back().sameAttributes(next))
            continue;
        d->runs.push_back(std::move(next));
    }
    if (d->runs.empty())
        d->runs.push_back(Run{0, none});
}

AttributedString::AttributedString(const AttributedString&) = default;
AttributedString::AttributedString(AttributedString&&) noexcept = default;
AttributedString& AttributedString::operator=(const AttributedString&) = default;
AttributedString& AttributedString::operator=(AttributedString&&) noexcept = default;
AttributedString::~AttributedString() = default;

const QString& AttributedString::string() const { return d->string; }

const TextAttributes* AttributedString::storedAttributes(qsizetype index) const
{
    if (index < 0 || index >= length())
        return nullptr;
    return d->runs[d->runAt(index)].attributes.get();
}

qsizetype AttributedString::length() const { return d->string.size(); }

TextAttributes AttributedString::attributes(qsizetype index, NSRange* effectiveRange) const
{
    return attributes(index, effectiveRange, wholeRange());
}

TextAttributes AttributedString::attributes(qsizetype index, NSRange* longestEffectiveRange, NSRange rangeLimit) const
{
    if (index < 0 || index >= length()) {
        if (longestEffectiveRange)
            *longestEffectiveRange = notFoundRange();
        return {};
    }
    const size_t run = d->runAt(index);
    if (longestEffectiveRange) {
        const NSRange limit = clipped(rangeLimit, length());
        *longestEffectiveRange = NSIntersectionRange(d->runRange(run), limit);
        if (!longestEffectiveRange->contains(index))
            *longestEffectiveRange = NSRange{index, 1}; // the index lies outside the limit
    }
    return d->runs[run].value();
}

TextAttributes AttributedString::attribute(AttributeName name, qsizetype index, NSRange* effectiveRange) const
{
    return attribute(name, index, effectiveRange, wholeRange());
}

TextAttributes AttributedString::attribute(AttributeName name, qsizetype index, NSRange* longestEffectiveRange,
                                           NSRange rangeLimit) const
{
    if (index < 0 || index >= length()) {
        if (longestEffectiveRange)
            *longestEffectiveRange = notFoundRange();
        return {};
    }
    const size_t run = d->runAt(index);
    const TextAttributes& here = d->runs[run].value();
    if (longestEffectiveRange) {
        const NSRange limit = clipped(rangeLimit, length());
        size_t first = run;
        while (first > 0 && d->runs[first].start > limit.location && d->runs[first - 1].value().sameValue(name, here))
            --first;
        size_t last = run;
        while (d->runEnd(last) < limit.max() && d->runs[last + 1].value().sameValue(name, here))
            ++last;
        const NSRange stretch{d->runs[first].start, d->runEnd(last) - d->runs[first].start};
        *longestEffectiveRange = NSIntersectionRange(stretch, limit);
        if (!longestEffectiveRange->contains(index))
            *longestEffectiveRange = NSRange{index, 1};
    }
    return here.only(name);
}

void AttributedString::enumerateAttribute(AttributeName name, NSRange range, const AttributeBlock& block) const
{
    range = clipped(range, length());
    qsizetype position = range.location;
    bool stop = false;
    while (position < range.max() && !stop) {
        NSRange stretch;
        const TextAttributes value = attribute(name, position, &stretch, range);
        block(value, stretch, stop);
        position = stretch.max();
    }
}

void AttributedString::enumerateAttributes(NSRange range, const AttributeBlock& block) const
{
    range = clipped(range, length());
    qsizetype position = range.location;
    bool stop = false;
    // The runs' own attribute sets, not copies of them.
    size_t run = position < range.max() ? d->runAt(position) : 0;
    while (position < range.max() && !stop) {
        const NSRange stretch = NSIntersectionRange(d->runRange(run), range);
        block(d->runs[run].value(), stretch, stop);
        position = stretch.max();
        ++run;
    }
}

void AttributedString::enumerateStoredAttributes(const StoredAttributesBlock& block) const
{
    if (length() == 0)
        return;
    for (const Run& run : d->runs)
        block(run.start, run.attributes, run.value());
}

void AttributedString::setAttributes(const TextAttributes& attributes, NSRange range)
{
    const SharedAttributes value = shared(attributes);
    d->changeAttributes(range, [&value](const SharedAttributes&) { return value; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, NSRange range)
{
    if (attributes.isEmpty())
        return;
    d->editAttributes(range, [&attributes](TextAttributes& run) { run.merge(attributes); });
}

void AttributedString::removeAttribute(AttributeName name, NSRange range)
{
    d->editAttributes(range, [name](TextAttributes& run) { run.remove(name); });
}

void AttributedString::shareStoredAttributes(
    const std::function<SharedTextAttributes(const SharedTextAttributes&)>& sharedCopy)
{
    for (Run& run : d->runs) {
        if (SharedAttributes copy = sharedCopy(run.attributes))
            run.attributes = std::move(copy);
    }
}

void AttributedString::replaceCharacters(NSRange range, const QString& string)
{
    if (!startsInText(range, length()))
        return;
    range = clipped(range, length());
    std::vector<Run> newRuns;
    if (!string.isEmpty()) {
        qsizetype source = range.location;
        if (range.length == 0 && source > 0)
            source -= 1; // inserting: the character before, when there is one
        newRuns.push_back(Run{0, source < length() ? d->runs[d->runAt(source)].attributes : shared({})});
    }
    d->replace(range, string, std::move(newRuns));
}

void AttributedString::replaceCharacters(NSRange range, const AttributedString& string)
{
    if (!startsInText(range, length()))
        return;
    range = clipped(range, length());
    const std::vector<Run> newRuns = string.d->runs; // copied first: `string` may be this text
    const QString text = string.d->string;
    d->replace(range, text, newRuns);
}

void AttributedString::insert(qsizetype index, const AttributedString& string)
{
    replaceCharacters(NSRange{index, 0}, string);
}

void AttributedString::append(const AttributedString& string)
{
    replaceCharacters(NSRange{length(), 0}, string);
}

void AttributedString::deleteCharacters(NSRange range)
{
    range = clipped(range, length());
    if (range.length > 0)
        d->replace(range, QString(), {});
}

AttributedString AttributedString::attributedSubstring(NSRange range) const
{
    range = clipped(range, length());
    AttributedString result;
    result.d->string = d->string.mid(range.location, range.length);
    result.d->runs = d->runsIn(range);
    return result;
}

bool AttributedString::isSharedWith(const AttributedString& other) const
{
    return d.constData() == other.d.constData();
}

const void* AttributedString::sharedIdentity() const
{
    return d.constData();
}

bool operator==(const AttributedString& a, const AttributedString& b)
{
    return a.isSharedWith(b) || (a.d->string == b.d->string && a.d->runs == b.d->runs);
}

} // namespace tdr
