/*
 * Checks the sales statistics against the notes that the fixture puts into a test data folder.
 * initTestCase creates the folder and fills it, and cleanupTestCase fails the run if any database
 * error was reported along the way. Each test that changes a global switch (native reading,
 * parallel reads) sets it back to true right after its query, so later tests run with the
 * defaults. The tests that add thousands of notes delete them again before their checks, so the
 * fixture's figures stay valid for the tests that follow.
 */
#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "core/money.h"
#include "core/storage.h"
#include "statsfixture.h"
#include "stats/statdecimal.h"
#include "stats/statexport.h"
#include "stats/statkeytable.h"
#include "stats/statrows.h"
#include "stats/statrunner.h"
#include "stats/statsettings.h"
#include "stats/statsquery.h"
#include "xlsxreadback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

// Registers StatCriteria as a metatype, which QTest::addColumn and QFETCH need before criteria can
// be passed as test data.
Q_DECLARE_METATYPE(StatCriteria)

// 销售统计 over the fixture notes: the groups and their sums, the top chart, many lines,
// a note saved while it reads, and the lines of one note.
class TestStatSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void sales_data();
    void sales();
    void salesTopChart();
    void salesOverManyLines();
    void salesOverManyLinesOfSomeNotes();
    void commitWatch();
    void noteLines();

private:
    // Owned by the test object: created in initTestCase and deleted in cleanupTestCase.
    TestDataFolder* m_data = nullptr;
    // Collects every report passed to the error reporter; one entry is enough to fail
    // cleanupTestCase.
    QStringList m_errors;
};

void TestStatSales::initTestCase()
{
    // Captures reports instead of showing them, so a database error during any test fails the run
    // at the end rather than going unnoticed.
    ADOHelper::SetErrorReporter([this](const QString& report) { m_errors << report; });
    m_data = new TestDataFolder;
    QVERIFY(m_data->ok());
    // The fixture's five notes are the baseline for every figure below: 1306.15 in all, in four
    // product-and-unit rows with eight lines.
    QVERIFY(InsertFixtureNotes());
}

void TestStatSales::cleanupTestCase()
{
    delete m_data;
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

void TestStatSales::sales_data()
{
    // Whether StatRows may use its native reader; each case runs once each way, and both must give
    // the same rows.
    QTest::addColumn<bool>("native");
    QTest::addColumn<StatCriteria>("criteria");
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QString>("total");

    StatCriteria all;
    StatCriteria may;
    may.useDate = true;
    may.begin = QDate(2024, 5, 1);
    may.end = QDate(2024, 5, 31);
    // One note of five: found by its own lines, not by reading every line.
    StatCriteria one;
    one.useCustomer = true;
    one.customer = QStringLiteral("乙公司");
    one.useMaker = true;
    one.maker = QStringLiteral("李四");
    // A note number that matches nothing, so the result must be empty with a total of 0.00 rather
    // than an error.
    StatCriteria none;
    none.useNumber = true;
    none.number = QStringLiteral("nothing");

    // Two units of one product are two rows; the line without a note counts nowhere;
    // quantities 2.5 + 0.2 + 0.7 sum to exactly 3.40.
    const QVector<QStringList> allRows = {{"不锈钢合页", "对", "8.00", "125.00", "1000.00"},
                                          {"六角螺栓 M8×30", "个", "15.10", "9.27", "140.00"},
                                          {"六角螺栓 M8×30", "箱", "2.00", "44.55", "89.10"},
                                          {"PPR给水管", "米", "3.40", "22.66", "77.05"}};
    const QVector<QStringList> mayRows = {{"六角螺栓 M8×30", "个", "10.10", "13.31", "134.45"},
                                          {"六角螺栓 M8×30", "箱", "2.00", "44.55", "89.10"},
                                          {"PPR给水管", "米", "3.40", "22.66", "77.05"}};
    const QVector<QStringList> oneRows = {{"六角螺栓 M8×30", "个", "0.10", "1234.50", "123.45"},
                                          {"PPR给水管", "米", "2.70", "28.43", "76.75"}};
    // Each criterion is added twice, labelled by reader ("sqlite" when native, "qt" when not).
    for (bool native : {true, false}) {
        const char* reader = native ? "sqlite" : "qt";
        QTest::addRow("%s, all notes", reader) << native << all << allRows << "1306.15";
        QTest::addRow("%s, May", reader) << native << may << mayRows << "300.60";
        QTest::addRow("%s, one note", reader) << native << one << oneRows << "200.20";
        QTest::addRow("%s, no note", reader) << native << none << QVector<QStringList>{} << "0.00";
    }
}

void TestStatSales::sales()
{
    QFETCH(bool, native);
    QFETCH(StatCriteria, criteria);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QString, total);
    // Switched back to true before any check, so a failing comparison cannot leave the portable
    // reader on for later tests.
    StatRows::SetNativeAllowed(native);
    const SaleStatResult result = StatsQuery::SaleStats(ADOHelper::Database(), criteria);
    StatRows::SetNativeAllowed(true);
    QVERIFY(!result.error.failed);
    QCOMPARE(result.gridRows(), rows);
    // The stored grid and the one gridRows() builds must both match.
    QCOMPARE(result.grid, rows);
    // The total is held in fen (hundredths), so 130615 fen reads back as "1306.15".
    QCOMPARE(StatDecimal::FenText(result.totalFen), total);
    QCOMPARE(result.summary(), QStringLiteral("共 %1 种产品，总金额 %2 元").arg(rows.size()).arg(Money::GroupedText(total)));
    // With at most four rows here, the chart has one point per row; the cut-off into 其他 is tested
    // separately.
    QCOMPARE(result.chart.size(), rows.size());
}

