#include "masterdata/namelists.h"

#include "core/adohelper.h"
#include "masterdata/listrows.h"


namespace MyHelper {

bool NameExists(const QString& table, const QString& name)
{
    return ADOHelper::Exists(table, QStringLiteral("Name"), name, true);
}

QVector<QStringList> ReadNameRows(const QString& table)
{
    return MasterData::ReadRows(ADOHelper::Lines(
        {QStringLiteral(" select ID, Name "), QStringLiteral(" from ") + table, QStringLiteral(" order by ID desc ")}));
}

bool InsertName(const QString& table, const QString& name)
{
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" insert into ") + table + QStringLiteral("(Name)"),
                                                QStringLiteral(" values(?)")}),
                              {name});
}

bool UpdateName(const QString& table, const QString& id, const QString& name)
{
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" update ") + table, QStringLiteral(" set Name=?"),
                                                QStringLiteral(" where ID=?")}),
                              {name, id});
}

bool DeleteName(const QString& table, const QString& id)
{
    return ADOHelper::ExecSql(
        ADOHelper::Lines({QStringLiteral(" delete from ") + table, QStringLiteral(" where ID=?")}), {id});
}

} // namespace MyHelper
