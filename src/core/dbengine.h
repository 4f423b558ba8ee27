#pragma once
#include <QSqlDatabase>
#include <QString>

// What differs between the two engines the program runs on: the embedded SQLite file
// (one PC, the default) and a PostgreSQL server (several workstations). Everything the
// windows do runs the same statements on both; connecting, locking, identity columns
// and the counting of other workstations live here.
namespace DbEngine {

enum class Kind { SQLite, PostgreSQL };

inline const QString kSqlite = QStringLiteral("sqlite");
inline const QString kPostgresql = QStringLiteral("postgresql");

// [Main] DatabaseKind of Config.ini, folded to lower case; "sqlite" when absent.
QString ConfiguredKind();
// The engine of the program's open connection.
Kind Current();
inline bool IsServer() { return Current() == Kind::PostgreSQL; }
Kind KindOf(const QSqlDatabase& db);

// The [postgresql] section: DataSource ("host" or "host:port"), Database, UserID and
// Password (scrambled in the file, plain here).
struct ServerSettings {
    QString dataSource;
    QString database;
    QString userId;
    QString password;
    QString host() const;
    int port() const; // 5432 when none is given
};
ServerSettings ReadServerSettings();
// Writes the section and DatabaseKind; the password is scrambled first. False with a
// reason when the password holds characters the scrambling cannot carry.
bool WriteServerSettings(const QString& kind, const ServerSettings& settings, QString* error);
// "host:port/database", the way messages name the server.
QString Describe(const ServerSettings& settings);

// Opens a PostgreSQL connection under the given Qt connection name. Every connection
// carries this process's tag as its application_name, so a restore can see whether
// other workstations are connected. On failure *error holds a Chinese message naming
// the server and the connection is removed again.
bool OpenServer(const ServerSettings& settings, const QString& connectionName, QString* error);
QString ApplicationTag();
// What every server connection of this process is opened with (timeout, application_name)
// and runs first once open; clones and reopened connections too.
QString ConnectOptions();
void PrepareSession(const QSqlDatabase& db);
// The usual reason of a failed connection in Chinese, from the server's own text.
QString ExplainConnectError(const QString& serverText);

// Tries the settings on a connection of its own and says, in Chinese, what was found:
// an unreachable server, a database of ours, an empty one (made ours on first start) or
// another program's. True when the program can work on it.
bool TestServer(const ServerSettings& settings, QString* report);

// Begins a transaction that will write: on SQLite it takes the write lock at once
// (BEGIN IMMEDIATE), so two copies never both read and then fight over the lock.
bool BeginWrite(QSqlDatabase db);

// The number of connections from other copies of the program (other processes, on
// this or another computer) to the same database, or -1 when it cannot be told.
int OtherWorkstations(const QSqlDatabase& db);

// After rows were copied in with their own IDs, the identity counters of the server
// continue above the highest ID.
bool ResetIdentities(const QSqlDatabase& db, const QStringList& tables, QString* error);

} // namespace DbEngine
