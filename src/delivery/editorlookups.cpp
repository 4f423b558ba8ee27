#include "delivery/editorlookups.h"

#include "core/adohelper.h"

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
