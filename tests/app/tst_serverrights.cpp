// What a person may do on a server is the server's decision: an ordinary user with
// psql and their own password gets no further than the program would let them.
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/storage.h"
#include "core/myhelper.h"
#include "delivery/notestore.h"
#include "core/passwordhash.h"
#include "core/schema.h"
#include "core/serversetup.h"
#include "users/accountstore.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kClerkPassword = QStringLiteral("Clerk-pw1");

struct Psql {
    int exitCode = -1;
    QString err;
};

// One statement through psql, signed in as the account with its password, the way a
// person at a workstation could try it.
Psql psql(const QString& user, const QString& password, const QString& sql)
{
    const TestEngine::Server s = TestEngine::ReadServer();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"), user,
                   QStringLiteral("-d"), ADOHelper::Database().databaseName(), QStringLiteral("-c"), sql});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QVariant scalar(const QString& sql)
{
    QSqlQuery query(ADOHelper::Database());
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

bool storeNote(const QString& number)
{
    Transaction transaction(Transaction::Write);
    return transaction.isActive()
           && ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, TotalMoney, CustomerName) values(?, 10, '甲')"),
                                    {number})
           && ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryDetail(\"index\", DeliveryNO, Product, SubTotal)"
                                                   " values(1, ?, '螺丝', 10)"),
                                    {number})
           && transaction.commit();
}

} // namespace

class TestServerRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!TestEngine::IsServer())
            QSKIP("rights kept by a server; on one PC the program keeps them (tested with the windows)");
        if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
            QSKIP("psql is not installed");
    }

    void init() { ADOHelper::SetErrorReporter([](const QString&) {}); }

    void psqlAsClerkAndAsAdministrator_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("clerkMay");
        QTest::addColumn<bool>("adminMay");
        // What ordinary users may: read, write new notes with their lines, log prints.
        QTest::newRow("read notes") << "select count(*) from tb_DeliveryMain" << true << true;
        QTest::newRow("a new note with its line")
            << "begin; insert into tb_DeliveryMain(DeliveryNO, TotalMoney) values ('N' || txid_current(), 5);"
               " insert into tb_DeliveryDetail(\"index\", DeliveryNO, SubTotal) values (1, 'N' || txid_current(), 5);"
               " commit;"
            << true << true;
        QTest::newRow("log a print") << "select pb_log_note(array['R1'], '打印', '')" << true << true;
        // Stored notes are the administrators'.
        QTest::newRow("change a note") << "update tb_DeliveryMain set TotalMoney = 1 where DeliveryNO = 'R2'" << false << true;
        QTest::newRow("void a note") << "update tb_DeliveryMain set Voided = 1 where DeliveryNO = 'R2'" << false << true;
        QTest::newRow("change a line") << "update tb_DeliveryDetail set SubTotal = 1 where DeliveryNO = 'R2'" << false << true;
        QTest::newRow("add a line to a stored note")
            << "insert into tb_DeliveryDetail(\"index\", DeliveryNO, SubTotal) values (9, 'R2', 1)" << false << true;
        QTest::newRow("delete a note") << "delete from tb_DeliveryMain where DeliveryNO = 'R3'" << false << true;
        // A customer's last price comes from the user's own new note, not a stored one.
        QTest::newRow("last price of a new note")
            << "begin; insert into tb_DeliveryMain(DeliveryNO, CustomerName, TotalMoney) values ('P' || txid_current(), '甲', 5);"
               " insert into tb_LastPrice(CustomerName, ProductKey, Price, DeliveryDate, NoteID)"
               " select '甲', 'p' || txid_current(), '5.00', '2024-01-01', max(ID) from tb_DeliveryMain; commit;"
            << true << true;
        QTest::newRow("last price naming a stored note")
            << "insert into tb_LastPrice(CustomerName, ProductKey, Price, DeliveryDate, NoteID)"
               " select '乙', 'x', '0.01', '2099-01-01', ID from tb_DeliveryMain where DeliveryNO = 'R2'"
            << false << true;
        QTest::newRow("forget last prices") << "delete from tb_LastPrice" << false << true;
        // Accounts only through the functions that check their caller.
        QTest::newRow("read the password column") << "select PWD from tb_User" << false << false;
        QTest::newRow("make oneself administrator") << "update tb_User set Power = '管理员'" << false << false;
        QTest::newRow("add an administrator")
            << "select pb_add_account('mallory', '坏人', '管理员', '有效', null)" << false << true;
        QTest::newRow("change admin's account")
            << "select pb_update_account(1, '系统管理员', '管理员', '有效', null)" << false << true;
        // Anyone may change their own password (here admin keeps the test's one).
        QTest::newRow("set admin's password") << "alter role admin password 'test-admin-Pw1'" << false << true;
        QTest::newRow("set clerk1's password") << "alter role clerk1 password 'Clerk-pw1'" << true << false; // the clerk's own
        QTest::newRow("join the administrators") << "select pb_bind_role(current_user, '管理员', '有效', null)" << false << false;
        // Schema and log belong to nobody who signs in.
        QTest::newRow("alter a table") << "alter table tb_DeliveryMain add column x integer" << false << false;
        QTest::newRow("drop a table") << "drop table tb_NoteLog" << false << false;
        QTest::newRow("make a table") << "create table mine (a integer)" << false << false;
        QTest::newRow("change the log") << "update tb_NoteLog set Action = '打印'" << false << false;
        QTest::newRow("delete the log") << "delete from tb_NoteLog" << false << false;
        QTest::newRow("empty the log") << "truncate tb_NoteLog" << false << false;
        QTest::newRow("write the log directly")
            << "insert into tb_NoteLog(DeliveryNO, Action) values ('R1', '删除')" << false << false;
        QTest::newRow("log what the server logs") << "select pb_log_note(array['R1'], '删除', '')" << false << false;
        QTest::newRow("empty the database") << "select pb_clear_for_restore()" << false << true;
    }
    void psqlAsClerkAndAsAdministrator()
    {
        QFETCH(QString, sql);
        QFETCH(bool, clerkMay);
        QFETCH(bool, adminMay);
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(AccountStore::InsertUser({"", "Clerk1", "小李", MyHelper::kRoleUser, MyHelper::kStatusValid}, kClerkPassword));
        for (const char* number : {"R1", "R2", "R3"})
            QVERIFY(storeNote(QString::fromLatin1(number)));
        QVERIFY(NoteLog::RecordPrint(QStringLiteral("R1")));
        const int logRows = scalar(QStringLiteral("select count(*) from tb_NoteLog")).toInt();

        const Psql clerk = psql(QStringLiteral("clerk1"), kClerkPassword, sql);
        QVERIFY2((clerk.exitCode == 0) == clerkMay, qPrintable(clerk.err));
        if (!clerkMay) {
            // Nothing of it happened.
            QCOMPARE(scalar(QStringLiteral("select count(*) from tb_DeliveryMain")).toInt(), 3);
            QCOMPARE(scalar(QStringLiteral("select sum(TotalMoney) from tb_DeliveryMain")).toInt(), 30);
            QCOMPARE(scalar(QStringLiteral("select count(*) from tb_DeliveryDetail")).toInt(), 3);
            QCOMPARE(scalar(QStringLiteral("select count(*) from tb_NoteLog")).toInt(), logRows);
            QCOMPARE(scalar(QStringLiteral("select Power from tb_User where UserName = 'Clerk1'")).toString(),
                     MyHelper::kRoleUser);
        }
        const Psql admin = psql(QStringLiteral("admin"), TestEngine::kAdminPassword, sql);
        QVERIFY2((admin.exitCode == 0) == adminMay, qPrintable(admin.err));
    }

    // The program's own path: what a clerk saves is logged under their name by the
    // server; what they may not do is refused there, not only in the window.
    void clerkThroughTheProgram()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(AccountStore::InsertUser({"", "Clerk1", "小李", MyHelper::kRoleUser, MyHelper::kStatusValid}, kClerkPassword));
        QVERIFY(storeNote(QStringLiteral("R1")));
        ADOHelper::Close();

        QString problem;
        const auto account = AccountStore::SignIn(QStringLiteral("CLERK1"), QStringLiteral(" ") + kClerkPassword, &problem);
        QVERIFY2(account.has_value(), qPrintable(problem));
        QCOMPARE(account->power, MyHelper::kRoleUser);
        QCOMPARE(account->realName, QStringLiteral("小李"));
        QVERIFY(storeNote(QStringLiteral("C1")));
        QCOMPARE(NoteLog::EntriesOf(QStringLiteral("C1")).first().operatorName, QStringLiteral("小李"));
        // A script on the clerk's PC prints under the clerk's name, with the password
        // where the client library looks for it.
        {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), kClerkPassword);
            process.setProcessEnvironment(env);
            const QString pdf = data.root() + QStringLiteral("/c1.pdf");
            process.start(QStringLiteral(PIAOBAO_EXE), {QStringLiteral("--data"), data.path(), QStringLiteral("--export-pdf"),
                                                        QStringLiteral("R1"), QStringLiteral("--out"), pdf,
                                                        QStringLiteral("--user"), QStringLiteral("clerk1")});
            process.waitForFinished(120000);
            QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
            QVERIFY(QFileInfo(pdf).size() > 0);
            QCOMPARE(NoteLog::EntriesOf(QStringLiteral("R1")).last().action, NoteLog::kExported);
            QCOMPARE(NoteLog::EntriesOf(QStringLiteral("R1")).last().operatorName, QStringLiteral("小李"));
        }
        QVERIFY(!ADOHelper::ExecUpdate(QStringLiteral("update tb_DeliveryMain set TotalMoney = 1 where DeliveryNO = 'R1'")));
        QVERIFY(!AccountStore::InsertUser({"", "mallory", "坏人", MyHelper::kRoleAdmin, MyHelper::kStatusValid}, "x"));
        // A clerk changes their own name and password, and only those.
        const QString id = scalar(QStringLiteral("select ID from tb_User where UserName = 'Clerk1'")).toString();
        QVERIFY(AccountStore::UpdateUser(id, {id, "Clerk1", "小李子", MyHelper::kRoleUser, MyHelper::kStatusValid},
                                         QStringLiteral("New-pw2")));
        QVERIFY(!AccountStore::UpdateUser(id, {id, "Clerk1", "小李子", MyHelper::kRoleAdmin, MyHelper::kStatusValid},
                                          std::nullopt));
        ADOHelper::Close();
        QVERIFY(!AccountStore::SignIn(QStringLiteral("clerk1"), kClerkPassword).has_value());
        QVERIFY(AccountStore::SignIn(QStringLiteral("clerk1"), QStringLiteral("New-pw2")).has_value());

        // A disabled account cannot even connect; the administrator's change takes at once.
        ADOHelper::Close();
        QVERIFY(TestEngine::SignInToServer());
        QVERIFY(AccountStore::UpdateUser(id, {id, "Clerk1", "小李子", MyHelper::kRoleUser, MyHelper::kStatusInvalid},
                                         std::nullopt));
        ADOHelper::Close();
        problem.clear();
        QVERIFY(!AccountStore::SignIn(QStringLiteral("clerk1"), QStringLiteral("New-pw2"), &problem).has_value());
        QVERIFY2(problem.isEmpty(), qPrintable(problem)); // said as a failed sign-in, not as a server fault

        // No secret anywhere in the Data folder.
        QDirIterator files(data.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString& secret : {TestEngine::kAdminPassword, kClerkPassword, QStringLiteral("New-pw2")})
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }

    // The README's way: a database owned by an ordinary role that may create roles, set
    // up by the program's command as that role; admin's password comes on stdin.
    void setupByTheDatabaseOwner()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Data"));
        const QString database = TestEngine::CreateDatabase();
        const QString owner = QStringLiteral("owner_") + database;
        QVERIFY(TestEngine::Admin(QStringLiteral("create role %1 login createrole password 'Owner-pw1'").arg(owner)));
        QVERIFY(TestEngine::Admin(QStringLiteral("alter database %1 owner to %2").arg(database, owner)));
        QVERIFY(TestEngine::WriteServerConfig(folder, database));

        auto setup = [&](const QByteArray& stdinText) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("Owner-pw1"));
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(PIAOBAO_EXE),
                          {QStringLiteral("--data"), folder, QStringLiteral("--setup-server"), QStringLiteral("--user"), owner});
            process.write(stdinText);
            process.closeWriteChannel();
            process.waitForFinished(120000);
            return qMakePair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
        };
        auto first = setup(TestEngine::kAdminPassword.toUtf8() + "\n");
        QVERIFY2(first.first == 0, qPrintable(first.second));
        // Idempotent: again, without a new password, changes nothing and fails nothing.
        auto again = setup("");
        QVERIFY2(again.first == 0, qPrintable(again.second));

        QString error;
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        QVERIFY2(Schema::ConnectServer(QStringLiteral("admin"), TestEngine::kAdminPassword, &error), qPrintable(error));
        QCOMPARE(ServerSetup::PowerOfSession(ADOHelper::Database()), MyHelper::kRoleAdmin);
        // The tables belong to the role nobody signs in as.
        QCOMPARE(scalar(QStringLiteral("select count(*) from pg_tables where schemaname = 'public'"
                                       " and tableowner <> '") + ServerSetup::RolesFor(database).owner + "'")
                     .toInt(),
                 0);
        // The command adds an account for an administrator named on it.
        {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), TestEngine::kAdminPassword);
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(PIAOBAO_EXE),
                          {QStringLiteral("--data"), folder, QStringLiteral("--add-user"), QStringLiteral("wang"),
                           QStringLiteral("--role"), QStringLiteral("普通用户"), QStringLiteral("--real-name"),
                           QStringLiteral("小王"), QStringLiteral("--user"), QStringLiteral("admin")});
            process.write("Wang-pw1\n");
            process.closeWriteChannel();
            process.waitForFinished(120000);
            QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        }
        ADOHelper::Close();
        const auto wang = AccountStore::SignIn(QStringLiteral("wang"), QStringLiteral("Wang-pw1"));
        QVERIFY(wang.has_value());
        QCOMPARE(wang->realName, QStringLiteral("小王"));
        ADOHelper::Close();
        TestEngine::DropDatabase(database);
    }

    // A database an older build made: its tables belong to the login role every desktop
    // used, its accounts carry argon2id hashes. Set up by that role, it keeps every
    // note and account; the hashes go, admin takes the password given, and the others
    // wait for theirs.
    void olderServerDatabaseMovesOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Data"));
        const QString database = TestEngine::CreateDatabase();
        const QString old = QStringLiteral("old_") + database;
        // Accounts are roles of the whole cluster: a name of this database's own.
        const QString zhao = QStringLiteral("Zhao_") + database;
        QVERIFY(TestEngine::Admin(QStringLiteral("create role %1 login createrole password 'Old-pw1'").arg(old)));
        QVERIFY(TestEngine::Admin(QStringLiteral("alter database %1 owner to %2").arg(database, old)));
        QVERIFY(TestEngine::WriteServerConfig(folder, database));
        QString error;
        QVERIFY(Schema::PrepareDataFolder(folder, &error));
        DbEngine::ServerSettings settings = DbEngine::ReadServerSettings();
        settings.userId = old;
        settings.password = QStringLiteral("Old-pw1");
        QVERIFY2(ADOHelper::OpenServer(settings, &error), qPrintable(error));
        QVERIFY2(Schema::CreateTablesOn(ADOHelper::Database(), &error, true), qPrintable(error));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_User(UserName, RealName, PWD, Power, Status) values(?,?,?,?,?)"),
                                      {zhao, "赵", PasswordHash::Hash("zhao-pw"), MyHelper::kRoleUser, MyHelper::kStatusValid}));
        QVERIFY(storeNote(QStringLiteral("OLD1")));
        ADOHelper::Close();

        QVERIFY2(ADOHelper::OpenServer(settings, &error), qPrintable(error));
        // (The account admin is the whole cluster's: every test gives it the same password.)
        const QString adminPassword = TestEngine::kAdminPassword;
        QStringList report;
        // admin is a role of the whole cluster: a test setting up beside this one may
        // collide on it ("tuple concurrently updated"); the set-up is tried again then.
        bool moved = false;
        for (int attempt = 0; !moved && attempt < 5; ++attempt) {
            report.clear();
            moved = ServerSetup::Run(ADOHelper::Database(), &adminPassword, &report, &error);
            if (!moved && !error.contains(QStringLiteral("concurrently")))
                break;
        }
        QVERIFY2(moved, qPrintable(error));
        QVERIFY2(report.join("|").contains(zhao), qPrintable(report.join("|")));
        ADOHelper::Close();

        QVERIFY2(Schema::ConnectServer(QStringLiteral("admin"), adminPassword, &error), qPrintable(error));
        QCOMPARE(scalar(QStringLiteral("select count(*) from tb_DeliveryMain where DeliveryNO = 'OLD1'")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from tb_User")).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from pg_tables where schemaname = 'public' and tableowner = '")
                        + old + "'")
                     .toInt(),
                 0);
        ADOHelper::Close();
        QVERIFY(TestEngine::Admin(QStringLiteral("select 1"), nullptr, database));
        // No hash is left on the server; zhao signs in once admin has given a password.
        QVERIFY(TestEngine::Admin(QStringLiteral("do $$ begin if exists (select 1 from tb_User where PWD <> '') then"
                                                 " raise exception 'hash left'; end if; end $$"),
                                  nullptr, database));
        QVERIFY(!AccountStore::SignIn(zhao, QStringLiteral("zhao-pw")).has_value());
        QVERIFY(Schema::ConnectServer(QStringLiteral("admin"), adminPassword, &error));
        const QString id = scalar(QStringLiteral("select ID from tb_User where UserName = '%1'").arg(zhao)).toString();
        QVERIFY(AccountStore::UpdateUser(id, {id, zhao, "赵", MyHelper::kRoleUser, MyHelper::kStatusValid},
                                         QStringLiteral("Zhao-new1")));
        ADOHelper::Close();
        QVERIFY(AccountStore::SignIn(zhao, QStringLiteral("Zhao-new1")).has_value());
        ADOHelper::Close();
        TestEngine::DropDatabase(database);
    }

    // TLS as set in Config.ini: verify-full checks the server's name against its
    // certificate, and the password exchange is bound to the channel.
    void tlsVerifiesTheServersName()
    {
        const TestEngine::Server s = TestEngine::ReadServer();
        if (s.certificate.isEmpty() || !QFile::exists(s.certificate))
            QSKIP("the test cluster has no certificate");
        TestDataFolder data;
        QVERIFY(data.ok());
        ADOHelper::Close();
        DbEngine::ServerSettings settings = DbEngine::ReadServerSettings();
        settings.userId = QStringLiteral("admin");
        settings.password = TestEngine::kAdminPassword;
        settings.sslMode = QStringLiteral("verify-full");
        settings.sslRootCert = s.certificate;
        settings.dataSource = QStringLiteral("localhost:%1").arg(s.port);
        QString error;
        QVERIFY2(DbEngine::OpenServer(settings, QStringLiteral("tls"), &error), qPrintable(error));
        {
            QSqlQuery query(QSqlDatabase::database(QStringLiteral("tls"), false));
            QVERIFY(query.exec(QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()")) && query.next());
            QVERIFY(query.value(0).toBool());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tls"));
        // The certificate names localhost, not the address.
        settings.dataSource = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        QVERIFY(!DbEngine::OpenServer(settings, QStringLiteral("tls"), &error));
        QVERIFY2(error.contains(QStringLiteral("does not match")), qPrintable(error));
        // Settings round-trip through Config.ini, and no user or password lands there.
        settings.dataSource = QStringLiteral("localhost:%1").arg(s.port);
        QVERIFY(DbEngine::WriteServerSettings(DbEngine::kPostgresql, settings, &error));
        const DbEngine::ServerSettings read = DbEngine::ReadServerSettings();
        QCOMPARE(read.sslMode, QStringLiteral("verify-full"));
        QCOMPARE(read.sslRootCert, s.certificate);
        QFile config(data.path() + QStringLiteral("/Config.ini"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray text = config.readAll();
        QVERIFY(!text.contains(TestEngine::kAdminPassword.toUtf8()));
        QVERIFY(!text.contains("UserID=admin"));
        QVERIFY2(Schema::ConnectServer(QStringLiteral("admin"), TestEngine::kAdminPassword, &error), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestServerRights)
#include "tst_serverrights.moc"
