#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "core/filereplace.h"
#include "core/inihelper.h"
#include "core/transaction.h"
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

Q_DECLARE_METATYPE(StatCriteria)

class TestStatsLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void decimalTexts_data();
    void decimalTexts();
    void storedValues_data();
    void storedValues();
    void unitPrice_data();
    void unitPrice();
    void keyTable();

    void criteria_data();
    void criteria();
    void deliveryRows();
    void dailyChart_data();
    void dailyChart();

    void sales_data();
    void sales();
    void salesTopChart();
    void salesOverManyLines();
    void salesOverManyLinesOfSomeNotes();
    void commitWatch();
    void noteLines();
    void failedQueryIsReported();
    void readersOpenTheFileByName();
    void runnerNeedsNoQtSqliteConnection();

    void exportReadBack();
    void exportReplacesOnlyWhenComplete();
    void exportFailures();
    void exportIntoUnicodeFolder();
    void exportRefusesBadSheetName();
    void exportCutsTextsTooLongForACell();
    void exportTooWideFails();
    void exportGetsOrdinaryPermissions_data();
    void exportGetsOrdinaryPermissions();
    void renameOver_data();
    void renameOver();
    void renameOverFailures();

    void settingsDefaults();

private:
    TestDataFolder* m_data = nullptr;
    QStringList m_errors;
};

void TestStatsLogic::initTestCase()
{
    ADOHelper::SetErrorReporter([this](const QString& report) { m_errors << report; });
    m_data = new TestDataFolder;
    QVERIFY(m_data->ok());
    QVERIFY(InsertFixtureNotes());
}

void TestStatsLogic::cleanupTestCase()
{
    delete m_data;
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

void TestStatsLogic::decimalTexts_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("money");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QString>("quantityText");
    QTest::newRow("zero") << qint64(0) << "0.00" << qint64(0) << "0.00";
    QTest::newRow("fen") << qint64(5) << "0.05" << qint64(1) << "0.0001";
    QTest::newRow("half") << qint64(1250) << "12.50" << qint64(1250) << "0.125";
    QTest::newRow("negative") << qint64(-5) << "-0.05" << qint64(-25000) << "-2.50";
    QTest::newRow("large") << qint64(99999999999999) << "999999999999.99" << qint64(340000) << "34.00";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08"
                              << qint64(123456789) << "12345.6789";
}

void TestStatsLogic::decimalTexts()
{
    QFETCH(qint64, fen);
    QFETCH(QString, money);
    QFETCH(qint64, quantity);
    QFETCH(QString, quantityText);
    QCOMPARE(StatDecimal::FenText(fen), money);
    QCOMPARE(StatDecimal::QuantityText(quantity), quantityText);
}

void TestStatsLogic::storedValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<qint64>("quantity");
    QTest::newRow("real 0.29") << QVariant(0.29) << qint64(29) << qint64(2900);
    QTest::newRow("real 1234.5") << QVariant(1234.5) << qint64(123450) << qint64(12345000);
    QTest::newRow("integer") << QVariant(qlonglong(7)) << qint64(700) << qint64(70000);
    QTest::newRow("text exact") << QVariant(QStringLiteral("2.675")) << qint64(268) << qint64(26750);
    QTest::newRow("text negative") << QVariant(QStringLiteral("-0.125")) << qint64(-13) << qint64(-1250);
    QTest::newRow("text spaces") << QVariant(QStringLiteral(" 12.5 ")) << qint64(1250) << qint64(125000);
    QTest::newRow("text not a number") << QVariant(QStringLiteral("abc")) << qint64(0) << qint64(0);
    QTest::newRow("null") << QVariant() << qint64(0) << qint64(0);
}

void TestStatsLogic::storedValues()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, fen);
    QFETCH(qint64, quantity);
    QCOMPARE(StatDecimal::ToFen(stored), fen);
    QCOMPARE(StatDecimal::ToScaled(stored, StatDecimal::kQuantityScale), quantity);
}

void TestStatsLogic::unitPrice_data()
{
    QTest::addColumn<qint64>("amountFen");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("priceFen");
    // Halves round away from zero, also where a double would fall just below the half.
    QTest::newRow("1.00 / 8") << qint64(100) << qint64(80000) << true << qint64(13);
    QTest::newRow("0.35 / 2") << qint64(35) << qint64(20000) << true << qint64(18);
    QTest::newRow("-1.00 / 8") << qint64(-100) << qint64(80000) << true << qint64(-13);
    QTest::newRow("1.00 / -8") << qint64(100) << qint64(-80000) << true << qint64(-13);
    QTest::newRow("140.00 / 15.1") << qint64(14000) << qint64(151000) << true << qint64(927);
    QTest::newRow("0.30 / 0.7") << qint64(30) << qint64(7000) << true << qint64(43);
    QTest::newRow("huge") << qint64(99999999999999) << qint64(1) << true << qint64(999999999999990000);
    QTest::newRow("no quantity") << qint64(100) << qint64(0) << false << qint64(0);
}

