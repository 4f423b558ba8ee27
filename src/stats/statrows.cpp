#include "stats/statrows.h"

#include "stats/statconnection.h"
#include "stats/statdecimal.h"

#include <QAtomicInt>
#include <QSqlError>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace {

// Starts at 1, so the SQLite reader is allowed until SetNativeAllowed(false) turns it off
// process-wide.
QAtomicInt nativeAllowed(1);

// Connection and statement errors get their own class names and every other type gets the generic
// one; the driver's text is used unless it is empty, in which case Qt's text is used.
StatError fromQt(const QSqlError& error)
{
    StatError e;
    e.failed = true;
    switch (error.type()) {
    case QSqlError::ConnectionError: e.className = QStringLiteral("EDatabaseConnectionError"); break;
    case QSqlError::StatementError: e.className = QStringLiteral("ESqlStatementError"); break;
    default: e.className = QStringLiteral("EDatabaseError"); break;
    }
    e.message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return e;
}

} // namespace

void StatRows::SetNativeAllowed(bool allowed) { nativeAllowed.storeRelaxed(allowed ? 1 : 0); }
bool StatRows::NativeAllowed() { return nativeAllowed.loadRelaxed() != 0; }

StatRows::StatRows(const StatConnection& connection, const QString& sql, const QVariantList& params)
{
    // A native connection never creates a QSqlQuery; without a handle the cursor takes the
    // connection's open error as its own.
    if (connection.isNative()) {
        if (connection.handle())
            prepareNative(connection.handle(), sql, params);
        else
            m_error = connection.openError();
        return;
    }
    m_query = std::make_unique<QSqlQuery>(connection.database());
    m_query->setForwardOnly(true);
    bool ok = m_query->prepare(sql);
    // Parameters bind by position from 0, in the order of the ? marks, and binding is skipped
    // entirely when prepare failed.
    for (int i = 0; ok && i < params.size(); ++i)
        m_query->bindValue(i, params.at(i));
    // exec is not attempted after a failed prepare; either failure is read from lastError().
    if (!ok || !m_query->exec())
        m_error = fromQt(m_query->lastError());
}

StatRows::StatRows(sqlite3* handle, const QString& sql, const QVariantList& params)
{
    // A null handle is recorded as a connection error instead of being passed to SQLite.
    if (!handle) {
        fail(QStringLiteral("EDatabaseConnectionError"), QStringLiteral("数据库未打开。"));
        return;
    }
    prepareNative(handle, sql, params);
}

void StatRows::prepareNative(sqlite3* handle, const QString& sql, const QVariantList& params)
{
    // Set before preparing, so next() takes the native path even when preparing fails, where
    // m_error stops it first.
    m_native = true;
    const QByteArray text = sql.toUtf8();
    // The byte length spares SQLite a search for a terminator; on failure SQLite leaves
    // m_statement null.
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("ESqlStatementError"), QString::fromUtf8(sqlite3_errmsg(handle)));
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        int rc = SQLITE_OK;
        // SQLite numbers parameters from 1, hence i + 1; Int, LongLong and Bool bind as 64-bit
        // integers (true as 1), Double as a real, and every other type as its string text.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool: rc = sqlite3_bind_int64(m_statement, i + 1, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_statement, i + 1, v.toDouble()); break;
        default: {
            const QByteArray value = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `value` is
            // destroyed when this case ends.
            rc = sqlite3_bind_text(m_statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail(QStringLiteral("ESqlStatementError"), QString::fromUtf8(sqlite3_errmsg(handle)));
            return;
        }
    }
}

