#pragma once
#include <QString>
#include <QVector>
#include <optional>

// User accounts of tb_User and the rights each role has over them.
struct Account {
    QString id;
    QString userName;
    QString realName;
    QString power;
    QString status;
};

// What the signed-in user may do with a selected account in the accounts window.
struct AccountRights {
    bool combos = false; // role and status may change
    bool update = false;
    bool remove = false;
    bool operator==(const AccountRights& o) const
    {
        return combos == o.combos && update == o.update && remove == o.remove;
    }
};

namespace AccountStore {

// The account signing in: found by user name without regard to letter case, valid,
// and its password hash matching the password with surrounding blanks removed.
std::optional<Account> SignIn(const QString& userName, const QString& password);

QVector<Account> LoadUsers(); // in key order
bool UserNameExists(const QString& userName);
bool RealNameExists(const QString& realName);
bool InsertUser(const Account& account, const QString& password);
// newPassword null keeps the stored password.
bool UpdateUser(const QString& id, const Account& account, const std::optional<QString>& newPassword);
bool DeleteUser(const QString& id);

bool IsTopAdmin(const QString& userName); // "admin" in any letter case
AccountRights RightsFor(const QString& currentPower, const QString& currentUserName, const QString& selectedUserName);

} // namespace AccountStore