void TestStatsLogic::unitPrice()
{
    QFETCH(qint64, amountFen);
    QFETCH(qint64, quantity);
    QFETCH(bool, ok);
    QFETCH(qint64, priceFen);
    qint64 price = 0;
    QCOMPARE(StatDecimal::UnitPriceFen(amountFen, quantity, &price), ok);
    if (ok)
        QCOMPARE(price, priceFen);
}

void TestStatsLogic::keyTable()
{
    // Enough keys to make the table grow several times; ids stay dense and stable.
    StatKeyTable numbers;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray key = "SH" + QByteArray::number(i);
        QCOMPARE(numbers.insert(key.constData(), int(key.size())), i);
    }
    QCOMPARE(numbers.size(), 5000);
    for (int i = 0; i < 5000; i += 7) {
        const QByteArray key = "SH" + QByteArray::number(i);
        QCOMPARE(numbers.find(key.constData(), int(key.size())), i);
        QCOMPARE(numbers.insert(key.constData(), int(key.size())), i);
        QCOMPARE(numbers.key(i), key);
    }
    QCOMPARE(numbers.find("SH5000", 6), -1);
    QCOMPARE(numbers.find("", 0), -1);
    QCOMPARE(numbers.insert("", 0), 5000);
    QCOMPARE(numbers.find("", 0), 5000);

    // A pair is told apart from another split of the same bytes.
    StatKeyTable pairs;
    QCOMPARE(pairs.insertPair("ab", 2, "c", 1), 0);
    QCOMPARE(pairs.insertPair("a", 1, "bc", 2), 1);
    QCOMPARE(pairs.insertPair("ab", 2, "c", 1), 0);
    QCOMPARE(pairs.insertPair("abc", 3, "", 0), 2);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray name = "产品" + QByteArray::number(i);
        QCOMPARE(pairs.insertPair(name.constData(), int(name.size()), "个", 3), 3 + i);
    }
    QCOMPARE(pairs.insertPair("产品17", 8, "个", 3), 20);
    const QByteArray stored = pairs.key(1);
    QCOMPARE(stored.size(), 4 + 3);
    QCOMPARE(stored.mid(4), QByteArray("abc"));
}

