// Backups and restores of the database, without windows.
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/networkfilesystem.h"
#include "core/storage.h"
#include "maintenance/databasebackup.h"
#include "maintenance/databaserestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Catches the data layer's error reports (the logic links no message boxes).
struct ErrorCatcher {
    // Every report the data layer makes while a catcher exists, in order; tests end by requiring
    // it to be empty.
    QStringList errors;
    ErrorCatcher() { ADOHelper::SetErrorReporter([this](const QString& report) { errors << report; }); }
    // Puts back a reporter that drops reports, so later reports never reach this destroyed object
    // through the captured this.
    ~ErrorCatcher() { ADOHelper::SetErrorReporter([](const QString&) {}); }
};

// A local date and time with no time zone given, as the backup names are built from.
QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

void addCustomer(const QString& name)
{
    // A failed insert is recorded as a test failure by QVERIFY.
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(CustomerName) values(?)"), {name}));
}

QStringList customers()
{
    // Ordered by ID, so the list follows insertion order and last() is the newest customer.
    return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer order by ID"));
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // An unreadable or missing file gives an empty array, which never equals a 32-byte SHA-256 of
    // a real file.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Files in a folder, hidden ones included (temporary files are hidden).
// The files of a folder, leaving out the write-ahead log that SQLite keeps beside an
// open database (it comes and goes with the connection).
QStringList filesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The shared-memory index (-shm) is dropped too, so before-and-after comparisons do not depend
    // on whether the connection has those files at that moment.
    files.removeIf([](const QString& f) { return f.endsWith(QLatin1String("-wal")) || f.endsWith(QLatin1String("-shm")); });
    return files;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the whole buffer is written; with empty bytes write returns 0, which equals
    // the size, so an empty file counts as written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test makes its own TestDataFolder with a fresh open database; the _data slots give the rows
// the test of the same name runs once each.
class TestBackupRestore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileName_data();
    void fileName();
    void backupIsAReadableSnapshot();
    void secondBackupInTheSameSecondFails();
    void missingParentFoldersAreMade();
    void damagedDatabaseIsNotBackedUp();
    void unwritableFolderFailsCleanly_data();
    void unwritableFolderFailsCleanly();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreReplacesTheData();
    void restoreWithAQueryStillOpen();
    void restoreTakesTheLogBesideABackup();
    void restoreGivesTheJournalTheFolderNeeds_data();
    void restoreGivesTheJournalTheFolderNeeds();
    void restoreFollowsALinkedDatabase();
    void linkToADeviceIsRefusedUntouched();
};

// The name uses underscores in the date and full-width colons in the time; the time column keeps
// ASCII colons. For 9:05:03 on 1 March 2016 both are zero-padded: Data_2016_03_01_09：05：03.bak and
// 09:05:03.
void TestBackupRestore::fileName_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("time");
    QTest::newRow("afternoon") << at(2016, 5, 24, 13, 45, 9) << QStringLiteral("Data_2016_05_24_13：45：09.bak")
                               << QStringLiteral("13:45:09");
    QTest::newRow("morning, padded") << at(2016, 3, 1, 9, 5, 3) << QStringLiteral("Data_2016_03_01_09：05：03.bak")
                                     << QStringLiteral("09:05:03");
    QTest::newRow("midnight") << at(2020, 12, 31, 0, 0, 0) << QStringLiteral("Data_2020_12_31_00：00：00.bak")
                              << QStringLiteral("00:00:00");
}

