// The master-data logic without windows: the price rule, reading workbooks of every
// kind, and the import job against a real Data folder.
#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "masterdata/workbookreader.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/importjob.h"
#include "masterdata/importrunner.h"
#include "masterdata/customerstore.h"
#include "masterdata/importtemplates.h"
#include "masterdata/namelists.h"
#include "masterdata/productstore.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace WorkbookFixtures;

namespace {
// Catches the data layer's error reports (the logic has no message boxes).
struct ErrorCatcher {
    // Installs a reporter that appends each report to errors. The lambda captures this, so the
    // destructor below must swap in a no-op before the catcher goes away; otherwise a later report
    // would write into a destroyed list.
    ErrorCatcher() { ADOHelper::SetErrorReporter([this](const QString& report) { errors << report; }); }
    ~ErrorCatcher() { ADOHelper::SetErrorReporter([](const QString&) {}); }
    QStringList errors;
};
}

// An import as the window and --import-* run it: duplicates, exact texts, the price
// rule, empty rows, a job given up or cancelled, the failure summary.
class TestImportJob : public QObject
{
    Q_OBJECT

private:
    // All fixture workbooks are written into this temporary directory, and path() builds their
    // full names. The directory lasts as long as the test object.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Counts a table's rows on the main connection and gives -1 when no row comes back, so a
    // failed query can't pass for an empty table. The table name is appended to the SQL text as it
    // is.
    static int count(const QString& table)
    {
        QSqlQuery q(ADOHelper::Database());
        q.exec(QStringLiteral("select count(*) from ") + table);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Runs a whole import as the window does, without the window.
    static bool runImport(ImportJob& job, const QString& file, QString* message)
    {
        // Drives the job the way the window's timer does: start reads the workbook, step(7) is
        // repeated until it returns false, then finish decides the result. A file with more rows
        // than one step handles therefore goes through several steps.
        if (!job.start(file, message))
            return false;
        while (job.step(7)) {
        }
        return job.finish(message);
    }

private Q_SLOTS:
    void importCountsDuplicatesAgainstTheTableAsItGrows();
    void importStoresTextExactly();
    void importBarCodesUniqueAndTrimmed();
    void importPriceRule();
    void importCustomersEmptyRows();
    void importNeverStoresARowWithoutAName_data();
    void importNeverStoresARowWithoutAName();
    void importTitleOnlyAndEmptySheet();
    void importUnfinishedLeavesDatabaseUnchanged();
    void importGivenUpDeletesItsStoredBatches();
    void runnerImportsOnItsOwnConnection();
    void runnerCancelledStoresNothing();
    void failureSummaryListsFiftyRows();
    // .xls formula cells: named in the summary, their saved results, a price by formula.
    void xlsFormulaCellsAreNamedInTheSummary();
    void xlsFormulaCellsGiveTheirSavedResult_data();
    void xlsFormulaCellsGiveTheirSavedResult();
    void xlsFormulaPriceImports();
};

void TestImportJob::importCountsDuplicatesAgainstTheTableAsItGrows()
{
    // A fresh Data folder for the test. The counts below depend on the tables starting empty, so
    // tb_Product holds only what each test inserts.
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // Box is stored with price 1 before the import, so the sheet's rows are checked against a
    // table that already has a row.
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("Box"), QString(), 1, QString()));
    const QString file = path(QStringLiteral("dups.xlsx"));
    // Worked case: box matches Box regardless of case; the second 新品 matches the first even though
    // its unit differs; new matches NEW, which this same import has just stored. That gives saved
    // 2 (新品, NEW), repeated 3, and 3 rows in the table.
    QVERIFY(writeXlsx(file, {productTitles(),
                             {QStringLiteral("1"), QStringLiteral("box"), QStringLiteral("个"), 2.0},
                             {QStringLiteral("2"), QStringLiteral("新品"), QStringLiteral("个"), 3.0},
                             {QStringLiteral("3"), QStringLiteral("新品"), QStringLiteral("箱"), 4.0},
                             {QStringLiteral("4"), QStringLiteral("NEW"), QStringLiteral("个"), 5.0},
                             {QStringLiteral("5"), QStringLiteral("new"), QStringLiteral("个"), 6.0}}));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.dataRows(), 5);
    QCOMPARE(job.saved(), 2);
    QCOMPARE(job.repeated(), 3);
    QCOMPARE(job.failed(), 0);
    QCOMPARE(count(QStringLiteral("tb_Product")), 3);
    // The existing row is not changed by its duplicate.
    QSqlQuery q(ADOHelper::Database());
    // The duplicate row box carries price 2, but Box keeps 1. A repeat is skipped, not merged into
    // the existing row.
    QVERIFY(q.exec(QStringLiteral("select Price from tb_Product where Name='Box'")) && q.next());
    QCOMPARE(q.value(0).toDouble(), 1.0);
    // Duplicates are only counted, so nothing reaches the error reporter.
    QVERIFY(shell.errors.isEmpty());
}

