// Several copies of the program on one database: numbers never collide, nothing is
// lost, Config.ini is never missing, a restore never pulls the file from under another
// copy; and notes written by other systems through the command line.
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/instancelock.h"
#include "core/myhelper.h"
#include "core/passwordhash.h"
#include "core/schema.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notestore.h"
#include "maintenance/databasebackup.h"
#include "maintenance/databasecopy.h"
#include "maintenance/databaserestore.h"

#include <QAtomicInt>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>
#include <QThread>

namespace {

// Runs the statement through ADOHelper::GetQuery and returns the first column of the row the query
// stands on. It returns an invalid QVariant when GetQuery fails or no row is current, so callers'
// toInt() then gives 0 and toString() gives an empty string.
QVariant scalar(const QString& sql)
{
    QSqlQuery query;
    return ADOHelper::GetQuery(query, sql) && query.isValid() ? query.value(0) : QVariant();
}

// Builds the UTF-8 JSON of one note with `lines` items. Item i has quantity i and price 1.10, so
// two lines total 1×1.10 + 2×1.10 = 3.30, the amount newNoteFromJson expects in words. The fixed
// date also ends up in the exported PNG's name.
QByteArray noteJson(const QString& customer, int lines)
{
    QStringList items;
    for (int i = 1; i <= lines; ++i)
        items << QStringLiteral(R"({"product":"货品%1","unit":"个","quantity":"%1","price":"1.10","remark":""})").arg(i);
    // The two-argument arg() fills %1 and %2 in one pass, so a "%2" inside a customer name is not
    // substituted again.
    return QStringLiteral(R"({"customer":"%1","contact":"李四","phone":"021","address":"上海","date":"2026-12-13 09:30:00",)"
                          R"("remark":"","lines":[%2]})")
        .arg(customer, items.join(QLatin1Char(',')))
        .toUtf8();
}


// Puts `bytes` into `name` inside `dir` and returns the full path for use as a command-line
// argument. The folder must outlive every process that reads the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row runs on the local disk and one as a network share, so the number counter is
    // exercised under both locking schemes.
    void copiesWritingAtOnceNeverShareANumber_data()
    {
        QTest::addColumn<bool>("networkShare");
        QTest::newRow("local disk") << false;
        // The Data folder as a shared folder of another computer: rollback journal and
        // the file system's locks instead of the write-ahead log.
        QTest::newRow("network share") << true;
    }

