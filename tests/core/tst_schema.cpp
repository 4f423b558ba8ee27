#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/dbcheck.h"
#include "core/passwordhash.h"
#include "core/schema.h"
#include "core/namefold.h"
#include "core/serversetup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
}

class TestSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ADOHelper::SetErrorReporter([](const QString&) {}); }

    void freshFolderHoldsEverything()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(Schema::HasOurTables());
        QVERIFY(QDir(data.path() + "/Template").exists());

        QSqlQuery q;
        if (TestEngine::IsServer()) {
            // A server's accounts are its login roles: no hash is kept, and no account
            // may even read the column (admin signed in with its password already).
            QVERIFY(!ADOHelper::GetQuery(q, "select PWD from tb_User"));
            QVERIFY(ADOHelper::GetQuery(q, "select UserName, '' as PWD, Power, Status from tb_User"));
        } else {
            QVERIFY(ADOHelper::GetQuery(q, "select UserName, PWD, Power, Status from tb_User"));
            QVERIFY(q.value(1).toString().startsWith("$argon2id$"));
            QVERIFY(PasswordHash::Verify(q.value(1).toString(), QString()));
            QVERIFY(!PasswordHash::Verify(q.value(1).toString(), "x"));
        }
        QCOMPARE(q.value(0).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("管理员"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("有效"));
        QVERIFY(!q.next());

        QVERIFY(ADOHelper::GetQuery(q, "select id, DeliveryTitle, ReceiptTitle, RightRemark from tb_PrintSetting"));
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(!q.value(1).toString().isEmpty());
        QVERIFY(!q.value(2).toString().isEmpty());
        QVERIFY(!q.value(3).toString().isEmpty());

        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOPreDate", "x"), QStringLiteral("0"));
        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOBeginNum", "x"), QStringLiteral("0000001"));

        // The reserved column and the indexes later queries need.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryDetail(\"index\", DeliveryNO) values(?, ?)", {1, "N1"}));
        const QStringList indexes = TestEngine::IndexNames();
        for (const char* name : {"ix_DeliveryMain_DeliveryNO", "ix_DeliveryDetail_DeliveryNO", "ix_DeliveryMain_DeliveryDate",
                                 "ux_DeliveryMain_DeliveryNO"})
            QVERIFY2(indexes.contains(QString::fromLatin1(name).toLower()), name);
    }

    void preparingAgainKeepsData()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QString error;
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"kept"}));
        QVERIFY(IniHelper::WriteString("Main", "DeliveryNOBeginNum", "0000042"));
        ADOHelper::Close();
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        QCOMPARE(ADOHelper::GetList("select Name from tb_Remark"), QStringList{"kept"});
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_User"), QStringList{"1"});
        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOBeginNum", ""), QStringLiteral("0000042"));
        ADOHelper::Close();
    }

    // Names stored with blanks around them by an older build are trimmed on the next
    // open or server upgrade, once; a name whose trimmed form is another customer's is
    // left with its notes and named.
    void untrimmedNamesAreFoldedOnceNeverMerged()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const char* name : {"何记 ", " 张三", "张三", "李四\u3000"})
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(Code, CustomerName) values('', ?)", {QString::fromUtf8(name)}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name) values('', ?)", {" 螺丝 "}));
        const QList<QPair<const char*, const char*>> notes{
            {"N1", "何记 "}, {"N2", " 张三"}, {"N3", "王五 "}, {"N4", "李四\u3000"}, {"N5", "何记"}};
        for (const auto& [number, customer] : notes)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                                          " values(?, '2026-01-05', ?, 10)",
                                          {QString::fromLatin1(number), QString::fromUtf8(customer)}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Receipt(CustomerName, ReceiptDate, Amount) values(?, '2026-01-06', '5')",
                                      {"何记 "}));
        // As a database of a build before the fold.
        QVERIFY(ADOHelper::ExecStatement("delete from tb_Setting where Name = ?", {NameFold::kDoneMark}));

        auto reopen = [&](QString* said) {
            ADOHelper::Close();
            QString error;
            if (!TestEngine::IsServer()) {
                const bool ok = Schema::PrepareDataFolder(data.path(), &error);
                *said = Schema::TakeStartupNotice();
                return ok;
            }
            const TestEngine::Server s = TestEngine::ReadServer();
            DbEngine::ServerSettings owner = DbEngine::ReadServerSettings();
            owner.userId = s.user;
            owner.password = s.password;
            QStringList report;
            const bool ok = ServerSetup::RunAs(owner, nullptr, &report, &error) && TestEngine::SignInToServer();
            *said = report.join('\r');
            return ok;
        };
        QString said;
        QVERIFY(reopen(&said));
        QVERIFY2(said.contains("客户 2 个，产品 1 个，送货单 3 张，收款 1 笔"), qPrintable(said));
        QVERIFY2(said.contains("已有客户“张三”"), qPrintable(said));
        auto sorted = [](QStringList l) { l.sort(); return l; };
        QCOMPARE(sorted(ADOHelper::GetList("select CustomerName from tb_Customer")),
                 sorted({" 张三", "何记", "张三", "李四"}));
        QCOMPARE(ADOHelper::GetList("select CustomerName from tb_DeliveryMain order by DeliveryNO"),
                 (QStringList{"何记", " 张三", "王五", "李四", "何记"}));
        QCOMPARE(ADOHelper::GetList("select CustomerName from tb_Receipt"), QStringList{"何记"});
        QCOMPARE(ADOHelper::GetList("select Name from tb_Product"), QStringList{"螺丝"});
        // The fold is recorded instead of a change to every note touched.
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_NoteLog where Action = '修改'"), QStringList{"0"});
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_Setting where Name = ?", {NameFold::kDoneMark}),
                 QStringList{"1"});

        // Once: a name stored untrimmed later is the storing path's to refuse, not this step's.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name) values('', ?)", {"垫片 "}));
        QVERIFY(reopen(&said));
        QVERIFY2(!said.contains("空格"), qPrintable(said));
        QVERIFY(ADOHelper::GetList("select Name from tb_Product").contains("垫片 "));
    }

    void foreignFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << QByteArray("text") << QStringLiteral("不是本程序的数据库");
        QTest::newRow("another program's SQLite") << QByteArray("sqlite") << QStringLiteral("不是本程序的数据库");
        QTest::newRow("another program's tb_User") << QByteArray("users") << QStringLiteral("不是本程序的数据库");
        // Not taken for a missing file: a new empty database would hide the loss.
        QTest::newRow("empty file") << QByteArray("empty") << QStringLiteral("数据库文件是空的（0 字节）");
    }
    void foreignFilesAreRefusedUntouched()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QVERIFY(QDir().mkpath(folder));
        const QString db = folder + "/Data.db";
        if (kind == "text" || kind == "empty") {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write("not a database at all\n");
        } else {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(db);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(kind == "users" ? "create table tb_User (id integer, login text, secret blob)"
                                                          : "create table invoices (id integer, amount real)"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        const QByteArray before = digest(db);
        QString error;
        bool damaged = false;
        QVERIFY(!Schema::PrepareDataFolder(folder, &error, nullptr, &damaged));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(damaged, kind == "empty");
        QCOMPARE(digest(db), before);
        QVERIFY(!ADOHelper::IsOpen());
    }

    // A page of notes zeroed by the disk: said at start, before lists and sums come out
    // short, and the file is left as it is for a restore. A large file is checked beside
    // the sign-in window instead; its damage is said when someone signs in.
    void damagedPagesAreFoundAtStart_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("rollbackJournal");
        QTest::newRow("small file, checked at open") << false << false;
        QTest::newRow("large file, checked aside") << true << false;
        // Once used from a network share, the file keeps the rollback journal, where a
        // long read would hold up other copies' saves: checked at open, however large.
        QTest::newRow("large file once on a share, checked at open") << true << true;
    }
    void damagedPagesAreFoundAtStart()
    {
        if (TestEngine::IsServer())
            QSKIP("about the embedded file");
        QFETCH(bool, large);
        QFETCH(bool, rollbackJournal);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(folder, &error), qPrintable(error));
        for (int i = 0; i < 400; ++i)
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, CustomerName, Remark) "
                                                         "values(?, ?, ?)"),
                                          {QStringLiteral("N%1").arg(i), QStringLiteral("客户%1").arg(i),
                                           QString(200, QChar(0x4E00 + i))}));
        const qint64 page = 4096;
        const qint64 damagedPage = QFileInfo(folder + "/Data.db").size() / page / 2;
        QVERIFY(damagedPage > 10);
        if (large) {
            QSqlQuery grow(ADOHelper::Database());
            QVERIFY2(grow.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 4500) "
                                              "insert into tb_DeliveryMain(DeliveryNO, CustomerName, Remark) "
                                              "select 'B' || i, 'x', hex(randomblob(2000)) from n")),
                     qPrintable(grow.lastError().text()));
        }
        if (rollbackJournal)
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Setting(Name, Value) values('RollbackJournal', '1')")));
        ADOHelper::Close();
        const QString db = folder + "/Data.db";
        QCOMPARE(QFileInfo(db).size() >= DbCheck::kAsideFromBytes, large);
        {
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(page * damagedPage));
            QCOMPARE(f.write(QByteArray(int(page), '\0')), page);
        }
        const QByteArray before = digest(db);
        bool damaged = false;
        const bool aside = true;
        if (rollbackJournal) {
            // Checked at open for the start's 50 ms: whether that reaches the damaged page
            // depends on the machine's speed (under Wine it does not). What must hold is
            // that no check is left to read beside the sign-in window.
            const bool opened = Schema::PrepareDataFolder(folder, &error, nullptr, &damaged, aside);
            QCOMPARE(opened, !damaged);
            QVERIFY2(Schema::TakeAsideCheckDamage(60000).isEmpty(), "checked aside");
            ADOHelper::Close();
            if (!opened)
                QCOMPARE(digest(db), before);
            return;
        }
        if (large) {
            QVERIFY2(Schema::PrepareDataFolder(folder, &error, nullptr, &damaged, aside), qPrintable(error));
            QVERIFY(!damaged);
            error = Schema::TakeAsideCheckDamage(60000);
            // Asked again (the sign-in window asks at each attempt), the verdict stands.
            QCOMPARE(Schema::TakeAsideCheckDamage(), error);
            ADOHelper::Close();
        } else {
            QVERIFY(!Schema::PrepareDataFolder(folder, &error, nullptr, &damaged, aside));
            QVERIFY(damaged);
            QVERIFY(!ADOHelper::IsOpen());
        }
        QVERIFY2(error.contains(QStringLiteral("数据库文件已损坏")) && error.contains(QStringLiteral("还原数据")),
                 qPrintable(error));
        QCOMPARE(digest(db), before);
        // The next start forgets what the last one found.
        QVERIFY(Schema::TakeAsideCheckDamage().isEmpty() == !large);
        QTemporaryDir other;
        QVERIFY(Schema::PrepareDataFolder(other.filePath("Data"), &error, nullptr, nullptr, aside));
        QVERIFY(Schema::TakeAsideCheckDamage().isEmpty());
    }

    void unreadableFileIsNamedAsSuchUntouched()
    {
        if (TestEngine::IsServer())
            QSKIP("about the embedded file");
        // A SQLite header over damaged pages: the program says it cannot read the file,
        // not that the file belongs to another program (which invites replacing it).
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QVERIFY(QDir().mkpath(folder));
        const QString db = folder + "/Data.db";
        {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, char(0xA5)));
        }
        const QByteArray before = digest(db);
        QString error;
        QVERIFY(!Schema::PrepareDataFolder(folder, &error));
        QVERIFY2(error.contains(QStringLiteral("无法读取数据库文件")), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("不是本程序的数据库")));
        QCOMPARE(digest(db), before);
        QVERIFY(!QFile::exists(db + "-wal") && !QFile::exists(db + "-journal"));
        QVERIFY(!ADOHelper::IsOpen());
    }

    void uncreatableFolderFails()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!Schema::PrepareDataFolder(dir.filePath("file/Data"), &error));
        QVERIFY(error.contains(QStringLiteral("无法创建数据目录")));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
