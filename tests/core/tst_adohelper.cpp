#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datapaths.h"
#include "core/inihelper.h"
#include "core/transaction.h"

#include <QSqlQuery>
#include <QTest>

class TestADOHelper : public QObject
{
    Q_OBJECT
private:
    QStringList m_errors;

private Q_SLOTS:
    void init()
    {
        m_errors.clear();
        ADOHelper::SetErrorReporter([this](const QString& r) { m_errors << r; });
    }

    void connStrings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        const ADOHelper::ServerSettings s{"srv", "db", "sa", "pw"};
        Q_UNUSED(s);
        QTest::newRow("access") << "access"
                                << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/Data.db;Persist Security Info=False;"
                                   "Jet OLEDB:Database Password=\"12345678\";";
        QTest::newRow("mssql") << "mssql"
                               << "Provider= SQLOLEDB.1; PassWord = pw;Persist Security Info = True; User ID = sa; "
                                  "Initial Catalog = db; Data Source = srv;";
        QTest::newRow("MSSQL folds") << "MSSQL"
                                     << "Provider= SQLOLEDB.1; PassWord = pw;Persist Security Info = True; User ID = sa; "
                                        "Initial Catalog = db; Data Source = srv;";
        QTest::newRow("sybase_oledb") << "sybase_oledb"
                                      << "Provider=Sybase.ASEOLEDBProvider;Data Source=srv;Password=pw;User ID=sa;"
                                         "Connect Timeout=60;";
        QTest::newRow("sybase_odbc") << "sybase_odbc" << "prodiver={Sybase ASE ODBC Driver};dsn=srv;uid=sa;pwd=pw";
        QTest::newRow("Access is not access") << "Access" << "";
        QTest::newRow("unknown") << "oracle" << "";
    }
    void connStrings()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QCOMPARE(ADOHelper::BuildConnString(kind, "/d/Data.db", "12345678", {"srv", "db", "sa", "pw"}), expected);
    }

    void connStringReadsServerSection()
    {
        QTemporaryDir dir;
        DataPaths::SetDataFolder(dir.path());
        const QString key = ADOHelper::DefaultKey();
        QCOMPARE(key.size(), 13);
        QCOMPARE(ADOHelper::DatabasePassword().size(), 8);
        QVERIFY(IniHelper::WriteString("mssql", "DataSource", "server1"));
        QVERIFY(IniHelper::WriteString("mssql", "Database", "sales"));
        QVERIFY(IniHelper::WriteString("mssql", "UserID", "sa"));
        QVERIFY(IniHelper::WriteString("mssql", "Password", ADOHelper::EncryptString("s3cret'", key, 0x3A)));
        QCOMPARE(ADOHelper::GetConnString("MsSql"),
                 QStringLiteral("Provider= SQLOLEDB.1; PassWord = s3cret';Persist Security Info = True; User ID = sa; "
                                "Initial Catalog = sales; Data Source = server1;"));
        // A blank password is not unscrambled at all.
        QVERIFY(IniHelper::WriteString("sybase_odbc", "Password", "   "));
        QCOMPARE(ADOHelper::GetConnString("sybase_odbc"), QStringLiteral("prodiver={Sybase ASE ODBC Driver};dsn=;uid=;pwd="));
        QVERIFY(m_errors.isEmpty());
        QVERIFY(ADOHelper::GetConnString("access").contains(QDir::toNativeSeparators(dir.filePath("Data.db"))));
        QCOMPARE(ADOHelper::GetConnString("Access"), QString());
    }

    void decrypt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("plain");
        // Worked by hand with key "AB": offset 0x10; 0x30^'A' = 0x71 = 'a' + 0x10; 0xD0^'B' = 0x92 = 'b' + 0x30.
        QTest::newRow("even") << "1030D0" << true << "ab";
        QTest::newRow("odd length ignores last") << "1030D0F" << true << "ab";
        QTest::newRow("lower-case hex") << "1030d0" << true << "ab";
        QTest::newRow("only the start value") << "10A" << true << "";
        QTest::newRow("non-hex pair") << "1030ZZ" << false << "unchanged";
        QTest::newRow("too short") << "10" << false << "unchanged";
        QTest::newRow("non-hex start") << "G030" << false << "unchanged";
        // Two hex digits and nothing else: a blank or a sign is not part of a pair.
        QTest::newRow("blank in a pair") << "10 1D0" << false << "unchanged";
        QTest::newRow("pair ending in a blank") << "10301 " << false << "unchanged";
        QTest::newRow("blank in the start") << " 130D0" << false << "unchanged";
        QTest::newRow("plus in a pair") << "10+1D0" << false << "unchanged";
        QTest::newRow("minus in a pair") << "1030-1" << false << "unchanged";
        QTest::newRow("full-width digits") << "1030１２" << false << "unchanged";
    }
    void decrypt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, plain);
        QString out = QStringLiteral("unchanged");
        QCOMPARE(ADOHelper::DecryptString(text, "AB", out), ok);
        QCOMPARE(out, plain);
        QCOMPARE(m_errors.size(), ok ? 0 : 1);
        if (!ok)
            QVERIFY(m_errors.first().startsWith(QStringLiteral("函数名：DecryptString\r异常类名：")));
    }

    void encryptIsTheInverse()
    {
        const QString key = QStringLiteral("0123456789abc");
        for (const QString& p : {QStringLiteral("x"), QStringLiteral("pässwörd ÿ"), QStringLiteral("a'b;c\"d")}) {
            for (int start : {0, 1, 0x7F, 0xFF}) {
                QString out;
                QVERIFY(ADOHelper::DecryptString(ADOHelper::EncryptString(p, key, start), key, out));
                QCOMPARE(out, p);
            }
        }
    }

    void existsIgnoresCaseAndTakesApostrophesAsText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("found");
        QTest::newRow("Admin folded") << "Admin" << true << true;
        QTest::newRow("Admin exact") << "Admin" << false << false;
        QTest::newRow("admin exact") << "admin" << false << true;
        QTest::newRow("apostrophe") << "It's" << true << true;
        QTest::newRow("quoted by caller is just text") << "'it''s'" << true << false;
        QTest::newRow("injection attempt") << "x' or '1'='1" << true << false;
        QTest::newRow("non-ASCII not folded") << "ÄBC" << true << false;
        QTest::newRow("non-ASCII exact") << "äbc" << true << true;
    }
    void existsIgnoresCaseAndTakesApostrophesAsText()
    {
        QFETCH(QString, value);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, found);
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("it's")}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("äbc")}));
        QCOMPARE(ADOHelper::Exists("tb_User", "UserName", value, caseInsensitive) ||
                     ADOHelper::Exists("tb_ProductUnit", "Name", value, caseInsensitive),
                 found);
        QVERIFY(m_errors.isEmpty());
    }

    void textsRoundTripIntact()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        const QString odd = QStringLiteral("引号'\"；分号; -- 表情😀 ") + QString(5000, QChar(0x4E00));
        QVERIFY(ADOHelper::ExecInsert(ADOHelper::Lines({" insert into tb_Remark(Name) ", " values(?)"}), {odd}));
        const QStringList back = ADOHelper::GetList(" select Name from tb_Remark ");
        QCOMPARE(back, QStringList{odd});
    }

    void execReportsOnlyFailures()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(!ADOHelper::ExecUpdate("update tb_User set RealName = ? where ID = ?", {"x", 999}));
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!ADOHelper::ExecSql("update tb_Nowhere set a = 1"));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().startsWith(QStringLiteral("函数名：ExecSql\r异常类名：")));
        QVERIFY(m_errors.first().contains(QStringLiteral("\r异常信息：")));
        QSqlQuery q;
        QVERIFY(!ADOHelper::GetQuery(q, " select * from tb_User ", {}, "Access"));
        QCOMPARE(m_errors.size(), 2);
        QVERIFY(m_errors.last().startsWith(QStringLiteral("函数名：GetQuery")));
    }

    void getQueryIsOnFirstRow()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QSqlQuery q;
        QVERIFY(ADOHelper::GetQuery(q, ADOHelper::Lines({" select * ", " from tb_User "})));
        QVERIFY(q.isValid());
        QCOMPARE(q.value("UserName").toString(), QStringLiteral("admin"));
        QCOMPARE(ADOHelper::GetList(" select UserName from tb_User where Status = ?", {QStringLiteral("失效")}),
                 QStringList());
    }

    void transactionIsAllOrNothing()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        {
            Transaction t;
            QVERIFY(t.isActive());
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"a"}));
            // no commit: undone on leaving the scope
        }
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_Remark"), QStringList{"0"});
        {
            Transaction t;
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"kept"}));
            QVERIFY(t.commit());
        }
        QCOMPARE(ADOHelper::GetList("select Name from tb_Remark order by ID"), (QStringList{"kept"}));
    }
};

QTEST_GUILESS_MAIN(TestADOHelper)
#include "tst_adohelper.moc"
