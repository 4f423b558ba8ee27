#include "masterdata/namegrid.h"

#include "core/listtablemodel.h"
#include "masterdata/namelists.h"

#include <QGroupBox>

namespace MyHelper {

// Reads the {ID, Name} rows of the table, hands them to the grid model, and writes their count
// into the group box title.
void FillNameGrid(const QString& table, ListTableModel* grid, QGroupBox* groupBox)
{
    QVector<QStringList> rows = ReadNameRows(table);
    // The count is taken before the move, because the vector is empty afterwards.
    const int count = int(rows.size());
    grid->setRows(std::move(rows));
    groupBox->setTitle(QStringLiteral("记录总数: ") + QString::number(count));
}

} // namespace MyHelper
