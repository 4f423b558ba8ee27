#pragma once
#include "common/testdatafolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// What happens to a workstation's server session from outside: the server ends it (an
// administrator, an idle timeout, a restart), refuses new ones for a while, or another
// workstation writes. Run through the test cluster's superuser.
namespace ServerSession {

// Ends every session on the database, as a server restart does.
inline bool EndAll(const QString& database)
{
    return TestEngine::Admin(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity"
                                            " where datname = '%1' and pid <> pg_backend_pid()")
                                 .arg(database));
}

// While false, the database takes no new session (the server is down, for the program).
inline bool AllowConnections(const QString& database, bool allow)
{
    return TestEngine::Admin(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2")
                                 .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false")));
}

// Runs statements on the database on a session of their own, as the superuser (another
// workstation, or whoever sets up the server).
inline bool Run(const QString& database, const QStringList& statements, QString* error = nullptr)
{
    const TestEngine::Server s = TestEngine::ReadServer();
    const QString name = QStringLiteral("test-other-session");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(database);
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        for (const QString& sql : statements) {
            if (!ok)
                break;
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok && error)
                *error = sql + QStringLiteral(": ") + query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace ServerSession