void TestStatSales::salesTopChart()
{
    QVector<SaleStatRow> rows;
    // Seventeen products of unit 个 with amounts 100 to 1700 fen: 产品i has i × 100.
    for (int i = 1; i <= 17; ++i)
        rows.append({QStringLiteral("产品%1").arg(i), QStringLiteral("个"), 10000, qint64(i) * 100, 1});
    // The same name in another unit among the largest is told apart by its unit.
    rows.append({QStringLiteral("产品17"), QStringLiteral("箱"), 10000, 5000, 1});
    // Sorted by amount the order is 产品17 箱 (5000), 产品17 个 (1700), then 产品16 down to 产品4 at index
    // 14. The last three, 300 + 200 + 100, fold into one 其他 point, giving 16 points. Only the
    // duplicated name gets its unit added to the label.
    const QVector<StatChartPoint> points = StatsQuery::TopChart(rows, 15);
    QCOMPARE(points.size(), 16);
    QCOMPARE(points.at(0).label, QStringLiteral("产品17（箱）"));
    QCOMPARE(points.at(0).fen, qint64(5000));
    QCOMPARE(points.at(1).label, QStringLiteral("产品17（个）"));
    QCOMPARE(points.at(14).label, QStringLiteral("产品4"));
    QCOMPARE(points.at(15).label, QStringLiteral("其他"));
    QCOMPARE(points.at(15).fen, qint64(300 + 200 + 100));

    // Keeps 产品1 to 产品15, exactly the limit, so nothing is left over to fold into 其他.
    rows.resize(15);
    const QVector<StatChartPoint> exact = StatsQuery::TopChart(rows, 15);
    QCOMPARE(exact.size(), 15);
    QVERIFY(exact.last().label != QStringLiteral("其他"));
}

