/*
 * Tests the database helper layer: connection strings built from a kind and from the Data folder's
 * Config.ini, the hex scrambling of passwords and its inverse, bound parameters and error reports,
 * transactions, the embedded file's journal chosen by file system, and recovery when the server
 * ends or refuses sessions. Each test that touches data makes its own TestDataFolder, which on a
 * server run is a fresh PostgreSQL database signed in as admin. Tests that only make sense for one
 * engine skip on the other. init routes every report into m_errors so a test can count reports
 * exactly, and outside events on the server come through ServerSession, run as the cluster's
 * superuser.
 */
#include "common/serversession.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/asidereader.h"
#include "core/storage.h"
#include "core/datafolder.h"
#include "core/instancelock.h"
#include "core/networkfilesystem.h"
#include "delivery/notelistmarks.h"
#include "delivery/notestore.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <future>

namespace {
QString pragma(const QString& name) { return ADOHelper::GetList(QStringLiteral("PRAGMA ") + name).value(0).toLower(); }

// The file system answers as told for the life of the object.
struct PretendFileSystem {
    // 1 pretends a network share and 0 a local disk; the destructor hands back -1, ending the
    // pretence even when a failed check leaves the test early, so later tests see the file
    // system's own answer.
    explicit PretendFileSystem(bool network) { NetworkFileSystem::SetOverride(network ? 1 : 0); }
    ~PretendFileSystem() { NetworkFileSystem::SetOverride(-1); }
};
} // namespace

class TestADOHelper : public QObject
{
    Q_OBJECT
private:
    // Every report the helper sent during the current test function; emptied in init before each
    // one, so a count of 1 means exactly one report from this test.
    QStringList m_errors;

private Q_SLOTS:
    // QtTest calls init before each test function and before each data row, so every row starts
    // with no reports and a fresh reporter.
    void init()
    {
        m_errors.clear();
        ADOHelper::SetErrorReporter([this](const QString& r) { m_errors << r; });
    }

