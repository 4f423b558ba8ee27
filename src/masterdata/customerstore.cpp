/*
 * Holds the customer rules and statements. CollectCustomer trims and checks what was typed before
 * the window inserts or updates, and the other functions run parameterised statements on
 * tb_Customer through ADOHelper. Values bind by position, so each value list must keep the order
 * of its ? marks.
 */
#include "masterdata/customerstore.h"

#include "core/adohelper.h"
#include "masterdata/listrows.h"


namespace MyHelper {

bool CustomerExists(const QString& customerName)
{
    // The name goes to the database as given; CollectCustomer passes it already trimmed.
    return ADOHelper::Exists(QStringLiteral("tb_Customer"), QStringLiteral("CustomerName"), customerName, true);
}

bool InsertCustomer(const QString& code, const QString& name, const QString& realName, const QString& phone,
                    const QString& address)
{
    // The five values bind to the ? marks in column order: Code, CustomerName, CustomerRealName,
    // CustomerPhone, CustomerAddress.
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

bool CollectCustomer(const CustomerValues& typed, bool isNew, CustomerValues* values, Field* field,
                     QString* message)
{
    // Every check runs on this trimmed copy, so a box holding only blanks counts as empty, and
    // only this copy reaches *values.
    CustomerValues v;
    v.code = typed.code.trimmed();
    v.name = typed.name.trimmed();
    v.realName = typed.realName.trimmed();
    v.phone = typed.phone.trimmed();
    v.address = typed.address.trimmed();
    // The address is asked for before the contact and the telephone.
    const struct {
        // References into v: the table reads the trimmed texts without copying them, so it must
        // not outlive v.
        const QString& value;
        Field field;
        const char* message;
    } required[] = {{v.name, Field::Name, "请填写客户名称！"},
                    {v.address, Field::Address, "请填写送货地址！"},
                    {v.realName, Field::RealName, "请填写联系人！"},
                    {v.phone, Field::Phone, "请填写客户电话！"}};
    // The first empty entry decides: with both the name and the phone empty, *field becomes
    // Field::Name and the message asks for the name.
    for (const auto& r : required) {
        if (r.value.isEmpty()) {
            *field = r.field;
            *message = QString::fromUtf8(r.message);
            return false;
        }
    }
    // A NUL (pasted from a binary file) is no text a server database can hold: one such
    // customer would stop the whole database from being uploaded.
    const struct {
        const QString& value;
        Field field;
        const char* label;
    } texts[] = {{v.code, Field::Code, "助记码"}, {v.name, Field::Name, "客户名称"}, {v.address, Field::Address, "送货地址"},
                 {v.realName, Field::RealName, "联系人"}, {v.phone, Field::Phone, "客户电话"}};
    for (const auto& t : texts) {
        // This runs only after all four required boxes are filled, so a NUL in the code is
        // reported only once they all pass.
        if (t.value.contains(QChar(0))) {
            *field = t.field;
            *message = QStringLiteral("%1不能包含空字符（\\0）！").arg(QString::fromUtf8(t.label));
            return false;
        }
    }
    // This runs last, so the database is asked only about input that passed the other checks. An
    // edited customer (isNew false) is not tested.
    if (isNew && MyHelper::CustomerExists(v.name)) {
        *field = Field::Name;
        *message = QStringLiteral("客户名称已存在！");
        return false;
    }
    *field = Field::None;
    *values = v;
    return true;
}

QVector<QStringList> LoadCustomerRows()
{
    // The selected column order is the order of each returned row list.
    return MasterData::ReadRows(ADOHelper::Lines(
        {QStringLiteral(" select ID, Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "),
         QStringLiteral(" from tb_Customer "), QStringLiteral(" order by ID desc ")}));
}

bool UpdateCustomer(const QString& id, const CustomerValues& v)
{
    // The ID binds last, to the where clause, after the five values in set order.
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
