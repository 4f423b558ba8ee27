/*
 * Drives the two statistics windows, TfrmStatDelivery and TfrmStatSale, as a user would: showing
 * them, ticking criteria, running the statistic, switching display styles and exporting to Excel.
 * Every test reads the same fixture notes, with the clock fixed at 2024-05-20 09:30. The FakeShell
 * made in init answers the windows' questions from queued answers and records the messages,
 * confirmations and file filters the windows show. cleanup fails any test that left an error in
 * it, unless that test expects one. Both windows share their criteria switches and display style
 * through the Main section of the settings file, which init empties before each test.
 */
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "statsfixture.h"
#include "stats/statdecimal.h"
#include "stats/statcriteriapanel.h"
#include "stats/tfrmstatdelivery.h"
#include "stats/stattotalrow.h"
#include "stats/stattotals.h"
#include "stats/tfrmstatsale.h"
#include "xlsxreadback.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QHelpEvent>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QXYSeries>

#include "stats/statswindowhelpers.h"

class TestStatsWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstShowingWithoutKeys();
    void switchesAreSharedBetweenWindows();
    void displayStyleAndExportButton();
    void showingResetsDatesAndLists();
    void deliveryStatisticAndLines();
    void salesStatistic();
    void saleTotalLine_data();
    void saleTotalLine();
    void gridsShowWholeTexts();
    void chartsRedrawWithoutQuerying_data();
    void chartsRedrawWithoutQuerying();
    void exportShowsWhatTheGridShows();
    void exportRefusalsAndFailures();
    void wrongInputAndFailedQuery();

private:
    // Hides the window first, so that showing it runs the window's show handling again even when
    // it is already visible.
    void showFresh(QWidget* window);
    // Clicks the statistic button and returns whether statFinished arrived.
    template <typename Window>
    bool runStat(Window& window);

    TestDataFolder* m_data = nullptr;
    // Made anew in init and deleted in cleanup, so queued answers and records never pass from one
    // test to the next.
    FakeShell* m_shell = nullptr;
    // Receives the export files; the folder goes away with the test object.
    QTemporaryDir m_out;
};

void TestStatsWindows::initTestCase()
{
    m_data = new TestDataFolder;
    QVERIFY(m_data->ok());
    QVERIFY(InsertFixtureNotes());
    // Inserted in this order, and the customer lists show them in the same order, 乙公司 before 甲公司.
    for (const char* name : {"乙公司", "甲公司"})
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer (Code, CustomerName) values(?,?)"),
                                      {QString(), QString::fromUtf8(name)}));
    // Accounts are the server's to make; the rows are all the windows read.
    for (const char* name : {"张三", "李四"}) {
        const QString row = QStringLiteral("insert into tb_User (UserName, RealName, PWD, Power, Status)"
                                           " values('%1', '%1', '', '普通用户', '有效')")
                                .arg(QString::fromUtf8(name));
        QVERIFY(TestEngine::IsServer() ? TestEngine::AsSuperuser(row) : ADOHelper::ExecInsert(row));
    }
    // Every default date range derives from this moment: 1 May to 20 May 2024.
    Clock::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
}

void TestStatsWindows::init()
{
    m_shell = new FakeShell;
    // Every test starts without the shared keys.
    for (const char* key : {"StatShowStyle", "StatDeliveryDate", "StatDeliveryNO", "StatCustomerName",
                            "StatCreateRealName"})
        IniHelper::WriteString(kMain, QString::fromLatin1(key), QString());
}

void TestStatsWindows::cleanup()
{
    // A failed test keeps its own message rather than this one, and wrongInputAndFailedQuery
    // expects exactly one error.
    QVERIFY2(m_shell->errors.isEmpty() || QTest::currentTestFailed()
                 || QByteArray(QTest::currentTestFunction()) == "wrongInputAndFailedQuery",
             qPrintable(m_shell->errors.join(QLatin1Char('\n'))));
    delete m_shell;
    m_shell = nullptr;
}

void TestStatsWindows::cleanupTestCase()
{
    // Releases the fixed time for anything that runs after these tests.
    Clock::SetFixedNow(QDateTime());
    delete m_data;
}

