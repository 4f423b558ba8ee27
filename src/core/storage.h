#pragma once
#include <QSqlDatabase>
#include <QString>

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
// Column 0 of ChangeProbe counts this connection's own inserts one by one (so rows added
// since can be read alone); on a server it moves with everyone's.
bool ChangeProbeCountsOwnInserts();
// An amount column as whole fen, rounded half away from zero. `textColumn`: the column
// may hold text (receipts keep what was typed).
QString FenOf(const QString& column, bool textColumn);
// A money column as two-decimal text ("12.30"), as the program writes amounts.
QString TwoDecimalText(const QSqlDatabase& db, const QString& column);
// A statement giving the number of stored notes in column 0, read in constant time
// on a server (NoteCount).
QString NoteTotal();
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
