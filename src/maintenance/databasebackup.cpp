#include "maintenance/databasebackup.h"

#include "core/adohelper.h"
#include "core/dbcheck.h"
#include "core/storage.h"
#include "core/datafolder.h"
#include "maintenance/databasecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Reserves an empty file beside the target; SQLite writes the snapshot into it.
QString reserveTempFile(const QDir& dir, const QString& baseName)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(baseName)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!QFileInfo::exists(file.fileName()))
            break; // not a name clash: the folder refuses new files
    }
    return QString();
}

const QString kSection = QStringLiteral("Backup");
const QString kFailureKey = QStringLiteral("LastFailure");

DatabaseBackup::Outcome makeBackup(const QString& folder, const QDateTime& when);

} // namespace

namespace DatabaseBackup {

QString FileName(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("Data_") + QString::number(d.year()).rightJustified(4, QLatin1Char('0'))
           + QLatin1Char('_') + twoDigits(d.month()) + QLatin1Char('_') + twoDigits(d.day()) + QLatin1Char('_')
           + twoDigits(t.hour()) + QStringLiteral("：") + twoDigits(t.minute()) + QStringLiteral("：")
           + twoDigits(t.second()) + QStringLiteral(".bak");
}

QString TimeOfDay(const QDateTime& when)
{
    const QTime t = when.time();
    return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
}

QString ResultLine(bool ok, const QDateTime& when)
{
    return (ok ? QStringLiteral("提示：备份数据成功 ") : QStringLiteral("提示：备份数据失败 ")) + TimeOfDay(when);
}

QString ResultLine(const Outcome& outcome, const QDateTime& when)
{
    if (outcome.alreadyExists)
        return QStringLiteral("提示：这一秒的备份已经存在 ") + TimeOfDay(when);
    return ResultLine(outcome.ok, when);
}

Outcome MakeBackup(const QString& folder, const QDateTime& when)
{
    const Outcome out = makeBackup(folder, when);
    // The last backup's failure is kept until a backup succeeds: an exit backup that
    // failed is told at the next start, when someone is there to read it.
    if (!out.ok && !out.alreadyExists)
        IniHelper::WriteString(kSection, kFailureKey,
                               when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t') + out.reason);
    else if (out.ok && !IniHelper::ReadString(kSection, kFailureKey, QString()).isEmpty())
        IniHelper::WriteString(kSection, kFailureKey, QString());
    return out;
}

QString TakeLastFailure()
{
    const QString stored = IniHelper::ReadString(kSection, kFailureKey, QString());
    if (stored.isEmpty())
        return QString();
    IniHelper::WriteString(kSection, kFailureKey, QString());
    const int tab = stored.indexOf(QLatin1Char('\t'));
    return QStringLiteral("上次备份数据失败（%1）：\r%2\r\r请检查备份目录所在的磁盘，然后在“备份数据”中重新备份。")
        .arg(stored.left(tab), tab < 0 ? QString() : stored.mid(tab + 1));
}

} // namespace DatabaseBackup

namespace {

DatabaseBackup::Outcome makeBackup(const QString& folder, const QDateTime& when)
{
    using namespace DatabaseBackup;
    Outcome out;
    auto fail = [&out](const QString& reason) {
        out.reason = reason;
        return out;
    };
    if (folder.trimmed().isEmpty())
        return fail(QStringLiteral("备份目录为空。"));
    if (!ADOHelper::IsOpen())
        return fail(QStringLiteral("数据库未打开。"));
    // The whole missing path is made: with only the last level, a missing parent would
    // make every exit backup fail unseen.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法创建备份目录：%1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    const QString target = dir.absoluteFilePath(FileName(when));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        out.alreadyExists = true;
        out.file = target;
        return fail(QStringLiteral("这一秒的备份已经存在：%1").arg(QDir::toNativeSeparators(target)));
    }

    // A backup of a damaged file would push the last good backups out of the folder.
    if (!DbEngine::IsServer()) {
        QString problem;
        if (DbCheck::QuickCheck(ADOHelper::Database(), 0, &problem) == DbCheck::Result::Damaged)
            return fail(QStringLiteral("数据库文件已损坏，没有备份（%1）。请用“还原数据”恢复最近的备份。").arg(problem));
    }

    const QString temp = reserveTempFile(dir, FileName(when));
    if (temp.isEmpty())
        return fail(QStringLiteral("无法在备份目录中写入文件：%1").arg(QDir::toNativeSeparators(folder)));