void TestStatsWindows::showFresh(QWidget* window)
{
    window->hide();
    window->show();
    // Waits until the window is on screen, so that clicks and key presses reach it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

template <typename Window>
bool TestStatsWindows::runStat(Window& window)
{
    // The spy exists before the click, so a statistic that finishes inside the click is still
    // counted.
    QSignalSpy finished(&window, &Window::statFinished);
    window.btnStat->click();
    // A count of 1 means the statistic finished during the click; otherwise the signal is awaited
    // for up to 20 seconds.
    return finished.count() == 1 || finished.wait(20000);
}

void TestStatsWindows::firstShowingWithoutKeys()
{
    // Empty values read as absent keys.
    TfrmStatDelivery w;
    QCOMPARE(w.windowTitle(), QStringLiteral("单据统计"));
    showFresh(&w);
    for (QCheckBox* box : {w.chkDeliveryDate, w.chkDeliveryNO, w.chkCustomerName, w.chkCreateRealName})
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    for (QWidget* control : {static_cast<QWidget*>(w.deBegein), static_cast<QWidget*>(w.deEnd),
                             static_cast<QWidget*>(w.edtDeliveryNO), static_cast<QWidget*>(w.cbCustomerName),
                             static_cast<QWidget*>(w.cbCreateRealName)})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(w.cbShowStyle->currentIndex(), 0);
    QCOMPARE(comboItems(w.cbShowStyle), QStringList({"数值显示", "条型图表", "饼型图表", "折线图表", "区域图表",
                                                     "点型图表"}));
    QVERIFY(w.btnExportExcel->isEnabled());
    // The range runs from the first of the current month to today, under the fixed clock.
    QCOMPARE(w.deBegein->date(), QDate(2024, 5, 1));
    QCOMPARE(w.deEnd->date(), QDate(2024, 5, 20));
    QCOMPARE(w.deBegein->displayFormat(), QStringLiteral("yyyy/MM/dd"));
    // The lists are read at showing, with nothing selected.
    QCOMPARE(comboItems(w.cbCustomerName), QStringList({"乙公司", "甲公司"}));
    QCOMPARE(w.cbCustomerName->currentIndex(), -1);
    // 系统管理员 comes before the two accounts added in initTestCase.
    QCOMPARE(comboItems(w.cbCreateRealName), QStringList({"系统管理员", "张三", "李四"}));
    QCOMPARE(w.cbCreateRealName->currentIndex(), -1);
    QCOMPARE(w.imgRefreshCustomerName->toolTip(), QStringLiteral("刷新"));
    QVERIFY(w.btnStat->font().bold());

    QCOMPARE(headerTitles(w.sgMainModel), QStringList({"序号", "送货单号", "送货日期", "总金额", "客户名称",
                                                       "联 系 人", "联系电话", "送货地址", "送货单备注", "制单人员"}));
    QCOMPARE(columnWidths(w.sgMain), QList<int>({60, 120, 120, 100, 150, 100, 100, 100, 120, 80}));
    QCOMPARE(headerTitles(w.sgDetailModel),
             QStringList({"序号", "送货单号", "产品名称", "单位", "数量", "单价", "金额", "明细备注"}));
    QCOMPARE(columnWidths(w.sgDetail), QList<int>({60, 150, 240, 100, 100, 100, 100, 200}));
    // The delivery grid sits two widgets below the stack's page, and the sales grid one.
    QCOMPARE(w.stkResult->currentWidget(), w.sgMain->parentWidget()->parentWidget());

    TfrmStatSale s;
    QCOMPARE(s.windowTitle(), QStringLiteral("销量统计"));
    showFresh(&s);
    QCOMPARE(headerTitles(s.sg1Model), QStringList({"序号", "产品名称", "产品单位", "数量", "单价", "金额"}));
    QCOMPARE(columnWidths(s.sg1), QList<int>({60, 350, 100, 120, 120, 160}));
    QVERIFY(s.chkDeliveryDate->isChecked() && s.chkCreateRealName->isChecked());
    QCOMPARE(s.stkResult->currentWidget(), s.sg1->parentWidget()); // the grid over its total line
}

void TestStatsWindows::switchesAreSharedBetweenWindows()
{
    TfrmStatDelivery d;
    TfrmStatSale s;
    showFresh(&d);
    // Unticking disables the matching control and writes the shared key at once.
    d.chkCustomerName->click();
    QVERIFY(!d.cbCustomerName->isEnabled());
    QCOMPARE(IniHelper::ReadBool(kMain, QStringLiteral("StatCustomerName"), true), false);
    d.chkDeliveryDate->click();
    QVERIFY(!d.deBegein->isEnabled() && !d.deEnd->isEnabled());

    // The sales window reads the shared switches when it is shown.
    showFresh(&s);
    QVERIFY(!s.chkCustomerName->isChecked());
    QVERIFY(!s.cbCustomerName->isEnabled());
    QVERIFY(!s.chkDeliveryDate->isChecked());
    QVERIFY(!s.deBegein->isEnabled());
    QVERIFY(s.chkDeliveryNO->isChecked());

    s.chkDeliveryNO->click();
    QVERIFY(!s.edtDeliveryNO->isEnabled());
    s.chkCustomerName->click();
    QVERIFY(s.cbCustomerName->isEnabled());
    // Showing the delivery window again picks up the changes made in the sales window.
    showFresh(&d);
    QVERIFY(!d.chkDeliveryNO->isChecked());
    QVERIFY(!d.edtDeliveryNO->isEnabled());
    QVERIFY(d.chkCustomerName->isChecked());
    QVERIFY(d.cbCustomerName->isEnabled());
    QCOMPARE(IniHelper::ReadBool(kMain, QStringLiteral("StatDeliveryNO"), true), false);
    // Reading with the opposite default proves that each value was written.
    QCOMPARE(IniHelper::ReadBool(kMain, QStringLiteral("StatCustomerName"), false), true);
}

void TestStatsWindows::displayStyleAndExportButton()
{
    TfrmStatDelivery d;
    showFresh(&d);
    // Styles 1 to 5 are charts: each shows the chart page, disables export and is stored at once.
    for (int style = 1; style <= 5; ++style) {
        d.cbShowStyle->setCurrentIndex(style);
        QVERIFY(!d.btnExportExcel->isEnabled());
        QCOMPARE(d.stkResult->currentWidget(), d.dbcht1);
        QCOMPARE(IniHelper::ReadInteger(kMain, QStringLiteral("StatShowStyle"), -1), style);
    }
    d.cbShowStyle->setCurrentIndex(0);
    QVERIFY(d.btnExportExcel->isEnabled());
    QVERIFY(d.stkResult->currentWidget() != d.dbcht1);

    // A stored style is selected at showing; the export button keeps its state.
    IniHelper::WriteInteger(kMain, QStringLiteral("StatShowStyle"), 2);
    TfrmStatSale s;
    showFresh(&s);
    QCOMPARE(s.cbShowStyle->currentText(), QStringLiteral("饼型图表"));
    QCOMPARE(s.stkResult->currentWidget(), s.dbcht1);
    // Selecting the stored style at showing does not change the export button, which started
    // enabled here.
    QVERIFY(s.btnExportExcel->isEnabled());
    showFresh(&d);
    // The delivery window was left at style 0 with export enabled; showing it selects style 2 but
    // leaves the button enabled.
    QCOMPARE(d.cbShowStyle->currentIndex(), 2);
    QVERIFY(d.btnExportExcel->isEnabled());
    // The user's change to style 4 disables export; showing with a stored 0 selects figures yet
    // leaves the button disabled.
    d.cbShowStyle->setCurrentIndex(4);
    IniHelper::WriteInteger(kMain, QStringLiteral("StatShowStyle"), 0);
    showFresh(&d);
    QCOMPARE(d.cbShowStyle->currentIndex(), 0);
    QVERIFY(!d.btnExportExcel->isEnabled());
}

void TestStatsWindows::showingResetsDatesAndLists()
{
    TfrmStatSale s;
    showFresh(&s);
    s.deBegein->setDate(QDate(2020, 1, 1));
    s.deEnd->setDate(QDate(2020, 2, 1));
    selectItem(s.cbCustomerName, QStringLiteral("甲公司"));
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer (Code, CustomerName) values(?,?)"),
                                  {QString(), QStringLiteral("丙公司")}));
    // The refresh icon reads the list again and selects nothing.
    s.imgRefreshCustomerName->click();
    // The new customer appears at the end of the list.
    QCOMPARE(comboItems(s.cbCustomerName), QStringList({"乙公司", "甲公司", "丙公司"}));
    QCOMPARE(s.cbCustomerName->currentIndex(), -1);
    selectItem(s.cbCreateRealName, QStringLiteral("张三"));
    s.imgRefreshCreateRealName->click();
    QCOMPARE(s.cbCreateRealName->currentIndex(), -1);
    QVERIFY(ADOHelper::ExecDelete(QStringLiteral("delete from tb_Customer where CustomerName = ?"),
                                  {QStringLiteral("丙公司")}));

    // A selection is made so that the next showing can be seen to clear it.
    selectItem(s.cbCustomerName, QStringLiteral("甲公司"));
    // On 3 June the range becomes 1 June to 3 June.
    Clock::SetFixedNow(QDateTime(QDate(2024, 6, 3), QTime(8, 0)));
    showFresh(&s);
    QCOMPARE(s.deBegein->date(), QDate(2024, 6, 1));
    QCOMPARE(s.deEnd->date(), QDate(2024, 6, 3));
    // 丙公司 was deleted, and showing reads the list again.
    QCOMPARE(comboItems(s.cbCustomerName), QStringList({"乙公司", "甲公司"}));
    QCOMPARE(s.cbCustomerName->currentIndex(), -1);
    // Restores the fixed time that the later tests expect.
    Clock::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    showFresh(&s);
    QCOMPARE(s.deBegein->date(), QDate(2024, 5, 1));
    QCOMPARE(s.deEnd->date(), QDate(2024, 5, 20));
}

