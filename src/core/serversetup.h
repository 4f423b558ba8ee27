#pragma once
#include "core/storage.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A server database that an office can trust: every account of the accounts window is
// a login role of its own, the tables belong to a role nobody can sign in as, and what
// each role may do is decided by the server (grants, row policies, triggers and a few
// functions that check their caller), not by the program on the desktop.
//
// Three group roles per database, named after it (RolesFor): the owner of the tables
// (no login; may create roles, for the account functions), the administrators and the
// ordinary users. A disabled account is a member of a fourth group that may not even
// connect. Making or upgrading all of this is a one-off step of whoever administers
// the server (Run); a workstation only checks that it was done (InstalledVersion).
namespace ServerSetup {

// Raised whenever what Run makes changes; a workstation refuses an older database.
inline constexpr int kVersion = 5;

struct Roles {
    QString owner;
    QString admin;
    QString clerk;
    QString disabled;
};
Roles RolesFor(const QString& database);

// The login role of an account: its user name in lower case, so that a name signs in
// whatever letter case it is typed in.
QString RoleOf(const QString& userName);

// Makes or upgrades schema, group roles, grants, functions and triggers of the database
// `db` is connected to, and a login role for every account it holds; idempotent, all in
// one transaction. `db` must be connected as a role that owns the database and may
// create roles (or as a superuser). Password hashes of an older database are removed:
// a server keeps only its own verifiers. When adminPassword is not null, the account
// "admin" gets it (as a SCRAM verifier made here). *report lists what the
// administrator must still do (accounts without a password).
bool Run(QSqlDatabase db, const QString* adminPassword, QStringList* report, QString* error);
// The same on a connection of its own, opened with `owner` (the server settings with the
// owner's name and password) and closed again: what the command, the connection window
// and the tests run.
bool RunAs(const DbEngine::ServerSettings& owner, const QString* adminPassword, QStringList* report, QString* error);

// The version Run left in the database, 0 when it was never run there, -1 when that
// cannot be read.
int InstalledVersion(QSqlDatabase db);

// The SCRAM-SHA-256 verifier of a password for a login role, made on this computer by
// the client library so that the password itself never reaches the server or its log.
// Empty when it could not be made.
QString Verifier(QSqlDatabase db, const QString& role, const QString& password);

// The signed-in role's place: "管理员", "普通用户", or empty when it has none here.
QString PowerOfSession(QSqlDatabase db);

} // namespace ServerSetup
