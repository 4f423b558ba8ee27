// Receipts, balances and statements on both engines: the arithmetic to the fen, the
// period boundaries, refunds, the rights, an older database, the workbook and the
// command line.
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "core/schema.h"
#include "core/money.h"
#include "receivables/receivables.h"
#include "stats/xlsxnumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>

using namespace Receivables;

namespace {

// Inserts a delivery note row directly with its number, date text, total text and customer name;
// the QVERIFY fails the running test if the insert does not succeed.
void note(const QString& customer, const QString& number, const QString& when, const QString& total)
{
    QVERIFY(ADOHelper::ExecInsert(
        QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney, CustomerName) values(?, ?, ?, ?)"),
        {number, when, total, customer}));
}

// Builds a receipt from a "yyyy-MM-dd HH:mm:ss" time and an amount in yuan text, then stores it
// through ParseAmount and AddReceipt; the pay method defaults to 现金 and each failure reports its
// error text.
void receipt(const QString& customer, const QString& when, const QString& amount, const QString& method = QStringLiteral("现金"))
{
    Receipt r;
    r.customerName = customer;
    r.when = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString error;
    QVERIFY2(ParseAmount(amount, &r.amountFen, &error), qPrintable(error));
    r.payMethod = method;
    QVERIFY2(AddReceipt(&r, &error), qPrintable(error));
}

// Turns yuan text into fen without checking the parse result; callers pass only literals, so
// "300.01" gives 30001.
qint64 fen(const QString& text)
{
    qint64 value = 0;
    Money::ParseFen(text, &value);
    return value;
}

} // namespace