// Column F is the barcode: kept without blanks around it, and a barcode another
// product already has fails its row naming that product.
void TestImportJob::importBarCodesUniqueAndTrimmed()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // 旧品 already owns barcode 111 before the import starts.
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("旧品"), QString(), 1, QString(), QStringLiteral("111")));
    const QString file = path(QStringLiteral("barcodes.xlsx"));
    QVariantList titles = productTitles();
    titles << QStringLiteral("条码");
    // Sheet rows 2 to 5. 甲's " 222 " is trimmed to 222. 乙 (row 3) repeats 旧品's 111. 丙 repeats 222,
    // which 甲 took earlier in this run. 丁 has no barcode cell and is stored with an empty one.
    QVERIFY(writeXlsx(file, {titles,
                             {QString(), QStringLiteral("甲"), QString(), 1.0, QString(), QStringLiteral(" 222 ")},
                             {QString(), QStringLiteral("乙"), QString(), 1.0, QString(), QStringLiteral("111")},
                             {QString(), QStringLiteral("丙"), QString(), 1.0, QString(), QStringLiteral("222")},
                             {QString(), QStringLiteral("丁"), QString(), 1.0}}));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 2);
    QCOMPARE(job.failed(), 2);
    // Failure rows count the title as row 1, so 乙 is row 3.
    QCOMPARE(job.failures().at(0).row, 3);
    QCOMPARE(job.failures().at(0).reason, QStringLiteral("条码“111”已是产品“旧品”的条码"));
    QCOMPARE(job.failures().at(1).reason, QStringLiteral("条码“222”已是产品“甲”的条码"));
    QSqlQuery q(ADOHelper::Database());
    QVERIFY(q.exec(QStringLiteral("select Name, BarCode from tb_Product order by ID")));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    // Rows in ID order show the insert order and confirm that the trimmed value was stored.
    QCOMPARE(stored, (QStringList{QStringLiteral("旧品=111"), QStringLiteral("甲=222"), QStringLiteral("丁=")}));
    shell.errors.clear(); // the refused inserts were the database's to report
}

