#include "stats/statrows.h"

#include "stats/statdecimal.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <cmath>
#include <sqlite3.h>

namespace {

QAtomicInt nativeAllowed(1);

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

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

StatRows::StatRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    sqlite3* handle = NativeAllowed() ? sqliteHandle(db) : nullptr;
    if (handle) {
        m_native = true;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
            fail(QStringLiteral("ESqlStatementError"), QString::fromUtf8(sqlite3_errmsg(handle)));
            return;
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            int rc = SQLITE_OK;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool: rc = sqlite3_bind_int64(m_statement, i + 1, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(m_statement, i + 1, v.toDouble()); break;
            default: {
                const QByteArray value = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                break;
            }
            }
            if (rc != SQLITE_OK) {
                fail(QStringLiteral("ESqlStatementError"), QString::fromUtf8(sqlite3_errmsg(handle)));
                return;
            }
        }
        return;
    }
    m_query = std::make_unique<QSqlQuery>(db);
    m_query->setForwardOnly(true);
    bool ok = m_query->prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        m_query->bindValue(i, params.at(i));
    if (!ok || !m_query->exec())
        m_error = fromQt(m_query->lastError());
}

StatRows::~StatRows()
{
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
    if (m_error.failed)
        return false;
    if (m_native) {
        if (!m_statement)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("EDatabaseError"), QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
        return false;
    }
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_error = fromQt(m_query->lastError());
    return false;
}

QString StatRows::text(int column)
{
    if (!m_native)
        return m_query->value(column).toString();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArray StatRows::bytes(int column)
{
    if (!m_native)
        return m_query->value(column).toString().toUtf8();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // Borrowed: SQLite keeps the text until the next step.
    return data ? QByteArray::fromRawData(data, sqlite3_column_bytes(m_statement, column)) : QByteArray();
}

qint64 StatRows::scaled(int column, qint64 scale)
{
    if (!m_native)
        return StatDecimal::ToScaled(m_query->value(column), scale);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(m_statement, column) * scale;
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(m_statement, column) * double(scale);
        return std::isfinite(value) ? qint64(std::llround(value)) : 0;
    }
    case SQLITE_NULL: return 0;
    default: return StatDecimal::ToScaled(QVariant(text(column)), scale);
    }
}

qint64 StatRows::integer(int column)
{
    if (!m_native)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_statement, column);
}
