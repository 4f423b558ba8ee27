#include "stats/statsquery.h"

#include "core/adohelper.h"
#include "stats/statdecimal.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

StatError errorOf(const QSqlError& error)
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

bool run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    return query.exec();
}

// Two-digit or one-digit decimal field of a fixed-format text, -1 when not digits.
int number(const QString& text, int from, int length)
{
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

QDate storedDay(const QString& stored)
{
    if (stored.size() < 10 || stored.at(4) != QLatin1Char('-') || stored.at(7) != QLatin1Char('-'))
        return QDate();
    return QDate(number(stored, 0, 4), number(stored, 5, 2), number(stored, 8, 2));
}

} // namespace

QString DeliveryStatResult::summary() const
{
    return QStringLiteral("共 %1 张送货单，总金额 %2 元").arg(rows.size()).arg(StatDecimal::FenText(totalFen));
}

QVector<QStringList> SaleStatResult::gridRows() const
{
    QVector<QStringList> cells;
    cells.reserve(rows.size());
    for (const SaleStatRow& r : rows) {
        qint64 price = 0;
        const QString priceText =
            StatDecimal::UnitPriceFen(r.amountFen, r.quantity, &price) ? StatDecimal::FenText(price) : QString();
        cells.append({r.product, r.unit, StatDecimal::QuantityText(r.quantity), priceText,
                      StatDecimal::FenText(r.amountFen)});
    }
    return cells;
}

QString SaleStatResult::summary() const
{
    return QStringLiteral("共 %1 种产品，总金额 %2 元").arg(rows.size()).arg(StatDecimal::FenText(totalFen));
}

namespace StatsQuery {

QString DateTimeText(const QString& stored)
{
    // Fixed positions are read directly: parsing 100,000 dates through QDateTime costs
    // more than the query itself.
    if (stored.size() != 19 || stored.at(10) != QLatin1Char(' '))
        return stored;
    const int y = number(stored, 0, 4), mo = number(stored, 5, 2), d = number(stored, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return stored;
    return QString::number(y) + QLatin1Char('/') + QString::number(mo) + QLatin1Char('/') + QString::number(d)
           + stored.mid(10);
}

QVector<StatChartPoint> DailyChart(const QVector<QPair<QDate, qint64>>& perDay, const QDate& begin,
                                   const QDate& end, bool* byMonth)
{
    QVector<StatChartPoint> points;
    if (byMonth)
        *byMonth = false;
    if (!begin.isValid() || !end.isValid() || end < begin)
        return points;
    const bool monthly = begin.daysTo(end) + 1 > kDailyChartDays;
    if (byMonth)
        *byMonth = monthly;
    const bool showYear = begin.year() != end.year();
    QMap<QDate, qint64> sums;
    for (const auto& day : perDay) {
        if (!day.first.isValid() || day.first < begin || day.first > end)
            continue;
        const QDate key = monthly ? QDate(day.first.year(), day.first.month(), 1) : day.first;
        sums[key] += day.second;
    }
    if (monthly) {
        for (QDate m(begin.year(), begin.month(), 1); m <= end; m = m.addMonths(1))
            points.append({m.toString(QStringLiteral("yyyy-MM")), sums.value(m)});
    } else {
        const QString format = showYear ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd");
        for (QDate d = begin; d <= end; d = d.addDays(1))
            points.append({d.toString(format), sums.value(d)});
    }
    return points;
}

QVector<StatChartPoint> TopChart(const QVector<SaleStatRow>& rows, int count)
{
    QVector<const SaleStatRow*> order;
    order.reserve(rows.size());
    for (const SaleStatRow& r : rows)
        order.append(&r);
    std::stable_sort(order.begin(), order.end(),
                     [](const SaleStatRow* a, const SaleStatRow* b) { return a->amountFen > b->amountFen; });
    // A name sold in two units is told apart by its unit.
    QMap<QString, int> nameUse;
    for (int i = 0; i < order.size() && i < count; ++i)
        ++nameUse[order.at(i)->product];
    QVector<StatChartPoint> points;
    qint64 rest = 0;
    for (int i = 0; i < order.size(); ++i) {
        const SaleStatRow* r = order.at(i);
        if (i < count) {
            QString label = r->product.isEmpty() ? QStringLiteral("（无名称）") : r->product;
            if (nameUse.value(r->product) > 1 && !r->unit.isEmpty())
                label += QStringLiteral("（%1）").arg(r->unit);
            points.append({label, r->amountFen});
        } else {
            rest += r->amountFen;
        }
    }
    if (order.size() > count)
        points.append({QStringLiteral("其他"), rest});
    return points;
}

bool NoteLines(const QString& number, QVector<QStringList>* rows)
{
    rows->clear();
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_DeliveryDetail "),
                                               QStringLiteral(" where DeliveryNO =?"), QStringLiteral(" order by ID ")}),
                             {number}))
        return false;
    const QSqlRecord record = query.record();
    const int no = record.indexOf(QStringLiteral("DeliveryNO"));
    const int product = record.indexOf(QStringLiteral("Product"));
    const int unit = record.indexOf(QStringLiteral("ProUnit"));
    const int num = record.indexOf(QStringLiteral("Num"));
    const int price = record.indexOf(QStringLiteral("Price"));
    const int subTotal = record.indexOf(QStringLiteral("SubTotal"));
    const int remark = record.indexOf(QStringLiteral("Remark"));
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        // The quantity as the database holds it (5, 2.5); money in two decimals.
        rows->append({query.value(no).toString(), query.value(product).toString(), query.value(unit).toString(),
                      query.value(num).toString(), StatDecimal::FenText(StatDecimal::ToFen(query.value(price))),
                      StatDecimal::FenText(StatDecimal::ToFen(query.value(subTotal))),
                      query.value(remark).toString()});
    }
    return true;
}