void TestStatSales::salesOverManyLinesOfSomeNotes()
{
    // A wide date range has the second connection read its lines before the matching
    // notes are known: lines of the notes outside the range, and products sold only in
    // them, must still be left out.
    const int notes = 2100, linesPerNote = 11;
    {
        Transaction transaction;
        for (int n = 0; n < notes; ++n) {
            const QString number = QStringLiteral("WIDE%1").arg(n, 5, 10, QLatin1Char('0'));
            // Spreads the notes over 1 to 28 January 2030; days 21 to 28 fall after the
            // criterion's end date below.
            const int day = 1 + n % 28;
            QVERIFY(ADOHelper::ExecInsert(
                QStringLiteral("insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                               " values(?,?,?,?)"),
                {number, QStringLiteral("2030-01-%1 08:00:00").arg(day, 2, 10, QLatin1Char('0')),
                 QStringLiteral("大客户"), QStringLiteral("0")}));
            for (int l = 0; l < linesPerNote; ++l) {
                // The line index n × 11 + l runs through 0 to 23099, so every k from 0 to 36
                // occurs.
                const int k = (n * linesPerNote + l) % 37;
                // The first line of each late-month note sells a product found nowhere else; it
                // must not appear if out-of-range lines are left out.
                const QString product =
                    day > 20 && l == 0 ? QStringLiteral("月末独有%1").arg(n) : QStringLiteral("产品%1").arg(k);
                QVERIFY(ADOHelper::ExecInsert(
                    QStringLiteral("insert into tb_DeliveryDetail (DeliveryNO, Product, ProUnit, Num, SubTotal)"
                                   " values(?,?,?,?,?)"),
                    {number, product, QStringLiteral("个"), QStringLiteral("0.1"),
                     StatDecimal::FenText(1 + k * 7)}));
            }
        }
        QVERIFY(transaction.commit());
    }

    StatCriteria wide;
    wide.useDate = true;
    wide.begin = QDate(2024, 1, 1);
    wide.end = QDate(2030, 1, 20);
    // Parallel reads are on by default, so this is the split read; the next call turns them off
    // for the single-reader result.
    const SaleStatResult split = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), wide);
    StatsQuery::SetParallelReads(false);
    const SaleStatResult single = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), wide);
    StatsQuery::SetParallelReads(true);
    // Whole months from the running totals, the 20 days of 2030 from their lines.
    const SaleStatResult months = StatsQuery::SaleStats(ADOHelper::Database(), wide);

    // The added notes are deleted before any comparison, because a failing QCOMPARE returns at
    // once and would leave them to spoil the fixture totals of later tests.
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryDetail where DeliveryNO like 'WIDE%'"));
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO like 'WIDE%'"));

    QCOMPARE(split.grid, single.grid);
    QCOMPARE(split.totalFen, single.totalFen);
    QCOMPARE(months.grid, split.grid);
    QCOMPARE(months.totalFen, split.totalFen);
    for (const SaleStatRow& row : split.rows)
        QVERIFY2(!row.product.startsWith(QStringLiteral("月末独有")), qPrintable(row.product));
    // The reader counts are checked only on the embedded file; on a server everything above still
    // has to match.
    if (TestEngine::IsServer())
        QSKIP("the lines are shared by two connections only on the embedded file");
    // A second reader is expected only when the machine offers at least two threads.
    if (QThread::idealThreadCount() >= 2)
        QCOMPARE(split.readers, 2);
    QCOMPARE(single.readers, 1);
}

void TestStatSales::salesOverManyLines()
{
    // Enough lines for two connections to share the reading; a note's lines straddle
    // the middle. Every way of reading must give the same figures.
    const int notes = 2100, linesPerNote = 11;
    // Starts from the fixture's 1306.15 so the total covers the old notes and the added ones.
    qint64 expectedFen = 130615; // the five notes of the fixture
    {
        Transaction transaction;
        for (int n = 0; n < notes; ++n) {
            const QString number = QStringLiteral("BIG%1").arg(n, 5, 10, QLatin1Char('0'));
            QVERIFY(ADOHelper::ExecInsert(
                QStringLiteral("insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                               " values(?,?,?,?)"),
                {number, QStringLiteral("2030-01-%1 08:00:00").arg(1 + n % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("大客户"), QStringLiteral("0")}));
            for (int l = 0; l < linesPerNote; ++l) {
                const int k = (n * linesPerNote + l) % 37;
                // For example, k = 0 stores "0.01" and k = 1 stores "0.08"; the largest, k = 36,
                // stores "2.53".
                const qint64 fen = 1 + k * 7; // 0.01, 0.08, … as stored two-decimal text
                expectedFen += fen;
                QVERIFY(ADOHelper::ExecInsert(
                    QStringLiteral("insert into tb_DeliveryDetail (DeliveryNO, Product, ProUnit, Num, SubTotal)"
                                   " values(?,?,?,?,?)"),
                    {number, QStringLiteral("产品%1").arg(k), k % 2 ? QStringLiteral("个") : QStringLiteral("箱"),
                     QStringLiteral("0.1"), StatDecimal::FenText(fen)}));
            }
        }
        QVERIFY(transaction.commit());
    }

    const SaleStatResult split = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), StatCriteria());
    StatsQuery::SetParallelReads(false);
    const SaleStatResult single = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), StatCriteria());
    StatsQuery::SetParallelReads(true);
    StatRows::SetNativeAllowed(false);
    // The portable reader must also report one reader; native reading is re-enabled at once.
    const SaleStatResult portable = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), StatCriteria());
    StatRows::SetNativeAllowed(true);
    const SaleStatResult months = StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria());
    StatCriteria customer;
    customer.useCustomer = true;
    customer.customer = QStringLiteral("大客户");
    const SaleStatResult oneCustomer = StatsQuery::SaleStats(ADOHelper::Database(), customer);

    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryDetail where DeliveryNO like 'BIG%'"));
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO like 'BIG%'"));

    QCOMPARE(split.totalFen, expectedFen);
    QCOMPARE(split.grid, single.grid);
    QCOMPARE(split.grid, portable.grid);
    QCOMPARE(months.grid, split.grid);
    // The 37 added products plus the fixture's four product-and-unit rows.
    QCOMPARE(split.rows.size(), 37 + 4);
    int lines = 0;
    for (const SaleStatRow& row : split.rows)
        lines += row.lines;
    // Each row counts its lines: 23100 added lines plus the fixture's eight that belong to a note.
    QCOMPARE(lines, notes * linesPerNote + 8);
    // One customer's lines: the same sums without the fixture's products.
    QCOMPARE(oneCustomer.totalFen, expectedFen - 130615);
    QCOMPARE(oneCustomer.rows.size(), 37);
    if (TestEngine::IsServer())
        QSKIP("the lines are shared by two connections only on the embedded file");
    if (QThread::idealThreadCount() >= 2)
        QCOMPARE(split.readers, 2);
    QCOMPARE(single.readers, 1);
    QCOMPARE(portable.readers, 1);
}

