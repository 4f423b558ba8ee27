// Times what blocks the window during a backup and a restore on a large database: the
// snapshot (VACUUM INTO plus flush), the check of a chosen file (header, tables,
// integrity check) and the whole restore (copy, check, swap, reopen).
//
//   piaobao-bench-backup [--data DIR] [--runs N]
// Without --data a database is generated first (100,000 notes) in a temporary folder.
// The Data folder given is changed only by restoring it from its own backup.

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/schema.h"
#include "benchcommon.h"
#include "maintenance/databasebackup.h"
#include "maintenance/databaserestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>


int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder with a generated database."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each figure (3)."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    parser.addOptions({dataOption, runsOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir temp;
    QString folder = parser.value(dataOption);
    if (folder.isEmpty())
        folder = temp.filePath(QStringLiteral("Data"));
    if (!BenchCommon::OpenOrGenerate(folder))
        return 1;
    std::printf("database: %.1f MB; %d runs each\n", QFileInfo(DataPaths::DatabaseFile()).size() / 1048576.0, runs);

    const QString backups = temp.filePath(QStringLiteral("backups"));
    QDateTime when(QDate(2016, 5, 24), QTime(13, 0, 0));
    QString lastBackup;
    QVector<double> backupMs, checkMs, restoreMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto outcome = DatabaseBackup::MakeBackup(backups, when.addSecs(i));
        backupMs << timer.nsecsElapsed() / 1e6;
        if (!outcome.ok) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(outcome.reason));
            return 1;
        }
        lastBackup = outcome.file;
    }
    std::printf("backup file: %.1f MB\n", QFileInfo(lastBackup).size() / 1048576.0);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString reason = DatabaseRestore::CheckDatabaseFile(lastBackup);
        checkMs << timer.nsecsElapsed() / 1e6;
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "check failed: %s\n", qPrintable(reason));
            return 1;
        }
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto outcome = DatabaseRestore::Restore(lastBackup);
        restoreMs << timer.nsecsElapsed() / 1e6;
        if (!outcome.ok) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(outcome.reason));
            return 1;
        }
    }
    BenchCommon::PrintTimes("backup (snapshot + flush)", backupMs);
    BenchCommon::PrintTimes("check of a chosen file", checkMs);
    BenchCommon::PrintTimes("restore (copy, check, swap, reopen)", restoreMs);
    ADOHelper::Close();
    return 0;
}