void TestBackupRestore::fileName()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, name);
    QFETCH(QString, time);
    // The locale must not matter: full-width colons, Arabic digits, 24-hour clock.
    // The locale returns to what it was even when a comparison fails and leaves early.
    struct LocaleBack {
        QLocale before;
        ~LocaleBack() { QLocale::setDefault(before); }
    } back;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // Both expected strings use ASCII digits, so these pass only if the formatting ignores the
    // default locale set just above.
    QCOMPARE(DatabaseBackup::FileName(when), name);
    QCOMPARE(DatabaseBackup::TimeOfDay(when), time);
    // The result lines below are checked under the locale that was in place before; the destructor
    // restores it again, which does nothing when this line has run.
    QLocale::setDefault(back.before);
    // File names may not hold an ASCII colon on Windows, hence the full-width ones.
    QVERIFY(!name.contains(QLatin1Char(':')));
    QCOMPARE(DatabaseBackup::ResultLine(true, when), QStringLiteral("提示：备份数据成功 ") + time);
    QCOMPARE(DatabaseBackup::ResultLine(false, when), QStringLiteral("提示：备份数据失败 ") + time);
}

void TestBackupRestore::backupIsAReadableSnapshot()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    addCustomer(QStringLiteral("甲公司"));
    const QString folder = data.root() + QStringLiteral("/备份");
    // The backup folder does not exist yet and has a non-ASCII name.
    const auto outcome = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    QCOMPARE(outcome.file, QDir(folder).absoluteFilePath(QStringLiteral("Data_2016_05_24_13：45：09.bak")));
    // Hidden files are listed too, so this proves no temporary or journal file was left beside the
    // backup.
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Data_2016_05_24_13：45：09.bak")});
    // An empty string from CheckDatabaseFile means the file passed every check.
    QVERIFY(DatabaseRestore::CheckDatabaseFile(outcome.file).isEmpty());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(outcome.file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select CustomerName from tb_Customer")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("甲公司"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    QVERIFY(shell.errors.isEmpty());
}

void TestBackupRestore::secondBackupInTheSameSecondFails()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString folder = data.root() + QStringLiteral("/bak");
    const QDateTime when = at(2016, 3, 1, 9, 5, 3);
    const auto first = DatabaseBackup::MakeBackup(folder, when);
    QVERIFY(first.ok);
    // The hash is taken before a customer is added, so an overwrite by the second backup would
    // change it.
    const QByteArray firstBytes = fileHash(first.file);
    addCustomer(QStringLiteral("后来的客户"));
    // Set only when the backup failed because its name already existed.
    QVERIFY(!first.alreadyExists);
    const auto second = DatabaseBackup::MakeBackup(folder, when);
    QVERIFY(!second.ok);
    QVERIFY(second.alreadyExists);
    // A refused backup still reports the path it would have written.
    QCOMPARE(second.file, first.file);
    QVERIFY(!second.reason.isEmpty());
    QCOMPARE(DatabaseBackup::ResultLine(first, when), QStringLiteral("提示：备份数据成功 09:05:03"));
    QCOMPARE(DatabaseBackup::ResultLine(second, when), QStringLiteral("提示：这一秒的备份已经存在 09:05:03"));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Data_2016_03_01_09：05：03.bak")});
    QCOMPARE(fileHash(first.file), firstBytes); // never overwritten
    // One second later gives a different name, so a second file appears.
    QVERIFY(DatabaseBackup::MakeBackup(folder, when.addSecs(1)).ok);
    QCOMPARE(filesIn(folder).size(), 2);
}

void TestBackupRestore::missingParentFoldersAreMade()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString folder = data.root() + QStringLiteral("/无/此/目录");
    // None of the three new levels exist, not even the top one.
    QVERIFY(!QDir(data.root() + QStringLiteral("/无")).exists());
    const auto outcome = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    QVERIFY(QFile::exists(outcome.file));
}

