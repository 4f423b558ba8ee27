#include "delivery/notelistmarks.h"

#include "core/adohelper.h"
#include "core/storage.h"
#include "delivery/notestore.h"

#include <QSqlQuery>
#include <QStringList>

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

bool ReadMarks(const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid)
{
    printed->fill(false, ids.size());
    paid->fill(Paid::None, ids.size());
    if (ids.isEmpty())
        return true;
    QStringList marks;
    // In the order of the marks in the statement: the log's, then the IDs.
    QVariantList params{NoteLog::kPrinted, NoteLog::kUnfinished, NoteLog::kCreated, NoteLog::kDeleted};
    for (const QVariant& id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    const QString noteFen = Storage::FenOf(QStringLiteral("n.TotalMoney"), false);
    // Per note, the customer's notes up to it are a range of the customer index
    // (CustomerName, DeliveryDate, TotalMoney, Voided) read without the rows; a window
    // sum over every note of the page's customers sorts them all and costs far more.
    const QString sql =
        QStringLiteral(
            "select m.ID,"
            " (select coalesce(sum(%2), 0) from tb_DeliveryMain n where n.CustomerName = m.CustomerName"
            "   and n.Voided = 0 and n.DeliveryDate <= m.DeliveryDate"
            "   and (n.DeliveryDate < m.DeliveryDate or n.ID <= m.ID)),"
            " %3, m.Voided,"
            " (select coalesce(sum(%4), 0) from tb_Receipt r where r.CustomerName = m.CustomerName),"
            " case when exists (select 1 from tb_NoteLog l where l.DeliveryNO = m.DeliveryNO and l.Action = ?"
            "   and coalesce(l.Detail, '') <> ? and l.ID > (select coalesce(max(c.ID), 0) from tb_NoteLog c"
            "   where c.DeliveryNO = m.DeliveryNO and (c.Action = ? or c.Action = ?))) then 1 else 0 end"
            " from tb_DeliveryMain m where m.ID in (%1)")
            .arg(marks.join(QLatin1Char(',')), noteFen, Storage::FenOf(QStringLiteral("m.TotalMoney"), false),
                 Storage::FenOf(QStringLiteral("r.Amount"), true));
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
        (*printed)[i] = query.value(5).toInt() != 0;
        if (query.value(3).toInt() == 0)
            (*paid)[i] = PaidFor(FenOf(query.value(4)), FenOf(query.value(1)), FenOf(query.value(2)));
    }
    return true;
}

} // namespace NoteList
