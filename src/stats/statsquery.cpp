#include "stats/statsquery.h"

#include "core/money.h"
#include "core/adohelper.h"
#include "stats/statconnection.h"
#include "stats/statdecimal.h"
#include "stats/statkeytable.h"
#include "stats/statrows.h"
#include "stats/statsaletally.h"

#include <QAtomicInt>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// A fixed-width field of digits in a stored text as a number, -1 when not all digits.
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

QAtomicInt parallelReads(1);

// The ends of an indexed column, asked one at a time: SQLite answers min() or max()
// alone from the index at once, but both in one statement by reading it all.
// A failure is given in *failure when asked for: on a server it spoils the rest of the
// transaction, and what went wrong is this statement, not the ones refused after it.
bool columnEnds(const StatConnection& db, const QString& table, const QString& column, QVariant* first, QVariant* last,
                StatError* failure = nullptr)
{
    StatRows low(db, QStringLiteral(" select min(") + column + QStringLiteral(") from ") + table, {});
    if (!low.next()) {
        if (failure && low.failed())
            *failure = low.error();
        return false;
    }
    *first = low.text(0);
    StatRows high(db, QStringLiteral(" select max(") + column + QStringLiteral(") from ") + table, {});
    if (!high.next()) {
        if (failure && high.failed())
            *failure = high.error();
        return false;
    }
    *last = high.text(0);
    return true;
}