// A backup of a damaged file would push the last good ones out of the folder.
void TestBackupRestore::damagedDatabaseIsNotBackedUp()
{
    // The test damages the database file directly, which only the embedded engine has.
    if (TestEngine::IsServer())
        QSKIP("about the embedded file");
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // Enough rows, each with a long name of a different character, for the file to pass the 20
    // pages checked below.
    for (int i = 0; i < 300; ++i)
        addCustomer(QStringLiteral("客户%1").arg(i) + QString(150, QChar(0x4E00 + i)));
    const QString dbFile = DataPaths::DatabaseFile();
    // The connection is closed so the raw write lands in the file itself and the reopened
    // connection reads the damaged page.
    ADOHelper::Close();
    {
        QFile f(dbFile);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        QVERIFY(pages > 20);
        // With 4096-byte pages, a file of 40 pages gets page 20 zeroed (offset 81920), far from
        // the header on page 0.
        QVERIFY(f.seek(4096 * (pages / 2)));
        QCOMPARE(f.write(QByteArray(4096, '\0')), qint64(4096));
    }
    QVERIFY(ADOHelper::Open(dbFile));
    const QString folder = data.root() + QStringLiteral("/bak");
    const auto outcome = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.reason.contains(QStringLiteral("数据库文件已损坏")), qPrintable(outcome.reason));
    // Not even a partial backup file may remain in the folder.
    QVERIFY(filesIn(folder).isEmpty());
}

void TestBackupRestore::unwritableFolderFailsCleanly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder path runs through a file") << QStringLiteral("file");
    QTest::newRow("folder that takes no files") << QStringLiteral("proc");
    // For this row no branch below sets folder, so MakeBackup gets an empty string.
    QTest::newRow("empty folder text") << QStringLiteral("empty");
}

void TestBackupRestore::unwritableFolderFailsCleanly()
{
    QFETCH(QString, kind);
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    QString folder;
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(data.root() + QStringLiteral("/plain.txt"), "x"));
        // The path runs through a regular file, so no folder can be made there.
        folder = data.root() + QStringLiteral("/plain.txt/bak");
    } else if (kind == QLatin1String("proc")) {
        // Even root cannot make files there; tests run as root in CI.
        if (!QDir(QStringLiteral("/proc/self")).exists())
            QSKIP("no /proc on this system");
        folder = QStringLiteral("/proc/self");
    }
    const auto outcome = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.reason.isEmpty());
    if (kind == QLatin1String("proc"))
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Data_2016_05_24_13：45：09.bak")));
    // A failed backup leaves the working connection open.
    QVERIFY(ADOHelper::IsOpen());
    // The failure (of the backup made on closing, most often) is told once, at the next
    // start; a backup that succeeds forgets an earlier failure.
    const QString told = DatabaseBackup::TakeLastFailure();
    // The stored failure carries the time written with dashes and colons, and the same reason
    // MakeBackup returned.
    QVERIFY2(told.contains(QStringLiteral("2016-05-24 13:45:09")) && told.contains(outcome.reason), qPrintable(told));
    // A second take finds nothing: the failure is handed out only once.
    QVERIFY(DatabaseBackup::TakeLastFailure().isEmpty());
    // A failure at 13:45:10 is stored again; the successful backup at 13:45:11 into a writable
    // folder then clears it, as the final check shows.
    QVERIFY(!DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 10)).ok);
    QVERIFY(DatabaseBackup::MakeBackup(data.root() + QStringLiteral("/bak"), at(2016, 5, 24, 13, 45, 11)).ok);
    QVERIFY(DatabaseBackup::TakeLastFailure().isEmpty());
}

void TestBackupRestore::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reasonPart");
    // reasonPart is a fragment the refusal reason must contain.
    QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("空文件");
    QTest::newRow("text file") << QStringLiteral("text") << QStringLiteral("不是本程序的备份文件");
    QTest::newRow("truncated backup") << QStringLiteral("truncated") << QStringLiteral("不完整");
    QTest::newRow("another program's SQLite file") << QStringLiteral("foreign") << QStringLiteral("不是本程序的数据库");
    // The partial file gets seven of the program's tables but not tb_Remark, so the reason must
    // name that one.
    QTest::newRow("ours but a table missing") << QStringLiteral("partial") << QStringLiteral("tb_Remark");
    QTest::newRow("damaged database") << QStringLiteral("damaged") << QStringLiteral("损坏");
    // No branch below writes the file for this row, so bad.bak does not exist.
    QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("不存在");
}

