#include "delivery/notelistmarks.h"

#include "core/adohelper.h"
#include "core/storage.h"
#include "delivery/notelog.h"

#include <QSqlQuery>
#include <QStringList>

namespace NoteList {

namespace {

// A sum of fen as the engine gives it back: a whole real on SQLite, a numeric on a
// server.
qint64 fenOf(const QVariant& value)
{
    bool ok = false;
    const qint64 whole = value.toString().toLongLong(&ok);
    return ok ? whole : qRound64(value.toDouble());
}

} // namespace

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

bool ReadMarks(const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid)
{
    printed->fill(false, ids.size());
    paid->fill(Paid::None, ids.size());
    if (ids.isEmpty())
        return true;
    QStringList marks;
    QVariantList params;
    for (const QVariant& id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    params << NoteLog::kPrinted << NoteLog::kUnfinished << NoteLog::kCreated << NoteLog::kDeleted;
    const QString noteFen = Storage::FenOf(QStringLiteral("n.TotalMoney"), false);
    // The running sums cover only the customers of the page, one pass over each one's
    // notes in the customer index's order.
    const QString sql =
        QStringLiteral(
            "with page as (select ID, DeliveryNO, CustomerName from tb_DeliveryMain where ID in (%1)),"
            " running as (select n.ID, sum(%2) over (partition by n.CustomerName order by n.DeliveryDate, n.ID"
            "   rows between unbounded preceding and current row) as upto, %2 as own"
            "   from tb_DeliveryMain n where n.Voided = 0 and n.CustomerName in (select CustomerName from page)),"
            " received as (select r.CustomerName, sum(%3) as got from tb_Receipt r"
            "   where r.CustomerName in (select CustomerName from page) group by r.CustomerName)"
            " select p.ID, run.upto, run.own, rc.got,"
            "  case when exists (select 1 from tb_NoteLog l where l.DeliveryNO = p.DeliveryNO and l.Action = ?"
            "   and coalesce(l.Detail, '') <> ? and l.ID > (select coalesce(max(c.ID), 0) from tb_NoteLog c"
            "   where c.DeliveryNO = p.DeliveryNO and (c.Action = ? or c.Action = ?))) then 1 else 0 end"
            " from page p left join running run on run.ID = p.ID left join received rc on rc.CustomerName = p.CustomerName")
            .arg(marks.join(QLatin1Char(',')), noteFen, Storage::FenOf(QStringLiteral("r.Amount"), true));
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, sql, params))
        return false;
    QHash<qint64, int> at;
    for (int i = 0; i < ids.size(); ++i)
        at.insert(ids.at(i).toLongLong(), i);
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        const int i = at.value(query.value(0).toLongLong(), -1);
        if (i < 0)
            continue;
        (*printed)[i] = query.value(4).toInt() != 0;
        if (!query.value(1).isNull())
            (*paid)[i] = PaidFor(query.value(3).isNull() ? 0 : fenOf(query.value(3)), fenOf(query.value(1)),
                                 fenOf(query.value(2)));
    }
    return true;
}

} // namespace NoteList