void TestImportJob::importStoresTextExactly()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // 5000 copies of U+4E2D. With the emoji added below, the last field ends in a surrogate pair,
    // so it must round-trip beyond the basic plane as well.
    const QString longText(5000, QChar(0x4E2D)); // 中 × 5000
    // The spaces, the quotes, the semicolon and the comment marker must all come back unchanged.
    // Unlike barcodes, customer fields are not trimmed, and text that reached the SQL unescaped
    // would change or break the statement.
    const QStringList customer = {QStringLiteral(" A'1 "), QStringLiteral("it's; drop table tb_Customer;--"),
                                  QStringLiteral("  张三  "), QStringLiteral("\"0571\" 888"), longText + QStringLiteral("😀")};
    const QString file = path(QStringLiteral("exact.xlsx"));
    QVariantList row;
    for (const QString& s : customer)
        row << s;
    QVERIFY(writeXlsx(file, {customerTitles(), row}));
    ImportJob job(ImportJob::Kind::Customers);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 1);
    QSqlQuery q(ADOHelper::Database());
    QVERIFY(q.exec(QStringLiteral("select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                                  "from tb_Customer")));
    QVERIFY(q.next());
    // The five selected columns correspond to sheet columns A to E in order, so each stored value
    // is compared with the text written in its cell.
    for (int c = 0; c < 5; ++c)
        QCOMPARE(q.value(c).toString(), customer.at(c));
}

void TestImportJob::importPriceRule()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("prices.csv"));
    // As text in a CSV every price meets the one rule.
    QVERIFY(writeCsv(file,
                     {productTitles(),
                      {QStringLiteral("a"), QStringLiteral("十二点五"), QStringLiteral("个"), QStringLiteral("12.5")},
                      {QStringLiteral("b"), QStringLiteral("空单价"), QStringLiteral("个"), QString()},
                      {QStringLiteral("c"), QStringLiteral("指数"), QStringLiteral("个"), QStringLiteral("1e3")},
                      {QStringLiteral("d"), QStringLiteral("逗号"), QStringLiteral("个"), QStringLiteral("12,5")},
                      {QStringLiteral("e"), QStringLiteral("负零"), QStringLiteral("个"), QStringLiteral("-0")},
                      {QStringLiteral("f"), QStringLiteral("带空格"), QStringLiteral("个"), QStringLiteral(" 7 ")},
                      // What a spreadsheet writes into a CSV for 1000 and -0.25 typed as
                      // 1e3 and -2.5e-1; .xlsx and .ods give these cells as plain numbers.
                      {QStringLiteral("g"), QStringLiteral("科学计数"), QStringLiteral("个"), QStringLiteral("1.00E+03")},
                      {QStringLiteral("h"), QStringLiteral("负指数"), QStringLiteral("个"), QStringLiteral("-2.5e-1")},
                      {QStringLiteral("i"), QStringLiteral("无穷"), QStringLiteral("个"), QStringLiteral("inf")}},
                     QStringLiteral("UTF-8")));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 6);
    QCOMPARE(job.failed(), 3);
    QCOMPARE(job.failures().at(0).row, 3);
    QCOMPARE(job.failures().at(0).reason, QStringLiteral("单价为空"));
    // Only part of the comma row's reason is checked: it must name the text 12,5 as it appeared in
    // the file.
    QVERIFY(job.failures().at(1).reason.contains(QStringLiteral("12,5")));
    QCOMPARE(job.failures().at(2).reason, QStringLiteral("单价“inf”不是数字"));
    QSqlQuery q(ADOHelper::Database());
    // The type of the stored value: SQLite keeps one per value, a server one per column.
    const QString typeOf = TestEngine::IsServer() ? QStringLiteral("pg_typeof(Price)::text") : QStringLiteral("typeof(Price)");
    QVERIFY(q.exec(QStringLiteral("select Name, Price, %1 from tb_Product order by ID").arg(typeOf)));
    // Listed in ID order, that is, the order the six accepted rows were inserted. -0 is stored as
    // 0.0, and 1e3 and 1.00E+03 both become 1000.
    const QList<QPair<QString, double>> expected = {{"十二点五", 12.5}, {"指数", 1000.0}, {"负零", 0.0},
                                                    {"带空格", 7.0},     {"科学计数", 1000.0}, {"负指数", -0.25}};
    for (const auto& e : expected) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), e.first);
        QCOMPARE(q.value(1).toDouble(), e.second);
        // Compared against "text" because a price kept as a string would report that type, on
        // SQLite per value and on a server for the column.
        QVERIFY(q.value(2).toString() != QLatin1String("text")); // stored as a number
    }
    // The row failures are collected, not shown one box at a time.
    QVERIFY(shell.errors.isEmpty());
}

