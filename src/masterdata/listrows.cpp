/*
 * Runs one SQL statement through ADOHelper and copies each result row into a list of strings, one
 * string per field.
 */
#include "masterdata/listrows.h"

#include "core/adohelper.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace MasterData {

QVector<QStringList> ReadRows(const QString& sql)
{
    QVector<QStringList> rows;
    QSqlQuery query;
    // A failed read returns the empty vector, so callers cannot tell an error from an empty table.
    if (!ADOHelper::ReadQuery(query, sql))
        return rows;
    // The field count is read once from the record and used for every row.
    const int fields = query.record().count();
    while (query.next()) {
        QStringList cells;
        cells.reserve(fields);
        for (int i = 0; i < fields; ++i)
            cells << query.value(i).toString();
        rows.append(std::move(cells));
    }
    return rows;
}

} // namespace MasterData
