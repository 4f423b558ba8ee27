#include "core/copyin.h"

#include <QLocale>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace {

// Rows are handed to the client library in blocks of about this size.
constexpr int kBlockBytes = 256 * 1024;

PGconn* connectionOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands out the client library's connection (its type is named
    // "pg_conn*" or "PGconn*" depending on the Qt build).
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

QString messageOf(PGconn* conn, PGresult* result)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (text.isEmpty() && conn)
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("数据库服务器没有说明原因。") : text;
}

// Runs one statement of ours (names from code only); false with the server's words.
bool run(PGconn* conn, const QByteArray& sql, ExecStatusType expected, QString* error)
{
    PGresult* result = PQexec(conn, sql.constData());
    const bool ok = result && PQresultStatus(result) == expected;
    if (!ok && error)
        *error = messageOf(conn, result);
    PQclear(result);
    return ok;
}

// The server refuses COPY into a table with row security: such a table's rows go
// through a temporary table and one INSERT … SELECT, which its policies then check.
bool hasRowSecurity(PGconn* conn, const QString& table, bool* yes, QString* error)
{
    const QByteArray name = table.toLower().toUtf8();
    const char* values[] = {name.constData()};
    PGresult* result = PQexecParams(conn, "select relrowsecurity from pg_class where oid = to_regclass($1)", 1, nullptr,
                                    values, nullptr, nullptr, 0);
    const bool ok = result && PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        *error = messageOf(conn, result);
    *yes = ok && PQntuples(result) == 1 && qstrcmp(PQgetvalue(result, 0, 0), "t") == 0;
    PQclear(result);
    return ok;
}

const QByteArray kStage = "pg_temp.pb_copy_stage";

void appendEscaped(QByteArray* out, const QByteArray& utf8)
{
    // Multi-byte UTF-8 sequences hold no byte below 0x80, so Chinese text passes as is.
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* run = p;
    for (; p != end; ++p) {
        const char c = *p;
        char escaped = 0;
        switch (c) {
        case '\\': escaped = '\\'; break;
        case '\t': escaped = 't'; break;
        case '\n': escaped = 'n'; break;
        case '\r': escaped = 'r'; break;
        default: continue;
        }
        out->append(run, p - run);
        out->append('\\');
        out->append(escaped);
        run = p + 1;
    }
    out->append(run, end - run);
}

} // namespace

CopyIn::~CopyIn() { abandon(); }

bool CopyIn::Begin(const QSqlDatabase& db, const QString& table, const QStringList& columns, QString* error)
{
    abandon();
    PGconn* conn = connectionOf(db);
    if (!conn) {
        *error = QStringLiteral("无法直接使用数据库服务器的连接。");
        return false;
    }
    // The driver reads a forward-only query row by row and collects the end of its
    // answer only at its next statement: a finished query may still hold the session.
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS) {
        *error = state == PQTRANS_INERROR ? QStringLiteral("事务已经出错，无法继续写入。")
                                          : QStringLiteral("数据库服务器的连接正忙。");
        return false;
    }
    bool staged = false;
    if (!hasRowSecurity(conn, table, &staged, error))
        return false;
    const QByteArray target = table.toUtf8();
    const QByteArray names = columns.join(QStringLiteral(", ")).toUtf8();
    if (staged
        && (!run(conn, "drop table if exists " + kStage, PGRES_COMMAND_OK, error)
            || !run(conn, "create temporary table " + kStage.mid(8) + " (like " + target + ") on commit drop",
                    PGRES_COMMAND_OK, error)))
        return false;
    m_insertFromStage = staged ? "insert into " + target + " (" + names + ") select " + names + " from " + kStage
                               : QByteArray();
    const QByteArray sql = "copy " + (staged ? kStage : target) + " (" + names + ") from stdin";
    PGresult* result = PQexec(conn, sql.constData());
    const bool started = result && PQresultStatus(result) == PGRES_COPY_IN;
    if (!started)
        *error = messageOf(conn, result);
    PQclear(result);
    if (!started)
        return false;
    m_conn = conn;
    m_buffer.clear();
    m_buffer.reserve(kBlockBytes + 4096);
    m_rowStarted = false;
    m_rows = 0;
    return true;
}

void CopyIn::Add(const QVariant& value, bool nullAsEmpty)
{
    if (m_rowStarted)
        m_buffer.append('\t');
    m_rowStarted = true;
    AppendField(&m_buffer, value, nullAsEmpty);
}

bool CopyIn::EndRow(QString* error)
{
    m_buffer.append('\n');
    m_rowStarted = false;
    ++m_rows;
    return m_buffer.size() < kBlockBytes || flush(error);
}

bool CopyIn::Finish(QString* error, qint64* rows)
{
    if (!m_conn) {
        *error = QStringLiteral("没有正在进行的写入。");
        return false;
    }
    PGconn* conn = m_conn;
    bool ok = flush(error);
    m_conn = nullptr;
    if (!ok) {
        PQputCopyEnd(conn, "abandoned");
    } else if (PQputCopyEnd(conn, nullptr) != 1) {
        *error = messageOf(conn, nullptr);
        ok = false;
    }
    // The verdict on the rows comes now (a bad value, a broken rule); every result is
    // read so the session is free for the next statement.
    while (PGresult* result = PQgetResult(conn)) {
        if (ok && PQresultStatus(result) != PGRES_COMMAND_OK) {
            *error = messageOf(conn, result);
            ok = false;
        }
        PQclear(result);
    }
    if (ok && !m_insertFromStage.isEmpty())
        ok = run(conn, m_insertFromStage, PGRES_COMMAND_OK, error) && run(conn, "drop table " + kStage, PGRES_COMMAND_OK, error);
    if (ok && rows)
        *rows = m_rows;
    return ok;
}

bool CopyIn::flush(QString* error)
{
    if (!m_conn)
        return false;
    if (!m_buffer.isEmpty() && PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
        *error = messageOf(m_conn, nullptr);
        return false;
    }
    m_buffer.clear();
    return true;
}

void CopyIn::abandon()
{
    if (!m_conn)
        return;
    PQputCopyEnd(m_conn, "abandoned");
    while (PGresult* result = PQgetResult(m_conn))
        PQclear(result);
    m_conn = nullptr;
}

void CopyIn::AppendField(QByteArray* out, const QVariant& value, bool nullAsEmpty)
{
    if (value.isNull()) {
        if (!nullAsEmpty)
            out->append("\\N", 2);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out->append(QByteArray::number(value.toLongLong()));
        return;
    case QMetaType::Double:
        // The shortest text that reads back as the same number: 0.35, not 0.34999…
        out->append(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1());
        return;
    case QMetaType::Bool:
        out->append(value.toBool() ? '1' : '0');
        return;
    case QMetaType::QByteArray:
        appendEscaped(out, value.toByteArray());
        return;
    default:
        appendEscaped(out, value.toString().toUtf8());
        return;
    }
}
