#pragma once
#include "stats/statsquery.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

class StatConnection;
struct sqlite3;
struct sqlite3_stmt;

// A forward-only cursor over one statement, for reading many rows fast. On the embedded
// file it steps the statement through SQLite itself, on the connection's own handle:
// Qt's reader costs several times more per value, which is most of the time over a
// million note lines. A server is read through QSqlQuery, with the same results.
class StatRows
{
public:
    StatRows(const StatConnection& connection, const QString& sql, const QVariantList& params);
    // On a handle opened through SQLite itself (StatCommitWatch, StatSideConnection).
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

private:
    void prepareNative(sqlite3* handle, const QString& sql, const QVariantList& params);
    void fail(const QString& className, const QString& message);

    StatError m_error;
    sqlite3_stmt* m_statement = nullptr;
    bool m_native = false;
    std::unique_ptr<QSqlQuery> m_query;
    QVector<QByteArray> m_texts; // the Qt reader's UTF-8 copies, by column
};

// Tells whether anyone committed to a database file between its creation and a call of
// unchanged(), through a handle of its own opened by the file's name.
class StatCommitWatch
{
public:
    explicit StatCommitWatch(const QString& file);
    // The file a Qt connection names; none (never open) on a server or without the
    // SQLite reader.
    explicit StatCommitWatch(const QSqlDatabase& db);
    ~StatCommitWatch();
    StatCommitWatch(const StatCommitWatch&) = delete;
    StatCommitWatch& operator=(const StatCommitWatch&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // False also when the watch could not look.
    bool unchanged();

private:
    qint64 version();

    sqlite3* m_handle = nullptr;
    qint64 m_start = -1;
};

// A second read-only connection to a database file, for reading part of a table on
// another thread. It starts a read transaction at once, so it keeps the state it saw
// first; the caller makes sure that is the state the first connection reads (a
// StatCommitWatch made before the first connection's transaction began and asked after
// this one opened: nothing committed in between means one state).
class StatSideConnection
{
public:
    explicit StatSideConnection(const QString& file);
    ~StatSideConnection();
    StatSideConnection(const StatSideConnection&) = delete;
    StatSideConnection& operator=(const StatSideConnection&) = delete;

    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle = nullptr;
};
