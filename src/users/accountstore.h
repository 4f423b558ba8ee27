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

// The boxes of the accounts window as typed.
struct AccountInput {
    QString userName;
    QString realName;
    QString password;
    QString confirmPassword;
    QString power;
    QString status;
};

namespace AccountStore {

// The boxes of the accounts window a check can name.
enum class Field { None, UserName, RealName };

// Checks the boxes as typed and gathers the account and the password to store, each
// text without the blanks around it. The user name and then the real name must be
// filled and the two passwords equal; a new account (isNew) must not take the user name
// or the real name of another, letter case ignored. A new account always gets the
// password typed (empty too); a changed one keeps its stored password when both password
// boxes are empty, as a stored hash cannot be shown. On refusal *field names the box to
// correct (None for two passwords that differ: neither box alone is wrong) and *message
// holds the text to show.
bool CollectAccount(const AccountInput& typed, bool isNew, Account* account, std::optional<QString>* password,
                    Field* field, QString* message);

// The account signing in: found by user name without regard to letter case, valid,
// and its password hash matching the password with surrounding blanks removed. On a
// server this connects the process as the account's login role (the server checks the
// password) and the role is the group the server has it in; *problem then says why a
// server could not be used at all (unreachable, not set up), as opposed to a wrong
// name or password, which leaves it empty.
std::optional<Account> SignIn(const QString& userName, const QString& password, QString* problem = nullptr);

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