void TestStatsLogic::criteria_data()
{
    QTest::addColumn<bool>("useDate");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("useNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("useCustomer");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("useMaker");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("total");

    const QDate may1(2024, 5, 1), may31(2024, 5, 31);
    const QString jia = QStringLiteral("甲公司"), zhang = QStringLiteral("张三"), li = QStringLiteral("李四");
    const QStringList all = {"XS2406010001", "SH2405312359", "sh2405150002", "SH2405010001", "XS2404300001"};
    QTest::newRow("nothing ticked") << false << may1 << may31 << false << "SH" << false << jia << false << zhang
                                    << all << "1306.15";
    QTest::newRow("ticked but empty") << false << QDate() << QDate() << true << "  " << true << "" << true << ""
                                      << all << "1306.15";
    QTest::newRow("May, both ends whole days") << true << may1 << may31 << false << "" << false << "" << false << ""
                                               << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                               << "300.60";
    QTest::newRow("one day, last second") << true << may31 << may31 << false << "" << false << "" << false << ""
                                          << QStringList{"SH2405312359"} << "0.30";
    QTest::newRow("one day, first second") << true << QDate(2024, 6, 1) << QDate(2024, 6, 1) << false << "" << false
                                           << "" << false << "" << QStringList{"XS2406010001"} << "1000.00";
    QTest::newRow("empty range") << true << QDate(2024, 5, 2) << QDate(2024, 5, 14) << false << "" << false << ""
                                 << false << "" << QStringList{} << "0.00";
    QTest::newRow("number, lower case typed") << false << may1 << may31 << true << "sh24" << false << "" << false
                                              << "" << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                              << "300.60";
    QTest::newRow("number, upper case typed") << false << may1 << may31 << true << " SH2405 " << false << ""
                                              << false << ""
                                              << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                              << "300.60";
    QTest::newRow("number in the middle") << false << may1 << may31 << true << "0001" << false << "" << false << ""
                                          << QStringList{"XS2406010001", "SH2405010001", "XS2404300001"}
                                          << "1105.65";
    QTest::newRow("number wildcard is literal") << false << may1 << may31 << true << "S_2" << false << "" << false
                                                << "" << QStringList{} << "0.00";
    QTest::newRow("number percent is literal") << false << may1 << may31 << true << "%" << false << "" << false << ""
                                               << QStringList{} << "0.00";
    QTest::newRow("customer") << false << may1 << may31 << false << "" << true << jia << false << ""
                              << QStringList{"SH2405312359", "SH2405010001", "XS2404300001"} << "105.95";
    QTest::newRow("customer is exact") << false << may1 << may31 << false << "" << true << "甲" << false << ""
                                       << QStringList{} << "0.00";
    QTest::newRow("maker") << false << may1 << may31 << false << "" << false << "" << true << zhang
                           << QStringList{"XS2406010001", "SH2405010001", "XS2404300001"} << "1105.65";
    QTest::newRow("date and customer and maker") << true << may1 << may31 << false << "" << true << jia << true
                                                 << li << QStringList{"SH2405312359"} << "0.30";
    QTest::newRow("number and maker") << false << may1 << may31 << true << "xs" << false << "" << true << zhang
                                      << QStringList{"XS2406010001", "XS2404300001"} << "1005.55";
    QTest::newRow("all four") << true << QDate(2024, 4, 1) << may1 << true << "0001" << true << jia << true << zhang
                              << QStringList{"SH2405010001", "XS2404300001"} << "105.65";
}

void TestStatsLogic::criteria()
{
    QFETCH(bool, useDate);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(bool, useNumber);
    QFETCH(QString, number);
    QFETCH(bool, useCustomer);
    QFETCH(QString, customer);
    QFETCH(bool, useMaker);
    QFETCH(QString, maker);
    QFETCH(QStringList, notes);
    QFETCH(QString, total);

    StatCriteria c;
    c.useDate = useDate;
    c.begin = begin;
    c.end = end;
    c.useNumber = useNumber;
    c.number = number;
    c.useCustomer = useCustomer;
    c.customer = customer;
    c.useMaker = useMaker;
    c.maker = maker;
    const DeliveryStatResult result = StatsQuery::DeliveryStats(ADOHelper::Database(), c);
    QVERIFY(!result.error.failed);
    QStringList found;
    for (const QStringList& row : result.rows)
        found << row.at(0);
    QCOMPARE(found, notes);
    QCOMPARE(StatDecimal::FenText(result.totalFen), total);
    QCOMPARE(result.summary(), QStringLiteral("共 %1 张送货单，总金额 %2 元").arg(notes.size()).arg(total));
}

void TestStatsLogic::deliveryRows()
{
    StatCriteria c;
    c.useDate = true;
    c.begin = QDate(2024, 5, 1);
    c.end = QDate(2024, 5, 31);
    const DeliveryStatResult result = StatsQuery::DeliveryStats(ADOHelper::Database(), c);
    QCOMPARE(result.rows.size(), 3);
    // Cells of columns 1 … 9, as the note grid shows them.
    QCOMPARE(result.rows.at(0),
             QStringList({"SH2405312359", "2024/5/31 23:59:59", "0.30", "甲公司", "联系人李四", "0755-1234567",
                          "深圳市南山区", "备注SH2405312359", "李四"}));
    QCOMPARE(result.rows.at(2).at(2), QStringLiteral("100.10"));

    // One chart point per day of the range, days without notes at 0.
    QCOMPARE(result.chartByMonth, false);
    QCOMPARE(result.chart.size(), 31);
    QCOMPARE(result.chart.at(0).label, QStringLiteral("05-01"));
    QCOMPARE(result.chart.at(0).fen, qint64(10010));
    QCOMPARE(result.chart.at(1).fen, qint64(0));
    QCOMPARE(result.chart.at(14).fen, qint64(20020));
    QCOMPARE(result.chart.at(30).fen, qint64(30));

    // Without a date criterion the chart spans the notes found.
    const DeliveryStatResult all = StatsQuery::DeliveryStats(ADOHelper::Database(), StatCriteria());
    QCOMPARE(all.chartBegin, QDate(2024, 4, 30));
    QCOMPARE(all.chartEnd, QDate(2024, 6, 1));
    QCOMPARE(all.chart.size(), 33);
    QCOMPARE(all.chart.first().fen, qint64(555));
    QCOMPARE(all.chart.last().fen, qint64(100000));
}

void TestStatsLogic::dailyChart_data()
{
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("byMonth");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<qint64>>("fens");
    QTest::newRow("two days") << QDate(2024, 2, 28) << QDate(2024, 2, 29) << false << QStringList{"02-28", "02-29"}
                              << QList<qint64>{100, 0};
    QTest::newRow("across a year") << QDate(2023, 12, 31) << QDate(2024, 1, 1) << false
                                   << QStringList{"2023-12-31", "2024-01-01"} << QList<qint64>{0, 0};
    QTest::newRow("62 days is still daily") << QDate(2024, 1, 1) << QDate(2024, 3, 2) << false << QStringList{}
                                            << QList<qint64>{};
    QTest::newRow("63 days go by month") << QDate(2024, 1, 1) << QDate(2024, 3, 3) << true
                                         << QStringList{"2024-01", "2024-02", "2024-03"}
                                         << QList<qint64>{0, 100 + 250, 0};
    QTest::newRow("end before begin") << QDate(2024, 3, 3) << QDate(2024, 3, 1) << false << QStringList{}
                                      << QList<qint64>{};
}

void TestStatsLogic::dailyChart()
{
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(bool, byMonth);
    QFETCH(QStringList, labels);
    QFETCH(QList<qint64>, fens);
    const QVector<QPair<QDate, qint64>> perDay = {{QDate(2024, 2, 28), 100}, {QDate(2024, 2, 10), 250},
                                                  {QDate(2022, 1, 1), 999}};
    bool monthly = !byMonth;
    const QVector<StatChartPoint> points = StatsQuery::DailyChart(perDay, begin, end, &monthly);
    QCOMPARE(monthly, byMonth);
    if (labels.isEmpty() && begin <= end) {
        QCOMPARE(points.size(), int(begin.daysTo(end) + 1));
        return;
    }
    QStringList gotLabels;
    QList<qint64> gotFens;
    for (const StatChartPoint& p : points) {
        gotLabels << p.label;
        gotFens << p.fen;
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotFens, fens);
}

void TestStatsLogic::sales_data()
{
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
    for (bool native : {true, false}) {
        const char* reader = native ? "sqlite" : "qt";
        QTest::addRow("%s, all notes", reader) << native << all << allRows << "1306.15";
        QTest::addRow("%s, May", reader) << native << may << mayRows << "300.60";
        QTest::addRow("%s, one note", reader) << native << one << oneRows << "200.20";
        QTest::addRow("%s, no note", reader) << native << none << QVector<QStringList>{} << "0.00";
    }
}

void TestStatsLogic::sales()
{
    QFETCH(bool, native);
    QFETCH(StatCriteria, criteria);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QString, total);
    StatRows::SetNativeAllowed(native);
    const SaleStatResult result = StatsQuery::SaleStats(ADOHelper::Database(), criteria);
    StatRows::SetNativeAllowed(true);
    QVERIFY(!result.error.failed);
    QCOMPARE(result.gridRows(), rows);
    QCOMPARE(result.grid, rows);
    QCOMPARE(StatDecimal::FenText(result.totalFen), total);
    QCOMPARE(result.summary(), QStringLiteral("共 %1 种产品，总金额 %2 元").arg(rows.size()).arg(total));
    QCOMPARE(result.chart.size(), rows.size());
}

