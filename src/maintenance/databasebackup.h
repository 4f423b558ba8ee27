#pragma once
#include <QDateTime>
#include <QString>

// Backups of the database: consistent snapshots taken through SQLite into the backup
// folder under a time-stamped name. A backup never overwrites a file and never leaves a
// half-written file under a backup name.
namespace DatabaseBackup {

// "Data_2016_05_24_13：45：09.bak": full-width colons, the same on every locale.
QString FileName(const QDateTime& when);
// The time of day in result lines, "13:45:09".
QString TimeOfDay(const QDateTime& when);

struct Outcome {
    bool ok = false;
    // Not ok because this second's backup is there already (a second press of 备份
    // within the second): nothing went wrong, only nothing new was written.
    bool alreadyExists = false;
    // Ok without a new file: an exit found the database as the last backup left it.
    bool unchanged = false;
    QString file;   // the backup written, when ok; the one already there, when alreadyExists
    QString reason; // why not, in Chinese, when not ok
};

// Snapshots the open database into folder (made with every missing parent) under
// FileName(when). Fails when a file of that name exists already, and when the embedded
// database fails SQLite's check of its pages. A failure is kept in Config.ini until a
// backup succeeds.
Outcome MakeBackup(const QString& folder, const QDateTime& when);
// The kept failure of the last backup (when, and why), worded for a box at start, and
// forgotten; empty when the last backup succeeded.
QString TakeLastFailure();

// The backup the program makes when it closes, and the keeping of those: only the
// last `keep` exit backups stay (0 keeps all); older ones are deleted. A backup made by
// hand is never deleted: exit backups are told apart by the list ExitLedgerName()
// beside them, which names each exit backup the program wrote, oldest first. A list
// lost or damaged costs no backup: what it does not name is kept. An embedded database
// nobody changed since the last backup (UnchangedSinceLastBackup) is not copied again.
Outcome MakeExitBackup(const QString& folder, const QDateTime& when, int keep, QString* pruneProblem = nullptr);
QString ExitLedgerName();
// Whether the embedded database is as it was when the last successful backup (by hand or
// at an exit) was taken, and that backup is still there (*lastBackup). Every backup
// records the file's state (size, modification time and SQLite's change counter, after
// its log was emptied into it); any write since, by this program or another, changes
// it. False on a server, and whenever it cannot be told.
bool UnchangedSinceLastBackup(QString* lastBackup = nullptr);

// How many exit backups to keep: [Main] ExitBackupKeep of Config.ini, 10 when unset.
int ExitBackupsKept();
bool SetExitBackupsKept(int keep);

// The backup files (Data_….bak) in the folder: how many, and their bytes together.
struct Space {
    int files = 0;
    qint64 bytes = 0;
};
Space BackupSpace(const QString& folder);
// "备份共 3 个，占用 12.5 MB".
QString SpaceLine(const Space& space);

// "提示：备份数据成功 13:45:09" or "提示：备份数据失败 13:45:09".
QString ResultLine(bool ok, const QDateTime& when);
// As above, "提示：这一秒的备份已经存在 13:45:09" when this second's backup was there,
// and "提示：数据没有变化，不用再备份 13:45:09" when an exit found nothing changed.
QString ResultLine(const Outcome& outcome, const QDateTime& when);

} // namespace DatabaseBackup