void TestImportJob::importCustomersEmptyRows()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("gaps.xlsx"));
    // The empty braces produce empty rows 2 and 4. Row 5 has only column F, because the five
    // QVariant() entries leave A to E empty.
    QVERIFY(writeXlsx(file, {customerTitles(), {}, {QStringLiteral("x"), QStringLiteral("客户甲")}, {},
                             {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("F列")}}));
    ImportJob job(ImportJob::Kind::Customers);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    // Rows 2 and 4 are empty inside the used range, row 5 has a cell beyond column E:
    // none of them has a name, so only 客户甲 is stored.
    QCOMPARE(job.dataRows(), 4);
    QCOMPARE(job.saved(), 1);
    QCOMPARE(job.repeated(), 0);
    QCOMPARE(job.failed(), 3);
    // Failures come in sheet order. The first is the empty row 2, ahead of rows 4 and 5.
    QCOMPARE(job.failures().at(0).row, 2);
    QCOMPARE(job.failures().at(0).reason, QStringLiteral("客户名称为空"));
    QCOMPARE(count(QStringLiteral("tb_Customer")), 1);
}

void TestImportJob::importNeverStoresARowWithoutAName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reason");
    // Kinds are passed as int, and the test casts them back to ImportJob::Kind.
    QTest::newRow("customers") << int(ImportJob::Kind::Customers) << "tb_Customer" << "客户名称为空";
    QTest::newRow("products") << int(ImportJob::Kind::Products) << "tb_Product" << "产品名称为空";
}

void TestImportJob::importNeverStoresARowWithoutAName()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, reason);
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // Whatever the reader makes of a file, a row without a name is not stored.
    const QString file = path(QStringLiteral("names.csv"));
    // The same product-titled CSV serves both kinds. Column B is the name for customers and for
    // products, and a customers import accepts these titles.
    QVERIFY(writeCsv(file,
                     {productTitles(),
                      {QStringLiteral("a"), QString(), QStringLiteral("个"), QStringLiteral("1")},
                      {QStringLiteral("b"), QStringLiteral("  "), QStringLiteral("个"), QStringLiteral("2")},
                      {QStringLiteral("c"), QStringLiteral("有名称"), QStringLiteral("个"), QStringLiteral("3")}},
                     QStringLiteral("UTF-8")));
    // Braces rather than parentheses make this an object definition with the Kind cast as its
    // argument.
    ImportJob job{ImportJob::Kind(kind)};
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 1);
    QCOMPARE(job.failed(), 2);
    // Row 2 has no name. Row 3's name is only blanks and fails too, so names are trimmed before
    // the empty check.
    QCOMPARE(job.failures().at(0).row, 2);
    QCOMPARE(job.failures().at(0).reason, reason);
    QCOMPARE(job.failures().at(1).row, 3);
    QCOMPARE(count(table), 1);
}

void TestImportJob::importTitleOnlyAndEmptySheet()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString titleOnly = path(QStringLiteral("title.xlsx"));
    // A title row with no data: start succeeds and the import ends with nothing counted.
    QVERIFY(writeXlsx(titleOnly, {productTitles()}));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY(runImport(job, titleOnly, &message));
    QCOMPARE(job.dataRows(), 0);
    QCOMPARE(job.saved() + job.failed() + job.repeated(), 0);

    const QString empty = path(QStringLiteral("empty.xlsx"));
    // A workbook without even a title row is refused by start itself, with a message containing 空,
    // and nothing is written.
    QVERIFY(writeXlsx(empty, {}));
    ImportJob second(ImportJob::Kind::Products);
    QVERIFY(!second.start(empty, &message));
    QVERIFY2(message.contains(QStringLiteral("空")), qPrintable(message));
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
}

void TestImportJob::importUnfinishedLeavesDatabaseUnchanged()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("some.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(), {QString(), QStringLiteral("甲"), QString(), 1.0},
                             {QString(), QStringLiteral("乙"), QString(), 2.0}}));
    {
        ImportJob job(ImportJob::Kind::Products);
        QString message;
        // The job stops after one row with finish never called. The row saved() counts is gone
        // once the job is destroyed at the closing brace.
        QVERIFY(job.start(file, &message));
        job.step(1);
        QCOMPARE(job.saved(), 1);
    }
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
    // The database takes other work again afterwards.
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("丙"), QString(), 3, QString()));
    QCOMPARE(count(QStringLiteral("tb_Product")), 1);
}