void TestStatsLogic::salesTopChart()
{
    QVector<SaleStatRow> rows;
    for (int i = 1; i <= 17; ++i)
        rows.append({QStringLiteral("产品%1").arg(i), QStringLiteral("个"), 10000, qint64(i) * 100, 1});
    // The same name in another unit among the largest is told apart by its unit.
    rows.append({QStringLiteral("产品17"), QStringLiteral("箱"), 10000, 5000, 1});
    const QVector<StatChartPoint> points = StatsQuery::TopChart(rows, 15);
    QCOMPARE(points.size(), 16);
    QCOMPARE(points.at(0).label, QStringLiteral("产品17（箱）"));
    QCOMPARE(points.at(0).fen, qint64(5000));
    QCOMPARE(points.at(1).label, QStringLiteral("产品17（个）"));
    QCOMPARE(points.at(14).label, QStringLiteral("产品4"));
    QCOMPARE(points.at(15).label, QStringLiteral("其他"));
    QCOMPARE(points.at(15).fen, qint64(300 + 200 + 100));

    rows.resize(15);
    const QVector<StatChartPoint> exact = StatsQuery::TopChart(rows, 15);
    QCOMPARE(exact.size(), 15);
    QVERIFY(exact.last().label != QStringLiteral("其他"));
}

