// Times both statistics on a large database, as the windows run them: on the worker
// thread with its own connection, until the result is back on the window's thread and
// in the grid's model. Prints wall and worker CPU time (median and best of the runs).
//
//   piaobao-bench-stats [--data DIR] [--runs N] [--only TEXT]
// Without --data a database is generated first (100,000 notes) in a temporary folder.

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "core/schema.h"
#include "benchcommon.h"
#include "stats/statconnection.h"
#include "stats/statrows.h"
#include "stats/statrunner.h"
#include "stats/statsquery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread in milliseconds; called inside the worker's lambda, it counts
// only that thread's work.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Sample {
    double wall = 0;
    double cpu = 0;
    int rows = 0;
};

// Takes the samples by value and sorts that copy by wall time, so first() is the best wall time
// and the element at size / 2 is the median (the upper middle one for an even count). The best CPU
// time is searched separately and can come from another run. Callers pass at least one sample,
// since measure returns before reporting when a run fails.
void report(const char* name, QVector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.wall < b.wall; });
    const Sample& median = samples.at(samples.size() / 2);
    double bestCpu = samples.first().cpu;
    for (const Sample& s : samples)
        bestCpu = std::min(bestCpu, s.cpu);
    std::printf("%-50s %8d rows   wall median %7.1f ms  best %7.1f ms   worker cpu best %7.1f ms\n", name,
                median.rows, median.wall, samples.first().wall, bestCpu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder with a generated database."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each figure (5)."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption filterOption(QStringLiteral("only"), QStringLiteral("Only the figures whose name starts with TEXT."),
                                          QStringLiteral("TEXT"));
    parser.addOptions({dataOption, runsOption, filterOption});
    parser.process(app);
    // Fewer than one run, including unparsable text, becomes one.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir temp;
    QString folder = parser.value(dataOption);
    // The temporary folder is used only without --data, and it is removed when main returns.
    if (folder.isEmpty())
        folder = temp.filePath(QStringLiteral("Data"));
    if (!BenchCommon::OpenOrGenerate(folder))
        return 1;

    QSqlQuery info(ADOHelper::Database());
    info.exec(QStringLiteral("select count(*), min(DeliveryDate), max(DeliveryDate) from tb_DeliveryMain"));
    info.next();
    const int notes = info.value(0).toInt();
    // left(10) keeps the yyyy-MM-dd part of the stored date-time text.
    const QDate first = QDate::fromString(info.value(1).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(info.value(2).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    info.exec(QStringLiteral("select count(*) from tb_DeliveryDetail"));
    info.next();
    const qint64 lines = info.value(0).toLongLong();
    // Assigning an empty query releases this one before the worker connections run.
    info = QSqlQuery();
    // The last whole month before the newest note.
    const QDate monthEnd = QDate(last.year(), last.month(), 1).addDays(-1);
    const QDate monthBegin(monthEnd.year(), monthEnd.month(), 1);
    std::printf("database: %d notes, %lld lines, %s to %s; month: %s to %s; %d runs each\n", notes,
                static_cast<long long>(lines), qPrintable(first.toString(Qt::ISODate)),
                qPrintable(last.toString(Qt::ISODate)), qPrintable(monthBegin.toString(Qt::ISODate)),
                qPrintable(monthEnd.toString(Qt::ISODate)), runs);

    StatCriteria whole;
    whole.useDate = true;
    whole.begin = first;
    whole.end = last;
    // Default criteria: no date range, so each figure covers every note.
    StatCriteria none; // every switch off
    StatCriteria month;
    month.useDate = true;
    month.begin = monthBegin;
    month.end = monthEnd;

    StatRunner runner;
    const QString only = parser.value(filterOption);
    // The --only text is compared against the start of each figure's name; fromLines matters only
    // for sales figures.
    auto measure = [&](const char* name, const StatCriteria& criteria, bool sales, bool fromLines = false) {
        if (!only.isEmpty() && !QString::fromLatin1(name).startsWith(only))
            return;
        QVector<Sample> samples;
        for (int i = 0; i < runs; ++i) {
            Sample sample;
            // Each run gets a new model and event loop, so no run reuses the previous run's rows.
            ListTableModel model;
            QEventLoop loop;
            QElapsedTimer wall;
            double cpu = 0;
            // The results are shared pointers copied into the worker lambda, so they outlive it.
            // cpu is captured by reference and read only after the finishing callback has ended
            // the loop.
            auto delivery = std::make_shared<DeliveryStatResult>();
            auto sale = std::make_shared<SaleStatResult>();
            wall.start();
            // The first callable runs on the worker with its own connection, the second on this
            // thread, so wall time spans dispatch, the query and the model fill.
            runner.start(
                [&cpu, criteria, sales, fromLines, delivery, sale](StatConnection& db) {
                    const double start = threadCpuMs();
                    if (sales)
                        *sale = fromLines ? StatsQuery::SaleStatsFromLines(db, criteria) : StatsQuery::SaleStats(db, criteria);
                    else
                        *delivery = StatsQuery::DeliveryStats(db, criteria);
                    cpu = threadCpuMs() - start;
                },
                [&] {
                    // What the window does with the result on its own thread.
                    if (sales) {
                        model.setRows(sale->grid);
                    } else {
                        model.setRows(delivery->rows);
                    }
                    loop.quit();
                });
            // Blocks with no time limit until the finishing callback quits the loop.
            loop.exec();
            sample.wall = double(wall.nsecsElapsed()) / 1e6;
            sample.cpu = cpu;
            sample.rows = model.rowCount();
            // A failure prints the message and ends this figure: the remaining runs are skipped
            // and nothing is reported.
            if ((sales ? sale->error.failed : delivery->error.failed)) {
                std::fprintf(stderr, "%s failed: %s\n", name,
                             qPrintable(sales ? sale->error.message : delivery->error.message));
                return;
            }
            samples.append(sample);
        }
        report(name, samples);
    };

    measure("delivery statistics, whole range", whole, false);
    measure("delivery statistics, no criteria", none, false);
    measure("delivery statistics, one month", month, false);
    measure("sales statistics, whole range", whole, true);
    measure("sales statistics, no criteria", none, true);
    measure("sales statistics, one month", month, true);

    // For comparison: the same figures summed from every line (what the running
    // totals replace for whole months), with two readers, one, and Qt's reader alone.
    measure("every line: sales statistics, whole range", whole, true, true);
    // Parallel reads are off for this one figure only and are switched back on, so later figures
    // use the two readers again.
    StatsQuery::SetParallelReads(false);
    measure("one reader only: sales statistics, whole range", whole, true, true);
    StatsQuery::SetParallelReads(true);

    // The native reader is disallowed for the next two figures, then allowed again before the
    // database is closed.
    StatRows::SetNativeAllowed(false);
    measure("Qt reader only: sales statistics, whole range", whole, true, true);
    measure("Qt reader only: delivery statistics, whole range", whole, false);
    StatRows::SetNativeAllowed(true);
    ADOHelper::Close();
    return 0;
}