void TestImportJob::importGivenUpDeletesItsStoredBatches()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("已有"), QString(), 1, QString()));
    const QString file = path(QStringLiteral("three.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(), {QString(), QStringLiteral("甲"), QString(), 1.0},
                             {QString(), QStringLiteral("乙"), QString(), 2.0},
                             {QString(), QStringLiteral("丙"), QString(), 3.0}}));
    {
        ImportJob job(ImportJob::Kind::Products);
        job.setBatchMilliseconds(0); // every row a batch of its own
        QString message;
        QVERIFY(job.start(file, &message));
        // With zero batch time each step commits its row. After two steps no batch is open and the
        // table holds 已有 plus 甲 and 乙, which is 3.
        QVERIFY(job.step(1));
        QVERIFY(job.step(1));
        QVERIFY(!job.batchOpen());
        QCOMPARE(count(QStringLiteral("tb_Product")), 3); // two batches stored
    }
    // Destroyed without finish, the job deletes the two committed rows it stored and leaves the
    // pre-existing 已有 untouched.
    QCOMPARE(ADOHelper::GetList(QStringLiteral("select Name from tb_Product")), QStringList{QStringLiteral("已有")});

    // Finished, the same rows stay.
    ImportJob job(ImportJob::Kind::Products);
    job.setBatchMilliseconds(0);
    QString message;
    // The same file run to the end keeps its rows: 3 saved, 4 in the table with 已有.
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 3);
    QCOMPARE(count(QStringLiteral("tb_Product")), 4);
    QVERIFY(shell.errors.isEmpty());
}

void TestImportJob::runnerImportsOnItsOwnConnection()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("runner.xlsx"));
    // K3 repeats K1's name under a different code, so customers are matched on name: 2 saved and 1
    // repeated.
    QVERIFY(writeXlsx(file, {customerTitles(), {QStringLiteral("K1"), QStringLiteral("甲商行")},
                             {QStringLiteral("K2"), QStringLiteral("乙商行")}, {QStringLiteral("K3"), QStringLiteral("甲商行")}}));
    ImportRunner runner;
    QSignalSpy started(&runner, &ImportRunner::started);
    QSignalSpy finished(&runner, &ImportRunner::finished);
    QVERIFY(runner.start(ImportJob::Kind::Customers, file));
    // While the first run is going, a second start is refused.
    QVERIFY(!runner.start(ImportJob::Kind::Customers, file)); // one at a time
    // wait runs the event loop until finished is emitted or 60 s pass.
    QVERIFY(finished.wait(60000));
    QCOMPARE(started.size(), 1);
    // The first argument of the single started signal is 3, the number of data rows found in the
    // workbook.
    QCOMPARE(started.first().first().toInt(), 3);
    QVERIFY(!runner.isRunning());
    const ImportRunner::Outcome& outcome = runner.outcome();
    QVERIFY(outcome.started);
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    QCOMPARE(outcome.counts.saved, 2);
    QCOMPARE(outcome.counts.repeated, 1);
    QCOMPARE(outcome.counts.doneRows, 3);
    QCOMPARE(count(QStringLiteral("tb_Customer")), 2);
    // The run's connection is gone with it.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{ADOHelper::ConnectionName()});

    // A workbook that cannot be read ends the run with the reader's message.
    QVERIFY(runner.start(ImportJob::Kind::Customers, path(QStringLiteral("nothing.xlsx"))));
    // The same spy is reused. wait returns on this run's new finished signal.
    QVERIFY(finished.wait(60000));
    QVERIFY(!runner.outcome().started);
    QVERIFY2(runner.outcome().message.contains(QStringLiteral("找不到文件")), qPrintable(runner.outcome().message));
    QVERIFY(shell.errors.isEmpty());
}

