#include "Classes/Views/TDRThoughtGroupView/TDRDrawNoteAttributedStringManager.h"

#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace tdr {

namespace {
// Layouts kept between drawings; a text with more paragraphs releases the rest at the next one.
constexpr size_t keptLayouts = 64;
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
    ++m_lineHeightPolicySettings;
}

QSizeF TDRDrawNoteAttributedStringManager::layOut()
{
    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(m_storage);
    if (m_layouts.size() > std::max(keptLayouts, size_t(paragraphs.size())))
        m_layouts.resize(std::max(keptLayouts, size_t(paragraphs.size())));
    m_linesThatFit.clear();
    double width = 0;
    double bottom = 0;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        if (m_layouts.size() <= size_t(index))
            m_layouts.push_back(std::make_unique<QTextLayout>());
        QTextLayout& layout = *m_layouts[size_t(index)];
        const ParagraphLayoutResult laidOut = layOutParagraph(layout, paragraphs[index], m_container, bottom);
        // The line that passed the container's bottom is in the layout but not in the text.
        m_linesThatFit.push_back(layout.lineCount() - (laidOut.complete ? 0 : 1));
        width = std::max(width, laidOut.widestLine);
        bottom = laidOut.bottom;
        if (!laidOut.complete)
            break;
    }
    return QSizeF(width, bottom);
}

void TDRDrawNoteAttributedStringManager::drawGlyphs(QPointF origin)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    painter->save();
    painter->setPen(Qt::black);
    for (size_t paragraph = 0; paragraph < m_linesThatFit.size(); ++paragraph) {
        const QTextLayout& layout = *m_layouts[paragraph];
        for (int line = 0; line < m_linesThatFit[paragraph]; ++line)
            layout.lineAt(line).draw(painter, origin);
    }
    painter->restore();
}

} // namespace tdr
