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

// Runs statements on the database as the superuser (another workstation, or whoever
// sets up the server), each on a session of its own.
inline bool Run(const QString& database, const QStringList& statements, QString* error = nullptr)
{
    for (const QString& sql : statements)
        if (!TestEngine::Admin(sql, error, database)) {
            if (error)
                *error = sql + QStringLiteral(": ") + *error;
            return false;
        }
    return true;
}

} // namespace ServerSession
