/*
 * Checks the kept sales and customer totals against the notes they are drawn from. initTestCase
 * builds one shared data set: 2000 random notes, which plain SQL statements then void, restore,
 * delete, move and edit. sameAsLines compares StatsQuery's totals-based result with the
 * line-by-line one for each data row. customerMonthsFollowTheNotes compares the kept customer
 * months with a grouped query over the notes. rebuildGivesTheSameRows is declared last, so QtTest
 * runs it after the others; it rebuilds both tables and expects the same rows as before.
 */
#include "common/testdatafolder.h"
#include "core/saletotals.h"
#include "core/storage.h"
#include "statsfixture.h"
#include "stats/statdecimal.h"
#include "stats/statsquery.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

// Lets StatCriteria be used as a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(StatCriteria)

// The sales statistic read from the running totals against the same statistic read line
// by line, on generated notes that were then voided, restored, deleted, moved to another
// day or customer and had lines changed: equal to the fen, for every kind of range. The
// customers' monthly totals against the notes, after the same changes.
class TestSaleTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // The data folder lives for the whole test case, because the notes are generated once in
    // initTestCase.
    void cleanupTestCase() { delete m_data; }
    void sameAsLines_data();
    void sameAsLines();
    void customerMonthsFollowTheNotes();
    void rebuildGivesTheSameRows();

private:
    TestDataFolder* m_data = nullptr;
};

namespace {

// " 丁 " keeps its surrounding blanks, so both ways of summing must treat the name exactly as
// stored.
const QStringList kCustomers{QStringLiteral("甲公司"), QStringLiteral("乙公司"), QStringLiteral("丙商行"),
                             QStringLiteral(" 丁 ")};
const QStringList kProducts{QStringLiteral("六角螺栓 M8"), QStringLiteral("PPR给水管"), QStringLiteral("合页"),
                            QStringLiteral("膨胀螺丝"), QStringLiteral("铜线_1.5")};
const QStringList kUnits{QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("米")};

// Turns an integer count of hundredths into decimal text. It is used both for quantities in
// hundredths and for money in fen.
QString fenText(qint64 fen) { return StatDecimal::FenText(fen); }

bool exec(const QString& sql, const QVariantList& params = {}) { return ADOHelper::ExecStatement(sql, params); }

// Every row of the totals, as text, for comparing two ways of making them.
QStringList totalRows()
{
    // Rows with Lines equal to 0 are left out, and the rest are sorted. A rebuilt table and a kept
    // one then compare equal regardless of empty rows or storage order. A failed read returns a
    // single marker row, so the comparison fails.
    QStringList rows;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, QStringLiteral("select Month, CustomerName, Product, ProUnit, Quantity, Amount, Lines"
                                                   " from tb_SaleTotal where Lines <> 0")))
        return {QStringLiteral("(unreadable)")};
    // The query is moved before the first row, so the first next() lands on row one.
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < 7; ++i)
            cells << query.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// Per customer and month, the fen and number of the counted notes: from the kept
// totals, or summed from the notes themselves.
QStringList customerMonths(bool kept)
{
    QSqlQuery query;
    // The note side counts only notes with Voided = 0 and groups them by the first seven
    // characters of the date, e.g. "2024-02" from "2024-02-29 23:59:59". Each total is rounded to
    // fen before summing. Both sides pass through qRound64 of a double, so 100.10 becomes 10010
    // whichever type the database returns.
    const QString sql = kept ? QStringLiteral("select CustomerName, Month, Amount, Notes from tb_CustomerTotal where Notes <> 0")
                             : QStringLiteral("select CustomerName, substr(DeliveryDate, 1, 7), sum(round(TotalMoney * 100)),"
                                              " count(*) from tb_DeliveryMain where Voided = 0"
                                              " group by CustomerName, substr(DeliveryDate, 1, 7)");
    if (!ADOHelper::GetQuery(query, sql))
        return {QStringLiteral("(unreadable)")};
    QStringList rows;
    query.seek(QSql::BeforeFirstRow);
    while (query.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(query.value(0).toString(), query.value(1).toString())
                    .arg(qRound64(query.value(2).toDouble()))
                    .arg(query.value(3).toLongLong());
    rows.sort();
    return rows;
}

} // namespace