void TestStatsLogic::salesOverManyLinesOfSomeNotes()
{
    // A wide date range has the second connection read its lines before the matching
    // notes are known: lines of the notes outside the range, and products sold only in
    // them, must still be left out.
    const int notes = 2100, linesPerNote = 11;
    {
        Transaction transaction;
        for (int n = 0; n < notes; ++n) {
            const QString number = QStringLiteral("WIDE%1").arg(n, 5, 10, QLatin1Char('0'));
            const int day = 1 + n % 28;
            QVERIFY(ADOHelper::ExecInsert(
                QStringLiteral("insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
                               " values(?,?,?,?)"),
                {number, QStringLiteral("2030-01-%1 08:00:00").arg(day, 2, 10, QLatin1Char('0')),
                 QStringLiteral("大客户"), QStringLiteral("0")}));
            for (int l = 0; l < linesPerNote; ++l) {
                const int k = (n * linesPerNote + l) % 37;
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
    const SaleStatResult split = StatsQuery::SaleStats(ADOHelper::Database(), wide);
    StatsQuery::SetParallelReads(false);
    const SaleStatResult single = StatsQuery::SaleStats(ADOHelper::Database(), wide);
    StatsQuery::SetParallelReads(true);

    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryDetail where DeliveryNO like 'WIDE%'"));
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO like 'WIDE%'"));

    QCOMPARE(split.grid, single.grid);
    QCOMPARE(split.totalFen, single.totalFen);
    for (const SaleStatRow& row : split.rows)
        QVERIFY2(!row.product.startsWith(QStringLiteral("月末独有")), qPrintable(row.product));
    if (TestEngine::IsServer())
        QSKIP("the lines are shared by two connections only on the embedded file");
    if (QThread::idealThreadCount() >= 2)
        QCOMPARE(split.readers, 2);
    QCOMPARE(single.readers, 1);
}

void TestStatsLogic::salesOverManyLines()
{
    // Enough lines for two connections to share the reading; a note's lines straddle
    // the middle. Every way of reading must give the same figures.
    const int notes = 2100, linesPerNote = 11;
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

    const SaleStatResult split = StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria());
    StatsQuery::SetParallelReads(false);
    const SaleStatResult single = StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria());
    StatsQuery::SetParallelReads(true);
    StatRows::SetNativeAllowed(false);
    const SaleStatResult portable = StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria());
    StatRows::SetNativeAllowed(true);
    StatCriteria customer;
    customer.useCustomer = true;
    customer.customer = QStringLiteral("大客户");
    const SaleStatResult oneCustomer = StatsQuery::SaleStats(ADOHelper::Database(), customer);

    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryDetail where DeliveryNO like 'BIG%'"));
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO like 'BIG%'"));

    QCOMPARE(split.totalFen, expectedFen);
    QCOMPARE(split.grid, single.grid);
    QCOMPARE(split.grid, portable.grid);
    QCOMPARE(split.rows.size(), 37 + 4);
    int lines = 0;
    for (const SaleStatRow& row : split.rows)
        lines += row.lines;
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

void TestStatsLogic::commitWatch()
{
    // What keeps two connections from reading two different states.
    if (TestEngine::IsServer())
        QSKIP("the commit watch reads the embedded file through SQLite itself");
    StatCommitWatch watch(ADOHelper::Database());
    QVERIFY(watch.isOpen());
    QVERIFY(watch.unchanged());
    QVERIFY(watch.unchanged());
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark (Name) values(?)"), {QStringLiteral("新")}));
    QVERIFY(!watch.unchanged());
    ADOHelper::ExecDelete(QStringLiteral("delete from tb_Remark where Name = ?"), {QStringLiteral("新")});

    StatRows::SetNativeAllowed(false);
    StatCommitWatch none(ADOHelper::Database());
    StatRows::SetNativeAllowed(true);
    QVERIFY(!none.isOpen());
    QVERIFY(!none.unchanged());
}

void TestStatsLogic::noteLines()
{
    QVector<QStringList> rows;
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("sh2405150002"), &rows));
    // Quantity as stored, price and amount in two decimals, in the order written.
    QCOMPARE(rows, (QVector<QStringList>{{"sh2405150002", "PPR给水管", "米", "2.5", "12.50", "31.25", ""},
                                         {"sh2405150002", "六角螺栓 M8×30", "个", "0.1", "1234.50", "123.45", ""},
                                         {"sh2405150002", "PPR给水管", "米", "0.2", "227.50", "45.50", ""}}));
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("SH2405010001"), &rows));
    QCOMPARE(rows.at(0).at(3), QStringLiteral("10"));
    QCOMPARE(rows.at(0).at(6), QStringLiteral("急"));
    // The number matches exactly, letter case included.
    QVERIFY(StatsQuery::NoteLines(QStringLiteral("SH2405150002"), &rows));
    QVERIFY(rows.isEmpty());
    QVERIFY(StatsQuery::NoteLines(QString(), &rows));
    QVERIFY(rows.isEmpty());
}

void TestStatsLogic::failedQueryIsReported()
{
    // No account may rename a table on a server: there the superuser does.
    auto alter = [](const QString& sql) {
        if (TestEngine::IsServer())
            TestEngine::AsSuperuser(sql);
        else
            QSqlQuery(ADOHelper::Database()).exec(sql);
    };
    alter(QStringLiteral("alter table tb_DeliveryDetail rename to tb_Gone"));
    const SaleStatResult sales = StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria());
    alter(QStringLiteral("alter table tb_Gone rename to tb_DeliveryDetail"));
    QVERIFY(sales.error.failed);
    // The server names the table as it folds unquoted names, in lower case.
    QVERIFY2(sales.error.message.contains(QStringLiteral("tb_DeliveryDetail"),
                                          TestEngine::IsServer() ? Qt::CaseInsensitive : Qt::CaseSensitive),
             qPrintable(sales.error.message));
    QVERIFY(sales.rows.isEmpty());
    QCOMPARE(sales.totalFen, qint64(0));
    // The connection is usable afterwards: the snapshot was given up.
    QVERIFY(!StatsQuery::SaleStats(ADOHelper::Database(), StatCriteria()).error.failed);
}

