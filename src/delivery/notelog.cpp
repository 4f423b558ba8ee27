/*
 * Writes and reads tb_NoteLog, the per-note log of actions on a delivery number, with the operator
 * and time. Record stamps every entry with the current operator and clock and inserts one row per
 * number through a single prepared statement. When storage says the server writes the log, Record
 * instead sends only prints and exports to a server function and leaves other actions to the
 * server. PrintCount and PrintedAmong count finished prints since the number was last created or
 * deleted, and RecordPrint uses that count to tag reprints. EntriesOf returns one number's entries
 * in insertion order.
 */
#include "core/storage.h"
#include "delivery/notelog.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/dbengine.h"
#include "core/myhelper.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NoteLog {

namespace {

const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Finished prints since the note was last made or deleted under this number.
const QString kPrintCount = QStringLiteral(
    "select count(*) from tb_NoteLog where DeliveryNO = ? and Action = ? and coalesce(Detail, '') <> ? and ID >"
    " (select coalesce(max(ID), 0) from tb_NoteLog where DeliveryNO = ? and (Action = ? or Action = ?))");

// The order matches the six markers in kPrintCount. Example: entries 3 created, 5 printed, 9
// created, 11 printed give a latest create or delete of 9, so the count is 1.
QVariantList printCountParams(const QString& deliveryNo)
{
    return {deliveryNo, kPrinted, kUnfinished, deliveryNo, kCreated, kDeleted};
}

// On a server the log is the server's: every change of a note is logged by its trigger,
// under the account that made it and the server's time, in the note's own transaction;
// prints and exports, which change no row, go through a function that logs only those.
// Nobody may write the log directly.
bool recordOnServer(const QStringList& numbers, const QString& action, const QString& detail)
{
    // Other actions return success without a call, because the server logs them itself.
    if (action != kPrinted && action != kExported)
        return true;
    QSqlQuery call(ADOHelper::Database());
    bool ok = call.prepare(QStringLiteral("select pb_log_note(array[?]::text[], ?, ?)"));
    // The statement is prepared once and run once per number; the first failure ends the loop and
    // is reported once below.
    for (int i = 0; ok && i < numbers.size(); ++i) {
        call.bindValue(0, numbers.at(i));
        call.bindValue(1, action);
        call.bindValue(2, ADOHelper::BindableValue(detail));
        ok = call.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("NoteLog::Record"), QStringLiteral("ESqlStatementError"),
                               call.lastError().text());
    return ok;
}

} // namespace

QString CurrentOperator()
{
    // With no signed-in real name, entries are attributed to the command line.
    return MyHelper::CurrentRealName.isEmpty() ? QStringLiteral("命令行") : MyHelper::CurrentRealName;
}

bool Record(const QString& deliveryNo, const QString& action, const QString& detail)
{
    return Record(QStringList{deliveryNo}, action, detail);
}

bool Record(const QStringList& numbers, const QString& action, const QString& detail)
{
    // An empty list succeeds without touching the database; a closed database fails without a
    // report.
    if (numbers.isEmpty())
        return true;
    if (!ADOHelper::IsOpen())
        return false;
    if (Storage::NoteLogWrittenByServer())
        return recordOnServer(numbers, action, detail);
    const QString who = CurrentOperator();
    // One timestamp is taken for the whole batch, so all numbers logged together share the same
    // LogTime.
    const QString when = Clock::Now().toString(kStamp);
    QSqlQuery insert(ADOHelper::Database());
    bool ok = insert.prepare(QStringLiteral(
        "insert into tb_NoteLog (DeliveryNO, Action, Detail, Operator, LogTime) values (?, ?, ?, ?, ?)"));
    for (int i = 0; ok && i < numbers.size(); ++i) {
        const QVariantList values{numbers.at(i), action, detail, who, when};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, ADOHelper::BindableValue(values.at(v)));
        ok = insert.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("NoteLog::Record"), QStringLiteral("ESqlStatementError"),
                               insert.lastError().text());
    return ok;
}

bool RecordPrint(const QString& deliveryNo, const QString& detail)
{
    QStringList parts;
    // The count is taken before this print is logged, so a first print carries no reprint tag.
    // With one earlier print and detail "A", the detail becomes kReprint + "，" + "A".
    if (PrintCount(deliveryNo) > 0)
        parts << kReprint;
    if (!detail.isEmpty())
        parts << detail;
    return Record(deliveryNo, kPrinted, parts.join(QStringLiteral("，")));
}

bool RecordExport(const QString& deliveryNo, const QString& detail) { return Record(deliveryNo, kExported, detail); }

int PrintCount(const QString& deliveryNo)
{
    // An empty result reads as 0, so a failed read counts as never printed.
    return ADOHelper::GetList(kPrintCount, printCountParams(deliveryNo)).value(0).toInt();
}

QStringList PrintedAmong(const QStringList& numbers)
{
    QStringList printed;
    if (numbers.isEmpty() || !ADOHelper::IsOpen())
        return printed;
    // Past the data layer's seam: a server session that is gone is reopened here too,
    // once, and the number asked again.
    bool reopened = false;
    QSqlQuery query(ADOHelper::Database());
    if (!query.prepare(kPrintCount)) {
        // Reopening is tried once for the whole call; if it is not possible, nothing is reported
        // as printed.
        if (!ADOHelper::ReopenAfterFailedRead(query.lastError()))
            return printed;
        reopened = true;
        query = QSqlQuery(ADOHelper::Database());
        if (!query.prepare(kPrintCount))
            return printed;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        const QVariantList values = printCountParams(numbers.at(i));
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values.at(v));
        if (!query.exec()) {
            // After a reopen has been used, or when reopening fails, the number is skipped and
            // left out of the printed list.
            if (reopened || !ADOHelper::ReopenAfterFailedRead(query.lastError()))
                continue;
            reopened = true;
            query = QSqlQuery(ADOHelper::Database());
            if (!query.prepare(kPrintCount))
                return printed;
            // Steps back so the same number is asked again on the reopened connection.
            --i;
            continue;
        }
        if (query.next() && query.value(0).toInt() > 0)
            printed << numbers.at(i);
        // Releases the result before the next number's values are bound.
        query.finish();
    }
    return printed;
}

QVector<Entry> EntriesOf(const QString& deliveryNo)
{
    QVector<Entry> entries;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select DeliveryNO, Action, Detail, Operator, LogTime from tb_NoteLog"
                                            " where DeliveryNO = ? order by ID"),
                             {deliveryNo}))
        return entries;
    // Rewinds so the loop starts from the first row, wherever GetQuery left the query.
    query.seek(QSql::BeforeFirstRow);
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString()});
    return entries;
}

} // namespace NoteLog
