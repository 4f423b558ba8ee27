/*
 * Shows the delivery notes that match the criteria, the lines of the note chosen, and a daily or
 * monthly chart of their amounts. The constructor builds the figures page as a vertical splitter:
 * the note list with the summary line under it, over the lines of the chosen note. It hands the
 * note list's model to the base as the grid to export. startStat runs StatsQuery::DeliveryStats
 * through runStat, and its callback keeps the result for fillChart and fills the note list. A
 * click or a key move in the note list reads the note number from column 1 and loads that note's
 * lines with StatsQuery::NoteLines.
 */
#include "stats/tfrmstatdelivery.h"

#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "stats/statchartbuilder.h"
#include "stats/statgrid.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The note list's ten columns. Column 1 holds the note number that sgMainClick reads, and the
// total in column 3 carries the same three extra flags as the money columns of the lines grid.
const QVector<ListTableModel::Column> kMainColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},       {QStringLiteral("送货单号"), 120, Qt::AlignHCenter},
    {QStringLiteral("送货日期"), 120, Qt::AlignHCenter},  {QStringLiteral("总金额"), 100, Qt::AlignRight, true, true, true},
    {QStringLiteral("客户名称"), 150, Qt::AlignLeft},     {QStringLiteral("联 系 人"), 100, Qt::AlignHCenter},
    {QStringLiteral("联系电话"), 100, Qt::AlignHCenter},  {QStringLiteral("送货地址"), 100, Qt::AlignLeft},
    {QStringLiteral("送货单备注"), 120, Qt::AlignHCenter}, {QStringLiteral("制单人员"), 80, Qt::AlignLeft}};

// The lines of one note: quantity carries one extra flag, and price and amount carry three each,
// like the note list's total.
const QVector<ListTableModel::Column> kDetailColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},     {QStringLiteral("送货单号"), 150, Qt::AlignHCenter},
    {QStringLiteral("产品名称"), 240, Qt::AlignLeft},   {QStringLiteral("单位"), 100, Qt::AlignHCenter},
    {QStringLiteral("数量"), 100, Qt::AlignHCenter, true}, {QStringLiteral("单价"), 100, Qt::AlignRight, true, true, true},
    {QStringLiteral("金额"), 100, Qt::AlignRight, true, true, true}, {QStringLiteral("明细备注"), 200, Qt::AlignHCenter}};

// The note list in a workbook: row numbers and totals as numbers.
const QVector<StatExportTable::Column::Kind> kMainExportKinds = {
    StatExportTable::Column::Integer, StatExportTable::Column::Text, StatExportTable::Column::DateTime,
    StatExportTable::Column::Money};

} // namespace

TfrmStatDelivery::TfrmStatDelivery(QWidget* parent)
    : StatWindowBase(QStringLiteral("frmStatDelivery"), QStringLiteral("单据统计"), QStringLiteral("%1 张送货单"),
                     parent)
{
    // The group has no parent yet; adding it to the splitter below gives it one.
    gbMain = new QGroupBox(QStringLiteral("送货单信息"));
    gbMain->setObjectName(QStringLiteral("gbMain"));
    sgMain = new QTableView(gbMain);
    sgMain->setObjectName(QStringLiteral("sgMain"));
    // Both models are parented to the window rather than to their views, so the window deletes
    // them.
    sgMainModel = new ListTableModel(this);
    // The summary sits under the note list, the lines below both.
    auto* mainLayout = new QVBoxLayout(gbMain);
    mainLayout->addWidget(sgMain, 1);
    // setFiguresPage does not place lblSummary, so this window puts it under the note list, inside
    // the note list's group.
    mainLayout->addWidget(lblSummary);

    gbDetail = new QGroupBox(QStringLiteral("送货单明细"));
    gbDetail->setObjectName(QStringLiteral("gbDetail"));
    sgDetail = new QTableView(gbDetail);
    sgDetail->setObjectName(QStringLiteral("sgDetail"));
    sgDetailModel = new ListTableModel(this);
    auto* detailLayout = new QVBoxLayout(gbDetail);
    detailLayout->addWidget(sgDetail);

    splitterResult = new QSplitter(Qt::Vertical);
    splitterResult->addWidget(gbMain);
    splitterResult->addWidget(gbDetail);
    // As the splitter grows, the note list takes three parts of the height and the lines two.
    // Neither pane can be dragged shut.
    splitterResult->setStretchFactor(0, 3);
    splitterResult->setStretchFactor(1, 2);
    splitterResult->setChildrenCollapsible(false);
    // Only the note list is exported. kMainExportKinds gives kinds for its first four columns.
    setFiguresPage(splitterResult, sgMainModel, kMainExportKinds);

    // A virtual call from this constructor reaches this class's own InitGrids, which needs both
    // models made above.
    InitGrids();
    StatGrid::ShowCutTextsInToolTips(sgMain);
    StatGrid::ShowCutTextsInToolTips(sgDetail);
    connect(sgMain, &QTableView::clicked, this, &TfrmStatDelivery::sgMainClick);
    // Moving through the notes with the keys shows their lines as a click does.
    connect(sgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only a valid current row loads lines; an invalid index leaves the lines grid as
                // it is.
                if (current.isValid())
                    sgMainClick();
            });
}

