#pragma once
// Clicks an item of the font panel's lists (a family, a style or a size) as the user clicks it.
#include <QAbstractItemModel>
#include <QFontDialog>
#include <QListView>
#include <QString>
#include <QTest>

namespace tdrtest {

// False when no list holds the item or the click did not make it current.
inline bool clickFontPanelItem(QFontDialog& dialog, const QString& text)
{
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        list->scrollTo(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.front()).center());
        return list->currentIndex() == found.front();
    }
    return false;
}

} // namespace tdrtest
