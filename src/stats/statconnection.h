#pragma once
#include "stats/statsquery.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// What a statistic reads through. On the embedded file it is a read-only handle of
// SQLite's own, opened by the file's name: the handle inside Qt's driver is never
// borrowed, since on Windows Qt's SQLite plug-in carries its own copy of SQLite and two
// copies on one handle crash. On a server, or with the SQLite reader turned off
// (StatRows::SetNativeAllowed), statements go through the Qt connection.
class StatConnection
{
public:
    // The database a Qt connection names (by its file name on SQLite).
    explicit StatConnection(const QSqlDatabase& db);
    // The embedded database file alone, read through SQLite.
    explicit StatConnection(const QString& file);
    ~StatConnection();
    StatConnection(const StatConnection&) = delete;
    StatConnection& operator=(const StatConnection&) = delete;

    // Whether statements go through SQLite itself (handle() is then null only when the
    // file could not be opened, and openError() says why).
    bool isNative() const { return m_native; }
    sqlite3* handle() const { return m_handle; }
    const StatError& openError() const { return m_openError; }
    // The file handle() reads, for other connections beside it.
    const QString& fileName() const { return m_file; }
    // The Qt connection statements go through when not native.
    const QSqlDatabase& database() const { return m_db; }
    bool isServer() const;

    // Every statement reads one state of the database until rollback(). False when no
    // transaction could be begun (statements then read as they go).
    bool begin();
    void rollback();

    // The embedded file a Qt connection names, or empty (a server, memory, no name).
    static QString FileOf(const QSqlDatabase& db);
    // A read-only handle of SQLite's own to a file, or null with *error set.
    static sqlite3* OpenReadOnly(const QString& file, QString* error = nullptr);

private:
    void open(const QString& file);

    QSqlDatabase m_db;
    QString m_file;
    bool m_native = false;
    sqlite3* m_handle = nullptr;
    StatError m_openError;
};