void TestSaleTotals::initTestCase()
{
    m_data = new TestDataFolder;
    QVERIFY(m_data->ok());
    // A fixed seed produces the same notes on every run, so a failure can be reproduced.
    QRandomGenerator random(20240524);
    const int notes = 2000; // many lines per month, customer and product: the totals are read
    {
        // All generated inserts go into one transaction, committed once after the loop.
        Transaction transaction;
        for (int n = 0; n < notes; ++n) {
            // Days run from 2023-11-01 plus 0 to 499 days, that is up to 2025-03-14, across the
            // 2024 leap day.
            const QDate day = QDate(2023, 11, 1).addDays(int(random.bounded(500)));
            QList<FixtureLine> lines;
            const int count = 1 + int(random.bounded(6));
            for (int l = 0; l < count; ++l) {
                const qint64 hundredths = 1 + random.bounded(100000); // quantity 0.01 … 1000.00
                // bounded(2000000) gives 0 to 1999999; minus 1000 that is −1000 to 1998999 fen,
                // i.e. −10.00 to 19989.99.
                const qint64 fen = random.bounded(2000000) - 1000;    // a few refunds among them
                // Every line has the price "1", and every note is stored with the total "0", so
                // note totals and line sums differ.
                lines.append({kProducts.at(int(random.bounded(kProducts.size()))),
                              kUnits.at(int(random.bounded(kUnits.size()))), fenText(hundredths), QStringLiteral("1"),
                              fenText(fen), QString()});
            }
            // Numbers run from G0000 to G1999, padded with zeros to four digits.
            QVERIFY(InsertNote(QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0')),
                               day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                               kCustomers.at(int(random.bounded(kCustomers.size()))), QStringLiteral("张三"),
                               QStringLiteral("0"), lines));
        }
        QVERIFY(transaction.commit());
    }
    // What the windows and other writers do to stored notes, each in its own way.
    for (int n = 0; n < notes; n += 7)
        QVERIFY(exec(QStringLiteral("update tb_DeliveryMain set Voided = 1 where DeliveryNO = ?"),
                     {QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'))}));
    // Every 21st note was voided by the multiples-of-7 pass and is restored here. G0021 ends up
    // counted, while G0007 stays voided.
    for (int n = 0; n < notes; n += 21)
        QVERIFY(exec(QStringLiteral("update tb_DeliveryMain set Voided = 0 where DeliveryNO = ?"),
                     {QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'))}));
    // Notes 3, 14, 25 and so on lose both their main row and their lines.
    for (int n = 3; n < notes; n += 11) {
        const QString number = QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'));
        QVERIFY(exec(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO = ?"), {number}));
        QVERIFY(exec(QStringLiteral("delete from tb_DeliveryDetail where DeliveryNO = ?"), {number}));
    }
    // Every 13th note from 5 moves to the leap day's last second and to customer n % 4; for
    // example, G0005 moves to 乙公司.
    for (int n = 5; n < notes; n += 13)
        QVERIFY(exec(QStringLiteral("update tb_DeliveryMain set DeliveryDate = '2024-02-29 23:59:59', CustomerName = ?"
                                    " where DeliveryNO = ?"),
                     {kCustomers.at(n % kCustomers.size()), QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'))}));
    // Every 17th note from 6 gets one fen added to each line, a quantity of 2.5 and a product
    // chosen by n % 5.
    for (int n = 6; n < notes; n += 17)
        QVERIFY(exec(QStringLiteral("update tb_DeliveryDetail set SubTotal = SubTotal + 0.01, Num = 2.5, Product = ?"
                                    " where DeliveryNO = ?"),
                     {kProducts.at(n % kProducts.size()), QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'))}));
    // Only the note total changes here, so the customer months move while the line-based sales do
    // not.
    for (int n = 9; n < notes; n += 19)
        QVERIFY(exec(QStringLiteral("update tb_DeliveryMain set TotalMoney = TotalMoney + 1.23 where DeliveryNO = ?"),
                     {QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0'))}));
    // A line removed from a stored note, the note kept.
    QVERIFY(exec(QStringLiteral("delete from tb_DeliveryDetail where ID in (select min(ID) from tb_DeliveryDetail"
                                " where DeliveryNO = 'G0008')")));
}

void TestSaleTotals::sameAsLines_data()
{
    QTest::addColumn<StatCriteria>("criteria");
    // Builds criteria that filter on the date range, both ends given as whole days.
    auto range = [](QDate begin, QDate end) {
        StatCriteria c;
        c.useDate = true;
        c.begin = begin;
        c.end = end;
        return c;
    };
    // Default criteria apply no filter.
    QTest::newRow("every note") << StatCriteria();
    QTest::newRow("whole months") << range(QDate(2023, 12, 1), QDate(2024, 6, 30));
    QTest::newRow("ends inside months") << range(QDate(2023, 11, 17), QDate(2024, 9, 3));
    // The leap day is also where the moved notes land at 23:59:59.
    QTest::newRow("one leap day") << range(QDate(2024, 2, 29), QDate(2024, 2, 29));
    QTest::newRow("inside one month") << range(QDate(2024, 3, 2), QDate(2024, 3, 30));
    QTest::newRow("across one month's end") << range(QDate(2024, 1, 20), QDate(2024, 2, 10));
    QTest::newRow("first day of a month to the last of another") << range(QDate(2024, 3, 1), QDate(2024, 4, 30));
    StatCriteria customer = range(QDate(2023, 11, 5), QDate(2025, 1, 31));
    customer.useCustomer = true;
    customer.customer = QStringLiteral("乙公司");
    QTest::newRow("one customer") << customer;
    customer.customer = QStringLiteral(" 丁 ");
    QTest::newRow("a customer with blanks") << customer;
    StatCriteria maker = range(QDate(2024, 1, 1), QDate(2024, 12, 31));
    maker.useMaker = true;
    maker.maker = QStringLiteral("张三");
    QTest::newRow("the maker, from lines") << maker;
}

void TestSaleTotals::sameAsLines()
{
    QFETCH(StatCriteria, criteria);
    // On one PC the totals are read only where they are far fewer than the lines; here
    // they are (a server reads them always).
    QSqlQuery sizes;
    // If the generated data were too small for the totals to be read, the test fails here before
    // any comparison.
    QVERIFY(ADOHelper::GetQuery(sizes, QStringLiteral("select (select count(*) from tb_SaleTotal),"
                                                      " (select count(*) from tb_DeliveryDetail)")));
    QVERIFY(sizes.value(0).toLongLong() * StatsQuery::kTotalsShare <= sizes.value(1).toLongLong());
    const SaleStatResult lines = StatsQuery::SaleStatsFromLines(ADOHelper::Database(), criteria);
    const SaleStatResult months = StatsQuery::SaleStats(ADOHelper::Database(), criteria);
    QVERIFY(!lines.error.failed);
    QVERIFY(!months.error.failed);
    QVERIFY(!lines.rows.isEmpty());
    // Totals, grid and row count must be equal; each row is compared on quantity, amount in fen
    // and line count only.
    QCOMPARE(months.totalFen, lines.totalFen);
    QCOMPARE(months.grid, lines.grid);
    QCOMPARE(months.rows.size(), lines.rows.size());
    for (int i = 0; i < lines.rows.size(); ++i) {
        QCOMPARE(months.rows.at(i).quantity, lines.rows.at(i).quantity);
        QCOMPARE(months.rows.at(i).amountFen, lines.rows.at(i).amountFen);
        QCOMPARE(months.rows.at(i).lines, lines.rows.at(i).lines);
    }
}

void TestSaleTotals::customerMonthsFollowTheNotes()
{
    const QStringList kept = customerMonths(true);
    // Four customers over about seventeen months give at most 68 customer-months; more than 40
    // shows the data is spread widely enough.
    QVERIFY(kept.size() > 40);
    QCOMPARE(kept, customerMonths(false));
}

void TestSaleTotals::rebuildGivesTheSameRows()
{
    const QStringList kept = totalRows() + customerMonths(true);
    QVERIFY(kept.size() > 20);
    QString error;
    // On a server, the test does not rebuild the tables itself. The rows read afterwards must
    // still equal the snapshot taken above.
    if (TestEngine::IsServer()) {
        // No account writes the totals, an administrator neither; the set-up makes
        // them again as their owner once their mark is gone.
        QVERIFY(!SaleTotals::Rebuild(ADOHelper::Database(), &error));
        QVERIFY(!CustomerTotals::Rebuild(ADOHelper::Database(), &error));
        QVERIFY(TestEngine::AsSuperuser(QStringLiteral("delete from tb_Setting where Name in"
                                                       " ('SaleTotalsFilled', 'CustomerTotalsFilled')")));
        QVERIFY2(TestEngine::SetUpServer(&error) && TestEngine::SignInToServer(), qPrintable(error));
    } else {
        // On one PC, both rebuilds run in a single write transaction and are committed together.
        Transaction transaction(Transaction::Write);
        QVERIFY2(SaleTotals::Rebuild(ADOHelper::Database(), &error), qPrintable(error));
        QVERIFY2(CustomerTotals::Rebuild(ADOHelper::Database(), &error), qPrintable(error));
        QVERIFY(transaction.commit());
    }
    QCOMPARE(totalRows() + customerMonths(true), kept);
}

QTEST_MAIN(TestSaleTotals)
#include "tst_saletotals.moc"