    // Rows of kind against the exact text expected. The kind is matched as the rows show: "MSSQL"
    // is taken as "mssql", but "Access" is not "access" and gives an empty string, as does any
    // kind not known, such as "oracle".
    void connStrings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // The same four settings are passed inline in connStrings; this local only names their
        // order: server, database, user, password.
        const ADOHelper::ServerSettings s{"srv", "db", "sa", "pw"};
        Q_UNUSED(s);
        // The file as the system writes it (backslashes on Windows).
        QTest::newRow("access") << "access"
                                << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False;"
                                                  "Jet OLEDB:Database Password=\"12345678\";")
                                       .arg(QDir::toNativeSeparators("/d/Data.db"));
        // The expected text is compared character for character, so its spaces around "=" and ";"
        // are part of what is tested.
        QTest::newRow("mssql") << "mssql"
                               << "Provider= SQLOLEDB.1; PassWord = pw;Persist Security Info = True; User ID = sa; "
                                  "Initial Catalog = db; Data Source = srv;";
        QTest::newRow("MSSQL folds") << "MSSQL"
                                     << "Provider= SQLOLEDB.1; PassWord = pw;Persist Security Info = True; User ID = sa; "
                                        "Initial Catalog = db; Data Source = srv;";
        QTest::newRow("sybase_oledb") << "sybase_oledb"
                                      << "Provider=Sybase.ASEOLEDBProvider;Data Source=srv;Password=pw;User ID=sa;"
                                         "Connect Timeout=60;";
        // Compared byte for byte like the others, spelling included: scripts or drivers reading
        // this string get exactly this text.
        QTest::newRow("sybase_odbc") << "sybase_odbc" << "prodiver={Sybase ASE ODBC Driver};dsn=srv;uid=sa;pwd=pw";
        QTest::newRow("Access is not access") << "Access" << "";
        QTest::newRow("unknown") << "oracle" << "";
    }
    void connStrings()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The file path and database password only show in the access string; the server settings
        // only in the others.
        QCOMPARE(ADOHelper::BuildConnString(kind, "/d/Data.db", "12345678", {"srv", "db", "sa", "pw"}), expected);
    }

    // Points the Data folder at a temporary directory so IniHelper writes that folder's
    // Config.ini; GetConnString then reads each kind's own section. The password is stored
    // scrambled with EncryptString under DefaultKey and start value 0x3A, and must come back in
    // clear, apostrophe and all, with nothing escaped.
    void connStringReadsServerSection()
    {
        QTemporaryDir dir;
        DataPaths::SetDataFolder(dir.path());
        const QString key = ADOHelper::DefaultKey();
        // The default key has 13 characters and the database password 8; both are fixed lengths
        // the scrambling and the access string rely on.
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
        // Neither DataSource nor UserID was written for sybase_odbc, so those fields come out
        // empty; the blank password gives an empty pwd and, as the next check shows, no report.
        QCOMPARE(ADOHelper::GetConnString("sybase_odbc"), QStringLiteral("prodiver={Sybase ASE ODBC Driver};dsn=;uid=;pwd="));
        QVERIFY(m_errors.isEmpty());
        // The access kind needs no section: it uses Data.db inside the current Data folder, with
        // the system's separators.
        QVERIFY(ADOHelper::GetConnString("access").contains(QDir::toNativeSeparators(dir.filePath("Data.db"))));
        QCOMPARE(ADOHelper::GetConnString("Access"), QString());
    }

    // The first two hex digits are the start value; each later pair, XORed with the next key
    // character, is the plain character plus the previous pair's value. In the worked row the
    // second pair's offset 0x30 is the first pair itself.
    void decrypt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("plain");
        // Worked by hand with key "AB": offset 0x10; 0x30^'A' = 0x71 = 'a' + 0x10; 0xD0^'B' = 0x92 = 'b' + 0x30.
        QTest::newRow("even") << "1030D0" << true << "ab";
        // A lone trailing digit is not a pair and is dropped, not an error.
        QTest::newRow("odd length ignores last") << "1030D0F" << true << "ab";
        QTest::newRow("lower-case hex") << "1030d0" << true << "ab";
        // "10" is the start and "A" a lone digit, so nothing is left to unscramble: success with
        // an empty result, unlike "10" alone, which is too short.
        QTest::newRow("only the start value") << "10A" << true << "";
        // Every failing row keeps "unchanged": a failure leaves the output untouched and sends one
        // report.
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
    // out starts as "unchanged" so a failing row can show the output was not written; success must
    // send no report, failure exactly one naming DecryptString.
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

    // Every text, with non-ASCII letters, quotes and semicolons, must survive scrambling and
    // unscrambling for start values across the whole byte range 0 to 0xFF.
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

    // tb_User of a new folder holds "admin"; tb_ProductUnit gets "it's" and "äbc". Folding is
    // ASCII only: "ÄBC" does not meet "äbc". The value is bound as text, so pre-quoted or injected
    // text matches nothing.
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
        // Bound parameters carry the apostrophe as text, with no quoting by the caller.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("it's")}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("äbc")}));
        // Either table may hold the match: "Admin" folded finds the user "admin", "It's" folded
        // finds the unit "it's".
        QCOMPARE(ADOHelper::Exists("tb_User", "UserName", value, caseInsensitive) ||
                     ADOHelper::Exists("tb_ProductUnit", "Name", value, caseInsensitive),
                 found);
        QVERIFY(m_errors.isEmpty());
    }

    // A value with both quote kinds, semicolons, a comment marker, a character outside the basic
    // plane and 5000 CJK characters must come back exactly as written.
    void textsRoundTripIntact()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        const QString odd = QStringLiteral("引号'\"；分号; -- 表情😀 ") + QString(5000, QChar(0x4E00));
        // The statement is given as pieces through Lines, with their leading and trailing blanks.
        QVERIFY(ADOHelper::ExecInsert(ADOHelper::Lines({" insert into tb_Remark(Name) ", " values(?)"}), {odd}));
        const QStringList back = ADOHelper::GetList(" select Name from tb_Remark ");
        QCOMPARE(back, QStringList{odd});
    }

    // An update that matches no row returns false but is not a failure, so it sends no report; a
    // statement on a missing table reports once.
    void execReportsOnlyFailures()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(!ADOHelper::ExecUpdate("update tb_Customer set CustomerName = ? where ID = ?", {"x", 999}));
        QVERIFY(m_errors.isEmpty());
        // The report has the function name, the exception class and the exception message,
        // separated by CR.
        QVERIFY(!ADOHelper::ExecSql("update tb_Nowhere set a = 1"));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().startsWith(QStringLiteral("函数名：ExecSql\r异常类名：")));
        QVERIFY(m_errors.first().contains(QStringLiteral("\r异常信息：")));
        QSqlQuery q;
        // "Access" is not a known kind, so GetQuery fails before running and reports under its own
        // name.
        QVERIFY(!ADOHelper::GetQuery(q, " select * from tb_User ", {}, "Access"));
        QCOMPARE(m_errors.size(), 2);
        QVERIFY(m_errors.last().startsWith(QStringLiteral("函数名：GetQuery")));
    }

    // GetQuery leaves the query on its first row, so value() works without next(); a bound
    // parameter matching no row gives an empty list, not an error.
    void getQueryIsOnFirstRow()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QSqlQuery q;
        QVERIFY(ADOHelper::GetQuery(q, ADOHelper::Lines({" select ID, UserName ", " from tb_User "})));
        QVERIFY(q.isValid());
        QCOMPARE(q.value("UserName").toString(), QStringLiteral("admin"));
        QCOMPARE(ADOHelper::GetList(" select UserName from tb_User where Status = ?", {QStringLiteral("失效")}),
                 QStringList());
    }

    // Transaction rolls back on leaving its scope unless commit was called; the count of 0 shows
    // the first insert was undone.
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

    // Only the "fuse." types of network file systems count as network; disks through FUSE
    // (fuseblk, ntfs-3g) and an encrypted local folder do not, nor "sshfs" without the prefix, nor
    // an empty type.
    void networkFuseTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("network");
        QTest::newRow("sshfs") << "fuse.sshfs" << true;
        QTest::newRow("a share mounted by the desktop") << "fuse.gvfsd-fuse" << true;
        QTest::newRow("rclone") << "fuse.rclone" << true;
        QTest::newRow("NTFS disk") << "fuseblk" << false;
        QTest::newRow("NTFS through ntfs-3g") << "fuse.ntfs-3g" << false;
        QTest::newRow("encrypted folder") << "fuse.encfs" << false;
        QTest::newRow("not FUSE") << "sshfs" << false;
        QTest::newRow("nothing") << "" << false;
    }

    void networkFuseTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, network);
        QCOMPARE(NetworkFileSystem::IsNetworkFuseType(type), network);
    }

    // A local disk gets write-ahead logging with synchronous NORMAL; a share gets the rollback
    // journal ("delete") with FULL.
    void journalFollowsTheFileSystem_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("synchronous"); // 1 NORMAL, 2 FULL
        QTest::newRow("local disk") << false << "wal" << "1";
        QTest::newRow("network share") << true << "delete" << "2";
    }

    void journalFollowsTheFileSystem()
    {
        if (TestEngine::IsServer())
            QSKIP("a server database has no journal of ours");
        QFETCH(bool, network);
        QFETCH(QString, journal);
        QFETCH(QString, synchronous);
        // Made before the folder, so the journal chosen while the folder's database is opened sees
        // the pretended file system.
        PretendFileSystem pretend(network);
        TestDataFolder data;
        QVERIFY(data.ok());
        QCOMPARE(pragma("journal_mode"), journal);
        QCOMPARE(pragma("synchronous"), synchronous);
        QCOMPARE(ADOHelper::DataOnNetworkShare(), network);
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"写入"}));
        // Only in write-ahead mode does a write leave the -wal file beside the database.
        QCOMPARE(QFile::exists(DataPaths::DatabaseFile() + "-wal"), !network);
    }

    // Once the file was opened from a share and given the rollback journal, opening it from a
    // local disk keeps that journal and FULL sync.
    void onceUsedFromAShareTheDatabaseKeepsTheRollbackJournal()
    {
        if (TestEngine::IsServer())
            QSKIP("a server database has no journal of ours");
        TestDataFolder data;
        QVERIFY(data.ok());
        {
            PretendFileSystem share(true);
            // Opened again inside the scope so the choice is made while the share is pretended.
            ADOHelper::Open(DataPaths::DatabaseFile());
            QCOMPARE(ADOHelper::ChooseJournalMode(), ADOHelper::JournalMode::RollbackJournal);
        }
        // The computer that holds the share sees its own disk: it must not switch the
        // file back to the log while the others use it over the network.
        PretendFileSystem local(false);
        ADOHelper::Open(DataPaths::DatabaseFile());
        QCOMPARE(ADOHelper::ChooseJournalMode(), ADOHelper::JournalMode::RollbackJournal);
        QCOMPARE(pragma("journal_mode"), QStringLiteral("delete"));
        QCOMPARE(pragma("synchronous"), QStringLiteral("2"));
        QVERIFY(!ADOHelper::DataOnNetworkShare());
    }

    // A file logged on a local disk and later reached over a share keeps its log while another
    // copy holds it open, and switches only when alone, after the log is written into the file.
    void aLoggedDatabaseGoesBackOnlyWhenNoOtherCopyHasItOpen()
    {
        if (TestEngine::IsServer())
            QSKIP("a server database has no journal of ours");
        TestDataFolder data; // on a local disk: write-ahead logging
        QVERIFY(data.ok());
        QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
        // Rows still in the log, not yet in the file.
        QVERIFY(ADOHelper::ExecStatement("PRAGMA wal_autocheckpoint = 0"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {QStringLiteral("备注%1").arg(i)}));
        QVERIFY(QFileInfo(DataPaths::DatabaseFile() + "-wal").size() > 0);

        // The folder is now reached over the network while another copy has it open.
        PretendFileSystem share(true);
        // Stands for another running copy of the program holding the folder shared.
        InstanceLock other;
        QVERIFY(other.acquireShared(data.path()));
        ADOHelper::Open(DataPaths::DatabaseFile());
        // With another copy present the switch is put off: the log stays, and this process still
        // holds the folder shared, not exclusive.
        QCOMPARE(ADOHelper::ChooseJournalMode(), ADOHelper::JournalMode::WriteAheadLogKept);
        QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
        QVERIFY(InstanceLock::Process().isHeld());
        QVERIFY(!InstanceLock::Process().isExclusive());

        // Alone at the next start: checkpointed and switched, nothing lost.
        other.release();
        ADOHelper::Open(DataPaths::DatabaseFile());
        QCOMPARE(ADOHelper::ChooseJournalMode(), ADOHelper::JournalMode::RollbackJournal);
        QCOMPARE(pragma("journal_mode"), QStringLiteral("delete"));
        QVERIFY(!QFile::exists(DataPaths::DatabaseFile() + "-wal"));
        // All 20 rows reached the file before the log was removed.
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_Remark"), QStringList{"20"});
        // The registration is shared again: a restore elsewhere still waits for us.
        QVERIFY(InstanceLock::Process().isHeld());
        QVERIFY(!InstanceLock::Process().isExclusive());
        // A second shared holder can join but no one gets the folder exclusively while this
        // process holds it.
        QVERIFY(other.acquireShared(data.path()));
        QVERIFY(!other.tryExclusive());
    }

    // After the server ended the session (a restart, an administrator, an idle timeout)
    // every way of reading reopens it and answers, with no report and the status notice
    // down again.
    void readsReopenAnEndedSession_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("GetQuery") << 0;
        QTest::newRow("GetList") << 1;
        QTest::newRow("ReadColumn") << 2;
        QTest::newRow("Exists") << 3;
        QTest::newRow("ReadQuery") << 4;
        QTest::newRow("read transaction") << 5;
        QTest::newRow("printed marks of the list") << 6;
    }
    // A print is recorded first so the marks read of way 6 has something to find; EndAll ends the
    // program's sessions but not the superuser's own. Every way must answer "admin" with no report
    // and the lost flag down.
    void readsReopenAnEndedSession()
    {
        if (!TestEngine::IsServer())
            QSKIP("the embedded file has no session to lose");
        QFETCH(int, way);
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(NoteLog::RecordPrint("0000002", QString()));
        QSignalSpy lost(&ConnectionWatch::instance(), &ConnectionWatch::lostChanged);
        QVERIFY(ServerSession::EndAll(data.database()));
        QString answer;
        switch (way) {
        case 0: {
            QSqlQuery q;
            QVERIFY(ADOHelper::GetQuery(q, "select UserName from tb_User"));
            answer = q.value(0).toString();
            break;
        }
        case 1: answer = ADOHelper::GetList("select UserName from tb_User").value(0); break;
        case 2: {
            QStringList items;
            QVERIFY(ADOHelper::ReadColumn("select UserName from tb_User", {}, "UserName", ADOHelper::kAccess, &items));
            answer = items.value(0);
            break;
        }
        // Folded lookup, so "ADMIN" finds the user "admin".
        case 3: answer = ADOHelper::Exists("tb_User", "UserName", "ADMIN", true) ? "admin" : ""; break;
        case 4: {
            QSqlQuery q;
            QVERIFY(ADOHelper::ReadQuery(q, "select UserName from tb_User"));
            answer = q.next() ? q.value(0).toString() : QString();
            break;
        }
        case 5: {
            Transaction t;
            QVERIFY2(t.isActive(), qPrintable(t.errorText()));
            answer = ADOHelper::GetList("select UserName from tb_User").value(0);
            break;
        }
        // Of the two numbers only the one recorded as printed must come back.
        case 6: answer = NoteLog::PrintedAmong({"0000001", "0000002"}) == QStringList{"0000002"} ? "admin" : ""; break;
        }
        QCOMPARE(answer, QStringLiteral("admin"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
        QVERIFY(!ConnectionWatch::instance().isLost());
        // Noticed and over: the notice went up and came down once, or not at all.
        QVERIFY(lost.count() == 0 || lost.count() == 2);
    }

    // A change whose session is gone is not run again on a new one (it may have reached
    // the server before); it is reported once and the next change works. Inside a
    // transaction nothing is reopened: the rest of it fails too and nothing of it stays.
    void changesAreNotRunAgainOnANewSession()
    {
        if (!TestEngine::IsServer())
            QSKIP("the embedded file has no session to lose");
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(ServerSession::EndAll(data.database()));
        QVERIFY(!ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"lost"}));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QStringLiteral("连接中断")), qPrintable(m_errors.first()));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"next"}));

        m_errors.clear();
        {
            Transaction t(Transaction::Write);
            QVERIFY(t.isActive());
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"first half"}));
            QVERIFY(ServerSession::EndAll(data.database()));
            QVERIFY(!ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"second half"}));
            QVERIFY(ADOHelper::GetList("select count(*) from tb_Remark").isEmpty());
            QVERIFY(!t.commit());
        }
        QCOMPARE(ADOHelper::GetList("select Name from tb_Remark order by ID"), QStringList{"next"});
        QVERIFY(!ConnectionWatch::instance().isLost());
        // A write transaction begun on an ended session begins on a new one.
        QVERIFY(ServerSession::EndAll(data.database()));
        {
            Transaction t(Transaction::Write);
            QVERIFY2(t.isActive(), qPrintable(t.errorText()));
            QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {"after"}));
            QVERIFY(t.commit());
        }
        // Two rows: "next" and "after"; neither half of the broken transaction stayed.
        QCOMPARE(ADOHelper::GetList("select count(*) from tb_Remark"), QStringList{"2"});
    }

    // While the server takes no session (down, restarting), reads fail at once and
    // quietly: no report piles up however often the windows ask, one notice stands. When
    // it is back the connection is reopened without waiting for a statement.
    void aServerAwayGivesOneNoticeAndNoReports()
    {
        if (!TestEngine::IsServer())
            QSKIP("the embedded file has no server");
        TestDataFolder data;
        QVERIFY(data.ok());
        QSignalSpy lost(&ConnectionWatch::instance(), &ConnectionWatch::lostChanged);
        ConnectionWatch::instance().setNoticeShown(true); // as the main window does
        QVERIFY(ServerSession::AllowConnections(data.database(), false));
        QVERIFY(ServerSession::EndAll(data.database()));
        for (int i = 0; i < 30; ++i)
            QVERIFY(ADOHelper::GetList("select UserName from tb_User").isEmpty());
        QVERIFY(!ADOHelper::Exists("tb_User", "UserName", "admin", false));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
        QVERIFY(ConnectionWatch::instance().isLost());
        QCOMPARE(lost.count(), 1);
        QVERIFY(!Transaction(Transaction::Write).isActive());
        // Where no window shows the notice (the command line), a read says it failed.
        ConnectionWatch::instance().setNoticeShown(false);
        // With no window showing the notice, a failed read reports once, and the report carries
        // the notice's text.
        QVERIFY(ADOHelper::GetList("select UserName from tb_User").isEmpty());
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(ConnectionWatch::LostNotice()), qPrintable(m_errors.first()));
        m_errors.clear();

        QVERIFY(ServerSession::AllowConnections(data.database(), true));
        // QTRY processes events while it polls, which lets the connection come back with no
        // statement from the test; the spy's second signal is the notice coming down.
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectionWatch::instance().isLost(), 15000);
        QCOMPARE(lost.count(), 2);
        QCOMPARE(ADOHelper::GetList("select UserName from tb_User"), QStringList{"admin"});
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    }

    // Reads off the window's thread: on a server one connection serves job after job
    // (signing in again for each search cost more than the search), opened again for
    // another database or account, and a job whose connection the server ended runs on
    // a fresh one. The embedded file is opened for each job only: a file held open
    // would stand in the way of a restore replacing it.
    void asideReaderKeepsOnlyWhatStillHolds()
    {
        // The reader's name makes its connections "piaobao-kepttest-…", which kept() looks for. On
        // a server the backend pid identifies the session behind each job; on the embedded file a
        // user count merely shows the read worked.
        TestDataFolder data;
        QVERIFY(data.ok());
        AsideReader reader("kepttest");
        const QString who = TestEngine::IsServer() ? QStringLiteral("select pg_backend_pid()")
                                                   : QStringLiteral("select count(*) from tb_User");
        // Posts the read to the reader's thread and blocks on the promise until it answers, which
        // keeps the captures by reference valid while the job runs.
        auto job = [&](QString* answer) {
            std::promise<bool> done;
            reader.post([&] {
                QString error;
                done.set_value(reader.read(
                    [&](QSqlDatabase db, QString* why) {
                        QSqlQuery q(db);
                        if (!q.exec(who) || !q.next()) {
                            *why = q.lastError().text();
                            return false;
                        }
                        *answer = q.value(0).toString();
                        return true;
                    },
                    &error));
            });
            return done.get_future().get();
        };
        auto kept = [] {
            const QStringList names = QSqlDatabase::connectionNames();
            return std::any_of(names.begin(), names.end(),
                               [](const QString& n) { return n.startsWith(QStringLiteral("piaobao-kepttest-")); });
        };
        QString first, second;
        QVERIFY(job(&first) && job(&second));
        QVERIFY(!first.isEmpty());
        // A connection is kept between jobs only on a server; the embedded file leaves none
        // behind.
        QCOMPARE(kept(), TestEngine::IsServer());
        if (!TestEngine::IsServer())
            return;
        QCOMPARE(second, first); // the same session
        QVERIFY(ServerSession::EndAll(data.database()));
        QString third;
        QVERIFY(job(&third));
        // The server ended the kept session, so the job ran on a fresh one with another pid and no
        // report.
        QVERIFY(third != first);
        QString error;
        QVERIFY2(TestEngine::SignInToServer(QStringLiteral("admin"), TestEngine::kAdminPassword, &error),
                 qPrintable(error));
        QString fourth;
        QVERIFY(job(&fourth));
        // Signing the process in again makes the reader open another session, not reuse the
        // earlier one.
        QVERIFY(fourth != third); // another sign-in: another session
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    }

    // The list's marks are read with every page: on a server their statement is
    // prepared once and kept; when the server ends the session the next page reads
    // them on a new one, with no report.
    void marksKeepTheirStatementOnAServer()
    {
        // A note is inserted and its print recorded, so printed() is true only when the marks are
        // read correctly. pg_prepared_statements lists the statements prepared on the session that
        // asks, so the count shows the marks' statement kept once, not once per read.
        if (!TestEngine::IsServer())
            QSKIP("the embedded file prepares its statements in a fraction of a millisecond");
        TestDataFolder data;
        QVERIFY(data.ok());
        const qint64 id = ADOHelper::ExecInsert(
            "insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney) values(?, ?, ?, ?)",
            {"0000002", "2024-01-01 08:00:00", "佳美", "10"});
        QVERIFY(id > 0);
        QVERIFY(NoteLog::RecordPrint("0000002", QString()));
        auto printed = [&] {
            QVector<bool> marks;
            QVector<NoteList::Paid> paid;
            return NoteList::ReadMarks({QVariant(id)}, &marks, &paid) && marks.value(0);
        };
        auto keptOnServer = [] {
            return ADOHelper::GetList("select count(*) from pg_prepared_statements where statement like '%tb_NoteLog c%'")
                .value(0);
        };
        QVERIFY(printed());
        QVERIFY(printed());
        QCOMPARE(keptOnServer(), QStringLiteral("1"));
        QVERIFY(ServerSession::EndAll(data.database()));
        // The first read after EndAll goes the ordinary way; the second prepares and keeps the
        // statement on the new session, so the count is 1 again.
        QVERIFY(printed()); // read the ordinary way, on a new session
        QVERIFY(printed()); // and kept there again
        QCOMPARE(keptOnServer(), QStringLiteral("1"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    }
};

// Runs with a QCoreApplication and no GUI; its event loop serves the signal spies and the QTRY
// wait.
QTEST_GUILESS_MAIN(TestADOHelper)
#include "tst_adohelper.moc"
