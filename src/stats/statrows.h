#pragma once
#include "stats/statsquery.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A forward-only cursor over one statement, for reading many rows fast. On an SQLite
// connection it steps the statement through SQLite itself: Qt's reader costs several
// times more per value, which is most of the time over a million note lines. Any other
// connection is read through QSqlQuery, with the same results.
class StatRows
{
public:
    StatRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
    // On a connection opened through SQLite itself (StatSideConnection).
    StatRows(sqlite3* handle, const QString& sql, const QVariantList& params);
    ~StatRows();
    StatRows(const StatRows&) = delete;
    StatRows& operator=(const StatRows&) = delete;

    bool next();
    // The statement failed to run or to step (after next() returned false).
    bool failed() const { return m_error.failed; }
    const StatError& error() const { return m_error; }

    // A column's text as UTF-8, valid until the next call on this cursor.
    struct Utf8 {
        const char* data = nullptr;
        int size = 0;
        bool operator==(const Utf8& other) const;
    };

    QString text(int column);
    Utf8 utf8(int column);
    // A number scaled and rounded half away from zero (StatDecimal::ToScaled).
    qint64 scaled(int column, qint64 scale);
    qint64 integer(int column);

    // Whether the SQLite reader may be used; tests turn it off to check that both
    // readers give the same figures.
    static void SetNativeAllowed(bool allowed);
    static bool NativeAllowed();

    // The SQLite connection behind a Qt one, or null (another driver, or not allowed).
    static sqlite3* NativeHandle(const QSqlDatabase& db);

private:
    void prepareNative(sqlite3* handle, const QString& sql, const QVariantList& params);
    void fail(const QString& className, const QString& message);

    StatError m_error;
    sqlite3_stmt* m_statement = nullptr;
    bool m_native = false;
    std::unique_ptr<QSqlQuery> m_query;
    QVector<QByteArray> m_texts; // the Qt reader's UTF-8 copies, by column
};

// A second read-only connection to the database of a Qt connection, for reading part of
// a table on another thread. It opens only where it reads what the first connection
// reads: while the first holds a read transaction, nobody can commit to a database
// in rollback-journal mode, so both see one state. Under write-ahead logging the two
// could see different states, and it stays closed.
class StatSideConnection
{
public:
    // `db` must be inside a read transaction that has read already.
    explicit StatSideConnection(const QSqlDatabase& db);
    ~StatSideConnection();
    StatSideConnection(const StatSideConnection&) = delete;
    StatSideConnection& operator=(const StatSideConnection&) = delete;

    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle = nullptr;
};
