/*
 * Keeps the stack in a vector whose back is the top, so pushing and popping work at its end.
 * Taking or peeking where there is no such element gives nullopt, so callers need not check the
 * count first. A walk uses up its own copy, and the stack may change meanwhile.
 */
#pragma once
// A last-in-first-out stack of values. Iteration runs top first over a copy, leaving the stack as it is.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace tdr {

template <typename Element>
class MQStack {
public:
    MQStack() = default;

    void push(const Element& element) { m_array.push_back(element); }

    std::optional<Element> pop()
    {
        if (m_array.empty())
            return std::nullopt;
        // Moved out first, because pop_back destroys the element in its place.
        Element top = std::move(m_array.back());
        m_array.pop_back();
        return top;
    }

    bool isEmpty() const { return m_array.empty(); }
    qsizetype count() const { return qsizetype(m_array.size()); }

    std::optional<Element> peekAtTop() const
    {
        if (m_array.empty())
            return std::nullopt;
        return m_array.back();
    }

    std::optional<Element> peekAtElementUnderTop() const
    {
        // The size is unsigned: with fewer than two elements, subtracting 2 would wrap round to a
        // huge index.
        if (m_array.size() < 2)
            return std::nullopt;
        return m_array[m_array.size() - 2];
    }

    // Swapping with a new vector also gives the storage back, which clear() would not.
    void removeAllElements() { std::vector<Element>().swap(m_array); }

    void removeAll(const Element& element)
    {
        // Equal elements go wherever they stand and the others keep their order: removing 1 from
        // [1, 2, 1, 3] leaves [2, 3].
        m_array.erase(std::remove(m_array.begin(), m_array.end(), element), m_array.end());
    }

    // "[1, 2, 3]", bottom first; needs a QString::number-able or QString element.
    QString description() const
    {
        QStringList parts;
        for (const Element& e : m_array) {
            // Chosen at compile time, so a text element needs no QString::number overload and a
            // number no conversion to QString.
            if constexpr (std::is_convertible_v<Element, QString>)
                parts << QStringLiteral("\"") + QString(e) + QStringLiteral("\"");
            else
                parts << QString::number(e);
        }
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }

    // Top first, over a copy taken when iteration starts.
    class Iterator {
    public:
        explicit Iterator(std::vector<Element> copy) : m_copy(std::move(copy)) {}
        std::optional<Element> next()
        {
            if (m_copy.empty())
                return std::nullopt;
            Element top = std::move(m_copy.back());
            m_copy.pop_back();
            return top;
        }
    private:
        std::vector<Element> m_copy;
    };
    // Each call starts a fresh walk from the present top.
    Iterator makeIterator() const { return Iterator(m_array); }

    // Range-for support, top first, over a snapshot.
    std::vector<Element> topFirst() const { return std::vector<Element>(m_array.rbegin(), m_array.rend()); }

private:
    std::vector<Element> m_array;
};

} // namespace tdr
