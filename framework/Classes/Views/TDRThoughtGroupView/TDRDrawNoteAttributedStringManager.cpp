/*
 * Lays out attributed text in a container and paints the lines that fit, keeping recent layouts so
 * that the same text at the same size need not be laid out again. A caller sets the text, the
 * container size and the line height policy, then calls layOut, which answers the size used and
 * makes that layout current. drawGlyphs paints the current layout, so a setter called after layOut
 * changes nothing drawn until layOut runs again. The instance and its kept layouts belong to one
 * thread.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRDrawNoteAttributedStringManager.h"

#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace tdr {

namespace {

// Hashes the characters but not their attributes, so the same words in two fonts share a key. A
// match is therefore only a candidate, and layOut compares the whole text before using it.
size_t keyOf(const AttributedString& storage, const TextContainer& container)
{
    return qHashMulti(0, storage.string(), container.width, container.height, int(container.lineHeightPolicy));
}

} // namespace

// Owns a thread's manager. A thread that ends while the application runs releases it; at the end
// of the process it is left alone, since Qt's fonts may be gone by then.
struct ManagerHolder {
    TDRDrawNoteAttributedStringManager* manager = new TDRDrawNoteAttributedStringManager();
    ~ManagerHolder()
    {
        if (QCoreApplication::instance())
            delete manager;
    }
};

TDRDrawNoteAttributedStringManager& TDRDrawNoteAttributedStringManager::shared()
{
    thread_local ManagerHolder holder;
    return *holder.manager;
}

TDRDrawNoteAttributedStringManager::TDRDrawNoteAttributedStringManager()
{
    m_container.lineFragmentPadding = 0.0;
}

TDRDrawNoteAttributedStringManager::~TDRDrawNoteAttributedStringManager() = default;

void TDRDrawNoteAttributedStringManager::setContainerSize(const QSizeF& size)
{
    m_container.width = size.width();
    m_container.height = size.height();
}

void TDRDrawNoteAttributedStringManager::setTextStorage(const AttributedString& string)
{
    m_storage = string;
}

void TDRDrawNoteAttributedStringManager::setLineHeightPolicy(LineHeightPolicy policy)
{
    m_container.lineHeightPolicy = policy;
    // Counts calls, not changes: setting the same policy twice adds two.
    ++m_lineHeightPolicySettings;
}

// Answers the widest line's width and the bottom of the last paragraph laid out, from a kept
// layout when text, size and policy all match.
QSizeF TDRDrawNoteAttributedStringManager::layOut()
{
    const size_t key = keyOf(m_storage, m_container);
    const auto [first, last] = m_recentByKey.equal_range(key);
    for (auto found = first; found != last; ++found) {
        const LaidOutText& text = *found->second;
        if (text.width == m_container.width && text.height == m_container.height
            && text.policy == m_container.lineHeightPolicy && text.storage == m_storage) {
            // Splicing moves the list node to the front without invalidating iterators, so the
            // entry in m_recentByKey still points to it.
            m_recent.splice(m_recent.begin(), m_recent, found->second);
            m_current = &m_recent.front();
            return m_current->size;
        }
    }

    LaidOutText text{.storage = m_storage,
                     .width = m_container.width,
                     .height = m_container.height,
                     .policy = m_container.lineHeightPolicy};
    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(m_storage);
    double width = 0;
    double bottom = 0;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        text.layouts.push_back(std::make_unique<QTextLayout>());
        QTextLayout& layout = *text.layouts.back();
        // The previous paragraph's bottom is this one's top, so paragraphs must be laid out in
        // order.
        const ParagraphLayoutResult laidOut = layOutParagraph(layout, paragraphs[index], m_container, bottom);
        // The line that passed the container's bottom is in the layout but not in the text.
        text.linesThatFit.push_back(layout.lineCount() - (laidOut.complete ? 0 : 1));
        text.scales.push_back(laidOut.scale);
        width = std::max(width, laidOut.widestLine);
        bottom = laidOut.bottom;
        if (!laidOut.complete)
            break;
    }
    text.size = QSizeF(width, bottom);

    m_recent.push_front(std::move(text));
    m_recentByKey.emplace(key, m_recent.begin());
    if (m_recent.size() > keptTexts) {
        const auto oldest = std::prev(m_recent.end());
        // The key is computed again from the entry's own fields, so it must use the same ones as
        // at insertion. Other texts may share it, hence the search for the exact iterator.
        const auto [from, to] = m_recentByKey.equal_range(keyOf(oldest->storage, TextContainer{.width = oldest->width,
                                                                                                 .height = oldest->height,
                                                                                                 .lineHeightPolicy = oldest->policy}));
        for (auto entry = from; entry != to; ++entry) {
            if (entry->second == oldest) {
                m_recentByKey.erase(entry);
                break;
            }
        }
        // Removed only after its map entry, which would otherwise hold a dangling iterator.
        m_recent.pop_back();
    }
    m_current = &m_recent.front();
    return m_current->size;
}

// Paints with the origin as the text's top left; does nothing without a current painter or before
// the first layOut.
void TDRDrawNoteAttributedStringManager::drawGlyphs(QPointF origin)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    if (!painter || !m_current)
        return;
    painter->save();
    // Text without a foreground colour of its own takes the painter's pen.
    painter->setPen(Qt::black);
    for (size_t paragraph = 0; paragraph < m_current->linesThatFit.size(); ++paragraph) {
        // Lines sit below their paragraph's top (the layout's position), in layout units.
        const QTextLayout& layout = *m_current->layouts[paragraph];
        const double scale = m_current->scales[paragraph];
        painter->save();
        painter->translate(origin);
        painter->scale(1 / scale, 1 / scale);
        for (int line = 0; line < m_current->linesThatFit[paragraph]; ++line)
            layout.lineAt(line).draw(painter, layout.position());
        painter->restore();
    }
    painter->restore();
}

} // namespace tdr
