#pragma once
#include "core/adohelper.h"
#include "core/storage.h"
#include "core/schema.h"
#include "core/passwordhash.h"
#include "core/serversetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The engine the tests of this run use: the embedded file, or, when PIAOBAO_TEST_PG
// names the info file of the test cluster (tests/pgcluster.sh), a fresh PostgreSQL
// database for every test Data folder.
namespace TestEngine {

struct Server {
    QString host;
    int port = 0;
    QString user;     // the cluster's superuser
    QString password; // its password (connections over TCP sign in with SCRAM)
    QString certificate; // the server's certificate, for the name "localhost"
};

// The password every test database gives its account "admin"; the program signs in
// with it as a person would, and commands the tests run find it in PGPASSWORD.
inline const QString kAdminPassword = QStringLiteral("test-admin-Pw1");

inline bool IsServer() { return !qEnvironmentVariableIsEmpty("PIAOBAO_TEST_PG"); }

inline Server ReadServer()
{
    Server s;
    QFile info(qEnvironmentVariable("PIAOBAO_TEST_PG"));
    if (info.open(QIODevice::ReadOnly)) {
        const QStringList parts = QString::fromUtf8(info.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 3) {
            s.host = parts.at(0);
            s.port = parts.at(1).toInt();
            s.user = parts.at(2);
        }
        if (parts.size() >= 6) {
            s.password = parts.at(4);
            s.certificate = parts.at(5).trimmed();
        }
    }
    return s;
}

// Runs one statement as the cluster's superuser, on its maintenance database or on the
// database named.
inline bool Admin(const QString& sql, QString* error = nullptr, const QString& database = QStringLiteral("postgres"))
{
    const Server s = ReadServer();
    const QString name = QStringLiteral("test-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok && error)
                *error = query.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A new empty database on the cluster; its name.
inline QString CreateDatabase()
{
    static int counter = 0;
    const QString name = QStringLiteral("t_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter)
                             .arg(QRandomGenerator::global()->bounded(1000000));
    QString error;
    if (!Admin(QStringLiteral("CREATE DATABASE %1").arg(name), &error))
        qWarning("test database: %s", qPrintable(error));
    return name;
}

inline void DropDatabase(const QString& name)
{
    Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

// Runs one statement as the superuser on the database the program is connected to:
// what no account of the program may do (a trigger that fails writes, say).
inline bool AsSuperuser(const QString& sql, QString* error = nullptr)
{
    return Admin(sql, error, ADOHelper::Database().databaseName());
}

// Points the Config.ini of a Data folder at a database of the cluster. No user and no
// password: whoever signs in brings them.
inline bool WriteServerConfig(const QString& dataFolder, const QString& database)
{
    const Server s = ReadServer();
    QDir().mkpath(dataFolder);
    QFile file(QDir(dataFolder).filePath(QStringLiteral("Config.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("[Main]\nDeliveryNOPreDate=0\nDeliveryNOBeginNum=0000001\nDatabaseKind=postgresql\n"
                              "[postgresql]\nDataSource=%1:%2\nDatabase=%3\n")
                   .arg(s.host)
                   .arg(s.port)
                   .arg(database)
                   .toUtf8());
    return true;
}

// The one-off set-up of a server database (as its administrator would run it, here as
// the cluster's superuser), giving the account admin the test password; the program's
// connection is closed afterwards.
inline bool SetUpServer(QString* error)
{
    const Server s = ReadServer();
    DbEngine::ServerSettings settings = DbEngine::ReadServerSettings();
    settings.userId = s.user;
    settings.password = s.password;
    // The accounts are roles of the whole cluster, shared by the test databases:
    // two tests that set up at the same moment may collide on one; the later tries again.
    for (int attempt = 0;; ++attempt) {
        QStringList report;
        const bool ok = ServerSetup::RunAs(settings, &kAdminPassword, &report, error);
        if (ok || attempt == 5)
            return ok;
        QThread::msleep(50 + QRandomGenerator::global()->bounded(200));
    }
}

// Signs the process in to the server as an account of the test database.
inline bool SignInToServer(const QString& user = QStringLiteral("admin"), const QString& password = kAdminPassword,
                           QString* error = nullptr)
{
    QString why;
    const bool ok = Schema::ConnectServer(user, password, &why);
    if (!ok)
        qWarning("sign-in to the test server as %s: %s", qPrintable(user), qPrintable(why));
    if (error)
        *error = why;
    return ok;
}

// Makes every insert into a table fail from now on (a full disk, say), or allows it again.
inline bool RefuseInserts(const QString& table)
{
    if (!IsServer())
        return ADOHelper::ExecStatement(QStringLiteral("create trigger refuse before insert on %1"
                                                       " begin select raise(abort, 'disk full'); end").arg(table));
    // No account of the program may make a trigger: the superuser does.
    return AsSuperuser(QStringLiteral("create or replace function refuse_insert() returns trigger"
                                      " language plpgsql as $$ begin raise exception 'disk full'; end $$"))
           && AsSuperuser(
               QStringLiteral("create trigger refuse before insert on %1 for each row execute function refuse_insert()")
                   .arg(table));
}

inline bool AllowInserts(const QString& table)
{
    return IsServer() ? AsSuperuser(QStringLiteral("drop trigger refuse on %1").arg(table))
                      : ADOHelper::ExecStatement(QStringLiteral("drop trigger refuse"));
}

// The names of the database's indexes, in lower case.
inline QStringList IndexNames()
{
    const QStringList names = ADOHelper::GetList(
        IsServer() ? QStringLiteral("select indexname from pg_indexes where schemaname = 'public'")
                   : QStringLiteral("select name from sqlite_master where type = 'index'"));
    QStringList lower;
    for (const QString& n : names)
        lower << n.toLower();
    return lower;
}

} // namespace TestEngine

// A fresh Data folder made by the program's own code, removed with the fixture.
class TestDataFolder
{
public:
    TestDataFolder()
    {
        QString error;
        PasswordHash::UseCheapestCostForTests();
        if (m_dir.isValid() && TestEngine::IsServer()) {
            m_database = TestEngine::CreateDatabase();
            TestEngine::WriteServerConfig(path(), m_database);
            // Commands the tests run sign in as admin with the password from the
            // client library's environment, as scripts do.
            qputenv("PGPASSWORD", TestEngine::kAdminPassword.toUtf8());
        }
        m_ok = m_dir.isValid() && Schema::PrepareDataFolder(path(), &error);
        if (m_ok && !m_database.isEmpty())
            m_ok = TestEngine::SetUpServer(&error) && TestEngine::SignInToServer(QStringLiteral("admin"),
                                                                                 TestEngine::kAdminPassword, &error);
        if (!m_ok)
            qWarning("test data folder: %s", qPrintable(error));
    }
    ~TestDataFolder()
    {
        ADOHelper::Close();
        if (!m_database.isEmpty())
            TestEngine::DropDatabase(m_database);
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.filePath(QStringLiteral("Data")); }
    QString root() const { return m_dir.path(); }
    // The server database of this folder; empty on the embedded engine.
    QString database() const { return m_database; }

private:
    QTemporaryDir m_dir;
    QString m_database;
    bool m_ok = false;
};