void TestStatsWindows::deliveryStatisticAndLines()
{
    TfrmStatDelivery d;
    showFresh(&d);
    // Runs with the default range, 1 May to 20 May.
    QVERIFY(runStat(d));
    // 1 to 20 May: two notes, newest first.
    QCOMPARE(d.sgMainModel->rowCount(), 2);
    QCOMPARE(d.sgMainModel->rows().at(0),
             QStringList({"sh2405150002", "2024/5/15 12:00:00", "200.20", "乙公司", "联系人李四", "0755-1234567",
                          "深圳市南山区", "备注sh2405150002", "李四"}));
    // rows() holds the cells from the note number on, while cell() counts the 序号 column as 0, so
    // cell(1,1) is the second note's number.
    QCOMPARE(d.sgMainModel->cell(1, 1), QStringLiteral("SH2405010001"));
    QCOMPARE(d.lblSummary->text(), QStringLiteral("共 2 张送货单，总金额 300.30 元"));
    // The amount column is right-aligned.
    QCOMPARE(d.sgMainModel->data(d.sgMainModel->index(0, 3), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    clickRow(d.sgMain, 0);
    QCOMPARE(d.sgDetailModel->rowCount(), 3);
    // The quantity shows only the digits it needs, while price and amount show two: 2.5 × 12.50 =
    // 31.25.
    QCOMPARE(d.sgDetailModel->rows().at(0),
             QStringList({"sh2405150002", "PPR给水管", "米", "2.5", "12.50", "31.25", ""}));
    QCOMPARE(d.sgDetailModel->cell(1, 5), QStringLiteral("1234.50"));
    QCOMPARE(d.sgDetailModel->cell(2, 0), QStringLiteral("3"));
    // The arrow key moves to the next note and shows its lines.
    QTest::keyClick(d.sgMain, Qt::Key_Down);
    QCOMPARE(d.sgDetailModel->rowCount(), 2);
    QCOMPARE(d.sgDetailModel->cell(0, 1), QStringLiteral("SH2405010001"));

    // Typed number (either case), chosen customer and maker; Enter runs the statistic.
    d.deBegein->setDate(QDate(2024, 4, 1));
    d.deEnd->setDate(QDate(2024, 6, 30));
    // Typed in lower case, sh matches SH as well; with 甲公司 and 1 April to 30 June, two notes
    // remain.
    d.edtDeliveryNO->setText(QStringLiteral("sh"));
    selectItem(d.cbCustomerName, QStringLiteral("甲公司"));
    QSignalSpy finished(&d, &TfrmStatDelivery::statFinished);
    d.edtDeliveryNO->setFocus();
    QTest::keyClick(d.edtDeliveryNO, Qt::Key_Return);
    QVERIFY(finished.count() == 1 || finished.wait(20000));
    QCOMPARE(d.sgMainModel->rowCount(), 2);
    QCOMPARE(d.sgMainModel->cell(0, 1), QStringLiteral("SH2405312359"));
    QCOMPARE(d.sgMainModel->cell(1, 1), QStringLiteral("SH2405010001"));
    // A new result empties the line grid.
    QCOMPARE(d.sgDetailModel->rowCount(), 0);
    // Adding the maker 李四 leaves only SH2405312359, at 0.30.
    selectItem(d.cbCreateRealName, QStringLiteral("李四"));
    QVERIFY(runStat(d));
    QCOMPARE(d.sgMainModel->rowCount(), 1);
    QCOMPARE(d.lblSummary->text(), QStringLiteral("共 1 张送货单，总金额 0.30 元"));
    // Unticked criteria limit nothing.
    d.chkDeliveryNO->click();
    d.chkCustomerName->click();
    d.chkCreateRealName->click();
    d.chkDeliveryDate->click();
    QVERIFY(runStat(d));
    QCOMPARE(d.sgMainModel->rowCount(), 5);
    QCOMPARE(d.lblSummary->text(), QStringLiteral("共 5 张送货单，总金额 1,306.15 元"));
}

void TestStatsWindows::salesStatistic()
{
    TfrmStatSale s;
    showFresh(&s);
    // 1 May to 31 May, since the begin date keeps its default.
    s.deEnd->setDate(QDate(2024, 5, 31));
    QVERIFY(runStat(s));
    // One row per product and unit; the price is amount over quantity, as in 134.45 / 10.10 =
    // 13.31.
    QCOMPARE(s.sg1Model->rows(), (QVector<QStringList>{{"六角螺栓 M8×30", "个", "10.10", "13.31", "134.45"},
                                                       {"六角螺栓 M8×30", "箱", "2.00", "44.55", "89.10"},
                                                       {"PPR给水管", "米", "3.40", "22.66", "77.05"}}));
    QCOMPARE(s.sg1Model->cell(2, 0), QStringLiteral("3"));
    QCOMPARE(s.lblSummary->text(), QStringLiteral("共 3 种产品，总金额 300.60 元"));
    // The grand total line under the grid: pieces and boxes do not add up.
    QVERIFY(s.sg1Total->isVisible());
    QCOMPARE(s.sg1Total->text(0), QStringLiteral("合计"));
    QCOMPARE(s.sg1Total->text(1), QStringLiteral("3 种产品"));
    QCOMPARE(s.sg1Total->text(3), QString());
    // The total line sums the amounts: 134.45 + 89.10 + 77.05 = 300.60.
    QCOMPARE(s.sg1Total->text(5), QStringLiteral("300.60"));
    // After the finish the button is enabled again and the window is no longer busy.
    QVERIFY(s.btnStat->isEnabled());
    QVERIFY(!s.isBusy());
    // Only the pipe's note: one unit, so the quantity adds up too.
    s.edtDeliveryNO->setText(QStringLiteral("SH2405312359"));
    QVERIFY(runStat(s));
    QCOMPARE(s.sg1Total->text(2), QStringLiteral("米"));
    QCOMPARE(s.sg1Total->text(3), QStringLiteral("0.70"));
    QCOMPARE(s.sg1Total->text(5), QStringLiteral("0.30"));
}

void TestStatsWindows::saleTotalLine_data()
{
    QTest::addColumn<QVector<SaleStatRow>>("rows");
    QTest::addColumn<QStringList>("line");
    // One quantity unit is kQuantityScale, so 10 * q + q / 10 is 10.1.
    const qint64 q = StatDecimal::kQuantityScale;
    // An empty result still gives the whole line, with 0 products and 0.00.
    QTest::newRow("nothing sold") << QVector<SaleStatRow>{} << QStringList{"合计", "0 种产品", "", "", "", "0.00"};
    // One shared unit lets the quantities add: 10.10 + 5.00 = 15.10 and 13.31 + 2.50 = 15.81; the
    // price cell stays empty.
    QTest::newRow("one unit adds up")
        << QVector<SaleStatRow>{{"螺栓", "个", 10 * q + q / 10, 1331, 2}, {"螺母", "个", 5 * q, 250, 1}}
        << QStringList{"合计", "2 种产品", "个", "15.10", "", "15.81"};
    // 个 and 箱 differ, so unit and quantity stay blank while the amounts still add: 10.00 + 89.10.
    QTest::newRow("units do not add")
        << QVector<SaleStatRow>{{"螺栓", "个", 10 * q, 1000, 1}, {"螺栓", "箱", 2 * q, 8910, 1}}
        << QStringList{"合计", "2 种产品", "", "", "", "99.10"};
}

void TestStatsWindows::saleTotalLine()
{
    QFETCH(QVector<SaleStatRow>, rows);
    QFETCH(QStringList, line);
    SaleStatResult result;
    result.rows = rows;
    // totalFen is summed here, since SaleTotalLine reads the total from the result rather than
    // from the rows.
    for (const SaleStatRow& r : rows)
        result.totalFen += r.amountFen;
    QCOMPARE(StatTotals::SaleTotalLine(result), line);
}

void TestStatsWindows::gridsShowWholeTexts()
{
    TfrmStatDelivery d;
    showFresh(&d);
    // The date and time, "2024/5/15 12:00:00", is wider than the column's given 120 pixels.
    QVERIFY(runStat(d));
    // The columns are widened to fit the result, so no cell text is cut.
    QCOMPARE(cutTexts(d.sgMain), QStringList());
    clickRow(d.sgMain, 0);
    QCOMPARE(cutTexts(d.sgDetail), QStringList());
    // A text that fits has no tool tip; one the user narrowed its column on shows whole.
    QCOMPARE(toolTipOf(d.sgMain, 0, 4), QString());
    // 24 pixels is too narrow for 乙公司, the customer of the newest note, so its tool tip shows the
    // whole text.
    d.sgMain->setColumnWidth(4, 24);
    QCOMPARE(toolTipOf(d.sgMain, 0, 4), QStringLiteral("乙公司"));
    // Hides the tip so that it does not stay on screen for later tests.
    QToolTip::hideText();
}

void TestStatsWindows::chartsRedrawWithoutQuerying_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("seriesType");
    // Each style is the index of its entry in the style list.
    QTest::newRow("bar") << 1 << int(QAbstractSeries::SeriesTypeBar);
    QTest::newRow("pie") << 2 << int(QAbstractSeries::SeriesTypePie);
    QTest::newRow("line") << 3 << int(QAbstractSeries::SeriesTypeLine);
    QTest::newRow("area") << 4 << int(QAbstractSeries::SeriesTypeArea);
    QTest::newRow("point") << 5 << int(QAbstractSeries::SeriesTypeScatter);
}

void TestStatsWindows::chartsRedrawWithoutQuerying()
{
    QFETCH(int, style);
    QFETCH(int, seriesType);

    TfrmStatSale s;
    showFresh(&s);
    s.chkDeliveryDate->click(); // every note
    QVERIFY(runStat(s));
    // The spy is made after the run, so only a finish caused by the style change would count.
    QSignalSpy finished(&s, &TfrmStatSale::statFinished);
    s.cbShowStyle->setCurrentIndex(style);
    QVERIFY(!s.isBusy());
    // Changing the style redraws from the last result without querying again.
    QCOMPARE(finished.count(), 0);
    QChart* chart = s.dbcht1->chart();
    QCOMPARE(chart->series().size(), 1);
    QAbstractSeries* series = chart->series().first();
    QCOMPARE(series->objectName(), QStringLiteral("TotalMoney"));
    QCOMPARE(int(series->type()), seriesType);
    QVERIFY2(chart->title().contains(QStringLiteral("共 4 种产品，总金额 1,306.15 元")), qPrintable(chart->title()));
    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
        QCOMPARE(pie->count(), 4);
        // 1,000.00 of 1,306.15 is 76.56 %, shown as 76.6 %.
        QVERIFY2(pie->slices().first()->label().startsWith(QStringLiteral("不锈钢合页：1,000.00元（76.6%）")),
                 qPrintable(pie->slices().first()->label()));
    } else {
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        // A unit is added to a name only where that name is sold in two units.
        QCOMPARE(axis->categories(),
                 QStringList({"不锈钢合页", "六角螺栓 M8×30（个）", "六角螺栓 M8×30（箱）", "PPR给水管"}));
    }

    TfrmStatDelivery d;
    showFresh(&d);
    d.chkDeliveryDate->click(); // the sales window switched it off for both
    QVERIFY(d.chkDeliveryDate->isChecked());
    // 1 May to 31 May, with the style chosen before the run.
    d.deEnd->setDate(QDate(2024, 5, 31));
    d.cbShowStyle->setCurrentIndex(style);
    QVERIFY(runStat(d));
    chart = d.dbcht1->chart();
    QCOMPARE(chart->series().size(), 1);
    QCOMPARE(int(chart->series().first()->type()), seriesType);
    if (auto* xy = qobject_cast<QXYSeries*>(chart->series().first()))
        QCOMPARE(xy->count(), 31); // every day of May, those without notes at 0
    d.cbShowStyle->setCurrentIndex(0);
    // Returning to figures shows the grid with the three May notes.
    QCOMPARE(d.sgMainModel->rowCount(), 3);
}

