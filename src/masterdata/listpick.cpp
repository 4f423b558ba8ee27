/*
 * Connects a list grid to one pick callback through two signals: a click on a valid index, or a
 * change of the current row that is also selected. Both connections are dropped with context.
 */
#include "masterdata/listpick.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace MasterData {

void ConnectListPick(QTableView* view, QObject* context, const std::function<void()>& pick)
{
    QObject::connect(view, &QTableView::clicked, context, [pick](const QModelIndex& index) {
        if (index.isValid())
            pick();
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [view, pick](const QModelIndex& current) {
                         // The selection check is what skips the current row the view sets by
                         // itself on getting focus, since that row is not selected.
                         if (current.isValid() && view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                             pick();
                     });
}

} // namespace MasterData
