/*
 * Chooses what a statistic reads through: a Qt connection, or a read-only SQLite handle opened by
 * file name. The QSqlDatabase constructor goes native only when FileOf finds an embedded file and
 * StatRows::NativeAllowed permits it; the file constructor always does. begin and rollback are
 * routed to whichever side is in use, and the destructor closes any handle.
 */
#include "stats/statconnection.h"

#include "core/storage.h"
#include "stats/statrows.h"

#include <sqlite3.h>

StatConnection::StatConnection(const QSqlDatabase& db)
    : m_db(db)
{
    const QString file = FileOf(db);
    if (!file.isEmpty() && StatRows::NativeAllowed())
        open(file);
}

StatConnection::StatConnection(const QString& file) { open(file); }

StatConnection::~StatConnection()
{
    if (m_handle)
        sqlite3_close(m_handle);
}

void StatConnection::open(const QString& file)
{
    // Native is set before opening, so a failed open still reports native, with a null handle and
    // m_openError filled in.
    m_native = true;
    m_file = file;
    QString error;
    m_handle = OpenReadOnly(file, &error);
    if (!m_handle) {
        m_openError = StatError{true, QStringLiteral("EDatabaseConnectionError"), error};
        return;
    }
    // A fresh connection starts with an empty page cache; mapping the file lets it read
    // what the system already holds in memory without copying.
    sqlite3_exec(m_handle, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    // A negative cache_size is in KiB, so 64 MiB of page cache; the mmap size is 1 GiB.
    sqlite3_exec(m_handle, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
}

bool StatConnection::isServer() const
{
    return !m_native && Storage::IsServer(m_db);
}

bool StatConnection::begin()
{
    if (!m_native)
        return m_db.transaction();
    return m_handle && sqlite3_exec(m_handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void StatConnection::rollback()
{
    if (!m_native)
        m_db.rollback();
    else if (m_handle)
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString StatConnection::FileOf(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return QString();
    const QString file = db.databaseName();
    return file == QLatin1String(":memory:") ? QString() : file;
}

sqlite3* StatConnection::OpenReadOnly(const QString& file, QString* error)
{
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("数据库未打开。");
        return nullptr;
    }
    // Each handle is used by one thread at a time, so SQLite need not lock it.
    sqlite3* handle = nullptr;
    const QByteArray name = file.toUtf8();
    if (sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (error)
            *error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("数据库未打开。");
        // sqlite3_open_v2 can hand back a handle even when it fails; it is closed here, and
        // closing null does nothing.
        sqlite3_close(handle);
        return nullptr;
    }
    // A locked file is retried for up to five seconds before a statement fails as busy.
    sqlite3_busy_timeout(handle, 5000);
    return handle;
}