StatRows::~StatRows()
{
    // Only the native path owns a statement, including one whose binding failed; the QSqlQuery
    // goes with its unique_ptr.
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void StatRows::fail(const QString& className, const QString& message)
{
    m_error.failed = true;
    m_error.className = className;
    m_error.message = message;
}

bool StatRows::next()
{
    // Once failed, the cursor stays finished: later calls return false without touching SQLite or
    // Qt.
    if (m_error.failed)
        return false;
    if (m_native) {
        if (!m_statement)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        // SQLITE_DONE is the normal end; any other code becomes a database error, with the message
        // taken from the statement's own connection.
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("EDatabaseError"), QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
        return false;
    }
    if (m_query->next())
        return true;
    // A false next() from Qt counts as an error only when lastError() is valid; otherwise the rows
    // have simply ended.
    if (m_query->lastError().isValid())
        m_error = fromQt(m_query->lastError());
    return false;
}

bool StatRows::Utf8::operator==(const Utf8& other) const
{
    // Two empty texts compare equal without their pointers being read.
    return size == other.size && (size == 0 || std::memcmp(data, other.data, size_t(size)) == 0);
}

QString StatRows::text(int column)
{
    if (!m_native)
        return m_query->value(column).toString();
    // Values are read once each through the column's value: one call into SQLite
    // rather than one per question asked of it. The connection is this thread's alone.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // A NULL column gives a null pointer and so a null QString; the byte count is asked after the
    // text, so it counts the UTF-8 form.
    return data ? QString::fromUtf8(data, sqlite3_value_bytes(value)) : QString();
}

StatRows::Utf8 StatRows::utf8(int column)
{
    Utf8 text;
    if (!m_native) {
        // Qt has no buffer to point into, so each column's UTF-8 copy is kept in m_texts, grown to
        // reach the column, and the result points into that copy.
        if (m_texts.size() <= column)
            m_texts.resize(column + 1);
        m_texts[column] = m_query->value(column).toString().toUtf8();
        text.data = m_texts.at(column).constData();
        text.size = int(m_texts.at(column).size());
        return text;
    }
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    text.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // A NULL column reads as empty text of size 0 pointing at a literal, so callers can compare
    // and copy it like any other text.
    text.size = text.data ? sqlite3_value_bytes(value) : 0;
    if (!text.data)
        text.data = "";
    return text;
}

qint64 StatRows::scaled(int column, qint64 scale)
{
    if (!m_native)
        return StatDecimal::ToScaled(m_query->value(column), scale);
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    // Integers scale exactly (3 at scale 10000 gives 30000); reals are rounded half away from zero
    // by llround, so 0.125 at scale 100 gives 12.5 and then 13; non-finite results and NULL give
    // 0; text goes through StatDecimal::ToScaled, as on the Qt path.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return sqlite3_value_int64(value) * scale;
    case SQLITE_FLOAT: {
        const double scaled = sqlite3_value_double(value) * double(scale);
        return std::isfinite(scaled) ? qint64(std::llround(scaled)) : 0;
    }
    case SQLITE_NULL: return 0;
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const QString text = data ? QString::fromUtf8(data, sqlite3_value_bytes(value)) : QString();
        return StatDecimal::ToScaled(QVariant(text), scale);
    }
    }
}

qint64 StatRows::integer(int column)
{
    if (!m_native)
        return m_query->value(column).toLongLong();
    // SQLite converts the column to an integer, so NULL reads as 0.
    return sqlite3_column_int64(m_statement, column);
}

StatCommitWatch::StatCommitWatch(const QString& file)
    : m_handle(StatConnection::OpenReadOnly(file))
{
    // Without a handle m_start stays -1, which unchanged() treats as never having looked.
    if (m_handle)
        m_start = version();
}

StatCommitWatch::StatCommitWatch(const QSqlDatabase& db)
    : StatCommitWatch(StatRows::NativeAllowed() ? StatConnection::FileOf(db) : QString())
{
}

StatCommitWatch::~StatCommitWatch()
{
    if (m_handle)
        sqlite3_close(m_handle);
}

qint64 StatCommitWatch::version()
{
    // Each asking is a read transaction of its own, which notices commits by any other
    // connection since the last one.
    StatRows rows(m_handle, QStringLiteral("PRAGMA data_version"), {});
    return rows.next() ? rows.integer(0) : -1;
}

// Any failure to open or to read counts as a change, so callers only go ahead on a confirmed same
// version.
bool StatCommitWatch::unchanged() { return m_handle && m_start >= 0 && version() == m_start; }

StatSideConnection::StatSideConnection(const QString& file)
    : m_handle(StatConnection::OpenReadOnly(file))
{
    if (!m_handle)
        return;
    // Its result is ignored; the connection reads the same with or without the mapping.
    sqlite3_exec(m_handle, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    // Begin reading now: the state this connection will read is fixed from here on.
    bool reading = sqlite3_exec(m_handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (reading) {
        // BEGIN alone takes no snapshot; the read state is fixed only by the first read, so one
        // row is stepped here.
        StatRows first(m_handle, QStringLiteral("select 1 from tb_DeliveryDetail limit 1"), {});
        first.next();
        reading = !first.failed();
    }
    // A connection that cannot hold its read transaction is closed, leaving a null handle for
    // callers to check.
    if (!reading) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }
}

StatSideConnection::~StatSideConnection()
{
    if (!m_handle)
        return;
    // Ends the read transaction before closing; the connection only read, so nothing is discarded.
    sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_handle);
}
