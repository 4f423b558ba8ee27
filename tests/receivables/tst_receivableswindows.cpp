// The windows of "往来账": a receipt recorded through its form (a customer's code picks
// the customer), refused amounts and rights, balances with their totals, a statement
// exported one by one and for every customer.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/notelistmodel.h"
#include "printing/report/designerwindow.h"
#include "printing/report/layout.h"
#include "printing/report/textfit.h"
#include "receivables/statementprint.h"
#include "receivables/receivableswindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TestReceivablesWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function. Each test gets a new FakeShell and TestDataFolder, a clock
    // fixed at 2016-06-10 09:00 and an administrator named 张三. It also gets two customers, code HX
    // for 华兴五金 and DF for 东方建材, with one note each: N1 for 300.50 and N2 for 80. Together they
    // give the 380.50 of deliveries that the balance totals expect.
    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        // A fixed now makes the dates predictable. A receipt dated 2016-06-01 is older than today,
        // and the statement window's default period works out to 2016-05-01 through 2016-05-31.
        Clock::SetFixedNow(QDateTime(QDate(2016, 6, 10), QTime(9, 0)));
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        MyHelper::CurrentRealName = QStringLiteral("张三");
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('HX', '华兴五金')")));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('DF', '东方建材')")));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney,"
                                                     " CustomerName) values('N1', '2016-05-03 10:00:00', '300.50', '华兴五金')")));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney,"
                                                     " CustomerName) values('N2', '2016-05-04 10:00:00', '80', '东方建材')")));
    }
    // Clears the fixed time by passing a null QDateTime, then deletes the data folder and the
    // shell, in the reverse of the order init made them.
    void cleanup()
    {
        Clock::SetFixedNow(QDateTime());
        delete m_data;
        delete m_shell;
    }

    void recordChangeAndDeleteReceipts()
    {
        TfrmReceipt window;
        window.showWindow();
        // The lower-case code "hx" is typed, and editingFinished is emitted by hand as if the user
        // had left the box. The box must then show the customer's full name.
        window.cbCustomer->setCurrentText(QStringLiteral("hx")); // the customer's code
        Q_EMIT window.cbCustomer->lineEdit()->editingFinished();
        QCOMPARE(window.cbCustomer->currentText(), QStringLiteral("华兴五金"));
        window.dtReceipt->setDateTime(QDateTime(QDate(2016, 6, 1), QTime(15, 0)));
        window.edtAmount->setText(QStringLiteral("100.5"));
        window.cbPayMethod->setCurrentText(QStringLiteral("微信"));
        window.btnAdd->click();
        QCOMPARE(window.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        // The query starts on the receipt's own day so the new row is listed. Column 2 holds the
        // customer, column 3 the amount with two decimals (100.5 shows as 100.50) and column 6 the
        // current user's real name.
        window.deFrom->setDate(QDate(2016, 6, 1));
        window.btnQuery->click();
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(window.model()->cell(0, 2), QStringLiteral("华兴五金"));
        QCOMPARE(window.model()->cell(0, 3), QStringLiteral("100.50"));
        QCOMPARE(window.model()->cell(0, 6), QStringLiteral("张三"));

        // An amount with three decimals, 1.234, is refused through the shell's info message.
        window.edtAmount->setText(QStringLiteral("1.234"));
        window.btnAdd->click();
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("不是有效的金额")));

        // The receipt is older than today: an ordinary user may not touch it.
        window.sgList->setCurrentIndex(window.model()->index(0, 1));
        // A yes answer is queued in case a confirmation is asked. Even so, the ordinary user's
        // delete must end in a message that names the administrator.
        MyHelper::CurrentPower = QStringLiteral("普通用户");
        m_shell->confirmAnswers = {true};
        window.btnDelete->click();
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("管理员")));
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        // Back as administrator, Edit rewrites the selected row in place, so the row count stays
        // the same and the amount reads 99.00.
        window.edtAmount->setText(QStringLiteral("99"));
        window.btnEdit->click();
        QCOMPARE(window.model()->cell(0, 3), QStringLiteral("99.00"));
        // confirmAnswers feeds the shell's yes/no prompts in order. False declines the delete, and
        // the unchanged row count shows that nothing was removed.
        m_shell->confirmAnswers = {false};
        window.btnDelete->click(); // 否: nothing happens
        QCOMPARE(window.model()->rowCount(), 1);
        m_shell->confirmAnswers = {true};
        window.btnDelete->click();
        QCOMPARE(window.model()->rowCount(), 0);
    }

    // A receipt for a name that is no customer made a phantom customer owing less
    // than nothing in 客户余额. The window starts in the customer box and Enter adds.
    void receiptNeedsAKnownCustomer()
    {
        TfrmReceipt window;
        window.showWindow();
        // Focus is checked only after the window is active, because focusWidget is meaningful only
        // for the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.cbCustomer));
        // "华兴" is part of a name but neither a full name nor a code. Enter in the amount box must
        // refuse it with exactly one message that points to the customer data screen, put focus
        // back in the customer box and store nothing.
        window.cbCustomer->setCurrentText(QStringLiteral("华兴"));
        window.edtAmount->setText(QStringLiteral("50"));
        window.edtAmount->setFocus();
        QTest::keyClick(window.edtAmount, Qt::Key_Return);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("客户“华兴”不在客户信息中")));
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("基础资料 → 客户信息")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.cbCustomer));
        QCOMPARE(Receivables::ListReceipts(QDate(), QDate(), QString()).size(), 0);

        // The customer's code or name is taken; Enter in any field adds.
        window.cbCustomer->setCurrentText(QStringLiteral("df"));
        // Enter in the customer box also adds. The info count staying at 1 means no new message
        // appeared, and the stored receipt carries the full name found from the code "df".
        QTest::keyClick(window.cbCustomer, Qt::Key_Return);
        QCOMPARE(m_shell->infos.size(), 1);
        const auto stored = Receivables::ListReceipts(QDate(), QDate(), QString());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().customerName, QStringLiteral("东方建材"));
    }

    // The 20050 fen receipt (200.50) on 2016-06-02 is stored through AddReceipt before the window
    // opens. The totals then read deliveries 300.50+80=380.50, receipts 200.50 and balance
    // 380.50−200.50=180.00.
    void balancesWithTotals()
    {
        Receivables::Receipt r;
        r.customerName = QStringLiteral("华兴五金");
        r.when = QDateTime(QDate(2016, 6, 2), QTime(9, 0));
        r.amountFen = 20050;
        QString error;
        QVERIFY(Receivables::AddReceipt(&r, &error));
        TfrmBalance window;
        window.showWindow();
        QCOMPARE(window.model()->rowCount(), 2);
        QCOMPARE(window.lblTotals->text(), QStringLiteral("合计：2 位客户　送货 380.50　收款 200.50　余额 180.00"));
        // With the cut-off at 2016-06-01, the 06-02 receipt falls outside it, so receipts become
        // 0.00 and the balance equals the deliveries, 380.50.
        window.chkUpTo->setChecked(true);
        window.deUpTo->setDate(QDate(2016, 6, 1));
        window.btnQuery->click();
        QCOMPARE(window.lblTotals->text(), QStringLiteral("合计：2 位客户　送货 380.50　收款 0.00　余额 380.50"));

        // 查找 by any part of the name or the customer's code; the totals stay those of all.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.edtFind));
        // Each pair holds the typed text and the single customer it must find. The code "df" finds
        // 东方建材, and the fragment "兴五" finds 华兴五金. The label keeps the figures of all customers and
        // adds the found count.
        for (const auto& [typed, found] : {std::pair{QStringLiteral("df"), QStringLiteral("东方建材")},
                                           std::pair{QStringLiteral("兴五"), QStringLiteral("华兴五金")}}) {
            window.edtFind->setText(typed);
            QCOMPARE(window.model()->rowCount(), 1);
            QCOMPARE(window.model()->cell(0, 1), found);
            QCOMPARE(window.lblTotals->text(),
                     QStringLiteral("合计：2 位客户　送货 380.50　收款 0.00　余额 380.50　找到 1 位"));
        }
        window.edtFind->clear();
        QCOMPARE(window.model()->rowCount(), 2);
    }

    void statementsExported()
    {
        TfrmStatement window;
        window.showWindow();
        QCOMPARE(window.deFrom->date(), QDate(2016, 5, 1)); // last month
        QCOMPARE(window.deTo->date(), QDate(2016, 5, 31));
        window.cbCustomer->setCurrentText(QStringLiteral("华兴五金"));
        // fileAnswers queues the path the shell hands back for the save dialog. The closing 300.50
        // in the summary is N1 alone, because N1 (05-03) falls inside May and this test stores no
        // receipts.
        const QString xlsx = QDir(m_data->root()).filePath(QStringLiteral("s.xlsx"));
        m_shell->fileAnswers << xlsx;
        window.btnExportXlsx->click();
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("已导出")));
        QVERIFY(QFile::exists(xlsx));
        QVERIFY(window.lblSummary->text().contains(QStringLiteral("期末 300.50")));

        // The folder is created before the export. folderAnswers supplies it as the chosen folder,
        // and one PDF per customer gives two files for the two customers from init.
        const QString folder = QDir(m_data->root()).filePath(QStringLiteral("all"));
        QDir().mkpath(folder);
        m_shell->folderAnswers << folder;
        window.btnExportAll->click();
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}).size(), 2);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("已导出 2 份")));

        // The template opens in the designer, previewing this customer's statement.
        window.cbCustomer->setCurrentText(QStringLiteral("华兴五金"));
        // The designer is looked up among the window's children. After a refreshed preview, its
        // problems label must report no problems, and on failure the label's text is printed.
        window.btnDesign->click();
        auto* designer = window.findChild<Report::DesignerWindow*>();
        QVERIFY(designer);
        QVERIFY(designer->isVisible());
        designer->updatePreview();
        QVERIFY2(designer->lblProblems->text().contains(QStringLiteral("没有发现问题")), qPrintable(designer->lblProblems->text()));
        designer->close();

        // A name that matches no customer makes the PDF export stop with "找不到客户".
        window.cbCustomer->setCurrentText(QStringLiteral("无此客户"));
        window.btnExportPdf->click();
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("找不到客户")));
    }

    // Every page of a statement says whose and which period; the business stands at
    // the top; the closing figure stands in the 余额 column; a remark reads at 7 pt.
    void statementPagesSayWhose()
    {
        // The statement is built by hand, without the database, and prepared from the standard
        // template.
        Receivables::Statement s;
        s.customerName = QStringLiteral("华北五金");
        s.from = QDate(2016, 5, 1);
        s.to = QDate(2016, 5, 31);
        s.closingFen = 12345;
        // Eighty lines are spread over days 1 to 30 (1 + i % 30), each worth 100 fen, with a
        // running balance of 100×(i+1); the last line stands at 8000. That many rows must fill at
        // least two pages.
        for (int i = 0; i < 80; ++i) {
            Receivables::StatementLine l;
            l.when = QDateTime(QDate(2016, 5, 1 + i % 30), QTime(9, 0));
            l.isNote = true;
            l.reference = QStringLiteral("A%1").arg(i);
            l.amountFen = 100;
            l.balanceFen = 100 * (i + 1);
            l.remark = QStringLiteral("货到付款，月结");
            s.lines << l;
        }
        Printing::PageContent business;
        business.deliveryTitle = QStringLiteral("兴旺商贸有限公司");
        // The bottom remark holds two CRLF-separated lines, and the contact item must still
        // contain the phone line.
        business.bottomRemark = QStringLiteral("地址：北京市\r\n电话：010-12345678");
        Report::Template t = StatementPrint::StandardTemplate();
        const Report::PreparedReport report = Report::Prepare(t, StatementPrint::DataOf(s, business));
        QVERIFY(report.pages.size() >= 2);
        // On every page, the customer and period items must be present. Every printed line of
        // every item must be at least 6.95 pt, just under 7, and a failure names the item and its
        // text.
        for (const Report::PreparedPage& page : report.pages) {
            QVERIFY(page.item(QStringLiteral("CustomerName"))->text.contains(QStringLiteral("华北五金")));
            QVERIFY(page.item(QStringLiteral("Period"))->text.contains(QStringLiteral("2016-05-01 至 2016-05-31")));
            for (const Report::ReportObject& item : page.items)
                for (const Report::PrintedLine& line : Report::PrintedLines(item))
                    QVERIFY2(line.pointSize >= 6.95, qPrintable(item.name + line.text));
        }
        const Report::PreparedPage& first = report.pages.first();
        QCOMPARE(first.item(QStringLiteral("Business"))->text, QStringLiteral("兴旺商贸有限公司"));
        QVERIFY(first.item(QStringLiteral("BusinessContact"))->text.contains(QStringLiteral("电话：010-12345678")));
        const Report::PreparedPage& last = report.pages.last();
        // Both items are checked for null before use. Closing must match Line7 in x and width, and
        // Line8 must print as a single line. The value 12345 fen itself is not checked.
        const Report::ReportObject* closing = last.item(QStringLiteral("Closing"));
        const Report::ReportObject* balance = last.item(QStringLiteral("Line7"));
        QVERIFY(closing && balance);
        QCOMPARE(closing->x, balance->x);
        QCOMPARE(closing->width, balance->width);
        QCOMPARE(Report::PrintedLines(*last.item(QStringLiteral("Line8"))).size(), 1); // the remark on one line
    }

    // A limit set in 客户余额 shows in the note editor as a warning line while the note
    // is written; the note list's status line names the current customer's balance.
    void creditLimitInTheEditorAndTheList()
    {
        TfrmBalance balances;
        balances.showWindow();
        // Row 1 is expected to be 华兴五金, and the next line confirms it before the limit is set. A
        // limit of 500 then shows in column 5 as 500.00.
        balances.sgList->setCurrentIndex(balances.model()->index(1, 1)); // 华兴五金
        QCOMPARE(balances.model()->cell(1, 1), QStringLiteral("华兴五金"));
        balances.edtCreditLimit->setText(QStringLiteral("500"));
        balances.btnSetLimit->click();
        QCOMPARE(balances.model()->cell(1, 5), QStringLiteral("500.00"));

        // The editor and the list receive the receivables functions as callbacks before show and
        // FormShow are called.
        DeliveryPage page;
        page.editor()->setCreditCheck(&Receivables::CreditWarning);
        page.list()->setBalanceLine(&Receivables::BalanceLine);
        page.show();
        page.FormShow();
        DeliveryEditor* editor = page.editor();
        // With a limit of 500 and 300.50 already delivered, 199.50 is left. A note of 199.50 keeps
        // the warning hidden; 199.51 is one fen over and shows it.
        editor->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        editor->edtTotalMoney->setText(QStringLiteral("199.50"));
        QVERIFY(!editor->lblCreditWarning->isVisible());
        editor->edtTotalMoney->setText(QStringLiteral("199.51"));
        QVERIFY(editor->lblCreditWarning->isVisible());
        QVERIFY(editor->lblCreditWarning->text().contains(QStringLiteral("超过信用额度 500.00")));
        // A customer without a limit hides the warning again.
        editor->cbCustomerName->setEditText(QStringLiteral("东方建材")); // no limit
        QVERIFY(!editor->lblCreditWarning->isVisible());

        DeliveryList* list = page.list();
        // N2 is selected first so that choosing N1 is a change of current row. The balance line
        // must then follow it to 华兴五金 at 300.50.
        list->sgList->setCurrentIndex(list->model()->index(0, 1)); // N2, 东方建材
        list->sgList->setCurrentIndex(list->model()->index(1, 1)); // N1, 华兴五金
        QCOMPARE(list->lblBalance->text(), QStringLiteral("客户“华兴五金”余额：300.50"));
    }

private:
    // Both objects are created in init and deleted in cleanup for each test function.
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestReceivablesWindows)
#include "tst_receivableswindows.moc"