DeliveryStatResult DeliveryStats(const QSqlDatabase& db, const StatCriteria& criteria)
{
    DeliveryStatResult result;
    QVariantList params;
    const QString sql = ADOHelper::Lines(
        {QStringLiteral(" select DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
                        " CustomerPhone, CustomerAddress, Remark, CreateRealName "),
         QStringLiteral(" from tb_DeliveryMain ") + criteria.whereClause(params),
         QStringLiteral(" order by DeliveryDate desc, ID desc ")});
    QSqlQuery query(db);
    if (!run(query, sql, params)) {
        result.error = errorOf(query.lastError());
        return result;
    }
    QVector<QPair<QDate, qint64>> perDay;
    QString currentDay;
    while (query.next()) {
        const QString stored = query.value(1).toString();
        const qint64 fen = StatDecimal::ToFen(query.value(2));
        result.totalFen += fen;
        // Rows come newest first, so one day's notes are together.
        const QString day = stored.left(10);
        if (perDay.isEmpty() || day != currentDay) {
            currentDay = day;
            perDay.append({storedDay(stored), 0});
        }
        perDay.last().second += fen;
        result.rows.append({query.value(0).toString(), StatsQuery::DateTimeText(stored), StatDecimal::FenText(fen),
                            query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                            query.value(6).toString(), query.value(7).toString(), query.value(8).toString()});
    }
    if (query.lastError().isValid()) {
        result.error = errorOf(query.lastError());
        result.rows.clear();
        result.totalFen = 0;
        return result;
    }
    if (criteria.limitsDate()) {
        result.chartBegin = criteria.begin;
        result.chartEnd = criteria.end;
    } else {
        for (const auto& day : perDay) {
            if (!day.first.isValid())
                continue;
            if (!result.chartBegin.isValid() || day.first < result.chartBegin)
                result.chartBegin = day.first;
            if (!result.chartEnd.isValid() || day.first > result.chartEnd)
                result.chartEnd = day.first;
        }
    }
    result.chart = DailyChart(perDay, result.chartBegin, result.chartEnd, &result.chartByMonth);
    return result;
}

SaleStatResult SaleStats(const QSqlDatabase& db, const StatCriteria& criteria)
{
    SaleStatResult result;
    QVariantList params;
    // Sums run over integers of fen and ten-thousandths so they stay exact. "in" rather
    // than a join: lines are counted once even if two notes were to share a number.
    const QString sql = ADOHelper::Lines(
        {QStringLiteral(" select Product, ProUnit, sum(CAST(round(Num*10000) AS BIGINT)),"
                        " sum(CAST(round(SubTotal*100) AS BIGINT)), count(*) "),
         QStringLiteral(" from tb_DeliveryDetail "),
         QStringLiteral(" where DeliveryNO in (select DeliveryNO from tb_DeliveryMain")
             + criteria.whereClause(params) + QStringLiteral(") "),
         QStringLiteral(" group by Product, ProUnit "), QStringLiteral(" order by 4 desc, 1, 2 ")});
    QSqlQuery query(db);
    if (!run(query, sql, params)) {
        result.error = errorOf(query.lastError());
        return result;
    }
    while (query.next()) {
        SaleStatRow row;
        row.product = query.value(0).toString();
        row.unit = query.value(1).toString();
        row.quantity = query.value(2).toLongLong();
        row.amountFen = query.value(3).toLongLong();
        row.lines = query.value(4).toInt();
        result.totalFen += row.amountFen;
        result.rows.append(row);
    }
    if (query.lastError().isValid()) {
        result.error = errorOf(query.lastError());
        result.rows.clear();
        result.totalFen = 0;
        return result;
    }
    result.chart = TopChart(result.rows, kChartProducts);
    return result;
}

} // namespace StatsQuery