class TestReceivables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test function starts on a fresh data folder with the administrator's rights, so rows
    // from one test never reach the next.
    void init()
    {
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
    }
    void cleanup() { delete m_data; }

    // Each row is one customer over May 2016; the closing balance is opening plus delivered minus
    // received, and each line shows the running balance after that entry.
    void statement_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QStringList>("lines"); // reference:balance, in order
        // 甲: opening 100.10 − 10.00 = 90.10. In May, A2 brings it to 1090.43, A3 adds nothing, and
        // the 500 receipt leaves 590.43. A3 and the receipt share the period's last second, and
        // the note is listed before the receipt.
        QTest::newRow("opening from before, boundary days in")
            << "甲" << "90.10" << "1000.33" << "500.00" << "590.43"
            << QStringList{"A2:1090.43", "A3:1090.43", "转账:590.43"};
        // A receipt of −20.00 is a refund, so received is negative and the closing is 0.10 −
        // (−20.00) = 20.10.
        QTest::newRow("refund raises the balance") << "乙" << "0.00" << "0.10" << "-20.00" << "20.10"
                                                   << QStringList{"B1:0.10", "微信:20.10"};
        // Only receipts: the opening −50.00 comes from the March prepayment, and 0.01 more in May
        // gives −50.01.
        QTest::newRow("only receipts") << "丙" << "-50.00" << "0.00" << "0.01" << "-50.01"
                                       << QStringList{"现金:-50.01"};
    }

    void statement()
    {
        QFETCH(QString, customer);
        QFETCH(QString, opening);
        QFETCH(QString, delivered);
        QFETCH(QString, received);
        QFETCH(QString, closing);
        QFETCH(QStringList, lines);
        // 甲: before the period 100.10 delivered, 10.00 received; in it, a note on the
        // first second and one on the last, a receipt at the end; after it, one more.
        note("甲", "A1", "2016-04-30 23:59:59", "100.10");
        receipt("甲", "2016-04-15 10:00:00", "10");
        // This note, at exactly 00:00:00 on the first day, must count in the period and not in the
        // opening.
        note("甲", "A2", "2016-05-01 00:00:00", "1000.33");
        note("甲", "A3", "2016-05-31 23:59:59", "0.00");
        receipt("甲", "2016-05-31 23:59:59", "500", QStringLiteral("转账"));
        // This note, at 00:00:00 on the day after the period, must appear in neither the lines nor
        // the closing.
        note("甲", "A4", "2016-06-01 00:00:00", "7.00");
        // 乙: a note and a refund.
        note("乙", "B1", "2016-05-10 09:00:00", "0.10");
        receipt("乙", "2016-05-20 09:00:00", "-20.00", QStringLiteral("微信"));
        // 丙: paid in advance, no note at all.
        receipt("丙", "2016-03-01 09:00:00", "50.00");
        receipt("丙", "2016-05-02 09:00:00", "0.01");
        // A customer of the same name but another case is someone else.
        note("甲 ", "X1", "2016-05-05 09:00:00", "999.00");

        Statement s;
        QString error;
        QVERIFY2(MakeStatement(customer, QDate(2016, 5, 1), QDate(2016, 5, 31), &s, &error), qPrintable(error));
        QCOMPARE(Money::FormatFen(s.openingFen), opening);
        QCOMPARE(Money::FormatFen(s.deliveredFen), delivered);
        QCOMPARE(Money::FormatFen(s.receivedFen), received);
        QCOMPARE(Money::FormatFen(s.closingFen), closing);
        QStringList got;
        for (const StatementLine& l : s.lines)
            got << l.reference + QLatin1Char(':') + Money::FormatFen(l.balanceFen);
        QCOMPARE(got, lines);
        // With the default style, the closing capitals must match MyHelper::MoneyToCapitals; the
        // financial style is then switched on and restored afterwards.
        QCOMPARE(s.closingCapitals, MyHelper::MoneyToCapitals(s.closingFen));
        // 金额大写样式 财务 writes the statement's capitals as the notes print them.
        IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("CapitalStyle"), MyHelper::kCapitalStyleFinancial);
        QVERIFY(MakeStatement(customer, QDate(2016, 5, 1), QDate(2016, 5, 31), &s, &error));
        QCOMPARE(s.closingCapitals, MyHelper::MoneyToFinancialCapitals(s.closingFen));
        IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("CapitalStyle"), MyHelper::kCapitalStylePerPlace);
        // The period is the difference of the balances at its two ends.
        qint64 before = 0, after = 0;
        // BalanceOf counts only what lies strictly before the given moment: at May 1 00:00 it
        // leaves out A2 and equals the opening 90.10; at June 1 00:00 it leaves out A4 and equals
        // the closing 590.43.
        QVERIFY(BalanceOf(customer, QDateTime(QDate(2016, 5, 1), QTime(0, 0)), &before));
        QVERIFY(BalanceOf(customer, QDateTime(QDate(2016, 6, 1), QTime(0, 0)), &after));
        QCOMPARE(before, s.openingFen);
        QCOMPARE(after, s.closingFen);
        QCOMPARE(after - before, s.deliveredFen - s.receivedFen);
    }

    void balancesOfEveryCustomer()
    {
        // 静 has a customer row and a limit but no activity; 丙 has activity but no customer row.
        // Both must appear in the list.
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName, CreditLimit) values('Q', '静', '5000')")));
        note("甲", "A1", "2016-04-30 23:59:59", "100.10");
        note("甲", "A2", "2016-05-02 10:00:00", "0.20");
        receipt("甲", "2016-05-01 10:00:00", "0.05");
        receipt("丙", "2016-05-01 10:00:00", "3");
        QVector<Balance> all;
        QVERIFY(Balances(QDate(), &all));
        QStringList got;
        for (const Balance& b : all)
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(b.customerName, Money::FormatFen(b.deliveredFen), Money::FormatFen(b.receivedFen),
                            Money::FormatFen(b.balanceFen()), b.creditLimit);
        // Totals for 甲 are 100.10 + 0.20 delivered against 0.05 received, giving 100.25. An empty
        // credit limit leaves a trailing space in each string.
        QCOMPARE(got, (QStringList{"丙 0.00 3.00 -3.00 ", "甲 100.30 0.05 100.25 ", "静 0.00 0.00 0.00 5000"}));
        // A cut-off date includes that whole day: 甲 keeps the 0.05 receipt from 10:00 on May 1 but
        // loses the May 2 note, giving 100.10 − 0.05 = 100.05. value(1) returns a default Balance
        // rather than failing if the list is shorter.
        QVERIFY(Balances(QDate(2016, 5, 1), &all));
        QCOMPARE(all.value(1).customerName, QStringLiteral("甲"));
        QCOMPARE(Money::FormatFen(all.value(1).balanceFen()), QStringLiteral("100.05"));
    }

    // The editor's warning: balance plus the note past the limit; a note being changed
    // counts once; no limit, no warning. The list's status line names the balance.
    void creditLimitWarning()
    {
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('J', '甲')")));
        // 甲 owes 800.00 − 100.00 = 700.00 before any limit is set.
        note("甲", "A1", "2016-05-02 10:00:00", "800.00");
        receipt("甲", "2016-05-03 10:00:00", "100");
        QCOMPARE(CreditWarning(QStringLiteral("甲"), fen("1000"), QString()), QString()); // no limit yet
        QString error;
        QVERIFY(!SetCreditLimit(QStringLiteral("甲"), QStringLiteral("abc"), &error));
        QVERIFY(!SetCreditLimit(QStringLiteral("乙"), QStringLiteral("10"), &error)); // no customer row
        QVERIFY(error.contains(QStringLiteral("客户信息")));
        QVERIFY2(SetCreditLimit(QStringLiteral("甲"), QStringLiteral("1000"), &error), qPrintable(error));
        // The limit is exceeded only when the sum is strictly above it: 700.00 + 300.00 equals
        // 1000.00 and gives no warning, while 300.01 does.
        QCOMPARE(CreditWarning(QStringLiteral("甲"), fen("300"), QString()), QString()); // 700 + 300 = the limit
        QCOMPARE(CreditWarning(QStringLiteral("甲"), fen("300.01"), QString()),
                 QStringLiteral("注意：客户“甲”现欠款 700.00，加上本单 300.01 共 1,000.01，超过信用额度 1,000.00。"));
        // Changing A1 itself to 1000: its stored 800 is not counted twice.
        QCOMPARE(CreditWarning(QStringLiteral("甲"), fen("1000"), QStringLiteral("A1")), QString());
        // Empty text clears the limit, and a customer without a limit never gets a warning,
        // however large the note.
        QVERIFY(SetCreditLimit(QStringLiteral("甲"), QString(), &error)); // no limit again
        QCOMPARE(CreditWarning(QStringLiteral("甲"), fen("99999"), QString()), QString());
        QCOMPARE(BalanceLine(QStringLiteral("甲")), QStringLiteral("客户“甲”余额：700.00"));
    }

    void customersByCodeAndActivity()
    {
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('HX', '华兴五金')")));
        // A code is matched after trimming and regardless of letter case. A text that matches no
        // code comes back unchanged as a customer name.
        QCOMPARE(CustomerByCode(QStringLiteral(" hx ")), QStringLiteral("华兴五金"));
        QCOMPARE(CustomerByCode(QStringLiteral("甲")), QStringLiteral("甲"));
        // CustomerNames lists only customer rows; names that occur only in notes or receipts are
        // absent.
        QCOMPARE(CustomerNames(), QStringList{QStringLiteral("华兴五金")});
        note("甲", "A1", "2016-05-31 23:59:59", "1");
        note("乙", "B1", "2016-06-01 00:00:00", "1");
        receipt("丙", "2016-05-01 00:00:00", "1");
        // Activity is any note or receipt from the first day's 00:00 to the last day's 23:59:59;
        // 乙's note at June 1 00:00 falls outside. The result is sorted because its order is not
        // what is being tested.
        QStringList active = CustomersWithActivity(QDate(2016, 5, 1), QDate(2016, 5, 31));
        active.sort();
        QCOMPARE(active, (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << "12" << true;
        QTest::newRow("two decimals") << "12.34" << true;
        QTest::newRow("refund") << "-5.5" << true;
        // A zero amount is rejected while a negative one is accepted as a refund; more than two
        // decimals, any non-numeric character or empty text also fails.
        QTest::newRow("zero") << "0.00" << false;
        QTest::newRow("three decimals") << "1.234" << false;
        QTest::newRow("letters") << "12元" << false;
        QTest::newRow("empty") << "" << false;
    }

    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        qint64 value = 0;
        QString error;
        QCOMPARE(ParseAmount(text, &value, &error), ok);
        // An error message is set exactly when parsing fails, and stays empty on success.
        QCOMPARE(error.isEmpty(), ok);
    }

    // Only an administrator changes or deletes a receipt dated before today.
    void olderReceiptsAreTheAdministrators()
    {
        // "Today" is passed in rather than read from the clock, so the date rule gives the same
        // answer on any run day.
        const QDate today(2016, 5, 24);
        receipt("甲", "2016-05-23 10:00:00", "10");
        receipt("甲", "2016-05-24 10:00:00", "20");
        // With no dates this lists all of 甲's receipts, newest first: index 0 is May 24, index 1
        // is May 23.
        const QVector<Receipt> list = ListReceipts(QDate(), QDate(), QStringLiteral("甲"));
        QCOMPARE(list.size(), 2);
        Receipt older = list.at(1), todays = list.at(0);
        QCOMPARE(Money::FormatFen(older.amountFen), QStringLiteral("10.00"));
        QString error;
        const QString user = QStringLiteral("普通用户");
        older.amountFen = fen("11");
        QVERIFY(!ChangeReceipt(older, user, today, &error));
        QVERIFY(error.contains(QStringLiteral("管理员")));
        QVERIFY(!DeleteReceipt(older.id, user, today, &error));
        // Moving today's receipt to an earlier date is refused for a non-administrator, the same
        // as editing an older one.
        todays.when = QDateTime(QDate(2016, 5, 1), QTime(9, 0)); // nor moved into the past
        QVERIFY(!ChangeReceipt(todays, user, today, &error));
        // Reloaded from the list, so the refused date change does not ride along with the amount
        // change.
        todays = list.at(0);
        todays.amountFen = fen("21.5");
        QVERIFY2(ChangeReceipt(todays, user, today, &error), qPrintable(error));
        QVERIFY(ChangeReceipt(older, MyHelper::kRoleAdmin, today, &error));
        QVERIFY(DeleteReceipt(older.id, MyHelper::kRoleAdmin, today, &error));
        // After the administrator deletes the May 23 receipt, May 24 holds only today's receipt,
        // changed to 21.50.
        const QVector<Receipt> left = ListReceipts(QDate(2016, 5, 24), QDate(2016, 5, 24), QString());
        QCOMPARE(left.size(), 1);
        QCOMPARE(Money::FormatFen(left.first().amountFen), QStringLiteral("21.50"));
    }

    // A database made before receipts existed gets the table and the credit limit.
    void olderDatabaseGetsWhatItLacks()
    {
        // On a server the older database is upgraded by running its set-up again.
        const bool server = TestEngine::IsServer();
        // A server database is altered through the superuser, while a local database uses the
        // program's own connection.
        auto older = [server](const QString& sql) {
            return server ? TestEngine::AsSuperuser(sql) : ADOHelper::ExecStatement(sql);
        };
        QVERIFY(older(QStringLiteral("drop table tb_Receipt")));
        QVERIFY(older(QStringLiteral("alter table tb_Customer drop column CreditLimit")));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('A', '老客户')")));
        QString error;
        // The server path closes the connection, reruns the whole set-up and signs in again; a
        // local database only reruns CreateTables, which must add the dropped table and column
        // back.
        if (server) {
            ADOHelper::Close();
            QVERIFY2(TestEngine::SetUpServer(&error) && TestEngine::SignInToServer(), qPrintable(error));
        } else {
            QVERIFY2(Schema::CreateTables(&error), qPrintable(error));
        }
        QVector<Balance> all;
        QVERIFY(Balances(QDate(), &all));
        QCOMPARE(all.size(), 1);
        // The re-added column starts empty, so the old customer has no limit.
        QCOMPARE(all.first().creditLimit, QString());
        // This succeeds only because the receipt table exists again.
        receipt("老客户", "2016-05-01 10:00:00", "1");
    }

    // The workbook holds each figure exactly: 93.10 is 93.1 in the file, not the
    // 93.09999999999999 sixteen digits of a double make of it.
    void workbookHoldsExactValues()
    {
        note("甲", "A1", "2016-05-02 10:00:00", "93.10");
        receipt("甲", "2016-05-03 10:00:00", "17.70");
        Statement s;
        QString error, cut;
        QVERIFY2(MakeStatement(QStringLiteral("甲"), QDate(2016, 5, 1), QDate(2016, 5, 31), &s, &error), qPrintable(error));
        const QString xlsx = QDir(m_data->root()).filePath(QStringLiteral("exact.xlsx"));
        QVERIFY2(WriteStatementXlsx(s, xlsx, &error, &cut), qPrintable(error));
        QFile file(xlsx);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(XlsxNumbers::ReadPart(file.readAll(), QStringLiteral("xl/worksheets/sheet1.xml")));
        // 75.4 is the closing 93.10 − 17.70; both figures must be written with no float noise.
        QVERIFY2(sheet.contains(QStringLiteral("<v>93.1</v>")) && sheet.contains(QStringLiteral("<v>75.4</v>")), qPrintable(sheet));
        // Dates are date-time cells (serial numbers with a day fraction); no figure carries
        // the run of nines or zeros binary noise leaves.
        QVERIFY2(!sheet.contains(QRegularExpression(QStringLiteral("<v>-?\\d+\\.\\d*(9{6,}|0{6,})\\d*</v>"))), qPrintable(sheet));
    }

    void exportCommand()
    {
        note("甲", "A1", "2016-05-02 10:00:00", "100.10");
        receipt("甲", "2016-05-03 10:00:00", "40");
        // Closes this process's connection before the command-line runs open the same data folder.
        ADOHelper::Close();
        const QString xlsx = QDir(m_data->root()).filePath(QStringLiteral("对账单.xlsx"));
        ProgramRun run = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--export-statement"),
                                     QStringLiteral("甲"), QStringLiteral("--from"), QStringLiteral("2016-05-01"),
                                     QStringLiteral("--to"), QStringLiteral("2016-05-31"), QStringLiteral("--out"), xlsx});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The closing 100.10 − 40.00 = 60.10 must be printed on standard output.
        QVERIFY(run.out.contains(QStringLiteral("期末 60.10")));
        QVERIFY(QFile(xlsx).size() > 1000);
        // The same statement through its A4 template: the figures read back from the PDF.
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("对账单.pdf"));
        // The same arguments with a .pdf output path produce the statement through its template
        // instead of a workbook.
        run = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--export-statement"), QStringLiteral("甲"),
                          QStringLiteral("--from"), QStringLiteral("2016-05-01"), QStringLiteral("--to"),
                          QStringLiteral("2016-05-31"), QStringLiteral("--out"), pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext the rest of this test is skipped, including the template check and
        // both failure exits below.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (Debian: poppler-utils) is not installed: the statement's PDF was not read back");
        QProcess text;
        text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // 陆拾 is the capitals of the closing 60.10; the other strings are the title, the customer,
        // the period start, the note's figures and the receipt's method.
        for (const char* expected : {"客 户 对 账 单", "甲", "2016-05-01", "100.10", "40.00", "60.10", "A1", "现金",
                                     "陆拾"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + printed));
        // Exporting must leave the statement template in the data folder.
        QVERIFY(QFileInfo::exists(QDir(m_data->path()).filePath(QStringLiteral("Template/Statement/对账单.tpl"))));
        run = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--export-statement"), QStringLiteral("无此人"),
                          QStringLiteral("--from"), QStringLiteral("2016-05-01"), QStringLiteral("--to"),
                          QStringLiteral("2016-05-31"), QStringLiteral("--out"), xlsx});
        // An unknown customer exits with code 1 and 找不到客户 on standard error.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("找不到客户")), qPrintable(run.err));
        run = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--export-statement"), QStringLiteral("甲"),
                          QStringLiteral("--from"), QStringLiteral("2016-13-01"), QStringLiteral("--to"),
                          QStringLiteral("2016-05-31"), QStringLiteral("--out"), xlsx});
        // Month 13 is not a date, and that argument error exits with code 2 instead.
        QCOMPARE(run.exitCode, 2);
    }

private:
    // Owned by the test object: created in init and deleted in cleanup for each test function.
    TestDataFolder* m_data = nullptr;
};

QTEST_GUILESS_MAIN(TestReceivables)
#include "tst_receivables.moc"