void TestStatsWindows::exportShowsWhatTheGridShows()
{
    TfrmStatDelivery d;
    showFresh(&d);
    d.deEnd->setDate(QDate(2024, 5, 31));
    QVERIFY(runStat(d));
    d.sgMain->sortByColumn(3, Qt::AscendingOrder); // the export keeps the grid's order

    // A name typed without the ending gets it.
    const QString base = m_out.filePath(QStringLiteral("单据"));
    // The path is given without the .xlsx ending.
    m_shell->fileAnswers << base;
    d.btnExportExcel->click();
    const QString file = base + QStringLiteral(".xlsx");
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(m_shell->filters, QStringList{QStringLiteral("Excel 工作簿 (*.xlsx)")});
    // The success message carries the path with native separators.
    QCOMPARE(m_shell->infos.value(0), QStringLiteral("导出成功！\n%1").arg(QDir::toNativeSeparators(file)));

    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    // The title lists the ticked criteria, with dates written yyyy/MM/dd.
    QCOMPARE(sheet.at(0, 0).text, QStringLiteral("单据统计　统计条件：送货日期：2024/05/01 至 2024/05/31"));
    // The sheet holds a title row, a header row, one row per grid row and a total row.
    QCOMPARE(sheet.rows, 2 + d.sgMainModel->rowCount() + 1);
    for (int c = 0; c < d.sgMainModel->columnCount(); ++c)
        QCOMPARE(sheet.at(1, c).text, d.sgMainModel->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < d.sgMainModel->rowCount(); ++r) {
        for (int c = 0; c < d.sgMainModel->columnCount(); ++c) {
            const ReadCell cell = sheet.at(2 + r, c);
            const QString shown = d.sgMainModel->cell(r, c);
            // The number and amount columns are stored as numbers.
            if (c == 0 || c == 3) {
                QVERIFY2(cell.number, qPrintable(shown));
                QCOMPARE(cell.value, shown.toDouble());
            } else if (c == 2) {
                // A real date-time, so that 10/10 sorts after 10/2.
                QVERIFY2(cell.number, qPrintable(shown));
                const QDateTime at = QDateTime::fromString(shown, QStringLiteral("yyyy/M/d H:mm:ss"));
                QVERIFY2(at.isValid(), qPrintable(shown));
                // The serial counts days since 30 December 1899 plus the fraction of the day, so
                // 23:59:59 adds 86399000 / 86400000.
                const double serial = QDate(1899, 12, 30).daysTo(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0;
                QVERIFY2(qAbs(cell.value - serial) < 1e-6, qPrintable(shown));
            } else {
                QCOMPARE(cell.text, shown);
            }
        }
    }
    // The ascending sort by amount put the 0.30 note first.
    QCOMPARE(sheet.at(2, 3).value, 0.30);
    const int sumRow = 2 + d.sgMainModel->rowCount();
    QCOMPARE(sheet.at(sumRow, 0).text, QStringLiteral("合计"));
    // The total row holds the note count and the 300.60 sum.
    QCOMPARE(sheet.at(sumRow, 1).text, QStringLiteral("3 张送货单"));
    QCOMPARE(sheet.at(sumRow, 3).value, 300.60);

    TfrmStatSale s;
    showFresh(&s);
    // All dates, with the maker 李四 only.
    s.chkDeliveryDate->click();
    selectItem(s.cbCreateRealName, QStringLiteral("李四"));
    QVERIFY(runStat(s));
    const QString saleFile = m_out.filePath(QStringLiteral("销量.xlsx"));
    m_shell->fileAnswers << saleFile;
    s.btnExportExcel->click();
    ReadSheet sale;
    QVERIFY(ReadXlsx(saleFile, &sale));
    QCOMPARE(sale.sheetNames, QStringList{QStringLiteral("销量统计")});
    // The title names only the criteria that limit the result, here the maker.
    QCOMPARE(sale.at(0, 0).text, QStringLiteral("销量统计　统计条件：制单人员：李四"));
    QCOMPARE(sale.rows, 2 + s.sg1Model->rowCount() + 1);
    for (int r = 0; r < s.sg1Model->rowCount(); ++r) {
        QCOMPARE(sale.at(2 + r, 1).text, s.sg1Model->cell(r, 1));
        QCOMPARE(sale.at(2 + r, 2).text, s.sg1Model->cell(r, 2));
        // The number, quantity, price and amount columns are stored as numbers.
        for (int c : {0, 3, 4, 5}) {
            QVERIFY(sale.at(2 + r, c).number);
            QCOMPARE(sale.at(2 + r, c).value, s.sg1Model->cell(r, c).toDouble());
        }
    }
    // 李四's notes add to 0.30 + 200.20 = 200.50.
    QCOMPARE(sale.at(2 + s.sg1Model->rowCount(), 5).value, 200.50);
}

void TestStatsWindows::exportRefusalsAndFailures()
{
    TfrmStatSale s;
    showFresh(&s);
    // Nothing counted yet.
    s.btnExportExcel->click();
    // Before any statistic the window only informs the user and opens no file dialog.
    QCOMPARE(m_shell->infos, QStringList{QStringLiteral("没有可导出的数据，请先统计！")});
    QVERIFY(m_shell->filters.isEmpty());

    s.chkDeliveryDate->click();
    QVERIFY(runStat(s));
    // Cancelled dialog: nothing happens.
    m_shell->infos.clear();
    s.btnExportExcel->click();
    QVERIFY(m_shell->infos.isEmpty());

    // A completed name that is taken is replaced only when the user agrees.
    const QString base = m_out.filePath(QStringLiteral("taken"));
    QFile taken(base + QStringLiteral(".xlsx"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    m_shell->fileAnswers << base;
    // The user refuses to replace the file.
    m_shell->confirmAnswers << false;
    s.btnExportExcel->click();
    QCOMPARE(m_shell->confirms.size(), 1);
    QVERIFY(m_shell->confirms.first().contains(QStringLiteral("已存在")));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    // The existing file is left untouched.
    QCOMPARE(taken.readAll(), QByteArray("mine"));
    taken.close();

    // A folder that does not exist.
    m_shell->fileAnswers << m_out.filePath(QStringLiteral("nowhere/x.xlsx"));
    s.btnExportExcel->click();
    QVERIFY2(m_shell->infos.value(0).startsWith(QStringLiteral("导出失败，无法写入文件：")),
             qPrintable(m_shell->infos.value(0)));
}

void TestStatsWindows::wrongInputAndFailedQuery()
{
    TfrmStatDelivery d;
    showFresh(&d);
    // A begin after the end is refused with a message, before anything runs.
    d.deBegein->setDate(QDate(2024, 5, 10));
    d.deEnd->setDate(QDate(2024, 5, 9));
    QSignalSpy finished(&d, &TfrmStatDelivery::statFinished);
    d.btnStat->click();
    QCOMPARE(m_shell->infos, QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
    QVERIFY(!d.isBusy());
    QCOMPARE(finished.count(), 0);

    d.deBegein->setDate(QDate(2024, 5, 1));
    // 1 May to 9 May holds only SH2405010001.
    QVERIFY(runStat(d));
    QCOMPARE(d.sgMainModel->rowCount(), 1);
    // No account may rename a table on a server: there the superuser does.
    auto alter = [](const QString& sql) {
        if (TestEngine::IsServer())
            TestEngine::AsSuperuser(sql);
        else
            QSqlQuery(ADOHelper::Database()).exec(sql);
    };
    // Renamed back before the checks, so a failing check cannot leave the table missing.
    alter(QStringLiteral("alter table tb_DeliveryMain rename to tb_Away"));
    const bool ran = runStat(d);
    alter(QStringLiteral("alter table tb_Away rename to tb_DeliveryMain"));
    // statFinished still arrives when the query fails.
    QVERIFY(ran);
    QCOMPARE(m_shell->errors.size(), 1);
    // The error report starts with the function name and the exception class, separated by \r.
    QVERIFY2(m_shell->errors.first().startsWith(QStringLiteral("函数名：GetQuery\r异常类名：")),
             qPrintable(m_shell->errors.first()));
    QVERIFY(m_shell->errors.first().contains(QStringLiteral("tb_DeliveryMain")));
    // A failed run empties the grid, shows the failure summary and enables the button again.
    QCOMPARE(d.sgMainModel->rowCount(), 0);
    QCOMPARE(d.lblSummary->text(), QStringLiteral("统计失败。"));
    QVERIFY(d.btnStat->isEnabled());
}

// Runs the tests under a QApplication, since they build widgets.
QTEST_MAIN(TestStatsWindows)
#include "tst_statswindows.moc"
