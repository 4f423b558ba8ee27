// Figures for several workstations: copies of the program storing notes at once on each
// engine (notes per second, duplicates, lines lost), and the note list and the sales
// statistic over the large database on the server against the embedded file.
//
//   tests/pgcluster.sh start /tmp/pg.info
//   piaobao-bench-workstations --pg /tmp/pg.info [--notes 100000] [--runs 3]
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/schema.h"
#include "core/serversetup.h"
#include "core/storage.h"
#include "benchcommon.h"
#include "benchserver.h"
#include "delivery/noteimport.h"
#include "delivery/notelist.h"
#include "maintenance/databasecopy.h"
#include "stats/statsquery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using BenchServer::Server;
using BenchServer::OpenFolder;

// Every writer stores this same note. Its five lines take i + 5 as both size and quantity (6 to
// 10), so each stored note should add exactly five detail rows, which concurrent checks against
// notes * 5.
QByteArray noteJson()
{
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral(R"({"product":"六角螺栓 M%1×30","unit":"个","quantity":"%1","price":"1.25"})").arg(i + 5);
    return QStringLiteral(R"({"customer":"华东五金","contact":"王","phone":"021","address":"上海","lines":[%1]})")
        .arg(lines.join(QLatin1Char(',')))
        .toUtf8();
}

// Reads the first column of the first row on the open connection. A failed query or an empty
// result gives an invalid QVariant, which toInt and toLongLong turn into 0.
QVariant scalar(const QString& sql)
{
    QSqlQuery query(ADOHelper::Database());
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

// One engine: `copies` processes of this program store `each` notes apiece at once.
void concurrent(const QString& name, const QString& folder, int copies, int each)
{
    QString error;
    // Opening the folder here reports a bad folder before any writer is started.
    if (!OpenFolder(folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return;
    }
    // This process closes its own connection, so while the copies write it holds none.
    ADOHelper::Close();
    QVector<QProcess*> writers;
    QElapsedTimer wall;
    wall.start();
    // Each copy is this same program started with --writer, which main sends to its storing loop.
    // All copies start before any is waited for, so their writes overlap.
    for (int c = 0; c < copies; ++c) {
        auto* p = new QProcess;
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), folder, QStringLiteral("--count"), QString::number(each)});
        writers << p;
    }
    int failed = 0;
    for (QProcess* p : writers) {
        // The -1 waits with no time limit. Each copy that ends with a non-zero exit code (a writer
        // stops with 1 at its first refused note) adds one to failed.
        p->waitForFinished(-1);
        failed += p->exitCode() != 0;
        delete p;
    }
    // The wall time includes starting and ending every process, so start-up cost is inside the
    // notes-per-second rate.
    const double seconds = wall.nsecsElapsed() / 1e9;
    // The folder is reopened only to count what actually reached the tables.
    OpenFolder(folder, &error);
    const int notes = scalar(QStringLiteral("select count(*) from tb_DeliveryMain")).toInt();
    // Duplicates are stored notes minus distinct numbers, compared case-insensitively. For
    // example, 1000 notes with 998 distinct DeliveryNO values report 2.
    const int distinct = scalar(QStringLiteral("select count(distinct lower(DeliveryNO)) from tb_DeliveryMain")).toInt();
    const int lines = scalar(QStringLiteral("select count(*) from tb_DeliveryDetail")).toInt();
    std::printf("%-10s %d copies × %d notes: %d stored in %.2f s = %.0f notes/s; duplicates %d; lines %d of %d; "
                "failed copies %d\n",
                qPrintable(name), copies, each, notes, seconds, notes / seconds, notes - distinct, lines, notes * 5,
                failed);
    std::fflush(stdout);
    // Leaves no connection open for whatever the caller opens next.
    ADOHelper::Close();
}

// Holds the median times in milliseconds of the list load and the sales statistic, the row count
// from the last list load, and the number of detail lines.
struct ReadFigures {
    double list = 0;
    double sales = 0;
    int rows = 0;
    qint64 lines = 0;
};

// Runs both reads `runs` times on whatever database is currently open, list then sales in each
// run. The caller guarantees runs is at least 1, so each vector handed to Median has entries.
ReadFigures reads(int runs)
{
    ReadFigures f;
    // Taken once, so every run's list load uses the same moment.
    const QDateTime now = Clock::Now();
    QVector<double> list, sales;
    StatCriteria whole; // every switch off: all notes
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QVector<QStringList> rows = NoteList::LoadRows(0, now);
        list << t.nsecsElapsed() / 1e6;
        // Only the last run's row count is kept.
        f.rows = int(rows.size());
        t.restart();
        const SaleStatResult result = StatsQuery::SaleStats(ADOHelper::Database(), whole);
        sales << t.nsecsElapsed() / 1e6;
        if (result.error.failed)
            std::fprintf(stderr, "sales statistic failed: %s\n", qPrintable(result.error.message));
    }
    f.list = BenchCommon::Median(list);
    f.sales = BenchCommon::Median(sales);
    // Counted once after the timed runs, so the count stays out of the times.
    f.lines = scalar(QStringLiteral("select count(*) from tb_DeliveryDetail")).toLongLong();
    return f;
}

} // namespace