void TfrmStatDelivery::InitGrids()
{
    // Each model gets its columns before SetupListGrid sets up its grid over it.
    sgMainModel->setColumns(kMainColumns);
    GlobalHelper::SetupListGrid(sgMain, sgMainModel, 26);
    sgDetailModel->setColumns(kDetailColumns);
    GlobalHelper::SetupListGrid(sgDetail, sgDetailModel, 26);
}

void TfrmStatDelivery::startStat(const StatCriteria& criteria)
{
    // The query runs off this thread. This callback runs back on it, and after a failure it gets
    // an empty result, so both grids end up empty.
    runStat<DeliveryStatResult>(criteria, &StatsQuery::DeliveryStats, [this](const DeliveryStatResult& result) {
        // The lines shown were those of a note of the last result.
        sgDetailModel->clearRows();
        // runStat calls this callback before finishStat, so m_result is already the new result
        // when the chart is drawn from fillChart.
        m_result = result;
        sgMainModel->setRows(result.rows);
        StatGrid::FitColumns(sgMain);
    });
}

void TfrmStatDelivery::fillChart(StatChartBuilder::ChartRequest* request) const
{
    // The category title is set even before any run, from the default result's chartByMonth.
    request->categoryTitle = m_result.chartByMonth ? QStringLiteral("月份") : QStringLiteral("日期");
    // Before any statistic, the chart only carries a prompt title and no points.
    if (!hasResult()) {
        request->title = QStringLiteral("送货金额：请点击“统计”");
        return;
    }
    request->points = m_result.chart;
    // The range is left empty when the result has no valid begin date; otherwise both ends are
    // written as yyyy/MM/dd, joined by 至.
    const QString range = m_result.chartBegin.isValid()
                              ? QStringLiteral("%1 至 %2").arg(m_result.chartBegin.toString(QStringLiteral("yyyy/MM/dd")),
                                                               m_result.chartEnd.toString(QStringLiteral("yyyy/MM/dd")))
                              : QString();
    // The title is the range, then per month or per day, then the result's summary in brackets.
    request->title = QStringLiteral("%1 %2送货金额（%3）").arg(range,
                                                          m_result.chartByMonth ? QStringLiteral("每月")
                                                                                : QStringLiteral("每日"),
                                                          m_result.summary());
}

void TfrmStatDelivery::sgMainClick()
{
    // With no current row, an empty number is passed on.
    const int row = GlobalHelper::CurrentRow(sgMain);
    showLines(row >= 0 ? sgMainModel->cell(row, 1) : QString());
}

void TfrmStatDelivery::showLines(const QString& number)
{
    QVector<QStringList> rows;
    // When NoteLines fails, the lines grid is emptied rather than left showing another note's
    // lines.
    if (!StatsQuery::NoteLines(number, &rows)) {
        sgDetailModel->clearRows();
        return;
    }
    sgDetailModel->setRows(std::move(rows));
    StatGrid::FitColumns(sgDetail);
}
