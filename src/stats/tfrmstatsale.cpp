/*
 * Shows what was sold under the criteria as a grid of products with a totals row under it, or as a
 * chart of the products with the largest amounts. The figures page is a margin-less column of the
 * grid and its StatTotalRow. The summary line goes on the base's result layout, so it stays
 * visible under either page. startStat runs StatsQuery::SaleStats through runStat; its callback
 * keeps the result for fillChart, shows the rows prepared off-thread and sets the totals row from
 * StatTotals::SaleTotalLine.
 */
#include "stats/tfrmstatsale.h"

#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "stats/statchartbuilder.h"
#include "stats/statgrid.h"
#include "stats/stattotalrow.h"
#include "stats/stattotals.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Six columns, in the same order as the six export kinds below.
const QVector<ListTableModel::Column> kColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},          {QStringLiteral("产品名称"), 350, Qt::AlignLeft},
    {QStringLiteral("产品单位"), 100, Qt::AlignHCenter},     {QStringLiteral("数量"), 120, Qt::AlignHCenter, true},
    {QStringLiteral("单价"), 120, Qt::AlignRight, true, true, true},     {QStringLiteral("金额"), 160, Qt::AlignRight, true, true, true}};

// Quantities keep up to four decimals in a workbook, prices and amounts two.
const QVector<StatExportTable::Column::Kind> kExportKinds = {
    StatExportTable::Column::Integer,  StatExportTable::Column::Text,  StatExportTable::Column::Text,
    StatExportTable::Column::Quantity, StatExportTable::Column::Money, StatExportTable::Column::Money};

} // namespace

TfrmStatSale::TfrmStatSale(QWidget* parent)
    : StatWindowBase(QStringLiteral("frmStatSale"), QStringLiteral("销量统计"), QStringLiteral("%1 种产品"), parent)
{
    sg1 = new QTableView;
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1Model = new ListTableModel(this);
    sg1Total = new StatTotalRow(sg1);
    auto* figures = new QWidget;
    auto* figuresLayout = new QVBoxLayout(figures);
    // With no margins or spacing, the totals row sits flush under the grid.
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(0);
    figuresLayout->addWidget(sg1, 1);
    figuresLayout->addWidget(sg1Total);
    // The product grid is the one exported.
    setFiguresPage(figures, sg1Model, kExportKinds);
    // The summary stays in sight under the figures and under the chart alike.
    resultLayout()->addWidget(lblSummary);
    InitGrids();
    StatGrid::ShowCutTextsInToolTips(sg1);
    // A failed statistic has no total.
    connect(this, &StatWindowBase::statFinished, this, [this] {
        // After a failure, show still fills the totals row from an empty result, and this handler
        // then clears it.
        if (!hasResult())
            sg1Total->clear();
    });
}

void TfrmStatSale::InitGrids()
{
    sg1Model->setColumns(kColumns);
    GlobalHelper::SetupListGrid(sg1, sg1Model, 26);
}

void TfrmStatSale::startStat(const StatCriteria& criteria)
{
    runStat<SaleStatResult>(criteria, &StatsQuery::SaleStats, [this](const SaleStatResult& result) {
        // Kept before finishStat draws the chart, since fillChart reads m_result.
        m_result = result;
        // Made on the worker thread: the window only shows them.
        sg1Model->setRows(result.grid);
        StatGrid::FitColumns(sg1);
        sg1Total->setTexts(StatTotals::SaleTotalLine(result));
    });
}

void TfrmStatSale::fillChart(StatChartBuilder::ChartRequest* request) const
{
    request->categoryTitle = QStringLiteral("产品");
    if (!hasResult()) {
        request->title = QStringLiteral("产品销售金额：请点击“统计”");
        return;
    }
    request->points = m_result.chart;
    // With more products than StatsQuery::kChartProducts, the chart holds only the top ones plus
    // one point for the rest, and the title gives that count. Otherwise the title names only the
    // amounts and the summary.
    request->title = m_result.rows.size() > StatsQuery::kChartProducts
                      ? QStringLiteral("销售金额前 %1 名产品及其他（%2）")
                            .arg(StatsQuery::kChartProducts)
                            .arg(m_result.summary())
                      : QStringLiteral("产品销售金额（%1）").arg(m_result.summary());
}
