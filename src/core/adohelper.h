#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/storage.h"

// The one way the program reaches its database. One connection stays open for the
// life of the process (reopened after a restore). Every value travels as a bound
// parameter; table and column names come only from code. Failures are reported in
// one text ("函数名：…\r异常类名：…\r异常信息：…") and turned into neutral results.
namespace ADOHelper {

inline const QString kAccess = QStringLiteral("access");

// Settings of a server database kind, as read from its section of Config.ini (the
// password already unscrambled).
using ServerSettings = DbEngine::ServerSettings;

// The connection text for a kind, from its inputs alone.
QString BuildConnString(const QString& kind, const QString& databaseFile, const QString& databasePassword,
                        const ServerSettings& server);
// Reads what BuildConnString needs (the Data folder, Config.ini) and builds it.
QString GetConnString(const QString& kind);
// The database password and scrambling key, kept as settings with the shipped defaults.
QString DatabasePassword();
QString DefaultKey();

// Opens the embedded database file, or the configured server (see DbEngine), as the
// process's one connection.
bool Open(const QString& databaseFile);
bool OpenServer(const DbEngine::ServerSettings& settings, QString* error);
void Close();
// The name of the process's connection, for a clone on another thread.
QString ConnectionName();
// Moves with every open and close of the process's connection (any thread may read
// it): a connection kept aside since an earlier value may name another database or
// account (AsideReader).
int ConnectionSerial();
// A second connection to the same database, for work on another thread or beside the
// window's connection (QSqlDatabase::cloneDatabase, then opened). Remove it with
// QSqlDatabase::removeDatabase once every handle is gone.
bool OpenClone(const QString& name, QString* error);
// Runs work on a clone of its own, opened, closed and removed here, for a reading on
// another thread ("purpose" names the connection). False when the clone could not be
// opened (*error says why) or when work gave false.
bool ReadAside(const char* purpose, const std::function<bool(QSqlDatabase db, QString* error)>& work, QString* error);
// Returns to the system the memory threads freed (glibc keeps it in each thread's own
// heap otherwise); nothing elsewhere. AsideReader calls it when its queue is empty.
void HandBackFreedMemory();
// The embedded database file is the one this process opened: another copy's restore,
// or anyone else, may have replaced it. Writing on would go into a file nobody reads
// any more, so every write refuses then. Always true on a server.
bool DatabaseFileIsOurs();
QString ReplacedFileMessage();
// The journal of the embedded database. Write-ahead logging on a local disk: a saved
// note then waits for no disk flush and readers never block the writer. On a network
// share (or once the database has been used from one) the rollback journal with
// synchronous=FULL, the mode SQLite supports there: the log needs memory shared by
// every process that uses it, which two computers cannot share. A database in
// write-ahead mode is switched back (after a checkpoint) only while no other copy has
// it open; until then it stays as it is (WriteAheadLogKept). It changes the file's
// header, so it is never done to a file not yet known to be ours.
enum class JournalMode { None, WriteAheadLog, RollbackJournal, WriteAheadLogKept };
JournalMode ChooseJournalMode();
// Whether ChooseJournalMode keeps (or goes to) the rollback journal for the open embedded
// file: it lies on a network share, or was once used from one. Changes nothing.
bool RollbackJournalWanted();
// The open database file lies on a network file system (see NetworkFileSystem).
bool DataOnNetworkShare();
bool IsOpen();
QSqlDatabase Database();

// A value as it is bound: a null text becomes the empty text.
QVariant BindableValue(const QVariant& value);

// Statement text: every line followed by CR LF.
QString Lines(const QStringList& lines);
// The placeholders of a multi-row insert: `rows` times "(?, …)" of `columns` each, joined
// by commas, to follow "values".
QString ValueRows(int rows, int columns);

// Every statement below runs through one seam: on a server whose session is gone
// (restart, crash, an ended session, a network blink) the connection is reopened with
// what it was opened with, and a read is run once more; a change is not run again,
// and nothing is reopened inside a transaction. A read that finds no server fails
// without a message box: ConnectionWatch puts one notice in the status line.
bool GetQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {},
              const QString& kind = kAccess);
// As GetQuery, forward only and left before the first row (for reading many rows).
bool ReadQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
// As ReadQuery, for a statement read again and again with other values (the list's
// marks with every page): on a server it is prepared once and kept while the
// connection stays as it is (ConnectionSerial), since a server plans a statement each
// time it is prepared (8 ms for the marks of a page, as long as running them). A kept
// statement that fails is forgotten and the read goes the ordinary way (reopening a
// lost session, reporting). The embedded file prepares it each time, as ReadQuery does.
bool ReadKeptQuery(QSqlQuery& query, const QString& sql, const QVariantList& params);
// For a read that ran on Database() outside the seam and failed: when the server session
// is gone and no transaction is open, reopens it and says the read may run once more.
bool ReopenAfterFailedRead(const QSqlError& error);
// Reopens the server connection now (closed first); false while the server cannot be
// reached. On the embedded engine: whether the database is open.
bool Reconnect();
QStringList GetList(const QString& sql, const QVariantList& params = {}, const QString& kind = kAccess);
// The named column of every row, read whole and the query closed before anything else
// runs (a list shown while a query stays open would block a backup, and a transaction
// rolled back meanwhile would cut it short). Reported as BindComboBox1 when it fails.
bool ReadColumn(const QString& sql, const QVariantList& params, const QString& column, const QString& kind,
                QStringList* items);
// True when one or more rows were affected.
bool ExecSql(const QString& sql, const QVariantList& params = {}, const QString& kind = kAccess);
bool ExecInsert(const QString& sql, const QVariantList& params = {}, const QString& kind = kAccess);
bool ExecUpdate(const QString& sql, const QVariantList& params = {}, const QString& kind = kAccess);
bool ExecDelete(const QString& sql, const QVariantList& params = {}, const QString& kind = kAccess);
// Runs a statement that may affect no row (schema, pragmas); true unless it failed.
bool ExecStatement(const QString& sql, const QVariantList& params = {});
// Is there a row whose column equals the value (lower-cased on both sides when asked)?
bool Exists(const QString& table, const QString& column, const QString& value, bool caseInsensitive);

bool DecryptString(const QString& text, const QString& key, QString& plain);
// The inverse, for whoever prepares a server password for Config.ini. Characters
// above U+00FF cannot be scrambled; the result is then empty.
QString EncryptString(const QString& plain, const QString& key, int startOffset);

// The error report. Windows install a reporter that shows a message box; the default
// only warns on the console, and tests install their own.
using ErrorReporter = std::function<void(const QString& report)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const QString& functionName, const QString& className, const QString& message);
QString ErrorText(const QString& functionName, const QString& className, const QString& message);

} // namespace ADOHelper