void TestImportJob::runnerCancelledStoresNothing()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    Rows rows = {productTitles()};
    // 3000 rows, so the run is still going when the first committed row becomes visible and the
    // cancel below arrives.
    for (int i = 0; i < 3000; ++i)
        rows.append({QString(), QStringLiteral("产品%1").arg(i), QString(), double(i)});
    const QString file = path(QStringLiteral("many.xlsx"));
    QVERIFY(writeXlsx(file, rows));
    ImportRunner runner;
    runner.setBatchMilliseconds(0);
    QSignalSpy finished(&runner, &ImportRunner::finished);
    QVERIFY(runner.start(ImportJob::Kind::Products, file));
    // Polls the main connection while the event loop runs. With zero batch time the runner's rows
    // are committed one by one, so the count rises above 0 partway through the import.
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("tb_Product")) > 0, 60000);
    runner.cancel();
    QVERIFY(finished.wait(60000));
    QVERIFY(runner.outcome().cancelled);
    QVERIFY(!runner.outcome().saved);
    // The cancelled run removes every row it had committed, and the table is empty again.
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
    QVERIFY(shell.errors.isEmpty());
}

void TestImportJob::failureSummaryListsFiftyRows()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    Rows rows = {productTitles()};
    // 60 rows with price abc fill sheet rows 2 to 61, and every one fails.
    for (int i = 0; i < 60; ++i)
        rows.append({QString(), QStringLiteral("无价%1").arg(i), QString(), QStringLiteral("abc")});
    const QString file = path(QStringLiteral("bad.xlsx"));
    QVERIFY(writeXlsx(file, rows));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY(runImport(job, file, &message));
    QCOMPARE(job.failed(), 60);
    const QString summary = job.failureSummary();
    QVERIFY(summary.contains(QStringLiteral("第 2 行：单价“abc”不是数字")));
    // The summary lists 50 rows (2 to 51), stops before 52 and covers the remaining 60 - 50 = 10
    // with one line.
    QVERIFY(summary.contains(QStringLiteral("第 51 行")));
    QVERIFY(!summary.contains(QStringLiteral("第 52 行")));
    QVERIFY(summary.contains(QStringLiteral("另有 10 行")));
    // The note about .xls formula cells appears only for .xls input, and this file is .xlsx.
    QVERIFY(!summary.contains(QStringLiteral(".xls ")));
}

void TestImportJob::xlsFormulaCellsAreNamedInTheSummary()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    // The fixture's row 5 has a formula price with no saved result. It fails as an empty price,
    // and the summary also counts the formula cell, naming row 5, column 4 (D, the price column).
    QVERIFY(runImport(job, kFixtureDir + QStringLiteral("/formula.xls"), &message));
    QCOMPARE(job.saved(), 3);
    QCOMPARE(job.failed(), 1);
    const QString summary = job.failureSummary();
    QVERIFY2(summary.contains(QStringLiteral("第 5 行：单价为空")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("1 个公式单元格（第 5 行第 4 列）")), qPrintable(summary));

    // The same workbook without the formula has nothing to tell.
    ImportJob plain(ImportJob::Kind::Products);
    // This runs on the same Data folder, so the three products the first job stored make all three
    // rows repeats. With no failures and no formula cells the summary is empty.
    QVERIFY(runImport(plain, kFixtureDir + QStringLiteral("/products.xls"), &message));
    QCOMPARE(plain.repeated(), 3);
    QCOMPARE(plain.failureSummary(), QString());
}

