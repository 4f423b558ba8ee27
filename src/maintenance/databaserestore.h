#pragma once
#include <QString>

// Restoring the database from a backup file. The chosen file is checked to be a sound
// database of ours before anything changes, and the database file is replaced in one
// rename, so a failure at any step leaves the previous data in place.
namespace DatabaseRestore {

// Empty when file is a SQLite database that holds our tables and passes SQLite's
// integrity check; otherwise the reason in Chinese. The file is opened read-only.
QString CheckDatabaseFile(const QString& file);

struct Outcome {
    bool ok = false;
    QString reason; // why not, in Chinese, when not ok
};

// Replaces the open database by a copy of backupFile and reopens the connection on the
// restored data. On failure the connection is open on the previous database again.
Outcome Restore(const QString& backupFile);

} // namespace DatabaseRestore