void TestBackupRestore::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reasonPart);
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // Enough rows for the tables to span many pages.
    {
        // The 400 inserts commit together, which keeps setup fast.
        Transaction batch;
        for (int i = 0; i < 400; ++i)
            addCustomer(QStringLiteral("客户%1-").arg(i) + QString(40, QChar(0x5BA2)));
        QVERIFY(batch.commit());
    }
    const QString folder = data.root() + QStringLiteral("/bak");
    // The good backup holds the 400 rows; the customer added after it exists only in the live
    // data.
    const auto good = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY(good.ok);
    addCustomer(QStringLiteral("备份之后"));

    const QString file = folder + QStringLiteral("/bad.bak");
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(file, QByteArray()));
    } else if (kind == QLatin1String("text")) {
        // Fifty copies of one line of UTF-8 text, with no database header.
        QVERIFY(writeFile(file, QStringLiteral("这不是数据库。\n").toUtf8().repeated(50)));
    } else if (kind == QLatin1String("truncated")) {
        const QByteArray bytes = readFile(good.file);
        QVERIFY(bytes.size() > 8192);
        // The size check above means half the file still holds the whole first page, so the header
        // reads while the rest is gone.
        QVERIFY(writeFile(file, bytes.left(bytes.size() / 2)));
    } else if (kind == QLatin1String("foreign") || kind == QLatin1String("partial")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // A table of its own and none of the program's.
            QVERIFY(q.exec(QStringLiteral("create table notes(id integer primary key, body text)")));
            if (kind == QLatin1String("partial"))
                for (const char* table : {"tb_User", "tb_Customer", "tb_Product", "tb_ProductUnit", "tb_DeliveryMain",
                                          "tb_DeliveryDetail", "tb_PrintSetting"})
                    QVERIFY(q.exec(QStringLiteral("create table %1(ID integer primary key)").arg(QLatin1String(table))));
        }
        // The connection is removed only after the scope has ended its objects.
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    } else if (kind == QLatin1String("damaged")) {
        // Garbage over the middle pages: the header and the table list still read.
        QByteArray bytes = readFile(good.file);
        const int pageSize = 4096;
        QVERIFY(bytes.size() >= 8 * pageSize);
        // Every seventh byte from offset 12288 up to the last page is overwritten; for an 8-page
        // file (32768 bytes) that is 2341 bytes across pages 3 to 6.
        for (int i = 3 * pageSize; i < bytes.size() - pageSize; i += 7)
            bytes[i] = char(0xA5);
        QVERIFY(writeFile(file, bytes));
    }

    const QString dbFile = DataPaths::DatabaseFile();
    const QByteArray before = fileHash(dbFile);
    // Taken right before the restore so any leftover file it makes shows up.
    const QStringList dataBefore = filesIn(data.path());
    const auto outcome = DatabaseRestore::Restore(file);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.reason.contains(reasonPart), qPrintable(outcome.reason));
    // Nothing changed: same file, same rows, no leftovers, connection still open.
    QCOMPARE(fileHash(dbFile), before);
    QCOMPARE(filesIn(data.path()), dataBefore);
    QVERIFY(ADOHelper::IsOpen());
    // 401 = the 400 rows from the batch plus the one added after the backup, so nothing of the
    // backup came in.
    QCOMPARE(customers().size(), 401);
    QCOMPARE(customers().last(), QStringLiteral("备份之后"));
}