void TestStatSales::commitWatch()
{
    // What keeps two connections from reading two different states.
    if (TestEngine::IsServer())
        QSKIP("the commit watch reads the embedded file through SQLite itself");
    StatCommitWatch watch(ADOHelper::Database());
    QVERIFY(watch.isOpen());
    // Asked twice with no commit in between, the watch must still report no change; a query by
    // itself does not count as a change.
    QVERIFY(watch.unchanged());
    QVERIFY(watch.unchanged());
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark (Name) values(?)"), {QStringLiteral("新")}));
    // A committed insert through the main connection must be seen as a change; the row is then
    // deleted to keep the fixture as it was.
    QVERIFY(!watch.unchanged());
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_Remark where Name = ?"), {QStringLiteral("新")});

    StatRows::SetNativeAllowed(false);
    StatCommitWatch none(ADOHelper::Database());
    StatRows::SetNativeAllowed(true);
    // Without the native reader the watch cannot open, and a closed watch never reports
    // "unchanged", so callers cannot take it as proof of a stable state.
    QVERIFY(!none.isOpen());
    QVERIFY(!none.unchanged());
}

void TestStatSales::noteLines()
{
    QVector<QStringList> rows;
    // Lines come back in the order they were written, with the note number first and the remark
    // last, empty here.
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("sh2405150002"), &rows));
    // Quantity as stored, price and amount in two decimals, in the order written.
    QCOMPARE(rows, (QVector<QStringList>{{"sh2405150002", "PPR给水管", "米", "2.5", "12.50", "31.25", ""},
                                         {"sh2405150002", "六角螺栓 M8×30", "个", "0.1", "1234.50", "123.45", ""},
                                         {"sh2405150002", "PPR给水管", "米", "0.2", "227.50", "45.50", ""}}));
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("SH2405010001"), &rows));
    QCOMPARE(rows.at(0).at(3), QStringLiteral("10"));
    // The seventh field holds the line's remark.
    QCOMPARE(rows.at(0).at(6), QStringLiteral("急"));
    // The number matches exactly, letter case included.
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("SH2405150002"), &rows));
    // rows is filled anew on each call: a case-mismatched number returns true with no rows, not
    // the rows of the previous call.
    QVERIFY(rows.isEmpty());
    // An empty note number is not an error; it simply finds no lines.
    QVERIFY(StatsQuery::NoteLines(QString(), &rows));
    QVERIFY(rows.isEmpty());
}


QTEST_GUILESS_MAIN(TestStatSales)
#include "tst_statsales.moc"
