/*
 * Reads, checks and changes the user accounts in tb_User, with two sign-in paths chosen by
 * Storage::ConfiguredForServer. On a server, the connection itself checks the password, and the
 * session's rights replace the stored ones. Otherwise, the stored hash is checked with
 * PasswordHash. Writes branch the same way on Storage::AccountsAreServerLogins: server accounts go
 * through pb_add_account, pb_update_account and pb_delete_account with a verifier from
 * serverVerifier, and local ones through plain insert, update and delete with a PasswordHash hash.
 * CollectAccount trims and checks the typed input before either path, and RightsFor decides what
 * the current user may do to a selected account.
 */
#include "users/accountstore.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/myhelper.h"
#include "core/passwordhash.h"
#include "core/schema.h"
#include "core/serversetup.h"

#include <QSqlQuery>

namespace AccountStore {

namespace {

// A shared column list without PWD, used wherever the password is not needed.
const QString kColumns = QStringLiteral(" select ID, UserName, RealName, Power, Status ");

Account accountOf(const QSqlQuery& query)
{
    // Reads each column by name, so the order of the select does not matter.
    return {query.value(QStringLiteral("ID")).toString(), query.value(QStringLiteral("UserName")).toString(),
            query.value(QStringLiteral("RealName")).toString(), query.value(QStringLiteral("Power")).toString(),
            query.value(QStringLiteral("Status")).toString()};
}

// On a server, signing in is connecting as the account's login role: the server checks
// the password (SCRAM) and says which group the role is in.
std::optional<Account> signInToServer(const QString& userName, const QString& password, QString* problem)
{
    QString why;
    bool wrongLogin = false;
    // A wrong name or password leaves *problem untouched, so the caller can report a plain failed
    // sign-in. Any other connection failure passes its reason on.
    if (!Schema::ConnectServer(userName, password.trimmed(), &why, &wrongLogin)) {
        if (problem && !wrongLogin)
            *problem = why;
        return std::nullopt;
    }
    QSqlQuery query;
    // Among rows whose lowercased name equals the session's role, the one with the lowest ID is
    // taken.
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({kColumns, QStringLiteral(" from tb_User "),
                                               QStringLiteral(" where lower(UserName) = session_user "),
                                               QStringLiteral(" order by ID asc ")}))
        || !query.isValid()) {
        // Connected but with no matching row: the connection is closed again, so no session stays
        // open without an account.
        ADOHelper::Close();
        return std::nullopt;
    }
    Account a = accountOf(query);
    // The rights are those the server grants, whatever the row says.
    a.power = ServerSetup::PowerOfSession(ADOHelper::Database());
    return a;
}

} // namespace

std::optional<Account> SignIn(const QString& userName, const QString& password, QString* problem)
{
    if (Storage::ConfiguredForServer())
        return signInToServer(userName, password, problem);
    QSqlQuery query;
    // lower() folds ASCII letters, as the uniqueness checks do.
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_User "),
                                               QStringLiteral(" where lower(UserName)=lower(?)"),
                                               QStringLiteral(" and Status =?"), QStringLiteral(" order by ID asc ")}),
                             {userName, MyHelper::kStatusValid}))
        return std::nullopt;
    // Trimmed, as CollectAccount trims a password before it is stored.
    const QString typed = password.trimmed();
    // No row means there is no valid account with that name.
    if (!query.isValid())
        return std::nullopt;
    // Several rows can fold to the same lowercase name. Each row's hash is tried in ID order, and
    // the first that matches signs in.
    do {
        if (PasswordHash::Verify(query.value(QStringLiteral("PWD")).toString(), typed))
            return accountOf(query);
    } while (query.next());
    return std::nullopt;
}

