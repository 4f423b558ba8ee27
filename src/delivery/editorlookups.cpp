#include "delivery/editorlookups.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/dbengine.h"

#include <QSqlQuery>

namespace MyHelper {

QStringList GetProductUnitNames()
{
    return ADOHelper::GetList(ADOHelper::Lines({QStringLiteral(" select Name "), QStringLiteral(" from tb_ProductUnit")}));
}

QStringList GetRemarkNames()
{
    return ADOHelper::GetList(ADOHelper::Lines({QStringLiteral(" select Name "), QStringLiteral(" from tb_Remark ")}));
}

bool FindCustomer(const QString& text, CustomerInfo* customer)
{
    const QString t = text.trimmed();
    QSqlQuery query;
    // Two rows are enough to know the match is not unique.
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select CustomerName, CustomerRealName, CustomerPhone,"
                                                              " CustomerAddress "),
                                               QStringLiteral(" from  tb_Customer "),
                                               QStringLiteral(" where Code         =?"),
                                               QStringLiteral("    or CustomerName =?"), QStringLiteral(" limit 2")}),
                             {t, t}))
        return false;
    if (!query.isValid() || query.next())
        return false;
    query.first();
    customer->name = query.value(0).toString();
    customer->realName = query.value(1).toString();
    customer->phone = query.value(2).toString();
    customer->address = query.value(3).toString();
    return true;
}

} // namespace MyHelper

namespace MyHelper {

QString CustomerListSignature()
{
    // On a server every row written carries its transaction in xmin; the sum moves with
    // each insert or change, the count with each delete. SQLite: data_version moves when
    // another connection commits, total_changes with this connection's own writes.
    const QString sql = Storage::ChangeProbe(QStringLiteral("tb_Customer"), true);
    QSqlQuery probe;
    if (!ADOHelper::GetQuery(probe, sql) || !probe.isValid())
        return QString();
    return QStringList{probe.value(0).toString(), probe.value(1).toString(), probe.value(2).toString(),
                       probe.value(3).toString()}
        .join(QLatin1Char('/'));
}

} // namespace MyHelper