void TestImportJob::xlsFormulaCellsGiveTheirSavedResult_data()
{
    // The records after the title row's cells: a formula with its saved result (and
    // the STRING record of a text result), and the text the reader must give.
    QTest::addColumn<QVector<XlsRecord>>("records");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("unsaved"); // formula cells left without a result
    // Zero-based: the formula cell is sheet row 2, column D, which is what cell(1, 3) reads.
    const int r = 1, c = 3;
    QTest::newRow("=10/4") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(2.5))} << "2.5" << 0;
    // A third is given to 15 significant digits.
    QTest::newRow("=1/3") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(1.0 / 3))} << "0.333333333333333" << 0;
    QTest::newRow("=1E3") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(1000))} << "1000" << 0;
    QTest::newRow("negative") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(-0.25))} << "-0.25" << 0;
    // A text result carries no value in the formula record itself. The text is taken from the
    // STRING record that follows.
    QTest::newRow("text") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), xlsString(QStringLiteral("螺丝 M6"))}
                          << "螺丝 M6" << 0;
    // A shared formula's record may stand between the formula and its text.
    QTest::newRow("text after a shared formula")
        << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), XlsRecord{0x04BC, QByteArray(10, '\0')},
                              xlsString(QStringLiteral("乙"))}
        << "乙" << 0;
    // A long text goes on in a CONTINUE record, which starts with a flag of its own:
    // here the rest is kept one byte a character.
    {
        XlsRecord string = xlsString(QStringLiteral("甲乙"));
        string.data[0] = 5; // five characters in all
        QTest::newRow("text continued")
            << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), string, XlsRecord{0x003C, QByteArray("\x00" "abc", 4)}}
            << "甲乙abc" << 0;
    }
    QTest::newRow("TRUE") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(1, 1))} << "TRUE" << 0;
    QTest::newRow("FALSE") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(1, 0))} << "FALSE" << 0;
    QTest::newRow("#DIV/0!") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(2, 0x07))} << "#DIV/0!" << 0;
    QTest::newRow("#N/A") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(2, 0x2A))} << "#N/A" << 0;
    // What a program writes that computes nothing: no result, named to the user.
    QTest::newRow("nothing saved") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(3))} << "" << 1;
    // A text result followed by a NUMBER record instead of a STRING gives an empty cell and is
    // counted as unsaved.
    QTest::newRow("text record missing")
        << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), xlsNumber(r, 4, 7)} << "" << 1;
}

void TestImportJob::xlsFormulaCellsGiveTheirSavedResult()
{
    QFETCH(QVector<XlsRecord>, records);
    QFETCH(QString, expected);
    QFETCH(int, unsaved);
    // Two label cells that take strings 0 and 1 of the list given to xlsBytes. They confirm that
    // cells placed around the formula records are still read correctly.
    QVector<XlsRecord> cells = {xlsLabel(0, 0, 0), xlsLabel(1, 1, 1)};
    cells += records;
    const QString file = path(QStringLiteral("formula-result.xls"));
    QVERIFY(writeBytes(file, xlsBytes({QStringLiteral("单价"), QStringLiteral("公式")}, cells, 2, 5)));
    WorkbookSheet sheet;
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(sheet.cell(0, 0), QStringLiteral("单价"));
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("公式"));
    QCOMPARE(sheet.cell(1, 3), expected);
    // formulaCells counts only formulas whose result could not be recovered. Every case with a
    // saved result expects 0.
    QCOMPARE(sheet.formulaCells, unsaved);
}

void TestImportJob::xlsFormulaPriceImports()
{
    // A price =10/4 in an .xls failed its row as empty.
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("formula-price.xls"));
    const QStringList strings = {QStringLiteral("产品名称"), QStringLiteral("单价"), QStringLiteral("公式螺丝"),
                                 QStringLiteral("公式名称")};
    // Row 2: a label name and a formula price with saved result 2.5. Row 3: a name given by a
    // formula with a text result and a plain number price of 4. Both rows must import.
    QVERIFY(writeBytes(file, xlsBytes(strings,
                                      {xlsLabel(0, 1, 0), xlsLabel(0, 3, 1), xlsLabel(1, 1, 2),
                                       xlsFormula(1, 3, xlsNumberResult(2.5)),
                                       xlsFormula(2, 1, xlsSpecialResult(0)), xlsString(QStringLiteral("公式名称")),
                                       xlsNumber(2, 3, 4)},
                                      3, 5)));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 2);
    QCOMPARE(job.failed(), 0);
    // Every formula here had a saved result, so the summary has nothing to report.
    QCOMPARE(job.failureSummary(), QString());
    // The name is a bound parameter, and value(0) is the first row's price.
    QCOMPARE(ADOHelper::GetList("select Price from tb_Product where Name = ?", {QStringLiteral("公式螺丝")}).value(0).toDouble(),
             2.5);
    QCOMPARE(ADOHelper::GetList("select Price from tb_Product where Name = ?", {QStringLiteral("公式名称")}).value(0).toDouble(),
             4.0);
}

// Runs the tests with a core application and no windows. The event loop it provides is what
// QSignalSpy::wait and QTRY_VERIFY_WITH_TIMEOUT spin.
QTEST_GUILESS_MAIN(TestImportJob)
#include "tst_importjob.moc"