QVector<Account> LoadUsers()
{
    QVector<Account> users;
    QSqlQuery query;
    // Named columns: on a server nobody reads the password column.
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines({kColumns, QStringLiteral(" from tb_User "),
                                                      QStringLiteral(" order by id asc ")})))
        return users;
    // The list is empty both when the query fails and when there are no users.
    if (!query.isValid())
        return users;
    do {
        users.append(accountOf(query));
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

namespace {

// A password travels to the server only as its verifier, made here.
QVariant serverVerifier(const QString& userName, const std::optional<QString>& password)
{
    if (!password)
        return QVariant(); // NULL: the password stays
    // An empty verifier is reported here and still returned, so each caller checks for it.
    const QString verifier = ServerSetup::Verifier(ADOHelper::Database(), ServerSetup::RoleOf(userName), *password);
    if (verifier.isEmpty())
        ADOHelper::ReportError(QStringLiteral("PasswordVerifier"), QStringLiteral("EDatabaseError"),
                               QStringLiteral("无法生成密码摘要。"));
    return verifier;
}

} // namespace

bool InsertUser(const Account& a, const QString& password)
{
    if (Storage::AccountsAreServerLogins()) {
        const QVariant verifier = serverVerifier(a.userName, password);
        // Nothing is sent to the server when no verifier could be made.
        return !verifier.toString().isEmpty()
               && ADOHelper::ExecStatement(QStringLiteral("select pb_add_account(?, ?, ?, ?, ?)"),
                                           {a.userName, a.realName, a.power, a.status, verifier});
    }
    // An empty hash counts as failure, and nothing is inserted.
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
    if (Storage::AccountsAreServerLogins()) {
        const QVariant verifier = serverVerifier(a.userName, newPassword);
        // Without a new password, the verifier is a null QVariant and is sent as it is. With one,
        // an empty verifier stops the update.
        if (newPassword && verifier.toString().isEmpty())
            return false;
        // On this path only the id is passed, not the user name.
        return ADOHelper::ExecStatement(QStringLiteral("select pb_update_account(?, ?, ?, ?, ?)"),
                                        {id.toLongLong(), a.realName, a.power, a.status, verifier});
    }
    // With a new password, PWD is written too; otherwise the statement below leaves PWD out.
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
    // Server accounts are removed through pb_delete_account, local ones with a plain delete.
    if (Storage::AccountsAreServerLogins())
        return ADOHelper::ExecStatement(QStringLiteral("select pb_delete_account(?)"), {id.toLongLong()});
    return ADOHelper::ExecDelete(
        ADOHelper::Lines({QStringLiteral(" delete from tb_User "), QStringLiteral(" where ID =?")}), {id.toLongLong()});
}

bool CollectAccount(const AccountInput& typed, bool isNew, Account* account, std::optional<QString>* password,
                    Field* field, QString* message)
{
    // Checks run in a fixed order and stop at the first problem. *field names the input concerned,
    // or stays Field::None for the password checks.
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
    // The passwords are compared after trimming, so "ab " and "ab" count as the same.
    if (typedPassword != typed.confirmPassword.trimmed()) {
        *message = QStringLiteral("两次输入的密码不相同！");
        return false;
    }
    // Uniqueness is checked only when isNew is set.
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
    // A server reached over the network takes no account without a password (it
    // refuses an empty one at sign-in anyway).
    if (Storage::AccountsAreServerLogins() && typedPassword.isEmpty() && isNew) {
        *message = QStringLiteral("数据库服务器上的帐号必须设置密码！");
        return false;
    }
    account->userName = userName;
    account->realName = realName;
    account->power = typed.power.trimmed();
    account->status = typed.status.trimmed();
    // A new account always gets a password, possibly empty on local storage. An edit with an empty
    // password resets *password, which keeps the stored one in UpdateUser.
    if (isNew || !typedPassword.isEmpty())
        *password = typedPassword;
    else
        password->reset();
    return true;
}

// The comparison ignores case, so "Admin" also counts.
bool IsTopAdmin(const QString& userName) { return userName.toLower() == QLatin1String("admin"); }

// Worked cases: the top admin gets {false,true,false} on an admin account and all true on any
// other. A different admin gets all false on an admin account and all true on any other. A plain
// user gets {false,true,false} on their own account only, and default rights on others. Any other
// power gets default rights.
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
