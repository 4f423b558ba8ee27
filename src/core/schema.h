#pragma once
#include "core/dbengine.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The database layout and the making of a fresh Data folder. The tables are described
// once; the statements that create them are made here for each engine and nowhere else.
namespace Schema {

struct Column {
    enum Type { Id, IntegerKey, TextKey, Text, Number, Integer };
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
// keys, the Template folder) and opens the database for the process: Data.db with its
// tables, admin account and print-settings row, or, when Config.ini names a server,
// that database (its tables made on the first connect to an empty database). A database
// that is not ours is refused, never overwritten. On failure *error holds a Chinese
// message; *serverProblem is set when the configured server could not be used.
bool PrepareDataFolder(const QString& folder, QString* error, bool* serverProblem = nullptr);

// Connects the process to the server the Config.ini of the current Data folder names,
// and makes the tables of an empty database there. Refuses a database of another
// program. On failure *error names the server.
bool ConnectServer(QString* error);

// Creates the tables and seed rows in the open database (what is missing of them).
bool CreateTables(QString* error);
bool CreateTablesOn(QSqlDatabase db, QString* error, bool seedRows);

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