    // Four processes each store 25 notes in a loop against one Data folder. Afterwards exactly 100
    // notes with 100 different numbers must exist, each with its two lines, and Config.ini must
    // still hold its keys.
    void copiesWritingAtOnceNeverShareANumber()
    {
#ifdef Q_OS_WIN
        QSKIP("each copy's run of notes is a /bin/sh loop");
#endif
        QFETCH(bool, networkShare);
        if (networkShare && TestEngine::IsServer())
            QSKIP("a server database does not lie in the Data folder");
        // Told through the environment, so the copies started below hear it too.
        struct Pretend {
            bool on;
            explicit Pretend(bool network)
                : on(network)
            {
                if (on)
                    qputenv("PIAOBAO_NETWORK_FS", "1");
            }
            ~Pretend()
            {
                if (on)
                    qunsetenv("PIAOBAO_NETWORK_FS");
            }
        } pretend(networkShare);
        TestDataFolder data;
        QVERIFY(data.ok());
        QTemporaryDir files;
        // 4 copies × 25 notes = 100 notes, so the numbers 0000001 to 0000100 are all used.
        constexpr int kCopies = 4;
        constexpr int kNotesEach = 25;
        // Each copy is a process of its own that stores its notes one after another,
        // as a cash desk or a web shop would.
        QVector<QProcess*> copies;
        for (int c = 0; c < kCopies; ++c) {
            // Each copy gets its own JSON file and customer name, each note with two lines.
            const QString json = writeFile(files, QStringLiteral("n%1.json").arg(c), noteJson(QStringLiteral("客户%1").arg(c), 2));
            // With the test object as parent, the processes are deleted with it, not at the end of
            // this function.
            auto* process = new QProcess(this);
            process->setProgram(QStringLiteral("/bin/sh"));
            // Under sh -c the words after the script become $0, $1 and $2: the program, the Data
            // folder and the JSON file. "|| exit 1" stops a copy at its first failed note, so its
            // exit code shows the failure.
            process->setArguments({QStringLiteral("-c"),
                                   QStringLiteral("for i in $(seq %1); do \"$0\" --data \"$1\" --new-note \"$2\" || exit 1; done")
                                       .arg(kNotesEach),
                                   QStringLiteral(PIAOBAO_EXE), data.path(), json});
            copies << process;
        }
        // All copies are started before any is waited for, so their runs overlap.
        for (QProcess* p : copies)
            p->start();
        for (QProcess* p : copies) {
            // Each copy gets up to 300000 ms, five minutes, for its 25 notes.
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), kCopies * kNotesEach);
        // Comparing in lower case means two numbers differing only in letter case count as one
        // collision.
        QCOMPARE(scalar("select count(distinct lower(DeliveryNO)) from tb_DeliveryMain").toInt(), kCopies * kNotesEach);
        // Every note has exactly its own two lines.
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail").toInt(), kCopies * kNotesEach * 2);
        // Lists every number whose detail rows are not exactly two; a note stored with another
        // note's lines or half its own would show here.
        QCOMPARE(scalar("select count(*) from (select DeliveryNO from tb_DeliveryDetail group by DeliveryNO"
                        " having count(*) <> 2) odd")
                     .toInt(),
                 0);
        // The counter went on past every number used.
        QCOMPARE(scalar("select max(DeliveryNO) from tb_DeliveryMain").toString(), QStringLiteral("0000100"));
        // Config.ini, rewritten by every copy after every note on one PC, kept its keys.
        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOPreDate", "missing"), QStringLiteral("0"));
        // The next number, one past the last used, is kept in Config.ini only on the embedded
        // engine.
        if (!TestEngine::IsServer())
            QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOBeginNum", "missing"), QStringLiteral("0000101"));
        if (networkShare) {
            // In rollback-journal mode, with no log beside the file, and sound.
            QCOMPARE(scalar("pragma journal_mode").toString().toLower(), QStringLiteral("delete"));
            QVERIFY(!QFile::exists(DataPaths::DatabaseFile() + QStringLiteral("-wal")));
            QCOMPARE(scalar("pragma integrity_check").toString(), QStringLiteral("ok"));
        }
    }

    // Kills 40 runs of the program at random moments. Every note that was stored must be whole, no
    // number may repeat, Config.ini must survive, and a later run must still work.
    void killedAtAnyMomentLosesNothing()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QTemporaryDir files;
        const QString json = writeFile(files, QStringLiteral("k.json"), noteJson(QStringLiteral("丙"), 3));
        // A fixed seed makes the kill moments the same on every run of the test.
        QRandomGenerator random(20161213);
        int finished = 0;
        // Each copy is killed at a random moment of its run: starting, opening the
        // database, inside the saving transaction, writing Config.ini, or after.
        for (int round = 0; round < 40; ++round) {
            QProcess copy;
            copy.start(QStringLiteral(PIAOBAO_EXE), {QStringLiteral("--data"), data.path(), QStringLiteral("--new-note"), json});
            QVERIFY(copy.waitForStarted());
            // bounded(20, 400) waits 20 to 399 ms. A false result means the copy was still
            // running, so it is killed and then reaped before the next round starts.
            if (!copy.waitForFinished(int(random.bounded(20, 400)))) {
                copy.kill();
                copy.waitForFinished();
            } else {
                // Counts copies that ended on their own before the timeout, whatever their exit
                // code.
                ++finished;
            }
        }
        // Config.ini is there and whole; the database is sound; no number twice; every
        // stored note has all its lines.
        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOPreDate", "missing"), QStringLiteral("0"));
        if (!TestEngine::IsServer()) {
            // The stored next number must still be a whole seven-digit value, not cut off by a
            // kill.
            QVERIFY(IniHelper::ReadString("Main", "DeliveryNOBeginNum", QString()).size() == 7);
            QCOMPARE(scalar("pragma integrity_check").toString(), QStringLiteral("ok"));
        }
        const int notes = scalar("select count(*) from tb_DeliveryMain").toInt();
        QCOMPARE(scalar("select count(distinct lower(DeliveryNO)) from tb_DeliveryMain").toInt(), notes);
        // Each note has three lines, so a note saved without all its lines would break the
        // product.
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail").toInt(), notes * 3);
        // A copy that ended by itself may have stored its note, and a killed one may have too, so
        // only a lower bound holds.
        QVERIFY(notes >= finished);
        // A copy started afterwards works on as usual.
        const ProgramRun run = RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--new-note"), json});
        QCOMPARE(run.exitCode, 0);
        // The new run adds exactly one note to those that survived the kills.
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), notes + 1);
    }

    void newNoteFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Each row gives the note JSON, the --user value, the expected exit code and a piece of
        // text stderr must contain.
        QTest::newRow("stored") << noteJson("甲", 2) << "admin" << 0 << "";
        QTest::newRow("user name in any case") << noteJson("甲", 1) << "ADMIN" << 0 << "";
        // Without --user the note is admin's, and the caller is told so.
        QTest::newRow("no user named") << noteJson("甲", 1) << "" << 0 << "未指定 --user：送货单 0000001 以用户";
        QTest::newRow("not JSON") << QByteArray("{\"customer\":") << "admin" << 1 << "JSON";
        QTest::newRow("no lines") << QByteArray(R"({"customer":"甲","lines":[]})") << "admin" << 1 << "没有明细";
        // 51 lines is one over the limit the message names.
        QTest::newRow("51 lines") << noteJson("甲", 51) << "admin" << 1 << "最多 50 行";
        QTest::newRow("bad quantity") << QByteArray(R"({"customer":"甲","lines":[{"product":"a","quantity":"2x","price":"1"}]})")
                                      << "admin" << 1 << "第1行：数量“2x”不是有效的数字";
        QTest::newRow("zero total") << QByteArray(R"({"customer":"甲","lines":[{"product":"a","quantity":"0","price":"1"}]})")
                                    << "admin" << 1 << "总金额不能为";
        // The date in day/month/year form is refused; the note has no customer and no product
        // names.
        QTest::newRow("bad date") << QByteArray(R"({"date":"13/12/2026","lines":[{"quantity":"1","price":"1"}]})") << "admin"
                                  << 1 << "送货日期";
        QTest::newRow("unknown user") << noteJson("甲", 1) << "nobody" << 1 << "nobody";
    }

    // Runs --new-note once per row on a fresh Data folder and checks the exit code, stderr and
    // what was stored.
    void newNoteFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, user);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestDataFolder data;
        QVERIFY(data.ok());
        QTemporaryDir files;
        QStringList arguments{QStringLiteral("--data"), data.path(), QStringLiteral("--new-note"),
                              writeFile(files, QStringLiteral("n.json"), json)};
        if (!user.isEmpty())
            arguments << QStringLiteral("--user") << user;
        const ProgramRun run = RunProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // An empty expected message is contained in any text, so the rows that succeed pass this
        // check whatever stderr holds.
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        const int stored = scalar("select count(*) from tb_DeliveryMain").toInt();
        // A refused note leaves nothing behind; a stored one is the only note in the folder.
        QCOMPARE(stored, exitCode == 0 ? 1 : 0);
        if (exitCode != 0)
            return;
        // stdout carries just the new note's number, the first one in a fresh folder.
        QCOMPARE(run.out.trimmed(), QStringLiteral("0000001"));
        // Amounts and totals are computed here, never read: 1×1.10 + 2×1.10.
        QCOMPARE(scalar("select CreateRealName from tb_DeliveryMain").toString(), QStringLiteral("系统管理员"));
        // Only the two-line row is checked in detail, found by comparing bytes with a freshly
        // built JSON.
        if (json == noteJson("甲", 2)) {
            QCOMPARE(scalar("select TotalMoneyBig from tb_DeliveryMain").toString(), QStringLiteral("叁元叁角零分"));
            QCOMPARE(scalar("select DeliveryDate from tb_DeliveryMain").toString(), QStringLiteral("2026-12-13 09:30:00"));
        }
    }

    // One PNG per page, the paper's size at the resolution; usage and refusals answered.
    void exportPngCommand()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QTemporaryDir files;
        // The slash in the customer name must not reach the file name; the expected name has an
        // underscore in its place.
        const QString json = writeFile(files, QStringLiteral("n.json"), noteJson("华北/五金", 2));
        // The note stored here is the first, so it is exported as 0000001.
        QCOMPARE(RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--new-note"), json}).exitCode, 0);
        const QString folder = files.filePath(QStringLiteral("png"));
        const QStringList base{QStringLiteral("--data"), data.path(), QStringLiteral("--export-png"), QStringLiteral("0000001"),
                               QStringLiteral("--template"), QStringLiteral("A4纸张（自适应行数）")};
        ProgramRun run = RunProgram(base + QStringList{QStringLiteral("--out"), folder, QStringLiteral("--dpi"),
                                                       QStringLiteral("100"), QStringLiteral("--copy"), QStringLiteral("1")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The program prints one path per written page; this note fits on one page.
        const QStringList written = run.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(written.size(), 1);
        QVERIFY2(written.first().endsWith(QStringLiteral("华北_五金_0000001_20261213_1.png")), qPrintable(written.first()));
        const QImage page(written.first());
        // A4 is 210×297 mm. At 100 dpi that is 21000/25.4 ≈ 826.8 by 29700/25.4 ≈ 1169.3 pixels,
        // allowed one pixel either way for rounding.
        QVERIFY(qAbs(page.width() - 210 * 100 / 25.4) <= 1);
        QVERIFY(qAbs(page.height() - 297 * 100 / 25.4) <= 1);

        // An out-of-range resolution, an out-of-range copy number or a missing --out are usage
        // errors with exit code 2. An unknown note number is a run failure with exit code 1.
        QCOMPARE(RunProgram(base + QStringList{QStringLiteral("--out"), folder, QStringLiteral("--dpi"), QStringLiteral("9000")})
                     .exitCode,
                 2);
        QCOMPARE(RunProgram(base + QStringList{QStringLiteral("--out"), folder, QStringLiteral("--copy"), QStringLiteral("4")})
                     .exitCode,
                 2);
        QCOMPARE(RunProgram(base).exitCode, 2); // no --out
        run = RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--export-png"), QStringLiteral("NO-404"),
                          QStringLiteral("--out"), folder});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("找不到送货单")), qPrintable(run.err));
    }

    void wrongUsageAndHelp()
    {
        // An unknown option ends with exit code 2; --help ends with 0 and must name every listed
        // option.
        QCOMPARE(RunProgram({QStringLiteral("--no-such-option")}).exitCode, 2);
        const ProgramRun help = RunProgram({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option : {"--new-note", "--user", "--upload-to-server", "--export-pdf", "--export-png", "--data"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }

    // Two threads rewrite Config.ini with different keys while the main thread polls for the file.
    // At no moment may it be missing, a key neither writer touches must keep its value, and no
    // temporary files may be left.
    void configFileIsNeverMissing()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        const QString config = DataPaths::ConfigFile();
        QAtomicInt stop(0);
        // Two writers of different keys, as two copies of the program would be.
        auto writer = [&stop](const QString& key) {
            // `key` is copied into the thread's lambda because the outer lambda's parameter is
            // gone once writer() returns; `stop` lives until the end of the test.
            return QThread::create([&stop, key] {
                for (int i = 0; !stop.loadRelaxed() && i < 300; ++i)
                    IniHelper::WriteInteger(QStringLiteral("Main"), key, i);
            });
        };
        QThread* a = writer(QStringLiteral("WindowState"));
        QThread* b = writer(QStringLiteral("DeliveryListFilter"));
        a->start();
        b->start();
        int missing = 0;
        // A busy loop, so the file is checked as often as possible while either writer runs.
        while (!a->isFinished() || !b->isFinished())
            if (!QFile::exists(config))
                ++missing;
        stop.storeRelaxed(1);
        // Both threads are joined before deletion, since deleting a running QThread is an error.
        a->wait();
        b->wait();
        delete a;
        delete b;
        QCOMPARE(missing, 0);
        // DeliveryNOBeginNum is never written here, so its initial value must survive every
        // rewrite by the other writers.
        QCOMPARE(IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DeliveryNOBeginNum"), QString()),
                 QStringLiteral("0000001"));
        QVERIFY(QDir(data.path()).entryList({QStringLiteral("*.tmp"), QStringLiteral("Config.ini.*")}, QDir::Files).isEmpty());
    }

    // While another copy holds the folder's shared lock, a restore must refuse and leave the
    // database working. Once the lock is gone, the restore goes through.
    void restoreWaitsForTheOtherCopies()
    {
        if (TestEngine::IsServer())
            QSKIP("the server counts its connected workstations itself (serverBackupAndRestore)");
        TestDataFolder data;
        QVERIFY(data.ok());
        QTemporaryDir backups;
        // The backup is taken first, so everything written after it must disappear on restore.
        const DatabaseBackup::Outcome backup = DatabaseBackup::MakeBackup(backups.path(), QDateTime::currentDateTime());
        QVERIFY2(backup.ok, qPrintable(backup.reason));

        InstanceLock other; // another copy of the program on the same folder
        QVERIFY(other.acquireShared(data.path()));
        const DatabaseRestore::Outcome refused = DatabaseRestore::Restore(backup.file);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.reason, QStringLiteral("其他窗口或电脑正在使用数据库，请先关闭它们"));
        // After the refusal, writing still works, so the refused restore did not close or replace
        // the database.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"还在用"}));

        other.release();
        const DatabaseRestore::Outcome done = DatabaseRestore::Restore(backup.file);
        QVERIFY2(done.ok, qPrintable(done.reason));
        // The row inserted after the backup is gone, which shows the file was really restored.
        QCOMPARE(scalar("select count(*) from tb_Remark").toInt(), 0);
    }

    // Swaps the database file under an open connection, then checks that a save and a plain insert
    // both fail and that the error reporter hears about it.
    void aReplacedFileIsNeverWrittenTo()
    {
        if (TestEngine::IsServer())
            QSKIP("a server database has no file to replace");
#ifdef Q_OS_WIN
        QSKIP("Windows refuses to rename a database file this copy holds open");
#endif
        TestDataFolder data;
        QVERIFY(data.ok());
        QStringList reports;
        // The reporter keeps a reference to the local list, so it is replaced with a no-op before
        // the function returns.
        ADOHelper::SetErrorReporter([&reports](const QString& r) { reports << r; });
        // Someone puts another file in place of the one this copy opened.
        const QString file = DataPaths::DatabaseFile();
        // The copy is renamed into the original path while the original moves aside; on POSIX the
        // open connection still refers to the moved file.
        QVERIFY(QFile::copy(file, file + ".other"));
        QVERIFY(QFile::rename(file, file + ".old"));
        QVERIFY(QFile::rename(file + ".other", file));

        NoteLinesModel grid;
        // A single grid line, with the 2.00 total entered below.
        grid.setLine(0, {"货", "", "1", "2", "2.00", ""});
        Note note;
        QString message;
        NoteDraft input;
        input.deliveryNo = "R1";
        input.deliveryDate = QDate(2026, 12, 13);
        input.deliveryTime = QTime(9, 0);
        input.totalMoney = "2.00";
        input.lines = grid.draftLines();
        // The draft must be valid, so the refused save below comes from the replaced file and not
        // from the note.
        QVERIFY(Notes::CollectNote(input, &note, &message));
        QString error;
        QVERIFY(!NoteStore::SaveNewNote(&note, &error));
        QVERIFY2(error.contains(QStringLiteral("数据库文件已被替换")), qPrintable(error));
        // A plain insert is refused as well, not just saving a note.
        QVERIFY(!ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"x"}));
        QVERIFY(!reports.isEmpty());
        // Later tests would otherwise report into a list that no longer exists.
        ADOHelper::SetErrorReporter([](const QString&) {});
    }

    // Builds a database without the unique number index and with A7 and a7, then reopens it. The
    // duplicate is named once and nothing is deleted; the index returns only once the duplicate is
    // removed.
    void olderDatabaseWithDuplicateNumbers()
    {
        if (TestEngine::IsServer())
            QSKIP("an older database is an embedded file");
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QString error;
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        // As an older build left it: no unique index, one number twice.
        QVERIFY(ADOHelper::ExecStatement("drop index ux_DeliveryMain_DeliveryNO"));
        // A7 and a7 collide only when case is ignored; A8 is unique and must not be named.
        for (const char* no : {"A7", "a7", "A8"})
            QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryMain(DeliveryNO, TotalMoney) values(?, 1)", {no}));
        ADOHelper::Close();

        // Opening the folder again makes the schema check run on the prepared database.
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        const QString notice = Schema::TakeStartupNotice();
        QVERIFY2(notice.contains("A7") && !notice.contains("A8"), qPrintable(notice));
        QVERIFY(Schema::TakeStartupNotice().isEmpty()); // named once
        // The index is not built while the duplicate exists, so opening the folder does not fail.
        QVERIFY(!TestEngine::IndexNames().contains("ux_deliverymain_deliveryno"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 3); // nothing deleted for it

        QString why;
        // Deleting a7 removes the duplicate, and the index is then created.
        QVERIFY(NoteStore::DeleteNotes({"a7"}, MyHelper::kRoleAdmin, &why));
        QVERIFY(TestEngine::IndexNames().contains("ux_deliverymain_deliveryno"));
        // a8 is refused because A8 exists, so the index ignores case.
        QVERIFY(!ADOHelper::ExecInsert("insert into tb_DeliveryMain(DeliveryNO) values(?)", {"a8"}));
        ADOHelper::Close();
    }

    // Backs up a server database to an embedded-kind file, checks that file, and restores it over
    // later changes. The restore must also refuse while a second connection to the server is open.
    void serverBackupAndRestore()
    {
        if (!TestEngine::IsServer())
            QSKIP("backups of the embedded file are tested with the maintenance logic");
        TestDataFolder data;
        QVERIFY(data.ok());
        // An apostrophe and a CR LF pair check that quoting and line breaks survive the backup.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(CustomerName, CustomerAddress) values(?, ?)",
                                      {"甲's 公司", "路\r\n号"}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryMain(DeliveryNO, TotalMoney, TotalMoneyBig) values(?, ?, ?)",
                                      {"S1", "12345678.90", "x"}));
        QTemporaryDir backups;
        const DatabaseBackup::Outcome backup = DatabaseBackup::MakeBackup(backups.path(), QDateTime::currentDateTime());
        QVERIFY2(backup.ok, qPrintable(backup.reason));
        // The backup is a file of the embedded kind that a restore on one PC accepts,
        // where admin signs in with an empty password (a server keeps no hashes).
        QCOMPARE(DatabaseRestore::CheckDatabaseFile(backup.file), QString());
        {
            // A separate, named SQLite connection reads the backup without touching the program's
            // own connection.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-file"));
            file.setDatabaseName(backup.file);
            QVERIFY(file.open());
            QSqlQuery pwd(file);
            QVERIFY(pwd.exec(QStringLiteral("select PWD from tb_User where UserName = 'admin'")) && pwd.next());
            QVERIFY(PasswordHash::Verify(pwd.value(0).toString(), QString()));
            // The query is dropped and the connection closed inside this block, so removeDatabase
            // below finds the connection no longer in use.
            pwd = QSqlQuery();
            file.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backup-file"));

        QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(CustomerName) values(?)", {"后来的"}));
        const DatabaseRestore::Outcome restored = DatabaseRestore::Restore(backup.file);
        QVERIFY2(restored.ok, qPrintable(restored.reason));
        // The customer added after the backup is gone and the backed-up one remains.
        QCOMPARE(ADOHelper::GetList("select CustomerName from tb_Customer order by ID"), QStringList{"甲's 公司"});
        QCOMPARE(scalar("select CustomerAddress from tb_Customer").toString(), QStringLiteral("路\r\n号"));
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain").toDouble(), 12345678.90);
        // Identities continue above the restored rows.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(CustomerName) values(?)", {"新"}));
        // With the one restored customer, the new row gets ID 2, so the identity counter was set
        // past the restored rows.
        QCOMPARE(scalar("select max(ID) from tb_Customer").toInt(), 2);

        // Another workstation connected: the restore waits for it to close.
        const QString other = QStringLiteral("other-workstation");
        {
            // A second connection with its own application_name stands for another workstation.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(ADOHelper::ConnectionName(), other);
            db.setConnectOptions(QStringLiteral("application_name=piaobao-99999@elsewhere"));
            QVERIFY(db.open());
            const DatabaseRestore::Outcome refused = DatabaseRestore::Restore(backup.file);
            QVERIFY(!refused.ok);
            QCOMPARE(refused.reason, QStringLiteral("其他窗口或电脑正在使用数据库，请先关闭它们"));
            db.close();
        }
        QSqlDatabase::removeDatabase(other);
    }

    void serverThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("foreignTables");
        QTest::addColumn<QString>("message");
        // Port 1 on the local machine refuses connections, so this row runs on both engines; the
        // others need a real server.
        QTest::newRow("nobody listens") << "127.0.0.1:1" << "piaobao" << false << "服务器拒绝连接";
        if (!TestEngine::IsServer())
            return;
        const TestEngine::Server s = TestEngine::ReadServer();
        const QString here = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        QTest::newRow("no such database") << here << "no_such_db" << false << "服务器上没有这个数据库";
        // The database name is left empty here, because the test creates a new one holding a table
        // of its own.
        QTest::newRow("another program's database") << here << "" << true << "还没有为本程序建立";
    }

    // Points a Data folder at a server that cannot be used, then checks that preparing the folder
    // connects to nothing, sign-in fails with the given message rather than as a wrong login, and
    // no embedded file is created.
    void serverThatCannotBeUsed()
    {
        QFETCH(QString, dataSource);
        QFETCH(QString, database);
        QFETCH(bool, foreignTables);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        if (foreignTables) {
            database = TestEngine::CreateDatabase();
            TestEngine::WriteServerConfig(folder, database);
            // The table "orders" makes the database one that another program owns.
            QVERIFY(TestEngine::Admin("create table orders (id integer)", nullptr, database));
            // Its set-up refuses to take the database over.
            QString error;
            QVERIFY(Schema::PrepareDataFolder(folder, &error));
            QVERIFY(!TestEngine::SetUpServer(&error));
            QVERIFY2(error.contains("不是本程序的数据库"), qPrintable(error));
        } else {
            // The other rows get a Config.ini written by hand, naming the server kind, the address
            // and the database.
            QDir().mkpath(folder);
            QFile config(folder + "/Config.ini");
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(QStringLiteral("[Main]\nDatabaseKind=postgresql\n[postgresql]\nDataSource=%1\nDatabase=%2\n"
                                        "UserID=postgres\n")
                             .arg(dataSource, database)
                             .toUtf8());
        }
        // Nobody connects before signing in; the sign-in names the problem (and the
        // window then offers the connection settings).
        QString error;
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        QVERIFY(!ADOHelper::IsOpen());
        // Starts as true, so the check below shows that ConnectServer set it to false, putting the
        // failure down to the server and not to the name or password.
        bool wrongLogin = true;
        QVERIFY(!Schema::ConnectServer("admin", TestEngine::kAdminPassword, &error, &wrongLogin));
        QVERIFY(!wrongLogin);
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!ADOHelper::IsOpen());
        if (foreignTables) {
            // Nothing was written into the other program's database.
            const TestEngine::Server s = TestEngine::ReadServer();
            QStringList tables;
            {
                // A separate connection lists the tables, to show that the failed sign-in created
                // none.
                QSqlDatabase peek = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("peek"));
                peek.setHostName(s.host);
                peek.setPort(s.port);
                peek.setUserName(s.user);
                peek.setPassword(s.password);
                peek.setDatabaseName(database);
                QVERIFY(peek.open());
                tables = peek.tables();
                peek.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("peek"));
            QVERIFY2(tables == QStringList{"orders"}, qPrintable(tables.join(",")));
            TestEngine::DropDatabase(database);
        }
        // The failure does not fall back to an embedded database in the folder.
        QVERIFY(!QFile::exists(folder + "/Data.db"));
    }

};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