void TestBackupRestore::restoreReplacesTheData()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    addCustomer(QStringLiteral("甲"));
    const QString folder = data.root() + QStringLiteral("/bak");
    const auto backup = DatabaseBackup::MakeBackup(folder, at(2016, 5, 24, 13, 45, 9));
    QVERIFY(backup.ok);
    addCustomer(QStringLiteral("乙"));
    QCOMPARE(customers(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    // The Data folder's files, to show the restore adds none.
    const QStringList dataBefore = filesIn(data.path());
    const auto outcome = DatabaseRestore::Restore(backup.file);
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    QVERIFY(ADOHelper::IsOpen());
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    // What the next start opens is the restored data; the backup itself is kept.
    ADOHelper::Close();
    QString error;
    QVERIFY2(Schema::PrepareDataFolder(data.path(), &error), qPrintable(error));
    // The server engine needs a new sign-in after the connection is closed.
    if (TestEngine::IsServer())
        QVERIFY(TestEngine::SignInToServer());
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    QVERIFY(QFile::exists(backup.file));
    // The same file names as before the restore: nothing left behind and nothing missing.
    QCOMPARE(filesIn(data.path()), dataBefore);
    // The restored database is writable.
    addCustomer(QStringLiteral("丙"));
    QVERIFY(shell.errors.isEmpty());
}

void TestBackupRestore::restoreWithAQueryStillOpen()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    addCustomer(QStringLiteral("甲"));
    const auto backup = DatabaseBackup::MakeBackup(data.root() + QStringLiteral("/bak"), at(2016, 5, 24, 13, 45, 9));
    QVERIFY(backup.ok);
    addCustomer(QStringLiteral("乙"));
    // A list somewhere still holds a statement on the connection.
    QSqlQuery open(ADOHelper::Database());
    QVERIFY(open.exec(QStringLiteral("select * from tb_Customer")));
    QVERIFY(open.next());
    const auto outcome = DatabaseRestore::Restore(backup.file);
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    // Only the backed-up customer remains, so the restore replaced the data despite the open
    // statement.
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
}

void TestBackupRestore::restoreGivesTheJournalTheFolderNeeds_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("journal");
    // Each row gives the journal mode the restored database must report.
    QTest::newRow("local disk") << false << "wal";
    QTest::newRow("network share") << true << "delete";
}

void TestBackupRestore::restoreGivesTheJournalTheFolderNeeds()
{
    // The restored file brings the journal of wherever its backup was made; on a
    // network share it must not come back in write-ahead mode.
    if (TestEngine::IsServer())
        QSKIP("about files of the embedded engine");
    QFETCH(bool, network);
    QFETCH(QString, journal);
    TestDataFolder data; // made on a local disk: write-ahead logging
    QVERIFY(data.ok());
    ErrorCatcher shell;
    addCustomer(QStringLiteral("甲"));
    const auto backup = DatabaseBackup::MakeBackup(data.root() + QStringLiteral("/bak"), at(2016, 5, 24, 13, 45, 9));
    QVERIFY(backup.ok);
    // 1 makes the data folder count as a network share, 0 as a local disk.
    NetworkFileSystem::SetOverride(network ? 1 : 0);
    const auto outcome = DatabaseRestore::Restore(backup.file);
    // Reset right after the restore and before any check can end the test early, so the override
    // never outlives this test.
    NetworkFileSystem::SetOverride(-1);
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    // Lower-cased so the comparison does not depend on how the engine spells the mode.
    QCOMPARE(ADOHelper::GetList(QStringLiteral("PRAGMA journal_mode")).value(0).toLower(), journal);
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    addCustomer(QStringLiteral("乙"));
    QVERIFY(shell.errors.isEmpty());
}

