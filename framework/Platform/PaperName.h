#pragma once
// The name a board keeps for its paper. A standard paper goes by its short name ("Letter",
// "A4"), the one a new board writes, not by Qt's display name ("Letter / ANSI A"), which is
// translated and was written by an earlier version after a print dialog; reading takes both.
#include <QSizeF>
#include <QString>

#include <optional>

class QPageSize;

namespace tdr {

// The short name of a standard paper (Qt's key for its size: "Letter", "A4", "Legal"), whatever
// the printer calls it; a paper of no standard size goes by Qt's description of it.
QString paperName(const QPageSize& pageSize);

struct StandardPaper {
    QString name; // the short name
    QSizeF size;  // upright, in points
};

// The standard paper `name` names in either form, the short name or Qt's display name, in any
// letter case; none for any other name.
std::optional<StandardPaper> standardPaperNamed(const QString& name);

} // namespace tdr