    // A server's backup is a file of the embedded kind too, so it opens on one PC.
    if (DbEngine::IsServer()) {
        QString why;
        if (!DatabaseCopy::ServerToFile(temp, &why)) {
            QFile::remove(temp);
            return fail(QStringLiteral("写入备份失败：%1").arg(why));
        }
    } else {
        // VACUUM INTO writes a consistent snapshot from the open connection, whatever
        // the state of the file on disk.
        QSqlQuery query(ADOHelper::Database());
        if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
            QFile::remove(temp);
            return fail(query.lastError().text());
        }
        query.addBindValue(temp);
        if (!query.exec()) {
            const QString why = query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                           : query.lastError().databaseText();
            QFile::remove(temp);
            return fail(QStringLiteral("写入备份失败：%1").arg(why));
        }
    }
    // SQLite does not flush the snapshot to the disk itself.
    QString why;
    if (!FileReplace::SyncToDisk(temp, &why)) {
        QFile::remove(temp);
        return fail(FileReplace::Failure(target, why));
    }
    // The rename refuses an existing target: a backup of the same second made meanwhile stays.
    QFile snapshot(temp);
    if (!snapshot.rename(target)) {
        QFile::remove(temp);
        if (QFileInfo::exists(target)) {
            out.alreadyExists = true;
            out.file = target;
            return fail(QStringLiteral("这一秒的备份已经存在：%1").arg(QDir::toNativeSeparators(target)));
        }
        return fail(QStringLiteral("无法保存备份文件：%1（%2）").arg(QDir::toNativeSeparators(target), snapshot.errorString()));
    }
    out.ok = true;
    out.file = target;
    return out;
}

} // namespace

namespace DatabaseBackup {

QString ExitLedgerName() { return QStringLiteral("退出时自动备份清单.txt"); }

Outcome MakeExitBackup(const QString& folder, const QDateTime& when, int keep, QString* pruneProblem)
{
    const Outcome made = MakeBackup(folder, when);
    if (!made.ok)
        return made;
    const QDir dir(folder);
    const QString ledgerPath = dir.absoluteFilePath(ExitLedgerName());
    // The list as it was, less names whose files are gone, then this backup.
    QStringList names;
    QFile ledger(ledgerPath);
    if (ledger.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(ledger.readAll()).split(QLatin1Char('\n'))) {
            const QString name = line.trimmed();
            // Only backup names, and only in this folder: a damaged list deletes nothing else.
            if (name.startsWith(QStringLiteral("Data_")) && name.endsWith(QStringLiteral(".bak"))
                && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && dir.exists(name)
                && !names.contains(name))
                names << name;
        }
        ledger.close();
    }
    names << QFileInfo(made.file).fileName();
    QStringList problems;
    while (keep > 0 && names.size() > keep) {
        const QString oldest = names.takeFirst();
        if (!QFile::remove(dir.absoluteFilePath(oldest)) && dir.exists(oldest)) {
            problems << QStringLiteral("无法删除旧的自动备份：%1").arg(QDir::toNativeSeparators(dir.absoluteFilePath(oldest)));
            names.prepend(oldest); // tried again at the next exit
            break;
        }
    }
    QString error;
    if (!FileReplace::WriteWhole(ledgerPath, (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &error))
        problems << QStringLiteral("无法写入自动备份清单：%1（%2）").arg(QDir::toNativeSeparators(ledgerPath), error);
    if (pruneProblem)
        *pruneProblem = problems.join(QLatin1Char('\n'));
    return made;
}

int ExitBackupsKept()
{
    return std::clamp(IniHelper::ReadInteger(QStringLiteral("Main"), QStringLiteral("ExitBackupKeep"), 10), 0, 999);
}

bool SetExitBackupsKept(int keep)
{
    return IniHelper::WriteInteger(QStringLiteral("Main"), QStringLiteral("ExitBackupKeep"), std::clamp(keep, 0, 999));
}

Space BackupSpace(const QString& folder)
{
    Space space;
    if (folder.trimmed().isEmpty())
        return space;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("Data_*.bak")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        ++space.files;
        space.bytes += file.size();
    }
    return space;
}

QString SpaceLine(const Space& space)
{
    const double mb = double(space.bytes) / (1024.0 * 1024.0);
    const QString size = mb >= 1024.0 ? QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 2)
                                      : QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("备份共 %1 个，占用 %2").arg(space.files).arg(size);
}

} // namespace DatabaseBackup