void TestBackupRestore::restoreTakesTheLogBesideABackup()
{
    if (TestEngine::IsServer())
        QSKIP("about files of the embedded engine");
    TestDataFolder data;
    QVERIFY(data.ok());
    // A database copied by hand while its program ran: the last customer lives only in
    // the write-ahead log beside it.
    const QString other = data.root() + QStringLiteral("/other.bak");
    {
        // A second connection, of its own, on the live database file, acting as the other program.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(DataPaths::DatabaseFile());
        QVERIFY(db.open());
        QSqlQuery q(db);
        // With automatic checkpoints off, the insert stays in the -wal file and never reaches the
        // main file.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        QVERIFY(q.exec(QStringLiteral("insert into tb_Customer(CustomerName) values('只在日志里')")));
        // Both files are copied while the writer is still open; closing first could move the log
        // into the main file.
        QVERIFY(QFile::copy(DataPaths::DatabaseFile(), other));
        QVERIFY(QFile::copy(DataPaths::DatabaseFile() + QStringLiteral("-wal"), other + QStringLiteral("-wal")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    // The copied log holds something; without it the test would prove nothing.
    QVERIFY(QFileInfo(other + QStringLiteral("-wal")).size() > 0);
    // Added after the copy, so the restored list shows whether the copy's data replaced the live
    // data.
    addCustomer(QStringLiteral("之后"));

    const auto outcome = DatabaseRestore::Restore(other);
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    // The only customer is the one that lived in the copied log, so the restore read that log.
    QCOMPARE(customers(), QStringList{QStringLiteral("只在日志里")});
    // Nothing of the copy's own logs is left in the Data folder.
    for (const QString& f : QDir(data.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!f.contains(QLatin1String(".part")), qPrintable(f));
}

void TestBackupRestore::restoreFollowsALinkedDatabase()
{
    if (TestEngine::IsServer())
        QSKIP("about files of the embedded engine");
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, not a link the file system follows");
#endif
    // Data.db is a link to the real file elsewhere: the real file is what is restored.
    QTemporaryDir dir;
    // The real database lives outside the Data folder, in a folder of its own.
    const QString real = dir.filePath(QStringLiteral("elsewhere/Real.db"));
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QString error;
    QVERIFY(Schema::PrepareDataFolder(folder, &error));
    addCustomer(QStringLiteral("甲"));
    // Closed before the file is moved and a link put in its place.
    ADOHelper::Close();
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(QFile::rename(folder + QStringLiteral("/Data.db"), real));
    QVERIFY(QFile::link(real, folder + QStringLiteral("/Data.db")));
    // The data folder is opened again, now through the link.
    QVERIFY(Schema::PrepareDataFolder(folder, &error));
    const auto backup = DatabaseBackup::MakeBackup(dir.filePath(QStringLiteral("bak")), at(2016, 5, 24, 13, 45, 9));
    QVERIFY(backup.ok);
    addCustomer(QStringLiteral("乙"));

    const auto outcome = DatabaseRestore::Restore(backup.file);
    QVERIFY2(outcome.ok, qPrintable(outcome.reason));
    // The link is still a link: the restore wrote through it instead of replacing it with a plain
    // file.
    QVERIFY(QFileInfo(folder + QStringLiteral("/Data.db")).isSymLink());
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    ADOHelper::Close();
    // Reopening through the link shows the restored data is in the real file the link points to.
    QVERIFY(Schema::PrepareDataFolder(folder, &error));
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    // Closed before the temporary folder and its files are removed.
    ADOHelper::Close();
}

void TestBackupRestore::linkToADeviceIsRefusedUntouched()
{
    // /dev/zero reads as endless zero bytes, so a database opened there would be nonsense.
    if (TestEngine::IsServer() || !QFile::exists(QStringLiteral("/dev/zero")))
        QSKIP("about files of the embedded engine on a system with /dev/zero");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/Data.db")));
    QString error;
    // The folder must be refused before any database is opened on the device.
    QVERIFY(!Schema::PrepareDataFolder(folder, &error));
    QVERIFY2(error.contains(QStringLiteral("不是普通文件")), qPrintable(error));
    QVERIFY(QFileInfo(folder + QStringLiteral("/Data.db")).isSymLink()); // still there
}

// Makes a main that creates a QCoreApplication and runs every private slot of the class in order.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
