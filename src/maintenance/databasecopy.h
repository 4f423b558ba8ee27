#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// Moving whole databases between the engines: a server database into a backup file of
// the embedded kind (so a backup always opens on one PC), a backup file into the server
// (restore), and a Data folder's Data.db up to a fresh server (upload). Rows keep their
// IDs; each move happens in one transaction on the side that is written.
namespace DatabaseCopy {

struct TableCount {
    QString table;
    int rows = 0;
};
using Counts = QVector<TableCount>;

// Copies every row of the tables from one connection to the other, reading in ID order:
// into a server through one COPY per table, into a file a page at a time with many rows
// per statement. The columns copied are those both sides have (an older file may lack
// some). The caller holds the transactions.
bool CopyRows(const QSqlDatabase& from, const QSqlDatabase& to, const QStringList& tables, Counts* counts,
              QString* error);

// Every table the program keeps, tb_Setting included.
QStringList AllTables();

// Writes the program's server database into a new embedded database file (which must
// be empty or absent), from one consistent read of the server.
bool ServerToFile(const QString& file, QString* error);

// Replaces everything in the program's server database by the contents of a backup
// file that DatabaseRestore::CheckDatabaseFile accepted. Refused while other copies of
// the program are connected. Tables are locked, emptied and filled in one transaction.
bool FileToServer(const QString& file, QString* error);

// Copies the Data.db of the current Data folder into the server its Config.ini names
// (connected, with tables made, through Schema::ConnectServer). Refused, changing
// nothing, when the server database holds anything the copy would replace (see
// ServerHoldsData). *counts says what was copied.
bool UploadToServer(Counts* counts, QString* error);

// What a database holds beyond what a fresh server starts with (its first administrator
// and one print-settings row), as "客户 3 条、产品 1 条"; empty when nothing.
bool ServerHoldsData(const QSqlDatabase& db, QString* found, QString* error);

} // namespace DatabaseCopy
