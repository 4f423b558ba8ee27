/*
 * Drives a PostgreSQL test cluster for the benchmarks. Read turns the cluster's space-separated
 * info file into a Server. Admin runs one statement as that superuser on the "postgres" database,
 * and SetUp prepares a folder's server database with that account. WriteConfig's DatabaseKind
 * decides what OpenFolder does later: sign in to the server as admin with kAdminPassword, or use
 * the embedded file.
 */
#include "benchserver.h"

#include "core/storage.h"
#include "core/schema.h"
#include "core/serversetup.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

namespace BenchServer {

Server Read(const QString& infoFile)
{
    Server s;
    QFile info(infoFile);
    if (info.open(QIODevice::ReadOnly)) {
        const QStringList parts = QString::fromUtf8(info.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Fewer than three fields leave port 0, the sign of an unreadable file; the fourth field
        // is skipped and the fifth, when present, is the password.
        if (parts.size() >= 3) {
            s.host = parts.at(0);
            s.port = parts.at(1).toInt();
            s.user = parts.at(2);
        }
        if (parts.size() >= 5)
            s.password = parts.at(4);
    }
    return s;
}

bool Admin(const Server& s, const QString& sql)
{
    // Stays false when the connection cannot be opened, with nothing printed in that case.
    bool ok = false;
    {
        // The inner block ends db and query before removeDatabase, which must not run while any
        // handle to the "bench-admin" connection is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return ok;
}

void WriteConfig(const QString& folder, const Server* server, const QString& database, bool useServer)
{
    QDir().mkpath(folder);
    // DatabaseKind is chosen by useServer alone; the [postgresql] section is written whenever a
    // server is passed, so a folder can name a server yet still use the embedded file.
    QString text = QStringLiteral("[Main]\nDeliveryNOPreDate=0\nDeliveryNOBeginNum=0000001\nDatabaseKind=%1\n")
                       .arg(useServer ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    if (server)
        text += QStringLiteral("[postgresql]\nDataSource=%1:%2\nDatabase=%3\n")
                    .arg(server->host)
                    .arg(server->port)
                    .arg(database);
    QFile file(QDir(folder).filePath(QStringLiteral("Config.ini")));
    // Truncate replaces any earlier Config.ini as a whole; a failure is only reported, never
    // returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

bool SetUp(const Server& s, const QString& folder, QString* error)
{
    if (!Schema::PrepareDataFolder(folder, error))
        return false;
    // The settings as read, with the superuser's account put in for the set-up run.
    DbEngine::ServerSettings settings = DbEngine::ReadServerSettings();
    settings.userId = s.user;
    settings.password = s.password;
    QStringList report;
    return ServerSetup::RunAs(settings, &kAdminPassword, &report, error);
}

bool OpenFolder(const QString& folder, QString* error)
{
    if (!Schema::PrepareDataFolder(folder, error))
        return false;
    // An embedded file needs no sign-in; only a folder configured for PostgreSQL is connected, as
    // admin.
    return DbEngine::ConfiguredKind() != DbEngine::kPostgresql
           || Schema::ConnectServer(QStringLiteral("admin"), kAdminPassword, error);
}

} // namespace BenchServer
