#pragma once
#include "core/storage.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The database layout and the making of a fresh Data folder. The tables are described
// once; the statements that create them are made here for each engine and nowhere else.
namespace Schema {

struct Column {
    enum Type { Id, IntegerKey, TextKey, Text, Number, Integer, BigInteger };
    QString name; // as statements write it ("index" quoted)
    Type type;
};
struct Table {
    QString name;
    QVector<Column> columns;
};

// The eight tables every database of ours holds.
QStringList TableNames();
// Every table with its columns: the eight and tb_Setting (settings shared by all
// workstations of a server database, such as the note-number scheme).
QVector<Table> Tables();
inline const QString kSettingTable = QStringLiteral("tb_Setting");
inline const QString kReceiptTable = QStringLiteral("tb_Receipt");
inline const QString kNoteLogTable = QStringLiteral("tb_NoteLog");

// The statements that create the tables and indexes on an engine (all "if not exists").
QStringList CreateStatements(DbEngine::Kind kind);

// Makes what is missing of a Data folder (the folder, Config.ini with the number-scheme
// keys, the Template folder) and opens Data.db with its tables, admin account and
// print-settings row. A database that is not ours is refused, never overwritten. When
// Config.ini names a server, nothing is opened: the person signing in connects
// (ConnectServer). On failure *error holds a Chinese message; *serverProblem is set when
// the configured database kind cannot be used; *damaged when the embedded database's
// pages fail SQLite's check (then a backup should be restored).
// With `largeFileAside` (the window's start), a large file's page check runs beside the
// sign-in window instead of delaying it: begun once the window is on the screen
// (StartAsideCheck), its verdict taken at sign-in (TakeAsideCheckDamage).
bool PrepareDataFolder(const QString& folder, QString* error, bool* serverProblem = nullptr, bool* damaged = nullptr,
                       bool largeFileAside = false);
// Begins the aside check the start left for later, if any.
void StartAsideCheck();
// Stops the aside check of the start, if one runs (after at most `graceMs` more; one not
// begun yet runs for the start's budget at least), and gives the message for a damaged
// file it found (DamagedMessage), or an empty string.
QString TakeAsideCheckDamage(int graceMs = 0);
// What the user is told of a damaged database file: which file, what SQLite found, and
// that a backup restores it.
QString DamagedMessage(const QString& dbFile, const QString& problem);

// Connects the process to the server the Config.ini of the current Data folder names,
// as the login role of the account `user` with its password (an empty password lets
// the client library look in its usual places: PGPASSWORD, ~/.pgpass, a service file).
// Refuses a database that was not set up for this version of the program, and an
// account that has no place in it. On failure *error names the server; *wrongLogin is
// set when the name or password was refused rather than the server unreachable.
bool ConnectServer(const QString& user, const QString& password, QString* error, bool* wrongLogin = nullptr);

// Creates the tables and seed rows in the open database (what is missing of them).
// `notes`: what the one-time steps of an upgrade changed or left (NameFold), for the person.
bool CreateTables(QString* error, QStringList* notes = nullptr);
bool CreateTablesOn(QSqlDatabase db, QString* error, bool seedRows, QStringList* notes = nullptr);

// True when the open database holds all our tables.
bool HasOurTables(QStringList* missing = nullptr);
QStringList PresentTables(const QSqlDatabase& db);

// Note numbers are unique (letter case ignored) by an index. An older database that
// already holds a number twice gets the index as soon as they are gone; until then
// this names them (empty when none).
bool EnsureUniqueNumbers(QStringList* duplicates = nullptr);
// After notes were deleted or replaced: makes the index when duplicates were pending
// and are gone now. Costs nothing when none were pending.
void RetryUniqueNumbers();
// A message about duplicate numbers found at start, shown once by the main window.
QString TakeStartupNotice();

} // namespace Schema
