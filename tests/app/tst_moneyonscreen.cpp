// Amounts on screen read as on paper: grids with two decimals and thousands separators,
// chart axes in 万 and 亿. What a grid keeps (for editing, sorting, exports) stays the
// text as read.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/listtablemodel.h"
#include "masterdata/productstore.h"
#include "masterdata/tfrmproduct.h"
#include "receivables/receivableswindows.h"
#include "stats/statchartbuilder.h"

#ifndef PIAOBAO_NO_CHARTS
#include <QCategoryAxis>
#include <QChart>
#endif
#include <QTest>

class TestMoneyOnScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The unit follows the step and the largest value, not the value alone. 2.5e8 on an axis up to
    // 3e9 reads 2.5亿, 25000 on one up to 40000 reads 2.5万, and 1200 on one up to 9000 stays in
    // yuan with a thousands separator. Zero carries no unit.
    void axisLabels_data()
    {
        QTest::addColumn<double>("yuan");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("largest");
        QTest::addColumn<QString>("label");
        QTest::newRow("billions") << 3e9 << 5e8 << 3e9 << QStringLiteral("30亿");
        QTest::newRow("half a hundred million") << 2.5e8 << 5e7 << 3e9 << QStringLiteral("2.5亿");
        QTest::newRow("ten-thousands") << 25000.0 << 5000.0 << 40000.0 << QStringLiteral("2.5万");
        QTest::newRow("zero among 万") << 0.0 << 5000.0 << 40000.0 << QStringLiteral("0");
        QTest::newRow("negative 万") << -20000.0 << 10000.0 << 40000.0 << QStringLiteral("-2万");
        QTest::newRow("thousands grouped") << 1200.0 << 200.0 << 9000.0 << QStringLiteral("1,200");
        QTest::newRow("below a yuan") << 0.5 << 0.1 << 1.0 << QStringLiteral("0.5");
    }
    void axisLabels()
    {
        QFETCH(double, yuan);
        QFETCH(double, step);
        QFETCH(double, largest);
        QFETCH(QString, label);
#ifdef PIAOBAO_NO_CHARTS
        // The chart header and the builder call are not compiled in such builds, so the rows are
        // skipped rather than failed.
        QSKIP("built without Qt Charts");
#else
        QCOMPARE(StatChartBuilder::AxisLabel(yuan, step, largest), label);
#endif
    }

    // A chart of three thousand million yuan labels its amount axis in 亿.
    void chartAxisInYi()
    {
#ifdef PIAOBAO_NO_CHARTS
        QSKIP("built without Qt Charts");
#else
        StatChartBuilder::ChartRequest request;
        request.style = 1;
        request.title = QStringLiteral("送货统计");
        // Point values are a hundred times the yuan amount: 300000000000 is the three thousand
        // million yuan that must appear as 30亿.
        request.points = {{QStringLiteral("3月"), qint64(300000000000)}, {QStringLiteral("4月"), qint64(100000000000)}};
        // The test takes ownership of the built chart, and unique_ptr deletes it when the test
        // ends.
        std::unique_ptr<QChart> chart(StatChartBuilder::Build(request));
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        const QStringList labels = axis->categoriesLabels();
        QVERIFY2(labels.contains(QStringLiteral("30亿")), qPrintable(labels.join(QLatin1Char(' '))));
        // No label may carry a run of zeros, so an unscaled figure such as 3,000,000,000 fails.
        for (const QString& l : labels)
            QVERIFY2(!l.contains(QStringLiteral("000")), qPrintable(l));
#endif
    }

    // 产品信息 and 客户余额 show money as money; the product's price still goes into the
    // edit box as stored.
    void gridsShowMoney()
    {
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        // The price is stored as 7.7, so the grid has to pad it to two decimals.
        QVERIFY(MyHelper::InsertProduct(QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("个"), 7.7, QString()));
        QVERIFY(ADOHelper::ExecInsert(
            QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney, CustomerName, Voided)"
                           " values(?, ?, ?, ?, 0)"),
            {QStringLiteral("N1"), QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("4912308.89"), QStringLiteral("华兴五金")}));

        TfrmProduct products;
        products.show();
        QVERIFY(QTest::qWaitForWindowExposed(&products));
        ListTableModel* grid = products.sgListModel;
        // The price column is found by its header caption. If it stays at -1 or lands on the first
        // column, the check fails.
        int price = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("单价"))
                price = c;
        QVERIFY(price > 0);
        // The display role shows money with two decimals, while cell returns the stored text that
        // editing and sorting use.
        QCOMPARE(grid->data(grid->index(0, price)).toString(), QStringLiteral("7.70"));
        QCOMPARE(grid->cell(0, price), QStringLiteral("7.7"));

        TfrmBalance balances;
        balances.showWindow();
        QCOMPARE(balances.model()->rowCount(), 1);
        // One unvoided delivery of 4912308.89 to one customer gives one row. Columns 2 and 4 show
        // that total grouped by thousands, and column 3 shows 0.00 because no receipt is
        // registered.
        QCOMPARE(balances.model()->data(balances.model()->index(0, 2)).toString(), QStringLiteral("4,912,308.89"));
        QCOMPARE(balances.model()->data(balances.model()->index(0, 4)).toString(), QStringLiteral("4,912,308.89"));
        QCOMPARE(balances.model()->data(balances.model()->index(0, 3)).toString(), QStringLiteral("0.00"));
    }
};

QTEST_MAIN(TestMoneyOnScreen)
#include "tst_moneyonscreen.moc"
