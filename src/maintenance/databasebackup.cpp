#include "maintenance/databasebackup.h"

#include "core/adohelper.h"
#include "core/dbcheck.h"
#include "core/datafolder.h"
#include "core/storage.h"
#include "maintenance/databasecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <time.h>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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
// The state of the file at the last backup that succeeded, and that backup.
const QString kCopiedStateKey = QStringLiteral("CopiedState");

struct FileStamp {
    qint64 size = -1;
    timespec modified{};
};

#ifdef Q_OS_WIN
// Windows keeps a file's time in 100-nanosecond steps since 1601 (stat() has whole
// seconds only); told here from 1970, as the coarse clock below counts.
bool stampOf(const QString& file, FileStamp* stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(file).utf16()),
                              GetFileExInfoStandard, &info))
        return false;
    stamp->size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const quint64 since1601 = (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    const quint64 since1970 = since1601 - 116444736000000000ULL;
    stamp->modified.tv_sec = time_t(since1970 / 10000000);
    stamp->modified.tv_nsec = long(since1970 % 10000000) * 100;
    return true;
}
#else
bool stampOf(const QString& file, FileStamp* stamp)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    stamp->size = qint64(info.st_size);
    stamp->modified = info.st_mtim;
    return true;
}
#endif

QByteArray head(const QString& file, int bytes)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

// The state of the embedded file, once everything in its write-ahead log went into it:
// its size, its modification time and SQLite's change counter (bytes 24–27 of the
// header, raised by every commit in rollback-journal mode). Whoever writes, this program
// or another, moves at least one of them. Empty when it cannot be told: the log could
// not be emptied (another copy still reads it), or the file cannot be read.
QString fileState()
{
    QSqlDatabase db = ADOHelper::Database();
    if (!db.isOpen() || DbEngine::KindOf(db) != DbEngine::Kind::SQLite)
        return QString();
    {
        QSqlQuery checkpoint(db);
        // Answers (busy, pages in the log, pages copied into the file); -1 without a log.
        if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(FULL)")) || !checkpoint.next()
            || checkpoint.value(0).toInt() != 0 || checkpoint.value(1).toLongLong() != checkpoint.value(2).toLongLong())
            return QString();
    }
    const QString file = db.databaseName();
    FileStamp stamp;
    const QByteArray header = head(file, 28);
    if (!stampOf(file, &stamp) || header.size() < 28)
        return QString();
    return QStringLiteral("%1 %2.%3 %4")
        .arg(stamp.size)
        .arg(qint64(stamp.modified.tv_sec))
        .arg(qint64(stamp.modified.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(header.mid(24, 4).toHex()));
}

// The state to keep with a backup. A modification time is as fine as the system's
// clock tick: a write in the same tick as the last one leaves it as it was. So the
// state counts only once the clock has moved past the file's time with nothing written
// meanwhile, neither into the file nor into its log (whose header or length any commit
// changes); every later write then leaves a later time.
QString settledFileState()
{
    const QString state = fileState();
    if (state.isEmpty())
        return QString();
    const QString file = ADOHelper::Database().databaseName();
    const QString log = file + QStringLiteral("-wal");
    // What any write moves: the file's stamp and header, the log's length and header.
    auto traces = [&](FileStamp* stamp) {
        FileStamp logStamp;
        stampOf(log, &logStamp);
        if (!stampOf(file, stamp))
            return QByteArray();
        return QByteArray::number(stamp->size) + ' ' + QByteArray::number(qint64(stamp->modified.tv_sec)) + '.'
               + QByteArray::number(qint64(stamp->modified.tv_nsec)) + ' ' + head(file, 28).toHex() + ' '
               + QByteArray::number(logStamp.size) + ' ' + head(log, 32).toHex();
    };
    FileStamp stamp;
    const QByteArray before = traces(&stamp);
    for (int waited = 0; waited < 200; ++waited) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > stamp.modified.tv_sec
            || (now.tv_sec == stamp.modified.tv_sec && now.tv_nsec > stamp.modified.tv_nsec))
            break;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    FileStamp later;
    return !before.isEmpty() && traces(&later) == before ? state : QString();
}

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
    if (outcome.unchanged)
        return QStringLiteral("提示：数据没有变化，不用再备份 ") + TimeOfDay(when);
    if (outcome.alreadyExists)
        return QStringLiteral("提示：这一秒的备份已经存在 ") + TimeOfDay(when);
    return ResultLine(outcome.ok, when);
}

Outcome MakeBackup(const QString& folder, const QDateTime& when)
{
    // Taken before the snapshot: a write in between makes the next exit copy again,
    // never the other way round.
    const QString state = settledFileState();
    const Outcome out = makeBackup(folder, when);
    if (out.ok && !DbEngine::IsServer())
        IniHelper::WriteString(kSection, kCopiedStateKey, state.isEmpty() ? QString() : state + QLatin1Char('\t') + out.file);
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

bool UnchangedSinceLastBackup(QString* lastBackup)
{
    if (DbEngine::IsServer())
        return false;
    const QString stored = IniHelper::ReadString(kSection, kCopiedStateKey, QString());
    const int tab = stored.indexOf(QLatin1Char('\t'));
    if (tab <= 0)
        return false;
    // A backup deleted since is no backup to rely on.
    const QString file = stored.mid(tab + 1);
    if (!QFileInfo(file).isFile())
        return false;
    const QString now = fileState();
    if (now.isEmpty() || now != stored.left(tab))
        return false;
    if (lastBackup)
        *lastBackup = file;
    return true;
}

Outcome MakeExitBackup(const QString& folder, const QDateTime& when, int keep, QString* pruneProblem)
{
    Outcome unchanged;
    if (UnchangedSinceLastBackup(&unchanged.file)) {
        unchanged.ok = true;
        unchanged.unchanged = true;
        return unchanged;
    }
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
