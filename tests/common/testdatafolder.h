#pragma once
#include "core/adohelper.h"
#include "core/dbengine.h"
#include "core/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The engine the tests of this run use: the embedded file, or, when PIAOBAO_TEST_PG
// names the info file of the test cluster (tests/pgcluster.sh), a fresh PostgreSQL
// database for every test Data folder.
namespace TestEngine {

struct Server {
    QString host;
    int port = 0;
    QString user;
};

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
    }
    return s;
}

// Runs one statement on the cluster's maintenance database.
inline bool Admin(const QString& sql, QString* error = nullptr)
{
    const Server s = ReadServer();
    const QString name = QStringLiteral("test-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(QStringLiteral("postgres"));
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

// Points the Config.ini of a Data folder at a database of the cluster.
inline bool WriteServerConfig(const QString& dataFolder, const QString& database)
{
    const Server s = ReadServer();
    QDir().mkpath(dataFolder);
    QFile file(QDir(dataFolder).filePath(QStringLiteral("Config.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("[Main]\nDeliveryNOPreDate=0\nDeliveryNOBeginNum=0000001\nDatabaseKind=postgresql\n"
                              "[postgresql]\nDataSource=%1:%2\nDatabase=%3\nUserID=%4\nPassword=\n")
                   .arg(s.host)
                   .arg(s.port)
                   .arg(database, s.user)
                   .toUtf8());
    return true;
}

// Makes every insert into a table fail from now on (a full disk, say), or allows it again.
inline bool RefuseInserts(const QString& table)
{
    if (!IsServer())
        return ADOHelper::ExecStatement(QStringLiteral("create trigger refuse before insert on %1"
                                                       " begin select raise(abort, 'disk full'); end").arg(table));
    return ADOHelper::ExecStatement(QStringLiteral("create or replace function refuse_insert() returns trigger"
                                                   " language plpgsql as $$ begin raise exception 'disk full'; end $$"))
           && ADOHelper::ExecStatement(
               QStringLiteral("create trigger refuse before insert on %1 for each row execute function refuse_insert()")
                   .arg(table));
}

inline bool AllowInserts(const QString& table)
{
    return ADOHelper::ExecStatement(IsServer() ? QStringLiteral("drop trigger refuse on %1").arg(table)
                                               : QStringLiteral("drop trigger refuse"));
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
        if (m_dir.isValid() && TestEngine::IsServer()) {
            m_database = TestEngine::CreateDatabase();
            TestEngine::WriteServerConfig(path(), m_database);
        }
        m_ok = m_dir.isValid() && Schema::PrepareDataFolder(path(), &error);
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
