#include "maintenance/databaserestore.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/storage.h"
#include "core/instancelock.h"
#include "core/schema.h"
#include "maintenance/databasecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>


namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// A database whose header promises more pages than the file holds was cut short.
// The page count in the header is valid only when its version number matches the
// change counter (files written by old SQLite versions leave it stale).
bool looksTruncated(const QByteArray& header, qint64 size)
{
    if (header.size() < 100)
        return true;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    quint32 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return true;
    if (validFor != changeCounter || pageCount == 0)
        return size < pageSize;
    return size < qint64(pageSize) * pageCount;
}

QString checkOpenDatabase(QSqlDatabase& db)
{
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
        return QStringLiteral("所选文件已损坏，无法读取（%1）。").arg(tables.lastError().databaseText());
    QStringList present;
    while (tables.next())
        present << tables.value(0).toString();
    QStringList missing;
    for (const QString& name : Schema::TableNames())
        if (!present.contains(name, Qt::CaseInsensitive))
            missing << name;
    if (missing.size() == Schema::TableNames().size())
        return QStringLiteral("所选文件不是本程序的数据库。");
    if (!missing.isEmpty())
        return QStringLiteral("所选文件缺少数据表：%1。").arg(missing.join(QStringLiteral("、")));

    QSqlQuery integrity(db);
    if (!integrity.exec(QStringLiteral("PRAGMA integrity_check")))
        return QStringLiteral("所选文件已损坏，无法检查（%1）。").arg(integrity.lastError().databaseText());
    if (!integrity.next() || integrity.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("所选文件已损坏（完整性检查未通过）。");
    return QString();
}

QString tempNameIn(const QString& folder)
{
    for (;;) {
        const QString name = QDir(folder).filePath(
            QStringLiteral(".Data.db.restore.%1.part")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(name))
            return name;
    }
}


void removeWithLogs(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Copies a write-ahead log beside the copy of its database and lets SQLite fold it in;
// the copy then stands alone. Empty when done, else the reason.
QString foldLogInto(const QString& log, const QString& copy)
{
    if (!QFile::copy(log, copy + QStringLiteral("-wal")))
        return QStringLiteral("无法复制备份文件旁的日志文件。");
    QString reason;
    const QString connection = QStringLiteral("piaobao-restore-fold-%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(copy);
        if (!db.open()) {
            reason = QStringLiteral("无法打开所选文件（%1）。").arg(db.lastError().databaseText());
        } else {
            QSqlQuery fold(db);
            if (!fold.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
                || !fold.exec(QStringLiteral("PRAGMA journal_mode = DELETE")))
                reason = QStringLiteral("所选文件旁的日志文件已损坏（%1）。").arg(fold.lastError().databaseText());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    return reason;
}

} // namespace

namespace DatabaseRestore {

QString CheckDatabaseFile(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        return QStringLiteral("所选文件不存在。");
    if (info.size() == 0)
        return QStringLiteral("所选文件是空文件。");
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取所选文件。");
    const QByteArray header = in.read(100);
    in.close();
    if (!header.startsWith(kSqliteMagic))
        return QStringLiteral("所选文件不是本程序的备份文件。");
    if (looksTruncated(header, info.size()))
        return QStringLiteral("所选文件不完整（文件已被截断）。");

    const QString connection = QStringLiteral("piaobao-restore-check-%1").arg(QRandomGenerator::global()->generate());
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            reason = QStringLiteral("无法打开所选文件（%1）。").arg(db.lastError().databaseText());
        else
            reason = checkOpenDatabase(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return reason;
}

Outcome Restore(const QString& backupFile)
{
    Outcome out;
    if (DbEngine::IsServer()) {
        out.reason = CheckDatabaseFile(backupFile);
        if (out.reason.isEmpty() && !DatabaseCopy::FileToServer(backupFile, &out.reason) && out.reason.isEmpty())
            out.reason = QStringLiteral("无法写入数据库服务器。");
        out.ok = out.reason.isEmpty();
        return out;
    }
    // A Data.db that is a link is restored where it points: replacing the link itself
    // would leave the real database behind, unchanged.
    const QFileInfo linked(DataPaths::DatabaseFile());
    const QString dbFile = linked.isSymLink() && !linked.canonicalFilePath().isEmpty() ? linked.canonicalFilePath()
                                                                                       : DataPaths::DatabaseFile();
    const QString dataFolder = QFileInfo(dbFile).absolutePath();

    const QFileInfo source(backupFile);
    if (!source.exists() || !source.isFile()) {
        out.reason = QStringLiteral("所选文件不存在。");
        return out;
    }
    // The copy is made and checked first; the database is untouched until the rename.
    const QString temp = tempNameIn(dataFolder);
    if (!QFile::copy(backupFile, temp)) {
        QFile::remove(temp);
        out.reason = QStringLiteral("无法把所选文件复制到数据目录。");
        return out;
    }
    // QFile::copy keeps the source's permissions; the database must stay writable.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A backup copied while its program ran may have part of its data in a log beside
    // it: taken along and folded into the copy, so nothing of it is missed.
    if (QFileInfo(backupFile + QStringLiteral("-wal")).size() > 0) {
        const QString why = foldLogInto(backupFile + QStringLiteral("-wal"), temp);
        if (!why.isEmpty()) {
            removeWithLogs(temp);
            out.reason = why;
            return out;
        }
    }
    if (!FileReplace::SyncToDisk(temp)) {
        QFile::remove(temp);
        out.reason = QStringLiteral("无法把所选文件写入数据目录。");
        return out;
    }
    // Checking the copy checks exactly the bytes that become the database.
    out.reason = CheckDatabaseFile(temp);
    // Opening a copy in write-ahead mode leaves its log files behind.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
    if (!out.reason.isEmpty()) {
        QFile::remove(temp);
        return out;
    }

    // Another copy that has the database open would go on writing into the replaced
    // file, and its notes would be lost without a word.
    InstanceLock& registration = InstanceLock::Process();
    if (!registration.tryExclusive()) {
        QFile::remove(temp);
        out.reason = QStringLiteral("其他窗口或电脑正在使用数据库，请先关闭它们");
        return out;
    }
    struct Release {
        InstanceLock& lock;
        ~Release() { lock.releaseExclusive(); }
    } release{registration};

    ADOHelper::Close();
    if (!FileReplace::RenameOver(temp, dbFile)) {
        QFile::remove(temp);
        ADOHelper::Open(dbFile);
        out.reason = QStringLiteral("无法替换数据库文件，原数据未改动。");
        return out;
    }
    // A journal left beside the old file would be played into the restored one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(dbFile + QLatin1String(suffix));
    ADOHelper::Open(dbFile);
    // The restored file brings the journal of the copy it was made from: it gets the
    // one this folder needs (the rollback journal on a network share), while the
    // registration is still ours alone.
    ADOHelper::ChooseJournalMode();
    out.ok = true;
    return out;
}

} // namespace DatabaseRestore