// Whether the date criterion takes in a quarter or more of the days that have notes:
// then reading every note in stored order beats following the date index to each.
// Only SQLite is told which way to go.
bool wideDateRange(const StatConnection& db, const StatCriteria& criteria)
{
    if (!criteria.limitsDate() || !db.isNative())
        return false;
    QVariant low, high;
    if (!columnEnds(db, QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryDate"), &low, &high))
        return false;
    const QDate first = storedDay(low.toString());
    const QDate last = storedDay(high.toString());
    if (!first.isValid() || !last.isValid())
        return false;
    const QDate from = qMax(first, criteria.begin);
    const QDate to = qMin(last, criteria.end);
    const qint64 covered = from <= to ? from.daysTo(to) + 1 : 0;
    return covered * StatsQuery::kScanShare >= first.daysTo(last) + 1;
}

// Every line once, in stored order. Where a second connection can read the same state
// and the machine has a second core, each connection reads half of the lines (by row
// id) on its own thread: reading a million lines is most of a sales statistic's time.
// The second half can start before the matching notes are known (start() as soon as the
// first connection's read transaction has begun), so it is read while the notes are.
class LineRead
{
public:
    explicit LineRead(const QString& select)
        : m_select(select)
    {
    }
    ~LineRead()
    {
        if (m_reader.joinable())
            m_reader.join();
    }
    LineRead(const LineRead&) = delete;
    LineRead& operator=(const LineRead&) = delete;

    bool started() const { return m_reader.joinable(); }

    // `watch` was made before the first connection began its read transaction, which
    // must have begun (read something) by now.
    void start(const StatConnection& db, StatCommitWatch* watch)
    {
        if (m_tried)
            return;
        m_tried = true;
        // Without a watch (a server, one core) the lines are read on one connection.
        if (!watch)
            return;
        qint64 first = 0, last = -1;
        QVariant low, high;
        if (columnEnds(db, QStringLiteral("tb_DeliveryDetail"), QStringLiteral("ID"), &low, &high)) {
            first = low.toLongLong();
            last = high.toLongLong();
        }
        if (last - first < StatsQuery::kSplitLines)
            return;
        m_side = std::make_unique<StatSideConnection>(db.fileName());
        // A note saved meanwhile would let the two connections read different states.
        if (!m_side->handle() || !watch->unchanged()) {
            m_side.reset();
            return;
        }
        m_middle = first + (last - first) / 2;
        m_reader = std::thread([this] {
            StatRows lines(m_side->handle(), m_select + QStringLiteral(" where ID > ?"), {m_middle});
            if (!m_upper.readDeferred(lines))
                m_upperFailure = lines.error();
        });
    }

    // Sums the lines of the matching notes into `tally`; the number of connections used.
    int finish(const StatConnection& db, StatCommitWatch* watch, const StatKeyTable& numbers, StatSaleTally* tally,
               StatError* failure)
    {
        start(db, watch);
        if (!started()) {
            StatRows lines(db, m_select, {});
            if (!tally->read(lines, &numbers))
                *failure = lines.error();
            return 1;
        }
        StatRows lines(db, m_select + QStringLiteral(" where ID <= ?"), {m_middle});
        const bool lowerRead = tally->read(lines, &numbers);
        m_reader.join();
        if (!lowerRead) {
            *failure = lines.error();
        } else if (m_upperFailure.failed) {
            *failure = m_upperFailure;
        } else {
            m_upper.keep(numbers);
            tally->merge(m_upper);
        }
        return 2;
    }

private:
    const QString m_select;
    bool m_tried = false;
    qint64 m_middle = 0;
    std::unique_ptr<StatSideConnection> m_side;
    StatSaleTally m_upper;
    StatError m_upperFailure;
    std::thread m_reader;
};

} // namespace

void StatsQuery::SetParallelReads(bool allowed) { parallelReads.storeRelaxed(allowed ? 1 : 0); }

QString DeliveryStatResult::summary() const
{
    return QStringLiteral("共 %1 张送货单，总金额 %2 元").arg(rows.size()).arg(Money::FormatFenGrouped(totalFen));
}

namespace {

void fillGridRows(const QVector<SaleStatRow>& rows, qsizetype from, qsizetype to, QStringList* cells)
{
    for (qsizetype i = from; i < to; ++i) {
        const SaleStatRow& r = rows.at(i);
        qint64 price = 0;
        const QString priceText =
            StatDecimal::UnitPriceFen(r.amountFen, r.quantity, &price) ? StatDecimal::FenText(price) : QString();
        cells[i] = {r.product, r.unit, StatDecimal::QuantityText(r.quantity), priceText,
                    StatDecimal::FenText(r.amountFen)};
    }
}

// Rows of a grid from which on its texts are made on two threads.
constexpr qsizetype kSplitGridRows = 20000;

} // namespace

QVector<QStringList> SaleStatResult::gridRows() const
{
    // Tens of thousands of products make a quarter of a million texts.
    QVector<QStringList> cells(rows.size());
    const qsizetype middle = rows.size() / 2;
    if (rows.size() >= kSplitGridRows && QThread::idealThreadCount() >= 2) {
        std::thread upper(fillGridRows, std::cref(rows), middle, rows.size(), cells.data());
        fillGridRows(rows, 0, middle, cells.data());
        upper.join();
    } else {
        fillGridRows(rows, 0, rows.size(), cells.data());
    }
    return cells;
}

QString SaleStatResult::summary() const
{
    return QStringLiteral("共 %1 种产品，总金额 %2 元").arg(rows.size()).arg(Money::FormatFenGrouped(totalFen));
}

namespace StatsQuery {

QString DateTimeText(const QString& stored)
{
    // Written character by character: 100,000 dates through QDateTime or QString::arg
    // cost more than the query itself.
    if (stored.size() != 19 || stored.at(10) != QLatin1Char(' '))
        return stored;
    const int y = number(stored, 0, 4), mo = number(stored, 5, 2), d = number(stored, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return stored;
    char16_t text[19];
    int n = 0;
    for (int i = 0; i < 4; ++i)
        text[n++] = stored.at(i).unicode();
    auto noLeadingZero = [&](int from) {
        text[n++] = u'/';
        if (stored.at(from) != QLatin1Char('0'))
            text[n++] = stored.at(from).unicode();
        text[n++] = stored.at(from + 1).unicode();
    };
    noLeadingZero(5);
    noLeadingZero(8);
    for (int i = 10; i < 19; ++i)
        text[n++] = stored.at(i).unicode();
    return QString(reinterpret_cast<const QChar*>(text), n);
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
    StatConnection connection(db);
    return DeliveryStats(connection, criteria);
}

DeliveryStatResult DeliveryStats(StatConnection& db, const StatCriteria& criteria)
{
    DeliveryStatResult result;
    QVariantList params;
    const QString sql = ADOHelper::Lines(
        {QStringLiteral(" select DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
                        " CustomerPhone, CustomerAddress, Remark, CreateRealName "),
         QStringLiteral(" from tb_DeliveryMain ") + criteria.whereClause(params),
         QStringLiteral(" order by DeliveryDate desc, ID desc ")});
    StatRows rows(db, sql, params);
    QVector<QPair<QDate, qint64>> perDay;
    QString currentDay;
    while (rows.next()) {
        const QString stored = rows.text(1);
        const qint64 fen = rows.scaled(2, StatDecimal::kMoneyScale);
        result.totalFen += fen;
        // Rows come newest first, so one day's notes are together.
        const QStringView day = QStringView(stored).left(10);
        if (perDay.isEmpty() || day != currentDay) {
            currentDay = day.toString();
            perDay.append({storedDay(stored), 0});
        }
        perDay.last().second += fen;
        result.rows.append({rows.text(0), DateTimeText(stored), StatDecimal::FenText(fen), rows.text(3), rows.text(4),
                            rows.text(5), rows.text(6), rows.text(7), rows.text(8)});
    }
    if (rows.failed()) {
        DeliveryStatResult failed;
        failed.error = rows.error();
        return failed;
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
    StatConnection connection(db);
    return SaleStats(connection, criteria);
}

SaleStatResult SaleStatsFromLines(const QSqlDatabase& db, const StatCriteria& criteria)
{
    StatConnection connection(db);
    return SaleStatsFromLines(connection, criteria);
}

SaleStatResult SaleStatsFromLines(StatConnection& db, const StatCriteria& criteria)
{
    SaleStatResult result;
    auto failWith = [](const StatError& error) {
        SaleStatResult failed;
        failed.error = error;
        return failed;
    };
    // Watching for commits from before the read transaction begins lets a second
    // connection share a long read of lines (readAllLines).
    std::unique_ptr<StatCommitWatch> watch;
    if (parallelReads.loadRelaxed() != 0 && QThread::idealThreadCount() >= 2 && db.handle())
        watch = std::make_unique<StatCommitWatch>(db.fileName());
    // Every statement reads one state, even if a note is saved in between. A server
    // gives each statement of a transaction its own state unless told otherwise before
    // the first one.
    const bool snapshot = db.begin();
    if (snapshot && db.isServer()) {
        QSqlQuery isolation(db.database());
        if (!isolation.exec(QStringLiteral("set transaction isolation level repeatable read"))) {
            db.rollback();
            return failWith(StatError{true, QStringLiteral("EDatabaseError"), isolation.lastError().text()});
        }
    }

    QVariantList params;
    const QString where = criteria.whereClause(params);
    if (db.isServer()) {
        // A server sums beside its data: shipping a million lines to be summed here costs
        // several times more. Each line is rounded to the tally's scale (half away from
        // zero, as StatDecimal does) before it is added, so the figures are the same;
        // whole numbers of that scale add up far faster than decimals do. Compiling the
        // statement to machine code costs more than it saves on one pass.
        // Tens of thousands of product groups fit in memory with room to spare; the
        // default would sort them on disk instead.
        if (snapshot) {
            QSqlQuery(db.database()).exec(QStringLiteral("set local jit = off"));
            QSqlQuery(db.database()).exec(QStringLiteral("set local work_mem = '64MB'"));
        }
        StatRows sums(db,
                      QStringLiteral(" select Product, ProUnit, sum((round(Num, 4) * %1)::bigint),"
                                     " sum((round(SubTotal, 2) * %2)::bigint), count(*) from tb_DeliveryDetail"
                                     " where DeliveryNO in (select DeliveryNO from tb_DeliveryMain")
                              .arg(StatDecimal::kQuantityScale)
                              .arg(StatDecimal::kMoneyScale)
                          + where + QStringLiteral(") group by Product, ProUnit"),
                      params);
        while (sums.next()) {
            SaleStatRow row;
            row.product = sums.text(0);
            row.unit = sums.text(1);
            row.quantity = sums.integer(2);
            row.amountFen = sums.integer(3);
            row.lines = int(sums.integer(4));
            result.rows.append(row);
        }
        if (snapshot)
            db.rollback();
        if (sums.failed())
            return failWith(sums.error());
        return FinishSales(std::move(result));
    }
    const bool wideDates = wideDateRange(db, criteria);
    StatCommitWatch* lineWatch = snapshot && watch && watch->isOpen() ? watch.get() : nullptr;
    const QString select = QStringLiteral(" select DeliveryNO, Product, ProUnit, Num, SubTotal from tb_DeliveryDetail");
    LineRead allLines(select);
    // Where nothing but a wide date range limits the notes, nearly every line will be
    // read: half of them are read on the second connection while the notes are.
    if (!criteria.limitsNumber() && !criteria.limitsCustomer() && !criteria.limitsMaker()
        && (!criteria.limitsDate() || wideDates))
        allLines.start(db, lineWatch);
    // The numbers of the matching notes.
    StatKeyTable numbers;
    {
        QVariantList noteParams;
        const QString noteWhere = criteria.whereClause(noteParams, QString(), !wideDates);
        StatRows notes(db, QStringLiteral(" select DeliveryNO from tb_DeliveryMain") + noteWhere, noteParams);
        while (notes.next()) {
            const StatRows::Utf8 number = notes.utf8(0);
            numbers.insert(number.data, number.size);
        }
        if (notes.failed()) {
            if (snapshot)
                db.rollback();
            return failWith(notes.error());
        }
    }
    // How many notes there are, near enough to choose how to read the lines: the ends of
    // the row ids are found at once, a count would read every note.
    qint64 allNotes = 0;
    {
        QVariant low, high;
        StatError endsFailure;
        if (columnEnds(db, QStringLiteral("tb_DeliveryMain"), QStringLiteral("ID"), &low, &high, &endsFailure))
            allNotes = high.toLongLong() - low.toLongLong() + 1;
        if (endsFailure.failed) {
            if (snapshot)
                db.rollback();
            return failWith(endsFailure);
        }
    }

    // A large share of the notes is cheaper to find by reading every line once in
    // stored order; a small share (a month, one customer) by its notes' lines alone.
    // Lines are matched to notes by number, each line counted once even if two notes
    // were to share a number.
    const bool readAll = qint64(numbers.size()) * kScanShare >= allNotes;
    StatSaleTally tally;
    StatError failure;
    if (numbers.size() > 0 && !readAll) {
        QString sql = select + QStringLiteral(" where DeliveryNO in (select DeliveryNO from tb_DeliveryMain") + where
                      + QStringLiteral(")");
        StatRows lines(db, sql, params);
        if (!tally.read(lines, nullptr))
            failure = lines.error();
    } else if (numbers.size() > 0) {
        result.readers = allLines.finish(db, lineWatch, numbers, &tally, &failure);
    }
    if (snapshot)
        db.rollback();
    if (failure.failed)
        return failWith(failure);

    result.rows = tally.rows();
    return FinishSales(std::move(result));
}

SaleStatResult FinishSales(SaleStatResult result)
{
    for (const SaleStatRow& row : result.rows)
        result.totalFen += row.amountFen;
    std::sort(result.rows.begin(), result.rows.end(), [](const SaleStatRow& a, const SaleStatRow& b) {
        if (a.amountFen != b.amountFen)
            return a.amountFen > b.amountFen;
        if (a.product != b.product)
            return a.product < b.product;
        return a.unit < b.unit;
    });
    result.chart = TopChart(result.rows, kChartProducts);
    result.grid = result.gridRows();
    return result;
}

} // namespace StatsQuery
