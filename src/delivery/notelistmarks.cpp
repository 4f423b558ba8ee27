#include "delivery/notelistmarks.h"

#include "core/adohelper.h"
#include "core/saletotals.h"
#include "core/storage.h"
#include "delivery/notelistsql.h"
#include "delivery/notestore.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

namespace NoteList {

qint64 FenOf(const QVariant& value)
{
    bool ok = false;
    const qint64 whole = value.toString().toLongLong(&ok);
    return ok ? whole : qRound64(value.toDouble());
}

QString PaidText(Paid paid)
{
    switch (paid) {
    case Paid::Whole: return kPaidMark;
    case Paid::Part: return kPartPaidMark;
    case Paid::None: break;
    }
    return QString();
}

Paid PaidFor(qint64 receivedFen, qint64 upToFen, qint64 ownFen)
{
    if (receivedFen >= upToFen)
        return Paid::Whole;
    return receivedFen > upToFen - ownFen && receivedFen > 0 ? Paid::Part : Paid::None;
}

namespace {
// Marks are read for this many notes at a time, a page's worth, so the statement's text
// is the same for every page and a server keeps it prepared.
constexpr int kMarksBatch = 100;
} // namespace

namespace {
// Per note, the customer's months before it come from the running totals and the notes
// of its own month from the customer index (CustomerName, DeliveryDate, …): a few
// hundred entries whatever the history, where summing every earlier note read a busy
// customer's ten years for each listed note.
QString marksStatement(DbEngine::Kind kind)
{
    const QStringList marks(kMarksBatch, QStringLiteral("?"));
    return QStringLiteral(
               "select m.ID, %2, %3, m.Voided,"
               " (select coalesce(sum(%4), 0) from tb_Receipt r where r.CustomerName = m.CustomerName),"
               " case when exists (select 1 from tb_NoteLog l where l.DeliveryNO = m.DeliveryNO and l.Action = ?"
               "   and coalesce(l.Detail, '') <> ? and l.ID > (select coalesce(max(c.ID), 0) from tb_NoteLog c"
               "   where c.DeliveryNO = m.DeliveryNO and (c.Action = ? or c.Action = ?))) then 1 else 0 end"
               " from tb_DeliveryMain m where m.ID in (%1)")
        .arg(marks.join(QLatin1Char(',')), CustomerTotals::RunningSum(kind, QStringLiteral("m")),
             Storage::FenOf(kind, QStringLiteral("m.TotalMoney"), false),
             Storage::FenOf(kind, QStringLiteral("r.Amount"), true));
}

// Runs the statement for each batch of IDs (`run` binds and executes it on a query of
// `db`) and reads its rows into the marks.
bool readMarks(const QSqlDatabase& db, const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid,
               const std::function<bool(QSqlQuery& query, const QVariantList& params)>& run)
{
    printed->fill(false, ids.size());
    paid->fill(Paid::None, ids.size());
    QHash<qint64, int> at;
    for (int i = 0; i < ids.size(); ++i)
        at.insert(ids.at(i).toLongLong(), i);
    for (int from = 0; from < ids.size(); from += kMarksBatch) {
        // In the order of the marks in the statement: the log's, then the IDs; a short
        // batch is filled up with a key no note has.
        QVariantList params{NoteLog::kPrinted, NoteLog::kUnfinished, NoteLog::kCreated, NoteLog::kDeleted};
        for (int i = from; i < from + kMarksBatch; ++i)
            params << (i < ids.size() ? ids.at(i) : QVariant(qint64(-1)));
        QSqlQuery query(db);
        if (!run(query, params))
            return false;
        while (query.next()) {
            const int i = at.value(query.value(0).toLongLong(), -1);
            if (i < 0)
                continue;
            (*printed)[i] = query.value(5).toInt() != 0;
            if (query.value(3).toInt() == 0)
                (*paid)[i] = PaidFor(FenOf(query.value(4)), FenOf(query.value(1)), FenOf(query.value(2)));
        }
    }
    return true;
}
} // namespace

bool ReadMarks(const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid)
{
    const QString sql = marksStatement(DbEngine::Current());
    return readMarks(ADOHelper::Database(), ids, printed, paid, [&](QSqlQuery& query, const QVariantList& params) {
        return ADOHelper::ReadKeptQuery(query, sql, params);
    });
}

bool ReadMarksOn(QSqlDatabase db, const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid,
                 QString* error)
{
    const QString sql = marksStatement(DbEngine::KindOf(db));
    return readMarks(db, ids, printed, paid, [&](QSqlQuery& query, const QVariantList& params) {
        return Sql::runOn(query, sql, params, error);
    });
}

} // namespace NoteList
