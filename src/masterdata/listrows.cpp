#include "masterdata/listrows.h"

#include "core/adohelper.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace MasterData {

QVector<QStringList> ReadRows(const QString& sql)
{
    QVector<QStringList> rows;
    if (!ADOHelper::IsOpen()) {
        ADOHelper::ReportError(QStringLiteral("GetQuery"), QStringLiteral("EDatabaseConnectionError"),
                               QStringLiteral("数据库未打开。"));
        return rows;
    }
    QSqlQuery query(ADOHelper::Database());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QSqlError e = query.lastError();
        ADOHelper::ReportError(QStringLiteral("GetQuery"), QStringLiteral("ESqlStatementError"),
                               e.databaseText().isEmpty() ? e.text() : e.databaseText());
        return rows;
    }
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
