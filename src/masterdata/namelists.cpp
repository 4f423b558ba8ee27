/*
 * Holds the database routines shared by the name-list tables and the check of a typed name. Only
 * the table name is pasted into the SQL; every value goes in as a bound ? parameter through
 * ADOHelper.
 */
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
    // Descending ID puts the newest row first; field 0 is the ID and field 1 the name.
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
    // The values follow the order of the placeholders: name for Name=?, then id for ID=?.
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

namespace NameLists {

bool CollectName(const QString& table, const QString& typed, bool isNew, QString* name, QString* message)
{
    // Blanks around the name are dropped before any check: "  箱 " is tested and stored as "箱". A
    // box of only blanks counts as empty.
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        *message = QStringLiteral("请填写名称！");
        return false;
    }
    // Only a new name is checked against the table, so a rename may keep its own name or take any
    // other.
    if (isNew && MyHelper::NameExists(table, trimmed)) {
        *message = QStringLiteral("名称已存在: ") + trimmed;
        return false;
    }
    *name = trimmed;
    return true;
}

} // namespace NameLists