void TestStatsLogic::readersOpenTheFileByName()
{
    if (TestEngine::IsServer())
        QSKIP("a server is read through Qt's own connection");
    // A Qt connection whose driver still holds another database than the file it now
    // names: a reader that borrowed the SQLite handle inside Qt's driver (which on
    // Windows belongs to another copy of SQLite) would count the other one's notes.
    QTemporaryDir dir;
    const QString otherFile = dir.filePath(QStringLiteral("另一个账套.db"));
    {
        QSqlQuery copy(ADOHelper::Database());
        QVERIFY(copy.prepare(QStringLiteral("vacuum into ?")));
        copy.addBindValue(otherFile);
        QVERIFY2(copy.exec(), qPrintable(copy.lastError().text()));
    }
    const QString name = QStringLiteral("other-file");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(otherFile);
        QVERIFY(other.open());
        QSqlQuery change(other);
        QVERIFY(change.exec(QStringLiteral("delete from tb_DeliveryDetail")));
        QVERIFY(change.exec(QStringLiteral("update tb_DeliveryMain set TotalMoney = 1")));
        other.setDatabaseName(ADOHelper::Database().databaseName());

        const DeliveryStatResult notes = StatsQuery::DeliveryStats(other, StatCriteria());
        QVERIFY(!notes.error.failed);
        QCOMPARE(notes.summary(), QStringLiteral("共 5 张送货单，总金额 1306.15 元"));
        const SaleStatResult sales = StatsQuery::SaleStats(other, StatCriteria());
        QVERIFY(!sales.error.failed);
        QCOMPARE(sales.summary(), QStringLiteral("共 4 种产品，总金额 1306.15 元"));

        // The commit watch looks at the named file too.
        StatCommitWatch watch(other);
        QVERIFY(watch.isOpen());
        QVERIFY(change.exec(QStringLiteral("delete from tb_DeliveryMain")));
        QVERIFY(watch.unchanged());
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark (Name) values(?)"), {QStringLiteral("新")}));
        QVERIFY(!watch.unchanged());
        ADOHelper::ExecDelete(QStringLiteral("delete from tb_Remark where Name = ?"), {QStringLiteral("新")});
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

// Stands in for Qt's SQLite plug-in: it opens nothing.
class NoResult : public QSqlResult
{
public:
    explicit NoResult(const QSqlDriver* driver)
        : QSqlResult(driver)
    {
    }

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

class NotSqliteDriver : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override
    {
        setLastError(QSqlError(QStringLiteral("not SQLite"), QString(), QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    void close() override {}
    QSqlResult* createResult() const override { return new NoResult(this); }
};

} // namespace

void TestStatsLogic::runnerNeedsNoQtSqliteConnection()
{
    if (TestEngine::IsServer())
        QSKIP("a run on a server clones the program's connection");
    // The worker reads the file through SQLite by the file's name: what Qt calls
    // QSQLITE does not come into it, so it may as well not be SQLite at all.
    QSqlDatabase::registerSqlDriver(QStringLiteral("QSQLITE"), new QSqlDriverCreator<NotSqliteDriver>);
    StatCriteria may;
    may.useDate = true;
    may.begin = QDate(2024, 5, 1);
    may.end = QDate(2024, 5, 31);
    StatRunner runner;
    QSignalSpy finished(&runner, &StatRunner::finished);
    SaleStatResult sales;
    DeliveryStatResult notes;
    const bool started = runner.start(
        [&](StatConnection& db) {
            sales = StatsQuery::SaleStats(db, may);
            notes = StatsQuery::DeliveryStats(db, may);
        },
        nullptr);
    const bool done = started && finished.wait(20000);
    QSqlDatabase::registerSqlDriver(QStringLiteral("QSQLITE"), nullptr);
    QVERIFY(done);
    QVERIFY2(!sales.error.failed, qPrintable(sales.error.message));
    QCOMPARE(sales.summary(), QStringLiteral("共 3 种产品，总金额 300.60 元"));
    QVERIFY2(!notes.error.failed, qPrintable(notes.error.message));
    QCOMPARE(notes.summary(), QStringLiteral("共 3 张送货单，总金额 300.60 元"));
}

namespace {
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

StatExportTable sampleTable()
{
    StatExportTable table;
    table.sheetName = QStringLiteral("销量统计");
    table.heading = QStringLiteral("销量统计　统计条件：客户名称：甲公司");
    table.columns = {{QStringLiteral("序号"), StatExportTable::Column::Integer, 60},
                     {QStringLiteral("产品名称"), StatExportTable::Column::Text, 350},
                     {QStringLiteral("数量"), StatExportTable::Column::Quantity, 120},
                     {QStringLiteral("金额"), StatExportTable::Column::Money, 160}};
    table.rows = {{"1", "六角螺栓 M8×30", "15.10", "140.00"},
                  {"2", "0012", "0.125", "0.05"},
                  {"3", "PPR给水管", "", "77.05"}};
    table.summary = {"合计", "3 种产品", "", "217.10"};
    return table;
}
}

void TestStatsLogic::exportReadBack()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销量统计.xlsx"));
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.sheetNames, QStringList{QStringLiteral("销量统计")});
    QCOMPARE(sheet.rows, 6);
    QCOMPARE(sheet.at(0, 0).text, QStringLiteral("销量统计　统计条件：客户名称：甲公司"));
    const QStringList titles = {"序号", "产品名称", "数量", "金额"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(sheet.at(1, c).text, titles.at(c));
    // Numbers are numbers; text that looks like a number in a text column stays text.
    QVERIFY(sheet.at(2, 0).number);
    QCOMPARE(sheet.at(2, 0).value, 1.0);
    QVERIFY(sheet.at(2, 2).number);
    QCOMPARE(sheet.at(2, 2).value, 15.1);
    QCOMPARE(sheet.at(2, 3).value, 140.0);
    QVERIFY(!sheet.at(3, 1).number);
    QCOMPARE(sheet.at(3, 1).text, QStringLiteral("0012"));
    QCOMPARE(sheet.at(3, 2).value, 0.125);
    QVERIFY(!sheet.at(4, 2).number);
    QCOMPARE(sheet.at(4, 2).text, QString());
    QCOMPARE(sheet.at(5, 0).text, QStringLiteral("合计"));
    QCOMPARE(sheet.at(5, 1).text, QStringLiteral("3 种产品"));
    QVERIFY(sheet.at(5, 3).number);
    QCOMPARE(sheet.at(5, 3).value, 217.1);
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("销量统计.xlsx")});
}

