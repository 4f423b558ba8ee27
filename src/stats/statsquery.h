#pragma once
#include "stats/statcriteria.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

class StatConnection;

// One bar, slice or point of a chart: a label and an amount in fen.
struct StatChartPoint {
    QString label;
    qint64 fen = 0;
};

// A failed statement, in the parts of the data layer's error report.
struct StatError {
    bool failed = false;
    QString className;
    QString message;
};

// Delivery statistics: the matching notes, newest first, and their total.
struct DeliveryStatResult {
    StatError error;
    // Cells of the note grid's columns 1 … 9: number, date, total, customer, contact,
    // telephone, address, remark, maker.
    QVector<QStringList> rows;
    qint64 totalFen = 0;
    // The total per day of the range (per month when the range is long).
    QVector<StatChartPoint> chart;
    bool chartByMonth = false;
    QDate chartBegin, chartEnd;

    QString summary() const;
};

// One product row of the sales statistics.
struct SaleStatRow {
    QString product;
    QString unit;
    qint64 quantity = 0; // StatDecimal::kQuantityScale
    qint64 amountFen = 0;
    int lines = 0;
};

// Sales statistics: one row per product name and unit over the lines of the matching
// notes, largest amount first.
struct SaleStatResult {
    StatError error;
    QVector<SaleStatRow> rows;
    qint64 totalFen = 0;
    // The largest products and one "其他" for the rest.
    QVector<StatChartPoint> chart;
    // gridRows(), made where the statistic runs so the window only shows them.
    QVector<QStringList> grid;
    // How many connections read the lines (two share a long read).
    int readers = 1;

    // Cells of the product grid's columns 1 … 5: name, unit, quantity, unit price, amount.
    QVector<QStringList> gridRows() const;
    QString summary() const;
};

namespace StatsQuery {

// How many products a chart shows by name before the rest join "其他".
constexpr int kChartProducts = 15;
// Ranges of up to this many days chart per day, longer ones per month.
constexpr int kDailyChartDays = 62;
// When at least 1/kScanShare of all notes match, the sales statistic reads every line
// once instead of looking up each note's lines.
constexpr int kScanShare = 4;
// On the embedded file the running totals are read for whole months only where they are
// at most 1/kTotalsShare as many rows as there are lines: where nearly every line is a
// product of its own month and customer they are as many as the lines, and reading the
// lines is quicker, unless the range is at most 1/kTotalsShare of the stored months. A
// server sums the totals beside its data and always reads them.
constexpr int kTotalsShare = 4;
// Reading every line is split over two connections and threads from this many lines on.
constexpr qint64 kSplitLines = 20000;

// Whether a long read of lines may be shared by two connections (on by default; the
// benchmark compares both).
void SetParallelReads(bool allowed);

// On the database a Qt connection names (its file opened again by name on SQLite), or
// on a connection of the statistic's own (StatRunner).
DeliveryStatResult DeliveryStats(const QSqlDatabase& db, const StatCriteria& criteria);
DeliveryStatResult DeliveryStats(StatConnection& connection, const StatCriteria& criteria);
SaleStatResult SaleStats(const QSqlDatabase& db, const StatCriteria& criteria);
SaleStatResult SaleStats(StatConnection& connection, const StatCriteria& criteria);
// Totals, order (largest amount first), chart and grid of summed rows.
SaleStatResult FinishSales(SaleStatResult result);
// The same figures read from every matching line, never from the running totals (the
// days at the ends of a range that are no whole months are read so; a test compares).
SaleStatResult SaleStatsFromLines(StatConnection& connection, const StatCriteria& criteria);
SaleStatResult SaleStatsFromLines(const QSqlDatabase& db, const StatCriteria& criteria);

// The lines of one note through the data layer (which reports a failure itself), in the
// order they were written: cells of the line grid's columns 1 … 7 (number, product, unit,
// quantity as stored, price and amount in two decimals, remark).
bool NoteLines(const QString& number, QVector<QStringList>* rows);

// The buckets of a per-day (or per-month) chart over [begin, end] from the total of each
// day; days without notes count 0.
QVector<StatChartPoint> DailyChart(const QVector<QPair<QDate, qint64>>& perDay, const QDate& begin,
                                   const QDate& end, bool* byMonth);
// The largest `count` rows by amount, then "其他" for the rest when there is a rest.
QVector<StatChartPoint> TopChart(const QVector<SaleStatRow>& rows, int count);

// The stored date-time text 'yyyy-MM-dd HH:mm:ss' as the lists show it (2016/5/24 13:45:09).
QString DateTimeText(const QString& stored);

} // namespace StatsQuery
