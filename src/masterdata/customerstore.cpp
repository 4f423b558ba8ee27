#include "masterdata/customerstore.h"

#include "core/adohelper.h"
#include "masterdata/listrows.h"


namespace MyHelper {

bool CustomerExists(const QString& customerName)
{
    return ADOHelper::Exists(QStringLiteral("tb_Customer"), QStringLiteral("CustomerName"), customerName, true);
}

bool InsertCustomer(const QString& code, const QString& name, const QString& realName, const QString& phone,
                    const QString& address)
{
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" insert into tb_Customer "), QStringLiteral(" ( "),
                                                QStringLiteral("   Code "), QStringLiteral("  ,CustomerName "),
                                                QStringLiteral("  ,CustomerRealName "),
                                                QStringLiteral("  ,CustomerPhone "),
                                                QStringLiteral("  ,CustomerAddress "), QStringLiteral(" ) "),
                                                QStringLiteral(" values ("), QStringLiteral("   ? "),
                                                QStringLiteral("  ,? "), QStringLiteral("  ,? "),
                                                QStringLiteral("  ,? "), QStringLiteral("  ,? "),
                                                QStringLiteral(" ) ")}),
                              {code, name, realName, phone, address});
}

} // namespace MyHelper

namespace CustomerStore {

QVector<QStringList> LoadCustomerRows()
{
    return MasterData::ReadRows(ADOHelper::Lines(
        {QStringLiteral(" select ID, Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "),
         QStringLiteral(" from tb_Customer "), QStringLiteral(" order by ID desc ")}));
}

bool UpdateCustomer(const QString& id, const CustomerValues& v)
{
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" update tb_Customer  "),
                                                QStringLiteral(" set Code             =?"),
                                                QStringLiteral("    ,CustomerName     =?"),
                                                QStringLiteral("    ,CustomerRealName =?"),
                                                QStringLiteral("    ,CustomerPhone    =?"),
                                                QStringLiteral("    ,CustomerAddress  =?"),
                                                QStringLiteral(" where ID             =?")}),
                              {v.code, v.name, v.realName, v.phone, v.address, id});
}

bool DeleteCustomer(const QString& id)
{
    return ADOHelper::ExecSql(
        ADOHelper::Lines({QStringLiteral(" delete from tb_Customer "), QStringLiteral(" where ID =?")}), {id});
}

} // namespace CustomerStore