void TestStatsLogic::exportReplacesOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, QStringLiteral("六角螺栓 M8×30"));
}

void TestStatsLogic::exportFailures()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!StatExport::WriteXlsx(dir.filePath(QStringLiteral("missing/x.xlsx")), sampleTable(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("导出失败，无法写入文件：")), qPrintable(error));
    QVERIFY(error.contains(QStringLiteral("文件夹不存在")));

    QVERIFY(!StatExport::WriteXlsx(dir.path(), sampleTable(), &error));
    QVERIFY(error.contains(QStringLiteral("文件夹")));

    // A disk that fills up part way: the workbook there before stays, nothing is left
    // beside it.
    {
        const QString full = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const QString kept = QDir(full).filePath(QStringLiteral("统计.xlsx"));
        QVERIFY2(StatExport::WriteXlsx(kept, sampleTable(), &error), qPrintable(error));
        QFile before(kept);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray good = before.readAll();
        before.close();
        {
            FileSizeLimit limit(1024);
            QVERIFY(!StatExport::WriteXlsx(kept, sampleTable(), &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(kept)), qPrintable(error));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), good);
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("统计.xlsx")});
    }

    // A folder that cannot be written keeps the file there as it was.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const QString file = QDir(locked).filePath(QStringLiteral("keep.xlsx"));
    {
        QFile keep(file);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool writableAnyway = QFileInfo(locked).isWritable(); // root ignores permissions
    const bool ok = StatExport::WriteXlsx(file, sampleTable(), &error);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writableAnyway)
        QSKIP("running as a user that can write into read-only folders");
    QVERIFY(!ok);
    QVERIFY(error.contains(QStringLiteral("不可写入")));
    QFile keep(file);
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));
}

void TestStatsLogic::exportIntoUnicodeFolder()
{
    // Names outside any one code page, an old file replaced in place.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("导出 ①𠀋 📦"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("销量统计 𠀋.xlsx"));
    QVERIFY(writeFile(file, "old contents"));
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, QStringLiteral("六角螺栓 M8×30"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("销量统计 𠀋.xlsx")});
}

