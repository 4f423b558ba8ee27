// A Data folder's file copied up to a fresh server by the program's command line: what a
// server that holds data refuses, what comes along, and every text byte for byte.
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QVariant scalar(const QString& sql)
{
    QSqlQuery query;
    return ADOHelper::GetQuery(query, sql) && query.isValid() ? query.value(0) : QVariant();
}

// A fresh server database set up by its administrator, named in the Data folder's
// Config.ini beside its own file (the folder keeps its kind), and the folder "Server"
// of `dir` that uses it. Empty when that fails.
QString serverFor(const QTemporaryDir& dir, const QString& folder)
{
    const QString database = TestEngine::CreateDatabase();
    QString error;
    if (!TestEngine::WriteServerConfig(dir.filePath("Server"), database)
        || !Schema::PrepareDataFolder(dir.filePath("Server"), &error) || !TestEngine::SetUpServer(&error)) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    qputenv("PGPASSWORD", TestEngine::kAdminPassword.toUtf8());
    for (const char* key : {"DataSource", "Database"})
        if (!IniHelper::WriteString("postgresql", key,
                                    IniHelper::ReadString("postgresql", key, QString(), dir.filePath("Server/Config.ini")),
                                    folder + "/Config.ini"))
            return QString();
    return database;
}

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uploadKeepsEveryTextExactly()
    {
        if (!TestEngine::IsServer())
            QSKIP("needs a server");
        // Texts that a stream of rows must escape, or mistake for its own marks.
        const QStringList texts{QStringLiteral(""),
                                QStringLiteral("甲\t乙"),
                                QStringLiteral("一行\n两行\r\n三行"),
                                QStringLiteral("C:\\单据\\2016"),
                                QStringLiteral("\\N"),
                                QStringLiteral("NULL"),
                                QStringLiteral("\\."),
                                QStringLiteral("\\.\n末行"),
                                QStringLiteral("单引号' 双引号\" 逗号,"),
                                QStringLiteral("  前后空格  "),
                                QStringLiteral("华兴五金（上海）有限公司 ¥12.50 〇 𠀀")};
        // Prices as an exact decimal goes in and as text the server keeps it.
        const QStringList prices{QStringLiteral("0.35"), QStringLiteral("12345678.91"), QStringLiteral("-0.1"),
                                 QStringLiteral("0"), QStringLiteral("3")};
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        QString error;
        const QByteArray server = qgetenv("PIAOBAO_TEST_PG");
        qunsetenv("PIAOBAO_TEST_PG");
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        qputenv("PIAOBAO_TEST_PG", server);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(ID, CustomerName, CustomerAddress) values(?, ?, ?)",
                                          {i + 1, QStringLiteral("客户%1").arg(i), texts.at(i)}));
        for (int i = 0; i < prices.size(); ++i)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(ID, Name, Price) values(?, ?, ?)",
                                          {i + 1, QStringLiteral("产品%1").arg(i), prices.at(i)}));
        // A file of an older build kept remarks without the rule against NULL: a NULL
        // arrives as the empty text the server's column holds, beside a real empty text.
        QVERIFY(ADOHelper::ExecStatement("drop table tb_Remark"));
        QVERIFY(ADOHelper::ExecStatement("create table tb_Remark (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
        QVERIFY(ADOHelper::ExecStatement("insert into tb_Remark(ID, Name) values(1, NULL), (2, ''), (3, '\\N')"));
        ADOHelper::Close();

        const QString database = serverFor(dir, folder);
        QVERIFY(!database.isEmpty());
        const ProgramRun run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--upload-to-server")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(Schema::PrepareDataFolder(dir.filePath("Server"), &error));
        QVERIFY(TestEngine::SignInToServer());
        for (int i = 0; i < texts.size(); ++i) {
            const QString arrived = scalar(QStringLiteral("select CustomerAddress from tb_Customer where ID = %1").arg(i + 1)).toString();
            QVERIFY2(arrived.toUtf8() == texts.at(i).toUtf8(), qPrintable(QStringLiteral("%1 → %2").arg(texts.at(i), arrived)));
        }
        for (int i = 0; i < prices.size(); ++i)
            QCOMPARE(scalar(QStringLiteral("select Price::text from tb_Product where ID = %1").arg(i + 1)).toString(), prices.at(i));
        QCOMPARE(scalar("select string_agg(ID || '=' || Name, ',' order by ID) from tb_Remark").toString(),
                 QStringLiteral("1=,2=,3=\\N"));
        // New rows carry on after the copied IDs.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {QStringLiteral("新")}));
        QCOMPARE(scalar("select max(ID) from tb_Remark").toInt(), 4);
        ADOHelper::Close();
        TestEngine::DropDatabase(database);
    }

    void uploadToServer()
    {
        if (!TestEngine::IsServer())
            QSKIP("needs a server");
        // A Data folder of one PC, with a note and the scheme it has reached.
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data");
        {
            QFile config(folder + "/Config.ini");
            QDir().mkpath(folder);
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write("[Main]\nDeliveryNOPreDate=0\nDeliveryNOBeginNum=0000042\n");
        }
        QString error;
        const QByteArray server = qgetenv("PIAOBAO_TEST_PG");
        qunsetenv("PIAOBAO_TEST_PG");
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        qputenv("PIAOBAO_TEST_PG", server);
        QVERIFY(ADOHelper::ExecInsert("insert into tb_User(UserName, RealName, Power, Status) values(?,?,?,?)",
                                      {"clerk", "小王", "普通用户", "有效"}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryMain(DeliveryNO, TotalMoney) values(?, ?)", {"0000041", "5"}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryDetail(\"index\", DeliveryNO, SubTotal) values(1, ?, ?)",
                                      {"0000041", "5"}));
        ADOHelper::Close();

        const QString database = serverFor(dir, folder);
        QVERIFY(!database.isEmpty());

        // A server that holds master data but no notes is no empty server: refused, and
        // what it holds is named and kept.
        QVERIFY(Schema::PrepareDataFolder(dir.filePath("Server"), &error));
        QVERIFY(TestEngine::SignInToServer());
        for (const char* name : {"华兴五金", "东方建材", "宏达"})
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(CustomerName) values(?)", {QString::fromUtf8(name)}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Name, Price) values(?, ?)", {"螺栓", "0.35"}));
        ADOHelper::Close();
        ProgramRun run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--upload-to-server")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("数据库服务器上已有数据：客户 3 条、产品 1 条")), qPrintable(run.err));
        QVERIFY(Schema::PrepareDataFolder(dir.filePath("Server"), &error));
        QVERIFY(TestEngine::SignInToServer());
        QCOMPARE(scalar("select count(*) from tb_Customer").toInt(), 3);
        QCOMPARE(scalar("select count(*) from tb_Product").toInt(), 1);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
        QCOMPARE(scalar("select count(*) from tb_User").toInt(), 1);
        // Receipts and the log alone are data too.
        QVERIFY(ADOHelper::ExecStatement("delete from tb_Customer"));
        QVERIFY(ADOHelper::ExecStatement("delete from tb_Product"));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Receipt(CustomerName, Amount) values(?, ?)", {"宏达", "10"}));
        // (Only the server writes its log: a row of an earlier life stands in for one.)
        QVERIFY(TestEngine::AsSuperuser("alter table tb_NoteLog disable trigger pb_log_guard"));
        QVERIFY(TestEngine::AsSuperuser("insert into tb_NoteLog(DeliveryNO, Action) values('0000007', '删除')"));
        QVERIFY(TestEngine::AsSuperuser("alter table tb_NoteLog enable trigger pb_log_guard"));
        ADOHelper::Close();
        run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--upload-to-server")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("收款 1 笔、单据日志 1 条")), qPrintable(run.err));
        QVERIFY(Schema::PrepareDataFolder(dir.filePath("Server"), &error));
        QVERIFY(TestEngine::SignInToServer());
        QCOMPARE(scalar("select count(*) from tb_Receipt").toInt(), 1);
        // An administrator empties it the one way there is: the restore's own function.
        QVERIFY(ADOHelper::ExecStatement("select pb_clear_for_restore()"));
        ADOHelper::Close();

        run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--upload-to-server")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The folder's clerk joins the server's admin, without a password until an
        // administrator sets one.
        QVERIFY2(run.out.contains("tb_User\t1") && run.out.contains("tb_DeliveryMain\t1")
                     && run.out.contains("tb_DeliveryDetail\t1"),
                 qPrintable(run.out));
        // Twice is refused: the server holds notes now.
        run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--upload-to-server")});
        QCOMPARE(run.exitCode, 1);

        // The server now carries on from the folder's numbers.
        QVERIFY(Schema::PrepareDataFolder(dir.filePath("Server"), &error));
        QVERIFY(TestEngine::SignInToServer());
        QCOMPARE(scalar("select Value from tb_Setting where Name = 'DeliveryNOBeginNum'").toString(), QStringLiteral("0000042"));
        QCOMPARE(scalar("select RealName from tb_User where UserName = 'clerk'").toString(), QStringLiteral("小王"));
        ADOHelper::Close();
        TestEngine::DropDatabase(database);
    }
};

QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
