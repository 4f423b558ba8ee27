#include "users/accountstore.h"

#include "core/adohelper.h"
#include "core/myhelper.h"
#include "core/passwordhash.h"

#include <QSqlQuery>

namespace AccountStore {

std::optional<Account> SignIn(const QString& userName, const QString& password)
{
    QSqlQuery query;
    // lower() folds ASCII letters, as the uniqueness checks do.
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_User "),
                                               QStringLiteral(" where lower(UserName)=lower(?)"),
                                               QStringLiteral(" and Status =?"), QStringLiteral(" order by ID asc ")}),
                             {userName, MyHelper::kStatusValid}))
        return std::nullopt;
    const QString typed = password.trimmed();
    if (!query.isValid())
        return std::nullopt;
    do {
        if (PasswordHash::Verify(query.value(QStringLiteral("PWD")).toString(), typed)) {
            Account a;
            a.id = query.value(QStringLiteral("ID")).toString();
            a.userName = query.value(QStringLiteral("UserName")).toString();
            a.realName = query.value(QStringLiteral("RealName")).toString();
            a.power = query.value(QStringLiteral("Power")).toString();
            a.status = query.value(QStringLiteral("Status")).toString();
            return a;
        }
    } while (query.next());
    return std::nullopt;
}

QVector<Account> LoadUsers()
{
    QVector<Account> users;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_User "),
                                                      QStringLiteral(" order by id asc ")})))
        return users;
    if (!query.isValid())
        return users;
    do {
        users.append({query.value(QStringLiteral("ID")).toString(), query.value(QStringLiteral("UserName")).toString(),
                      query.value(QStringLiteral("RealName")).toString(), query.value(QStringLiteral("Power")).toString(),
                      query.value(QStringLiteral("Status")).toString()});
    } while (query.next());
    return users;
}

bool UserNameExists(const QString& userName)
{
    return ADOHelper::Exists(QStringLiteral("tb_User"), QStringLiteral("UserName"), userName, true);
}

bool RealNameExists(const QString& realName)
{
    return ADOHelper::Exists(QStringLiteral("tb_User"), QStringLiteral("RealName"), realName, true);
}

bool InsertUser(const Account& a, const QString& password)
{
    const QString hash = PasswordHash::Hash(password);
    if (hash.isEmpty())
        return false;
    return ADOHelper::ExecInsert(
        ADOHelper::Lines({QStringLiteral(" insert into tb_User(UserName,RealName,PWD,Power,Status) "),
                          QStringLiteral(" values(?,?,?,?,?)")}),
        {a.userName, a.realName, hash, a.power, a.status});
}

bool UpdateUser(const QString& id, const Account& a, const std::optional<QString>& newPassword)
{
    if (newPassword) {
        const QString hash = PasswordHash::Hash(*newPassword);
        if (hash.isEmpty())
            return false;
        return ADOHelper::ExecUpdate(
            ADOHelper::Lines({QStringLiteral(" update tb_User set "), QStringLiteral(" UserName =?"),
                              QStringLiteral(" ,RealName =?"), QStringLiteral(" ,PWD =?"), QStringLiteral(" ,Power =?"),
                              QStringLiteral(" ,Status =?"), QStringLiteral(" where ID =?")}),
            {a.userName, a.realName, hash, a.power, a.status, id.toLongLong()});
    }
    return ADOHelper::ExecUpdate(
        ADOHelper::Lines({QStringLiteral(" update tb_User set "), QStringLiteral(" UserName =?"),
                          QStringLiteral(" ,RealName =?"), QStringLiteral(" ,Power =?"), QStringLiteral(" ,Status =?"),
                          QStringLiteral(" where ID =?")}),
        {a.userName, a.realName, a.power, a.status, id.toLongLong()});
}

bool DeleteUser(const QString& id)
{
    return ADOHelper::ExecDelete(
        ADOHelper::Lines({QStringLiteral(" delete from tb_User "), QStringLiteral(" where ID =?")}), {id.toLongLong()});
}

bool CollectAccount(const AccountInput& typed, bool isNew, Account* account, std::optional<QString>* password,
                    Field* field, QString* message)
{
    const QString userName = typed.userName.trimmed();
    const QString realName = typed.realName.trimmed();
    const QString typedPassword = typed.password.trimmed();
    *field = Field::None;
    if (userName.isEmpty()) {
        *field = Field::UserName;
        *message = QStringLiteral("用户名不能为空！");
        return false;
    }
    if (realName.isEmpty()) {
        *field = Field::RealName;
        *message = QStringLiteral("真实姓名不能为空！");
        return false;
    }
    if (typedPassword != typed.confirmPassword.trimmed()) {
        *message = QStringLiteral("两次输入的密码不相同！");
        return false;
    }
    if (isNew && UserNameExists(userName)) {
        *field = Field::UserName;
        *message = QStringLiteral("用户名已存在！");
        return false;
    }
    if (isNew && RealNameExists(realName)) {
        *field = Field::RealName;
        *message = QStringLiteral("真实姓名已存在！");
        return false;
    }
    account->userName = userName;
    account->realName = realName;
    account->power = typed.power.trimmed();
    account->status = typed.status.trimmed();
    if (isNew || !typedPassword.isEmpty())
        *password = typedPassword;
    else
        password->reset();
    return true;
}

bool IsTopAdmin(const QString& userName) { return userName.toLower() == QLatin1String("admin"); }

AccountRights RightsFor(const QString& currentPower, const QString& currentUserName, const QString& selectedUserName)
{
    if (currentPower == MyHelper::kRoleAdmin) {
        const bool selectedIsAdmin = IsTopAdmin(selectedUserName);
        if (IsTopAdmin(currentUserName))
            return selectedIsAdmin ? AccountRights{false, true, false} : AccountRights{true, true, true};
        return selectedIsAdmin ? AccountRights{false, false, false} : AccountRights{true, true, true};
    }
    if (currentPower == MyHelper::kRoleUser)
        return selectedUserName == currentUserName ? AccountRights{false, true, false} : AccountRights{};
    return {};
}

} // namespace AccountStore
