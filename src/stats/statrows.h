#pragma once
#include "stats/statsquery.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

struct sqlite3_stmt;

// A forward-only cursor over one statement, for reading many rows fast. On an SQLite
// connection it steps the statement through SQLite itself: Qt's reader costs several
// times more per value, which is most of the time over a million note lines. Any other
// connection is read through QSqlQuery, with the same results.
class StatRows
{
public:
    StatRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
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
    void fail(const QString& className, const QString& message);

    StatError m_error;
    sqlite3_stmt* m_statement = nullptr;
    bool m_native = false;
    std::unique_ptr<QSqlQuery> m_query;
    QVector<QByteArray> m_texts; // the Qt reader's UTF-8 copies, by column
};