// Runs in one of two modes. With --writer it is a child copy that only stores notes. Otherwise it
// drives the benchmark: the concurrent writes on each engine, then the reads on the file and, with
// --pg, on the server.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("Info file of the test cluster (tests/pgcluster.sh)."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption notesOption(QStringLiteral("notes"), QStringLiteral("Notes in the large database (100000)."),
                                         QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each read (3)."), QStringLiteral("N"),
                                        QStringLiteral("3"));
    const QCommandLineOption writerOption(QStringLiteral("writer"), QStringLiteral("(internal) store notes in DIR."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("(internal) notes to store."),
                                         QStringLiteral("N"), QStringLiteral("250"));
    parser.addOptions({pgOption, notesOption, runsOption, writerOption, countOption});
    parser.process(app);

    if (parser.isSet(writerOption)) {
        // One copy of the program, storing notes one after another as --new-note does.
        ADOHelper::SetErrorReporter([](const QString& r) { std::fprintf(stderr, "%s\n", qPrintable(r)); });
        QString error;
        if (!OpenFolder(parser.value(writerOption), &error))
            return 1;
        const QByteArray json = noteJson();
        // Counts down from --count (default 250). A value that is not a number gives 0, and the
        // copy stores nothing and exits 0.
        for (int i = parser.value(countOption).toInt(); i > 0; --i) {
            QString number;
            if (!NoteImport::StoreJsonNote(json, QStringLiteral("系统管理员"), &number, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        return 0;
    }

    ADOHelper::SetErrorReporter([](const QString& r) { std::fprintf(stderr, "%s\n", qPrintable(r)); });
    const bool withServer = parser.isSet(pgOption);
    const Server server = BenchServer::Read(parser.value(pgOption));
    // The server's info file only matters with --pg; a port of 0 there means it could not be read.
    if (withServer && server.port == 0) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value(pgOption)));
        return 1;
    }
    // A missing, zero or non-numeric --runs becomes 1.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTemporaryDir temp;
    // The process id makes the database names unique, so two benchmarks on one cluster do not
    // collide.
    const QString tag = QString::number(QCoreApplication::applicationPid());

    std::printf("== notes stored by 4 copies at once\n");
    BenchServer::WriteConfig(temp.filePath(QStringLiteral("Concurrent")), nullptr, QString(), false);
    concurrent(QStringLiteral("sqlite"), temp.filePath(QStringLiteral("Concurrent")), 4, 250);
    const QString concurrentDb = QStringLiteral("bench_concurrent_") + tag;
    // The server engine runs only when --pg is given and its database could be created. A failed
    // set-up is reported, but the writers still run and their failures show in the figures.
    if (withServer && BenchServer::Admin(server, QStringLiteral("CREATE DATABASE ") + concurrentDb)) {
        BenchServer::WriteConfig(temp.filePath(QStringLiteral("ConcurrentServer")), &server, concurrentDb, true);
        QString setupError;
        if (!BenchServer::SetUp(server, temp.filePath(QStringLiteral("ConcurrentServer")), &setupError))
            std::fprintf(stderr, "set-up: %s\n", qPrintable(setupError));
        concurrent(QStringLiteral("postgresql"), temp.filePath(QStringLiteral("ConcurrentServer")), 4, 250);
        // WITH (FORCE) has PostgreSQL end any sessions still connected, so the drop does not fail
        // on leftovers.
        BenchServer::Admin(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(concurrentDb));
    }

    std::printf("== whole note list and sales statistic (median of %d)\n", runs);
    const QString big = temp.filePath(QStringLiteral("Big"));
    QString error;
    if (!BenchCommon::OpenOrGenerate(big, parser.value(notesOption).toInt()))
        return 1;
    // Reads the large database in its embedded file, before any server exists.
    const ReadFigures file = reads(runs);
    std::printf("sqlite      list %d notes %.0f ms; sales statistic over %lld lines %.0f ms\n", file.rows, file.list,
                static_cast<long long>(file.lines), file.sales);
    std::fflush(stdout);
    ADOHelper::Close();
    if (!withServer)
        return 0;

    const QString bigDb = QStringLiteral("bench_big_") + tag;
    if (!BenchServer::Admin(server, QStringLiteral("CREATE DATABASE ") + bigDb))
        return 1;
    // The big folder's configuration gains the server section without set-up, so its own data
    // stays the upload source. The set-up runs from a separate folder.
    BenchServer::WriteConfig(big, &server, bigDb, false);
    DataPaths::SetDataFolder(big);
    // The big folder stays on its file; its server section names where it goes.
    const QString setupFolder = temp.filePath(QStringLiteral("BigServer"));
    BenchServer::WriteConfig(setupFolder, &server, bigDb, true);
    if (!BenchServer::SetUp(server, setupFolder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Points the data folder back at the big folder after set-up ran on setupFolder, before
    // connecting and uploading.
    DataPaths::SetDataFolder(big);
    if (!Schema::ConnectServer(QStringLiteral("admin"), BenchServer::kAdminPassword, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer upload;
    upload.start();
    DatabaseCopy::Counts counts;
    if (!DatabaseCopy::UploadToServer(&counts, &error)) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("upload of the large database to the server: %.1f s\n", upload.nsecsElapsed() / 1e9);
    // PostgreSQL's analyze refreshes planner statistics after the bulk upload. Without it, the
    // timed reads could be planned on stale table estimates.
    QSqlQuery(ADOHelper::Database()).exec(QStringLiteral("analyze"));
    const ReadFigures pg = reads(runs);
    // A ratio above 1 means the server is slower. For example, 300 ms against 200 ms prints 1.50×.
    std::printf("postgresql  list %d notes %.0f ms (%.2f× sqlite); sales statistic over %lld lines %.0f ms (%.2f× sqlite)\n",
                pg.rows, pg.list, pg.list / file.list, static_cast<long long>(pg.lines), pg.sales, pg.sales / file.sales);
    ADOHelper::Close();
    BenchServer::Admin(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bigDb));
    return 0;
}
