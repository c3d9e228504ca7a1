#pragma once
// A list read by position like a vector, kept in blocks of a fixed size, each block a ring: a
// place opens or closes anywhere by moving at most the elements of one block and one element of
// each later block, where a vector moves every element after it. A board's per-note lists are kept
// this way so that putting back or taking out a few notes costs those notes, not the board.
// Every block but the last is full.
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace tdr {

template <typename Element>
class BlockList {
    template <bool Constant>
    class Cursor;

public:
    static constexpr size_t blockShift = 9;
    static constexpr size_t blockSize = size_t(1) << blockShift;

    using value_type = Element;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Element&;
    using const_reference = const Element&;
    using iterator = Cursor<false>;
    using const_iterator = Cursor<true>;

    BlockList() = default;
    explicit BlockList(size_t count, const Element& value = Element()) { resize(count, value); }
    explicit BlockList(std::vector<Element>&& elements) { assign(std::move(elements)); }
    BlockList(const BlockList& other) { *this = other; }
    BlockList(BlockList&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_spare(std::move(other.m_spare)), m_size(std::exchange(other.m_size, 0))
    {
        other.m_blocks.clear();
        other.m_spare.clear();
    }
    BlockList& operator=(BlockList&& other) noexcept
    {
        m_blocks = std::move(other.m_blocks);
        m_spare = std::move(other.m_spare);
        m_size = std::exchange(other.m_size, 0);
        other.m_blocks.clear();
        other.m_spare.clear();
        return *this;
    }
    BlockList& operator=(const BlockList& other)
    {
        if (this != &other) {
            clear();
            reserve(other.size());
            for (const Element& element : other)
                push_back(element);
        }
        return *this;
    }

    void assign(std::vector<Element>&& elements)
    {
        clear();
        reserve(elements.size());
        for (Element& element : elements)
            push_back(std::move(element));
    }
    std::vector<Element> toVector() const { return std::vector<Element>(begin(), end()); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Keeps the blocks for the elements that come next, as a vector keeps its room: a board laid
    // out again refills its lists without asking the heap for them anew.
    void clear()
    {
        while (!m_blocks.empty()) {
            if constexpr (!std::is_trivially_destructible_v<Element>) {
                for (size_t cell = 0; cell < blockSize; ++cell)
                    m_blocks.back().cells[cell] = Element(); // let go of what it held now
            }
            dropLastBlock();
        }
        m_size = 0;
    }
    void reserve(size_t count) { m_blocks.reserve((count + blockSize - 1) >> blockShift); }

    Element& operator[](size_t index) { return slot(index); }
    const Element& operator[](size_t index) const { return const_cast<BlockList*>(this)->slot(index); }
    const Element& at(size_t index) const
    {
        if (index >= m_size)
            throw std::out_of_range("BlockList::at");
        return (*this)[index];
    }
    Element& front() { return slot(0); }
    const Element& front() const { return (*this)[0]; }
    Element& back() { return slot(m_size - 1); }
    const Element& back() const { return (*this)[m_size - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_size); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }

    void push_back(Element element)
    {
        if ((m_size & mask) == 0)
            addBlock();
        slot(m_size++) = std::move(element);
    }
    void pop_back()
    {
        slot(m_size - 1) = Element();
        if ((--m_size & mask) == 0)
            dropLastBlock();
    }
    void resize(size_t count, const Element& value = Element())
    {
        while (m_size > count)
            pop_back();
        reserve(count);
        while (m_size < count)
            push_back(value);
    }

    // Opens a place at `index` (at most size()) holding `element`.
    void insert(size_t index, Element element)
    {
        if (index == m_size) {
            push_back(std::move(element));
            return;
        }
        if ((m_size & mask) == 0)
            addBlock();
        const size_t first = index >> blockShift;
        const size_t last = m_blocks.size() - 1;
        // From the end back, each later block takes the one before's last element in at its front:
        // the ring turns one back, onto the place its own last element was passed on from (or a
        // free place in the last block).
        for (size_t block = last; block > first; --block) {
            Block& before = m_blocks[block - 1];
            Block& into = m_blocks[block];
            into.head = (into.head + mask) & mask;
            into.cells[into.head] = std::move(before.cells[(before.head + mask) & mask]);
        }
        // In the first block the elements from the place on move one along; its last left already
        // when it was full.
        Block& block = m_blocks[first];
        const size_t offset = index & mask;
        const size_t end = first == last ? (m_size & mask) : mask;
        for (size_t at = end; at > offset; --at)
            block.cells[(block.head + at) & mask] = std::move(block.cells[(block.head + at - 1) & mask]);
        block.cells[(block.head + offset) & mask] = std::move(element);
        ++m_size;
    }

    // Closes the place at `index` (below size()).
    void erase(size_t index)
    {
        const size_t first = index >> blockShift;
        const size_t last = m_blocks.size() - 1;
        Block& block = m_blocks[first];
        const size_t end = first == last ? ((m_size - 1) & mask) + 1 : blockSize;
        for (size_t at = index & mask; at + 1 < end; ++at)
            block.cells[(block.head + at) & mask] = std::move(block.cells[(block.head + at + 1) & mask]);
        if (first == last)
            block.cells[(block.head + end - 1) & mask] = Element();
        // Each later block gives its first element to the end of the one before, its ring turning
        // one on.
        for (size_t later = first + 1; later <= last; ++later) {
            Block& before = m_blocks[later - 1];
            Block& from = m_blocks[later];
            before.cells[(before.head + mask) & mask] = std::move(from.cells[from.head]);
            from.cells[from.head] = Element();
            from.head = (from.head + 1) & mask;
        }
        if ((--m_size & mask) == 0)
            dropLastBlock();
    }

    // Whether editing `count` places one at a time costs less than building the list again.
    bool editsInPlace(size_t count) const { return count * (blockSize / 2 + m_blocks.size() + 1) < m_size + count; }

private:
    static constexpr size_t mask = blockSize - 1;

    struct Block {
        std::unique_ptr<Element[]> cells;
        size_t head = 0; // the ring's place of the block's first element
    };

    Element& slot(size_t index)
    {
        Block& block = m_blocks[index >> blockShift];
        return block.cells[(block.head + (index & mask)) & mask];
    }
    void addBlock()
    {
        if (m_spare.empty()) {
            m_blocks.push_back(Block{std::make_unique<Element[]>(blockSize), 0});
        } else {
            m_blocks.push_back(Block{std::move(m_spare.back()), 0});
            m_spare.pop_back();
        }
    }
    // The last block, emptied, is kept for the next one.
    void dropLastBlock()
    {
        m_spare.push_back(std::move(m_blocks.back().cells));
        m_blocks.pop_back();
    }

    template <bool Constant>
    class Cursor {
        using List = std::conditional_t<Constant, const BlockList, BlockList>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Constant, const Element&, Element&>;
        using pointer = std::conditional_t<Constant, const Element*, Element*>;

        Cursor() = default;
        Cursor(List* list, size_t index) : m_list(list), m_index(index) {}
        operator Cursor<true>() const { return Cursor<true>(m_list, m_index); }

        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        reference operator[](difference_type offset) const { return (*m_list)[size_t(difference_type(m_index) + offset)]; }
        Cursor& operator++() { return ++m_index, *this; }
        Cursor operator++(int) { return Cursor(m_list, m_index++); }
        Cursor& operator--() { return --m_index, *this; }
        Cursor operator--(int) { return Cursor(m_list, m_index--); }
        Cursor& operator+=(difference_type offset) { return m_index = size_t(difference_type(m_index) + offset), *this; }
        Cursor& operator-=(difference_type offset) { return *this += -offset; }
        friend Cursor operator+(Cursor at, difference_type offset) { return at += offset; }
        friend Cursor operator+(difference_type offset, Cursor at) { return at += offset; }
        friend Cursor operator-(Cursor at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Cursor& a, const Cursor& b) { return difference_type(a.m_index) - difference_type(b.m_index); }
        friend bool operator==(const Cursor& a, const Cursor& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Cursor& a, const Cursor& b) { return a.m_index <=> b.m_index; }

    private:
        List* m_list = nullptr;
        size_t m_index = 0;
    };

    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<Element[]>> m_spare; // blocks emptied, for the next ones
    size_t m_size = 0;
};

template <typename Element, typename Other>
bool operator==(const BlockList<Element>& list, const Other& other)
    requires requires { other.size(); other[0] == list[0]; }
{
    if (list.size() != other.size())
        return false;
    for (size_t index = 0; index < list.size(); ++index)
        if (!(list[index] == other[index]))
            return false;
    return true;
}

} // namespace tdr
