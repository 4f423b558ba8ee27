#pragma once
// The storage seam, in one place: which engine the program runs on and how it connects
// (DbEngine), the state of a server connection (ConnectionWatch), and every statement
// or setting that differs between the engines (Storage, Transaction).
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTimer>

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

// The state of the process's server connection, for whoever shows it. A connection
// the server dropped (restart, crash, an ended session, a network blink) is reopened
// by the data layer on the next statement (ADOHelper); while the server cannot be
// reached, a probe on a connection of its own looks for it every few seconds off the
// window's thread, so no key and no focus change waits for a timeout, and no message
// box is shown for reads that found no server. The main window shows the one notice
// of lostChanged in its status line.
class ConnectionWatch : public QObject
{
    Q_OBJECT
public:
    static ConnectionWatch& instance();

    // The notice the status line shows while the connection is down.
    static QString LostNotice() { return QStringLiteral("与数据库服务器的连接中断，正在重新连接…"); }
    static QString BackNotice() { return QStringLiteral("已重新连接数据库服务器。"); }

    // Does the error say the server connection is gone (rather than the statement
    // being wrong)?
    static bool IsConnectionLost(const QSqlError& error);

    bool isLost() const { return m_lost; }
    // A window shows the notice (the main window, once it is up): reads that find no
    // server then report nothing. Without one (sign-in, the command line) each such
    // read is reported as any failed statement.
    void setNoticeShown(bool shown) { m_noticeShown = shown; }
    bool noticeShown() const { return m_noticeShown; }
    // A statement found the connection gone; the notice goes up and probing starts.
    void markLost();
    // The connection was reopened (after markLost or not): the notice comes down and
    // reopened is signalled, so listeners renew what the old session held.
    void markReopened();
    // Whether a statement may try to reopen now: the first time, then only once the
    // background probe found the server again, so a server that does not answer costs
    // one connect timeout, not one per key.
    bool mayTryNow() const;
    void noteFailedAttempt();
    // The connection was closed on purpose (a restore, another Data folder, the end):
    // nothing is lost any more and nothing is probed.
    void forget();

    // Work in a transaction must not be carried over to a new session: the data layer
    // does not reopen while one is open (Transaction counts itself here).
    void enterTransaction() { ++m_transactions; }
    void leaveTransaction()
    {
        if (m_transactions > 0)
            --m_transactions;
    }
    bool inTransaction() const { return m_transactions > 0; }

Q_SIGNALS:
    void lostChanged(bool lost);
    void reopened();

private:
    ConnectionWatch();
    void probe();

    bool m_lost = false;
    bool m_serverSeen = false; // the probe reached the server since the last failed attempt
    bool m_probing = false;
    bool m_noticeShown = false;
    qint64 m_lastAttempt = 0;
    int m_transactions = 0;
    QTimer m_probeTimer;
};

// What differs between the two engines, in one place: the embedded SQLite file and a
// PostgreSQL server. Code elsewhere asks what it needs (a statement, where a setting
// lives, who writes the log) and never which engine it runs on; the connection and its
// schema (DbEngine, Schema, ServerSetup) and the parts that differ by nature (backup,
// restore, upload, the connection window) are the only others that look.
namespace Storage {

// The connection is to a server (several workstations, rights kept by the server).
bool IsServer(const QSqlDatabase& db);
// The same for the program's own connection.
bool OnServer();
// The Data folder's settings point at a server (known before any connection).
bool ConfiguredForServer();

// ---- Statements that are written differently

// A statement giving a signature of a table's rows that moves whenever a row is added,
// changed or deleted, by anyone: columns 0 (a change count), 1 (row count), 2 (highest
// key) and, with `otherCommits`, 3 (a counter of other connections' commits; 0 on a
// server, where column 0 covers them).
QString ChangeProbe(const QString& table, bool otherCommits);
// Column 0 of ChangeProbe counts this connection's own inserts into the table one by one
// (so rows added since can be read alone; writes to other tables leave it); on a server it
// moves with everyone's.
bool ChangeProbeCountsOwnInserts();
// An amount column as whole fen, rounded half away from zero. `textColumn`: the column
// may hold text (receipts keep what was typed).
QString FenOf(const QString& column, bool textColumn);
// The same for a statement run on a connection of the given engine (off the window's
// thread, where the window's connection must not be asked).
QString FenOf(DbEngine::Kind kind, const QString& column, bool textColumn);
// A money column as two-decimal text ("12.30"), as the program writes amounts.
QString TwoDecimalText(const QSqlDatabase& db, const QString& column);
// A statement giving the number of stored notes in column 0, read in constant time
// on a server (NoteCount).
QString NoteTotal();
// The sum of every note's total in fen, voided notes left out, kept the same way.
QString NoteSumFen();
// Savepoint statements can be prepared once and run many times.
bool PreparesSavepoints(const QSqlDatabase& db);
// Every writer shares one lock on the whole database (the file): a long writer must
// pause between batches to let the others in.
bool WritersShareOneLock(const QSqlDatabase& db);

// ---- Where things live

// The note number scheme's settings (prefix, date part, running number): Config.ini
// beside the embedded file, tb_Setting on a server (shared by every workstation).
QString ReadNumberSetting(const QString& key);
bool WriteNumberSetting(const QString& key, const QString& value);
// Inside a saving transaction: waits until the running number is this transaction's
// alone. The embedded file is locked whole by the write transaction already.
bool LockNumberSetting(const QString& key);
// The running number is written in the note's own transaction (a refused commit takes
// it back); in Config.ini it is not, and the caller must put the old value back.
bool NumberSettingInTransaction();

// Accounts are the server's login roles: signing in is connecting, passwords are the
// server's (a verifier is sent, never a hash of ours), and the server applies the rights.
bool AccountsAreServerLogins();
// The server logs changes of notes itself (triggers); the program logs only prints and
// exports, through the server's function.
bool NoteLogWrittenByServer();
// The database file a worker thread opens a connection of its own to; empty on a server
// (the worker connects with the program's settings).
QString WorkerDatabaseFile();
// Whether this connection may delete rows of the table: always on the embedded file; on a
// server as the account's rights say.
bool MayDelete(const QSqlDatabase& db, const QString& table);


} // namespace Storage

// All or nothing: work done between construction and commit() is undone when the
// object goes out of scope without a successful commit().
class Transaction
{
public:
    enum Mode { Read, Write };
    // A Write transaction takes the database's write lock at once (see DbEngine), and
    // refuses to begin on an embedded file that was replaced under this process.
    explicit Transaction(Mode mode = Read);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString errorText() const { return m_error; }

private:
    bool m_active = false;
    QString m_error;
};
