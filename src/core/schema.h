#pragma once
#include <QString>
#include <QStringList>

// The database layout and the making of a fresh Data folder. SQLite-only statements
// (table creation) live here and nowhere else.
namespace Schema {

// The eight tables every database of ours holds.
QStringList TableNames();

// Makes what is missing of a Data folder (the folder, Data.db with its tables, the
// admin account and print-settings row, Config.ini with the number-scheme keys, the
// Template folder) and opens the database for the process. A database file that is
// not ours is refused, never overwritten. On failure *error holds a Chinese message.
bool PrepareDataFolder(const QString& folder, QString* error);

// Creates the tables and seed rows in the open database (a fresh file).
bool CreateTables(QString* error);

// True when the open database holds all our tables.
bool HasOurTables(QStringList* missing = nullptr);

} // namespace Schema
