#pragma once
// A set of non-negative integers kept as sorted, disjoint, non-adjacent runs, so a huge
// run such as 0-9223372036854775806 costs one entry.
#include <QtGlobal>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace tdr {

class IndexSet {
public:
    using Index = std::int64_t;
    struct Range { // inclusive on both ends
        Index first;
        Index last;
        friend bool operator==(const Range&, const Range&) = default;
    };

    IndexSet() = default;
    IndexSet(Index index) { insert(index); } // NOLINT: a single index converts, as on the platform
    IndexSet(std::initializer_list<Index> indexes);
    static IndexSet fromRange(Index first, Index last); // inclusive; empty when last < first
    // Any runs in any order, overlapping or not; sorted and merged in one pass (n log n).
    static IndexSet fromRanges(std::vector<Range> runs);

    bool isEmpty() const { return m_ranges.empty(); }
    // Number of members; saturates at the largest 64-bit integer.
    Index count() const;
    bool contains(Index index) const;
    bool contains(const IndexSet& other) const;
    bool intersects(const IndexSet& other) const;
    std::optional<Index> first() const;
    std::optional<Index> last() const;
    std::optional<Index> integerGreaterThan(Index index) const;
    std::optional<Index> integerLessThan(Index index) const;
    std::optional<Index> integerGreaterThanOrEqualTo(Index index) const;
    std::optional<Index> integerLessThanOrEqualTo(Index index) const;
    // Members in [first, last].
    Index countInRange(Index first, Index last) const;

    void insert(Index index);
    void insert(Index first, Index last); // inclusive; negative parts are ignored
    void insert(const IndexSet& other);
    void remove(Index index);
    void remove(Index first, Index last);
    void remove(const IndexSet& other);
    void removeAll() { m_ranges.clear(); }
    // Moves every member >= index by delta; members pushed below index by a negative delta are dropped,
    // and the gap a positive delta opens stays empty.
    void shift(Index startingAt, Index delta);

    IndexSet united(const IndexSet& other) const;
    IndexSet intersected(const IndexSet& other) const;
    IndexSet subtracting(const IndexSet& other) const;
    IndexSet symmetricDifference(const IndexSet& other) const;

    const std::vector<Range>& ranges() const { return m_ranges; }
    std::vector<Index> toVector() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Index;
        using difference_type = std::ptrdiff_t;
        using pointer = const Index*;
        using reference = Index;
        const_iterator() = default;
        Index operator*() const { return m_value; }
        const_iterator& operator++();
        const_iterator operator++(int) { auto copy = *this; ++*this; return copy; }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_set == b.m_set && a.m_range == b.m_range && (a.isEnd() || a.m_value == b.m_value);
        }
    private:
        friend class IndexSet;
        const_iterator(const IndexSet* set, size_t range, Index value) : m_set(set), m_range(range), m_value(value) {}
        bool isEnd() const { return !m_set || m_range >= m_set->m_ranges.size(); }
        const IndexSet* m_set = nullptr;
        size_t m_range = 0;
        Index m_value = 0;
    };
    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const IndexSet& a, const IndexSet& b) { return a.m_ranges == b.m_ranges; }

private:
    std::vector<Range> m_ranges;
};

size_t qHash(const IndexSet& set, size_t seed = 0);

} // namespace tdr
