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

// The [postgresql] section: DataSource ("host" or "host:port"), Database, SSLMode and
// SSLRootCert. Who connects is the person signing in: user and password are typed at
// each start and live in memory only, never in Config.ini.
struct ServerSettings {
    QString dataSource;
    QString database;
    QString userId;                             // typed, not stored
    QString password;                           // typed, not stored
    QString sslMode = QStringLiteral("prefer"); // disable, prefer, require, verify-full
    QString sslRootCert;                        // the CA file verify-full checks against
    QString host() const;
    int port() const; // 5432 when none is given
};
// The TLS modes offered, in the order the connection window lists them.
QStringList SslModes();
ServerSettings ReadServerSettings();
// Writes the section and DatabaseKind (never a user or a password; a password an older
// build left in the file is removed).
bool WriteServerSettings(const QString& kind, const ServerSettings& settings, QString* error);
// Removes a password an older build stored; false when Config.ini cannot be written.
bool ForgetStoredPassword();
// "host:port/database", the way messages name the server.
QString Describe(const ServerSettings& settings);
// The same with the kind of connection, for the windows that say where they connect.
QString DescribeWithTls(const ServerSettings& settings);

// Opens a PostgreSQL connection under the given Qt connection name. Every connection
// carries this process's tag as its application_name, so a restore can see whether
// other workstations are connected. On failure *error holds a Chinese message naming
// the server and the connection is removed again.
bool OpenServer(const ServerSettings& settings, const QString& connectionName, QString* error);
QString ApplicationTag();
// What every server connection of this process is opened with (timeout, application_name)
// and runs first once open; clones and reopened connections too.
// TLS follows the settings; channel binding is required whenever TLS is, so the
// password exchange is tied to the encrypted channel and a server that asks for the
// password in clear text is refused.
QString ConnectOptions(const ServerSettings& settings);
void PrepareSession(const QSqlDatabase& db);
// The usual reason of a failed connection in Chinese, from the server's own text.
QString ExplainConnectError(const QString& serverText);
// The server refused the user name or the password (not the network, not the database).
bool IsAuthenticationError(const QString& serverText);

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
