/*
 * Checks the statistics layer without any window. It covers the decimal texts and rounding of
 * StatDecimal, the key table, and the criteria and chart building of StatsQuery against the
 * fixture notes. It also covers how a failed query is reported, reading the database by its file
 * name, the worker in StatRunner, and the stored settings. initTestCase builds one test data
 * folder holding the fixture notes that every query test counts, and sends ADOHelper's error
 * reports into m_errors. cleanupTestCase then fails the run if any report arrived. A test that
 * renames a table renames it back before its checks, so later tests read the same fixture.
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

// Registers StatCriteria with Qt's meta-type system so that a QVariant can hold it.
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

    void failedQueryIsReported();
    void readersOpenTheFileByName();
    void runnerNeedsNoQtSqliteConnection();


    void settingsDefaults();

private:
    // Created in initTestCase and deleted in cleanupTestCase; every query in this test case reads
    // the database it set up.
    TestDataFolder* m_data = nullptr;
    // Collects every report passed to the reporter set in initTestCase; it must still be empty
    // when the test case ends.
    QStringList m_errors;
};

void TestStatsLogic::initTestCase()
{
    // Set before the fixture is inserted, so a failure while inserting is also collected and fails
    // the run at the end.
    ADOHelper::SetErrorReporter([this](const QString& report) { m_errors << report; });
    m_data = new TestDataFolder;
    QVERIFY(m_data->ok());
    // The five fixture notes total 1,306.15: 0.30, 200.20 and 100.10 in May 2024, 1,000.00 on 1
    // June and 5.55 on 30 April.
    QVERIFY(InsertFixtureNotes());
}

void TestStatsLogic::cleanupTestCase()
{
    delete m_data;
    // Any report from any test fails here, with all reports joined one per line in the message.
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

void TestStatsLogic::decimalTexts_data()
{
    // Money is counted in fen, hundredths, and a quantity carries four decimals, so quantity 1
    // reads 0.0001.
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("money");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QString>("quantityText");
    QTest::newRow("zero") << qint64(0) << "0.00" << qint64(0) << "0.00";
    QTest::newRow("fen") << qint64(5) << "0.05" << qint64(1) << "0.0001";
    // A quantity keeps the digits it needs beyond two and drops only trailing zeros: 1250 gives
    // 0.125, while 340000 still gives 34.00.
    QTest::newRow("half") << qint64(1250) << "12.50" << qint64(1250) << "0.125";
    QTest::newRow("negative") << qint64(-5) << "-0.05" << qint64(-25000) << "-2.50";
    QTest::newRow("large") << qint64(99999999999999) << "999999999999.99" << qint64(340000) << "34.00";
    // The smallest qint64 has no positive qint64 of the same size, so this row checks that the
    // text is still exact at the very bottom of the range.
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
    // A real is taken to two decimals for fen and to four for a quantity: 0.29 gives 29 fen and
    // 2900.
    QTest::newRow("real 0.29") << QVariant(0.29) << qint64(29) << qint64(2900);
    QTest::newRow("real 1234.5") << QVariant(1234.5) << qint64(123450) << qint64(12345000);
    QTest::newRow("integer") << QVariant(qlonglong(7)) << qint64(700) << qint64(70000);
    // Text is read as an exact decimal, so 2.675 rounds up to 268 fen, and the halves in -0.125
    // round away from zero to -13 fen.
    QTest::newRow("text exact") << QVariant(QStringLiteral("2.675")) << qint64(268) << qint64(26750);
    QTest::newRow("text negative") << QVariant(QStringLiteral("-0.125")) << qint64(-13) << qint64(-1250);
    QTest::newRow("text spaces") << QVariant(QStringLiteral(" 12.5 ")) << qint64(1250) << qint64(125000);
    // Text that is not a number and a null value both give 0 rather than an error.
    QTest::newRow("text not a number") << QVariant(QStringLiteral("abc")) << qint64(0) << qint64(0);
    QTest::newRow("null") << QVariant() << qint64(0) << qint64(0);
}

void TestStatsLogic::storedValues()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, fen);
    QFETCH(qint64, quantity);
    QCOMPARE(StatDecimal::ToFen(stored), fen);
    // ToScaled with kQuantityScale gives the same four-decimal units as the quantity columns: 7
    // becomes 70000.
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
    // The sign comes from either operand, and the half still rounds away from zero, to -13.
    QTest::newRow("1.00 / -8") << qint64(100) << qint64(-80000) << true << qint64(-13);
    // 14000 fen over 15.1 is 927.15… fen, so the price is 927.
    QTest::newRow("140.00 / 15.1") << qint64(14000) << qint64(151000) << true << qint64(927);
    QTest::newRow("0.30 / 0.7") << qint64(30) << qint64(7000) << true << qint64(43);
    // Dividing by a quantity of 0.0001 multiplies by 10000, giving 999999999999990000, which is
    // still below the qint64 maximum.
    QTest::newRow("huge") << qint64(99999999999999) << qint64(1) << true << qint64(999999999999990000);
    // A zero quantity makes UnitPriceFen return false; the price is then not compared.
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
        // Ids are handed out in insertion order from 0 with no gaps: SH0 gets 0 and SH4999 gets
        // 4999.
        QCOMPARE(numbers.insert(key.constData(), int(key.size())), i);
    }
    QCOMPARE(numbers.size(), 5000);
    for (int i = 0; i < 5000; i += 7) {
        const QByteArray key = "SH" + QByteArray::number(i);
        QCOMPARE(numbers.find(key.constData(), int(key.size())), i);
        // Inserting a key that is already present returns its old id and adds nothing, which
        // size() would otherwise show.
        QCOMPARE(numbers.insert(key.constData(), int(key.size())), i);
        QCOMPARE(numbers.key(i), key);
    }
    // An absent key gives -1.
    QCOMPARE(numbers.find("SH5000", 6), -1);
    QCOMPARE(numbers.find("", 0), -1);
    // The empty key is an ordinary key: it is not found until inserted, and then it takes the next
    // id, 5000.
    QCOMPARE(numbers.insert("", 0), 5000);
    QCOMPARE(numbers.find("", 0), 5000);

    // A pair is told apart from another split of the same bytes.
    StatKeyTable pairs;
    // ("ab","c") and ("a","bc") join to the same three bytes, yet they get ids 0 and 1, and
    // repeating the first pair returns 0.
    QCOMPARE(pairs.insertPair("ab", 2, "c", 1), 0);
    QCOMPARE(pairs.insertPair("a", 1, "bc", 2), 1);
    QCOMPARE(pairs.insertPair("ab", 2, "c", 1), 0);
    // ("abc","") is a third split of the same bytes and so a third id.
    QCOMPARE(pairs.insertPair("abc", 3, "", 0), 2);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray name = "产品" + QByteArray::number(i);
        // Names are UTF-8 bytes: 产品 is 6 bytes and 个 is 3 bytes.
        QCOMPARE(pairs.insertPair(name.constData(), int(name.size()), "个", 3), 3 + i);
    }
    // 产品17 is 8 bytes and was inserted at step 17, after the first three pairs, so its id is 3 +
    // 17 = 20.
    QCOMPARE(pairs.insertPair("产品17", 8, "个", 3), 20);
    const QByteArray stored = pairs.key(1);
    // The key stored for ("a","bc") is 4 leading bytes followed by the joined bytes abc.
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
    // The result rows list notes newest first, whatever the case of their numbers.
    const QStringList all = {"XS2406010001", "SH2405312359", "sh2405150002", "SH2405010001", "XS2404300001"};
    // A criterion with its flag off limits nothing, even when it holds a value.
    QTest::newRow("nothing ticked") << false << may1 << may31 << false << "SH" << false << jia << false << zhang
                                    << all << "1306.15";
    // A ticked criterion whose text is blank or empty, or whose dates are invalid, limits nothing
    // either.
    QTest::newRow("ticked but empty") << false << QDate() << QDate() << true << "  " << true << "" << true << ""
                                      << all << "1306.15";
    // Both ends count as whole days: SH2405312359 at 23:59:59 on 31 May is inside, and 300.60 =
    // 0.30 + 200.20 + 100.10.
    QTest::newRow("May, both ends whole days") << true << may1 << may31 << false << "" << false << "" << false << ""
                                               << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                               << "300.60";
    QTest::newRow("one day, last second") << true << may31 << may31 << false << "" << false << "" << false << ""
                                          << QStringList{"SH2405312359"} << "0.30";
    QTest::newRow("one day, first second") << true << QDate(2024, 6, 1) << QDate(2024, 6, 1) << false << "" << false
                                           << "" << false << "" << QStringList{"XS2406010001"} << "1000.00";
    // No note falls between 2 and 14 May, so the result has no rows and a total of 0.00.
    QTest::newRow("empty range") << true << QDate(2024, 5, 2) << QDate(2024, 5, 14) << false << "" << false << ""
                                 << false << "" << QStringList{} << "0.00";
    // The number matches as a substring regardless of case, with the spaces typed around it
    // trimmed.
    QTest::newRow("number, lower case typed") << false << may1 << may31 << true << "sh24" << false << "" << false
                                              << "" << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                              << "300.60";
    QTest::newRow("number, upper case typed") << false << may1 << may31 << true << " SH2405 " << false << ""
                                              << false << ""
                                              << QStringList{"SH2405312359", "sh2405150002", "SH2405010001"}
                                              << "300.60";
    // The number may match anywhere in the note number, not only at its start.
    QTest::newRow("number in the middle") << false << may1 << may31 << true << "0001" << false << "" << false << ""
                                          << QStringList{"XS2406010001", "SH2405010001", "XS2404300001"}
                                          << "1105.65";
    // _ and % are matched as the characters themselves, and no note number contains them.
    QTest::newRow("number wildcard is literal") << false << may1 << may31 << true << "S_2" << false << "" << false
                                                << "" << QStringList{} << "0.00";
    QTest::newRow("number percent is literal") << false << may1 << may31 << true << "%" << false << "" << false << ""
                                               << QStringList{} << "0.00";
    QTest::newRow("customer") << false << may1 << may31 << false << "" << true << jia << false << ""
                              << QStringList{"SH2405312359", "SH2405010001", "XS2404300001"} << "105.95";
    // A customer must match the whole name; 甲 alone finds nothing.
    QTest::newRow("customer is exact") << false << may1 << may31 << false << "" << true << "甲" << false << ""
                                       << QStringList{} << "0.00";
    QTest::newRow("maker") << false << may1 << may31 << false << "" << false << "" << true << zhang
                           << QStringList{"XS2406010001", "SH2405010001", "XS2404300001"} << "1105.65";
    QTest::newRow("date and customer and maker") << true << may1 << may31 << false << "" << true << jia << true
                                                 << li << QStringList{"SH2405312359"} << "0.30";
    QTest::newRow("number and maker") << false << may1 << may31 << true << "xs" << false << "" << true << zhang
                                      << QStringList{"XS2406010001", "XS2404300001"} << "1005.55";
    // 1 April to 1 May with 0001, 甲公司 and 张三 leaves SH2405010001 and XS2404300001: 100.10 + 5.55 =
    // 105.65.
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
    // Reads through ADOHelper's connection, which holds the fixture notes.
    const DeliveryStatResult result = StatsQuery::DeliveryStats(ADOHelper::Database(), c);
    QVERIFY(!result.error.failed);
    QStringList found;
    for (const QStringList& row : result.rows)
        found << row.at(0);
    QCOMPARE(found, notes);
    QCOMPARE(StatDecimal::FenText(result.totalFen), total);
    // The summary gives the row count and the grouped total, so 1306.15 reads 1,306.15.
    QCOMPARE(result.summary(), QStringLiteral("共 %1 张送货单，总金额 %2 元").arg(notes.size()).arg(Money::GroupedText(total)));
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
    // The third row is the oldest May note, from 1 May.
    QCOMPARE(result.rows.at(2).at(2), QStringLiteral("100.10"));

    // One chart point per day of the range, days without notes at 0.
    QCOMPARE(result.chartByMonth, false);
    // 1 to 31 May is 31 days, so there are 31 points.
    QCOMPARE(result.chart.size(), 31);
    QCOMPARE(result.chart.at(0).label, QStringLiteral("05-01"));
    QCOMPARE(result.chart.at(0).fen, qint64(10010));
    QCOMPARE(result.chart.at(1).fen, qint64(0));
    // Index 14 is 15 May, the 200.20 note.
    QCOMPARE(result.chart.at(14).fen, qint64(20020));
    QCOMPARE(result.chart.at(30).fen, qint64(30));

    // Without a date criterion the chart spans the notes found.
    const DeliveryStatResult all = StatsQuery::DeliveryStats(ADOHelper::Database(), StatCriteria());
    // Without a date criterion the range runs from the oldest note to the newest, 30 April to 1
    // June, which is 33 days; its ends hold 5.55 and 1,000.00.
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
    // 2024 is a leap year: 28 February holds the 100 entered for it, and 29 February has no entry
    // and reads 0.
    QTest::newRow("two days") << QDate(2024, 2, 28) << QDate(2024, 2, 29) << false << QStringList{"02-28", "02-29"}
                              << QList<qint64>{100, 0};
    // A range that crosses a year puts the year in each label.
    QTest::newRow("across a year") << QDate(2023, 12, 31) << QDate(2024, 1, 1) << false
                                   << QStringList{"2023-12-31", "2024-01-01"} << QList<qint64>{0, 0};
    // 1 January to 2 March 2024 is 31 + 29 + 2 = 62 days, which still plots by day; only the point
    // count is checked.
    QTest::newRow("62 days is still daily") << QDate(2024, 1, 1) << QDate(2024, 3, 2) << false << QStringList{}
                                            << QList<qint64>{};
    // At 63 days the points go by month: February sums 100 + 250, and the 2022 entry lies outside
    // the range.
    QTest::newRow("63 days go by month") << QDate(2024, 1, 1) << QDate(2024, 3, 3) << true
                                         << QStringList{"2024-01", "2024-02", "2024-03"}
                                         << QList<qint64>{0, 100 + 250, 0};
    // An end before the begin gives no points and does not switch to months.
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
    // Starting from the opposite of the expected value shows that DailyChart writes the flag both
    // ways.
    bool monthly = !byMonth;
    const QVector<StatChartPoint> points = StatsQuery::DailyChart(perDay, begin, end, &monthly);
    QCOMPARE(monthly, byMonth);
    // A row with no labels and a valid range checks only the count, one point per day: 62 for the
    // 62-day row.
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

void TestStatsLogic::failedQueryIsReported()
{
    // No account may rename a table on a server: there the superuser does.
    auto alter = [](const QString& sql) {
        if (TestEngine::IsServer())
            TestEngine::AsSuperuser(sql);
        else
            QSqlQuery(ADOHelper::Database()).exec(sql);
    };
    // The lines, read for a statistic by note number; the running totals, read for
    // whole months.
    for (const QString& table : {QStringLiteral("tb_DeliveryDetail"), QStringLiteral("tb_SaleTotal")}) {
        StatCriteria criteria;
        if (table == QLatin1String("tb_DeliveryDetail")) {
            criteria.useNumber = true;
            criteria.number = QStringLiteral("0");
        }
        // Renamed back right after the query and before any check, so a failing check cannot leave
        // the table missing for later tests.
        alter(QStringLiteral("alter table %1 rename to tb_Gone").arg(table));
        const SaleStatResult sales = StatsQuery::SaleStats(ADOHelper::Database(), criteria);
        alter(QStringLiteral("alter table tb_Gone rename to %1").arg(table));
        QVERIFY(sales.error.failed);
        // The server names the table as it folds unquoted names, in lower case.
        QVERIFY2(sales.error.message.contains(table, TestEngine::IsServer() ? Qt::CaseInsensitive : Qt::CaseSensitive),
                 qPrintable(sales.error.message));
        QVERIFY(sales.rows.isEmpty());
        // A failed result carries no rows and no total.
        QCOMPARE(sales.totalFen, qint64(0));
    }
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
        // VACUUM INTO writes a complete copy of the open database into the other file.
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
        // The copy is made to differ: it has no lines, and every note in it totals 1.
        QVERIFY(change.exec(QStringLiteral("delete from tb_DeliveryDetail")));
        QVERIFY(change.exec(QStringLiteral("update tb_DeliveryMain set TotalMoney = 1")));
        // This renames an open connection without reopening it, so the driver still holds the copy
        // while databaseName() now names the main file.
        other.setDatabaseName(ADOHelper::Database().databaseName());

        const DeliveryStatResult notes = StatsQuery::DeliveryStats(other, StatCriteria());
        QVERIFY(!notes.error.failed);
        // The figures are those of the main file; read from the copy, the total would have been
        // 5.00.
        QCOMPARE(notes.summary(), QStringLiteral("共 5 张送货单，总金额 1,306.15 元"));
        const SaleStatResult sales = StatsQuery::SaleStats(other, StatCriteria());
        QVERIFY(!sales.error.failed);
        QCOMPARE(sales.summary(), QStringLiteral("共 4 种产品，总金额 1,306.15 元"));

        // The commit watch looks at the named file too.
        StatCommitWatch watch(other);
        QVERIFY(watch.isOpen());
        // This write still goes through the handle on the copy, which the watch on the named file
        // must not see.
        QVERIFY(change.exec(QStringLiteral("delete from tb_DeliveryMain")));
        QVERIFY(watch.unchanged());
        // A commit to the main file through ADOHelper must be seen.
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark (Name) values(?)"), {QStringLiteral("新")}));
        QVERIFY(!watch.unchanged());
        // Removes the row again so later tests do not see it.
        ADOHelper::ExecDelete(QStringLiteral("delete from tb_Remark where Name = ?"), {QStringLiteral("新")});
    }
    // Removed after the block, once no QSqlDatabase or QSqlQuery made in it still uses the
    // connection.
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
    // Every read yields nothing and every fetch fails, so any query run on it finds no rows.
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
        // Every open fails with a connection error, so no connection made through this driver is
        // usable.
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
    // The job runs with its own StatConnection, and both statistics are read inside the same run.
    const bool started = runner.start(
        [&](StatConnection& db) {
            sales = StatsQuery::SaleStats(db, may);
            notes = StatsQuery::DeliveryStats(db, may);
        },
        nullptr);
    // If the start fails there is no wait; otherwise the finished signal is awaited for up to 20
    // seconds.
    const bool done = started && finished.wait(20000);
    // Taken out before any check, so that a failing check still leaves later tests with Qt's own
    // driver.
    QSqlDatabase::registerSqlDriver(QStringLiteral("QSQLITE"), nullptr);
    QVERIFY(done);
    QVERIFY2(!sales.error.failed, qPrintable(sales.error.message));
    // May holds three products worth 300.60, the same money as the three May notes.
    QCOMPARE(sales.summary(), QStringLiteral("共 3 种产品，总金额 300.60 元"));
    QVERIFY2(!notes.error.failed, qPrintable(notes.error.message));
    QCOMPARE(notes.summary(), QStringLiteral("共 3 张送货单，总金额 300.60 元"));
}


void TestStatsLogic::settingsDefaults()
{
    // Absent keys: every switch on, figures shown.
    QCOMPARE(StatSettings::ShowStyle(), 0);
    for (const QString& key : {StatSettings::kDeliveryDate, StatSettings::kDeliveryNO, StatSettings::kCustomerName,
                               StatSettings::kCreateRealName})
        QVERIFY(StatSettings::Switch(key));
    // The switch is written under Main as StatCustomerName; reading it raw with a default of true
    // proves that false was stored.
    StatSettings::SetSwitch(StatSettings::kCustomerName, false);
    QVERIFY(!StatSettings::Switch(StatSettings::kCustomerName));
    QCOMPARE(IniHelper::ReadBool(QStringLiteral("Main"), QStringLiteral("StatCustomerName"), true), false);
    // 5 is the last valid style, the sixth entry of the style list.
    StatSettings::SetShowStyle(5);
    QCOMPARE(StatSettings::ShowStyle(), 5);
    // A hand-edited style outside the list falls back to figures.
    IniHelper::WriteInteger(QStringLiteral("Main"), QStringLiteral("StatShowStyle"), 9);
    // 9 lies outside 0 to 5, so ShowStyle reads it as 0.
    QCOMPARE(StatSettings::ShowStyle(), 0);
    // Puts both values back to their defaults.
    StatSettings::SetSwitch(StatSettings::kCustomerName, true);
    StatSettings::SetShowStyle(0);
}

// Runs the tests with a core application only, since no widget is made here.
QTEST_GUILESS_MAIN(TestStatsLogic)
#include "tst_statslogic.moc"
