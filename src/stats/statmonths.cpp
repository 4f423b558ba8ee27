// The sales statistic over whole months from the running totals (core/saletotals):
// months, not lines, so a range of ten years reads a row per month, customer and product
// where the lines repeat them (kTotalsShare).
// Days at either end of a range that are no whole month, and criteria the totals do not
// hold (a note number, the maker), are read line by line.
#include "stats/statsquery.h"

#include "stats/statconnection.h"
#include "stats/statrows.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct Months {
    QDate first, last; // the whole months' first and last days; invalid: every month
    bool any = true;
};

Months wholeMonths(const StatCriteria& criteria)
{
    Months m;
    if (!criteria.limitsDate())
        return m;
    const QDate begin = criteria.begin;
    const QDate end = criteria.end;
    m.first = begin.day() == 1 ? begin : QDate(begin.year(), begin.month(), 1).addMonths(1);
    m.last = end.day() == end.daysInMonth() ? end : QDate(end.year(), end.month(), 1).addDays(-1);
    m.any = m.first <= m.last;
    return m;
}

void add(QHash<QPair<QString, QString>, SaleStatRow>* sums, const SaleStatRow& row)
{
    SaleStatRow& sum = (*sums)[{row.product, row.unit}];
    sum.product = row.product;
    sum.unit = row.unit;
    sum.quantity += row.quantity;
    sum.amountFen += row.amountFen;
    sum.lines += row.lines;
}

// Whether to read the totals. A server sums them beside its data, never more rows than
// the lines and without the join: always. The embedded file sums here, where a totals row
// costs more than a line in the tuned line reader: only when they are far fewer, as
// counted by the ends of the keys (no count reads every row). False when that could not
// be read (`failure` says why).
// A range of whole months that is a small part of the stored months pays off too: its
// totals are one stretch of their index, where the lines would be found note by note.
bool totalsPayOff(StatConnection& db, const Months& months, bool* payOff, StatError* failure)
{
    if (db.isServer()) {
        *payOff = true;
        return true;
    }
    StatRows ends(db,
                  QStringLiteral("select (select max(ID) - min(ID) + 1 from tb_DeliveryDetail),"
                                 " (select max(rowid) from tb_SaleTotal), (select min(Month) from tb_SaleTotal),"
                                 " (select max(Month) from tb_SaleTotal)"),
                  {});
    if (!ends.next()) {
        *failure = ends.error();
        return !ends.failed();
    }
    const qint64 lines = ends.integer(0), totals = ends.integer(1);
    auto monthNumber = [](const QString& month) {
        return month.left(4).toInt() * 12 + month.mid(5, 2).toInt();
    };
    const QString first = ends.text(2), last = ends.text(3);
    const int stored = monthNumber(last) - monthNumber(first) + 1;
    const int asked = months.first.isValid() ? (months.last.year() * 12 + months.last.month())
                                                   - (months.first.year() * 12 + months.first.month()) + 1
                                             : stored;
    *payOff = totals * StatsQuery::kTotalsShare <= lines || qint64(asked) * StatsQuery::kTotalsShare <= stored;
    return true;
}

} // namespace

namespace StatsQuery {

SaleStatResult SaleStats(StatConnection& db, const StatCriteria& criteria)
{
    const Months months = wholeMonths(criteria);
    if (criteria.limitsNumber() || criteria.limitsMaker() || !months.any)
        return SaleStatsFromLines(db, criteria);
    bool payOff = false;
    StatError failure;
    if (!totalsPayOff(db, months, &payOff, &failure)) {
        SaleStatResult failed;
        failed.error = failure;
        return failed;
    }
    if (!payOff)
        return SaleStatsFromLines(db, criteria);
    QHash<QPair<QString, QString>, SaleStatRow> sums;
    // The days before the first whole month and after the last, from their lines.
    QVector<std::pair<QDate, QDate>> ends;
    if (months.first.isValid()) {
        const QDate begin = criteria.begin;
        const QDate end = criteria.end;
        if (begin < months.first)
            ends.append({begin, months.first.addDays(-1)});
        if (months.last < end)
            ends.append({months.last.addDays(1), end});
    }
    for (const auto& [from, to] : ends) {
        StatCriteria part = criteria;
        part.begin = from;
        part.end = to;
        const SaleStatResult days = SaleStatsFromLines(db, part);
        if (days.error.failed)
            return days;
        for (const SaleStatRow& row : days.rows)
            add(&sums, row);
    }
    QVariantList params;
    QStringList terms;
    if (months.first.isValid()) {
        terms << QStringLiteral("Month >= ? and Month <= ?");
        params << months.first.toString(QStringLiteral("yyyy-MM")) << months.last.toString(QStringLiteral("yyyy-MM"));
    }
    if (criteria.limitsCustomer()) {
        terms << QStringLiteral("CustomerName = ?");
        params << criteria.customer;
    }
    // A server sums beside its data; the embedded file hands its rows over as they lie,
    // summed here by product, which beats its sorting them for a group by.
    const QString where = terms.isEmpty() ? QString() : QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    StatRows rows(db,
                  db.isServer() ? QStringLiteral("select Product, ProUnit, cast(sum(Quantity) as bigint),"
                                                 " cast(sum(Amount) as bigint), cast(sum(Lines) as bigint)"
                                                 " from tb_SaleTotal%1 group by Product, ProUnit")
                                      .arg(where)
                                : QStringLiteral("select Product, ProUnit, Quantity, Amount, Lines from tb_SaleTotal%1"
                                                 " and Lines <> 0")
                                      .arg(where.isEmpty() ? QStringLiteral(" where 1 = 1") : where),
                  params);
    while (rows.next()) {
        SaleStatRow row;
        row.product = rows.text(0);
        row.unit = rows.text(1);
        row.quantity = rows.integer(2);
        row.amountFen = rows.integer(3);
        row.lines = int(rows.integer(4));
        add(&sums, row);
    }
    SaleStatResult result;
    if (rows.failed()) {
        result.error = rows.error();
        return result;
    }
    // Rows whose notes were all deleted or voided stay with no lines; they sell nothing.
    result.rows.reserve(sums.size());
    for (const SaleStatRow& row : sums)
        if (row.lines != 0)
            result.rows.append(row);
    return FinishSales(std::move(result));
}

} // namespace StatsQuery