void TestStatsLogic::exportRefusesBadSheetName()
{
    // Excel allows no [ ] : * ? / \ in a sheet's name; the workbook would have no sheet.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    StatExportTable table = sampleTable();
    table.sheetName = QStringLiteral("销量[5/2024]");
    QString error;
    QVERIFY(!StatExport::WriteXlsx(file, table, &error));
    QCOMPARE(error, QStringLiteral("导出失败，无法写入文件：%1\n无法创建工作表“销量[5/2024]”。")
                        .arg(QDir::toNativeSeparators(file)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestStatsLogic::exportCutsTextsTooLongForACell()
{
    // A cell holds 32,767 characters: a longer text was left out without a word while
    // the export said it succeeded.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("长文本.xlsx"));
    StatExportTable table = sampleTable();
    const QString longName = QString(40000, QLatin1Char('z'));
    // An emoji across the limit: cut before it, never through it.
    const QString acrossTheLimit = QString(32766, QLatin1Char('y')) + QStringLiteral("😀尾");
    table.rows[0][1] = longName;
    table.rows[2][1] = acrossTheLimit;
    QString error;
    QString note;
    QVERIFY2(StatExport::WriteXlsx(file, table, &error, &note), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, longName.left(32767));
    QCOMPARE(sheet.at(4, 1).text, acrossTheLimit.left(32766));
    QCOMPARE(sheet.at(3, 1).text, QStringLiteral("0012"));
    QCOMPARE(note, QStringLiteral("注意：有 2 个单元格的文字超过 Excel 单元格的上限 32767 个字符，只导出了前 32767 "
                                  "个字符（第 3 行第 2 列、第 5 行第 2 列）。"));

    // Nothing cut, nothing to tell.
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error, &note), qPrintable(error));
    QCOMPARE(note, QString());
}

void TestStatsLogic::exportTooWideFails()
{
    // More columns than a sheet has: the export fails and says why, no file is left.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("宽.xlsx"));
    StatExportTable table = sampleTable();
    table.columns.resize(16385);
    table.rows = {QStringList(16385, QStringLiteral("1"))};
    table.summary.clear();
    QString error;
    QVERIFY(!StatExport::WriteXlsx(file, table, &error));
    QVERIFY2(error.contains(QStringLiteral("超出 Excel 工作表的上限（1048576 行、16384 列）")), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestStatsLogic::exportGetsOrdinaryPermissions_data()
{
    QTest::addColumn<int>("oldMode"); // -1: no file there yet
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("new file") << -1 << 022 << 0644;
    QTest::newRow("new file, group may write") << -1 << 002 << 0664;
    QTest::newRow("over a file of the group") << 0660 << 022 << 0660;
}

void TestStatsLogic::exportGetsOrdinaryPermissions()
{
    // The workbook is written under a temporary name, private to its owner, and renamed
    // into place: it came out unreadable for everybody else on a shared folder.
    QFETCH(int, oldMode);
    QFETCH(int, mask);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("共享.xlsx"));
    if (oldMode >= 0) {
        QVERIFY(writeFile(file, "old"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(oldMode)) == 0);
    }
    const mode_t previousMask = ::umask(mode_t(mask));
    QString error;
    const bool written = StatExport::WriteXlsx(file, sampleTable(), &error);
    ::umask(previousMask);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(modeOf(file), expectedMode);
}

void TestStatsLogic::renameOver_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("toExists");
    // The mode of the file replaced (none when there is none), the umask, and the mode
    // the file put in place must have: the old file's, or that of any new file.
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("over an old file") << "new.tmp" << "old.xlsx" << true << 0640 << 022 << 0640;
    QTest::newRow("no file there yet") << "new.tmp" << "fresh.xlsx" << false << -1 << 022 << 0644;
    QTest::newRow("no file there yet, group may write") << "new.tmp" << "fresh.xlsx" << false << -1 << 002 << 0664;
    QTest::newRow("no file there yet, private umask") << "new.tmp" << "fresh.xlsx" << false << -1 << 077 << 0600;
    QTest::newRow("Chinese names") << "临时 文件.tmp" << "送货单统计.xlsx" << true << 0664 << 022 << 0664;
    QTest::newRow("beyond the basic plane") << "𠀋 📦.tmp" << "𠀋 统计 📦.xlsx" << true << 0600 << 002 << 0600;
}

void TestStatsLogic::renameOver()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, toExists);
    QFETCH(int, oldMode);
    QFETCH(int, mask);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    const QString source = dir.filePath(from);
    const QString target = dir.filePath(to);
    QVERIFY(writeFile(source, "new contents"));
    // Written as a temporary file is: for its owner alone.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0600) == 0);
    if (toExists) {
        QVERIFY(writeFile(target, "old"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(oldMode)) == 0);
    }
    const mode_t previousMask = ::umask(mode_t(mask));
    QString error;
    const bool renamed = FileReplace::RenameOver(source, target, &error);
    ::umask(previousMask);
    QVERIFY2(renamed, qPrintable(error));
    QFile result(target);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("new contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{to});
    QCOMPARE(modeOf(target), expectedMode);
}

void TestStatsLogic::renameOverFailures()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("新.tmp"));
    QString error;
    // Nothing to move: the target stays as it was.
    const QString kept = dir.filePath(QStringLiteral("留下.xlsx"));
    QVERIFY(writeFile(kept, "keep"));
    QVERIFY(!FileReplace::RenameOver(source, kept, &error));
    QVERIFY(!error.isEmpty());
    QFile keep(kept);
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));

    // A folder with something in it is not replaced by a file; the new file stays.
    QVERIFY(writeFile(source, "new"));
    const QString folder = dir.filePath(QStringLiteral("文件夹"));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("里面"))));
    error.clear();
    QVERIFY(!FileReplace::RenameOver(source, folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("里面"))).isDir());
    QVERIFY(QFileInfo::exists(source));
}

void TestStatsLogic::settingsDefaults()
{
    // Absent keys: every switch on, figures shown.
    QCOMPARE(StatSettings::ShowStyle(), 0);
    for (const QString& key : {StatSettings::kDeliveryDate, StatSettings::kDeliveryNO, StatSettings::kCustomerName,
                               StatSettings::kCreateRealName})
        QVERIFY(StatSettings::Switch(key));
    StatSettings::SetSwitch(StatSettings::kCustomerName, false);
    QVERIFY(!StatSettings::Switch(StatSettings::kCustomerName));
    QCOMPARE(IniHelper::ReadBool(QStringLiteral("Main"), QStringLiteral("StatCustomerName"), true), false);
    StatSettings::SetShowStyle(5);
    QCOMPARE(StatSettings::ShowStyle(), 5);
    // A hand-edited style outside the list falls back to figures.
    IniHelper::WriteInteger(QStringLiteral("Main"), QStringLiteral("StatShowStyle"), 9);
    QCOMPARE(StatSettings::ShowStyle(), 0);
    StatSettings::SetSwitch(StatSettings::kCustomerName, true);
    StatSettings::SetShowStyle(0);
}

QTEST_GUILESS_MAIN(TestStatsLogic)
#include "tst_statslogic.moc"
