#include "Platform/PaperName.h"

#include <QPageSize>

namespace tdr {

namespace {

// The paper's size as its standard defines it, in points: A4 is 595.28 x 841.89, where
// QPageSize::sizePoints() would round it to whole points.
QSizeF definedSizeInPoints(QPageSize::PageSizeId id)
{
    const QSizeF defined = QPageSize::definitionSize(id);
    switch (QPageSize::definitionUnits(id)) {
    case QPageSize::Millimeter:
        return defined * (72.0 / 25.4);
    case QPageSize::Inch:
        return defined * 72.0;
    case QPageSize::Point:
        return defined;
    default:
        return QPageSize::size(id, QPageSize::Point);
    }
}

std::optional<QPageSize::PageSizeId> standardPaperId(const QString& name)
{
    // Short names first: a few display names are another paper's short name ("B5").
    for (const bool shortNames : {true, false}) {
        for (int each = 0; each <= int(QPageSize::LastPageSize); ++each) {
            const auto id = QPageSize::PageSizeId(each);
            const QString candidate = shortNames ? QPageSize::key(id) : QPageSize::name(id);
            if (id != QPageSize::Custom && candidate.compare(name, Qt::CaseInsensitive) == 0)
                return id;
        }
    }
    return std::nullopt;
}

} // namespace

QString paperName(const QPageSize& pageSize)
{
    if (!pageSize.isValid() || pageSize.id() == QPageSize::Custom)
        return pageSize.name();
    return QPageSize::key(pageSize.id());
}

std::optional<StandardPaper> standardPaperNamed(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<QPageSize::PageSizeId> id = standardPaperId(name);
    if (!id)
        return std::nullopt;
    return StandardPaper{QPageSize::key(*id), definedSizeInPoints(*id)};
}

} // namespace tdr
