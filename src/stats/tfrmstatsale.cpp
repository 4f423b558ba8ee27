#include "stats/tfrmstatsale.h"

#include "core/adohelper.h"
#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "stats/statchartbuilder.h"
#include "stats/statcriteriapanel.h"
#include "stats/statdecimal.h"
#include "stats/statexportprompt.h"
#include "stats/statrunner.h"
#include "stats/statsettings.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

const QVector<ListTableModel::Column> kColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},          {QStringLiteral("产品名称"), 350, Qt::AlignLeft},
    {QStringLiteral("产品单位"), 100, Qt::AlignHCenter},     {QStringLiteral("数量"), 120, Qt::AlignHCenter, true},
    {QStringLiteral("单价"), 120, Qt::AlignRight, true},     {QStringLiteral("金额"), 160, Qt::AlignRight, true}};

} // namespace

TfrmStatSale::TfrmStatSale(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmStatSale"));
    setWindowTitle(QStringLiteral("销量统计"));
    resize(982, 755);

    gbCondition = new StatCriteriaPanel(this);
    chkDeliveryDate = gbCondition->chkDeliveryDate;
    deBegein = gbCondition->deBegein;
    deEnd = gbCondition->deEnd;
    chkDeliveryNO = gbCondition->chkDeliveryNO;
    edtDeliveryNO = gbCondition->edtDeliveryNO;
    chkCustomerName = gbCondition->chkCustomerName;
    cbCustomerName = gbCondition->cbCustomerName;
    imgRefreshCustomerName = gbCondition->imgRefreshCustomerName;
    chkCreateRealName = gbCondition->chkCreateRealName;
    cbCreateRealName = gbCondition->cbCreateRealName;
    imgRefreshCreateRealName = gbCondition->imgRefreshCreateRealName;
    cbShowStyle = gbCondition->cbShowStyle;
    btnExportExcel = gbCondition->btnExportExcel;
    btnStat = gbCondition->btnStat;

    gbResult = new QGroupBox(QStringLiteral("统计结果"), this);
    gbResult->setObjectName(QStringLiteral("gbResult"));
    stkResult = new QStackedWidget(gbResult);
    sg1 = new QTableView;
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1Model = new ListTableModel(this);
    dbcht1 = new QChartView;
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
    dbcht1->setRenderHint(QPainter::Antialiasing);
    stkResult->addWidget(sg1);
    stkResult->addWidget(dbcht1);
    lblSummary = new QLabel(gbResult);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    auto* resultLayout = new QVBoxLayout(gbResult);
    resultLayout->addWidget(stkResult, 1);
    resultLayout->addWidget(lblSummary);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gbCondition);
    splitter->addWidget(gbResult);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_runner = new StatRunner(this);
    InitGrid();
    // Enter anywhere in the window runs the statistic, as the default button would.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, btnStat, &QPushButton::click);
    }
    connect(btnStat, &QPushButton::clicked, this, &TfrmStatSale::btnStatClick);
    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmStatSale::btnExportExcelClick);
    connect(gbCondition, &StatCriteriaPanel::showStyleChanged, this, &TfrmStatSale::showStyle);
}

bool TfrmStatSale::isBusy() const { return m_runner->isRunning(); }

void TfrmStatSale::InitGrid()
{
    sg1Model->setColumns(kColumns);
    GlobalHelper::SetupListGrid(sg1, sg1Model, 26);
}

void TfrmStatSale::LoadConditions()
{
    gbCondition->LoadConditions();
    showStyle(gbCondition->showStyle());
}

void TfrmStatSale::FormShow()
{
    InitGrid();
    gbCondition->SelectStoredShowStyle();
    LoadConditions();
}

void TfrmStatSale::btnStatClick()
{
    if (m_runner->isRunning())
        return;
    const StatCriteria criteria = gbCondition->criteria();
    if (criteria.limitsDate() && criteria.begin > criteria.end) {
        GlobalHelper::ShowInfo(QStringLiteral("开始日期不能晚于结束日期！"));
        deBegein->setFocus();
        return;
    }
    btnStat->setEnabled(false);
    lblSummary->setText(QStringLiteral("正在统计，请稍候……"));
    setCursor(Qt::BusyCursor);
    auto result = std::make_shared<SaleStatResult>();
    m_runner->start([result, criteria](const QSqlDatabase& db) { *result = StatsQuery::SaleStats(db, criteria); },
                    [this, result, criteria] { showResult(*result, criteria); });
}

void TfrmStatSale::showResult(const SaleStatResult& result, const StatCriteria& criteria)
{
    unsetCursor();
    btnStat->setEnabled(true);
    if (result.error.failed) {
        m_hasResult = false;
        m_result = SaleStatResult();
        sg1Model->clearRows();
        lblSummary->setText(QStringLiteral("统计失败。"));
        ADOHelper::ReportError(QStringLiteral("GetQuery"), result.error.className, result.error.message);
    } else {
        m_hasResult = true;
        m_result = result;
        m_criteria = criteria;
        sg1Model->setRows(result.grid);
        lblSummary->setText(result.summary());
    }
    if (gbCondition->showStyle() != StatSettings::Figures)
        drawChart();
    Q_EMIT statFinished();
}

void TfrmStatSale::showStyle(int style)
{
    stkResult->setCurrentIndex(style == StatSettings::Figures ? 0 : 1);
    if (style != StatSettings::Figures)
        drawChart();
}

void TfrmStatSale::drawChart()
{
    StatChartBuilder::Spec spec;
    spec.style = gbCondition->showStyle();
    spec.categoryTitle = QStringLiteral("产品");
    if (!m_hasResult) {
        spec.title = QStringLiteral("产品销售金额：请点击“统计”");
    } else {
        spec.points = m_result.chart;
        spec.title = m_result.rows.size() > StatsQuery::kChartProducts
                         ? QStringLiteral("销售金额前 %1 名产品及其他（%2）")
                               .arg(StatsQuery::kChartProducts)
                               .arg(m_result.summary())
                         : QStringLiteral("产品销售金额（%1）").arg(m_result.summary());
    }
    StatChartBuilder::Show(dbcht1, spec);
}

void TfrmStatSale::btnExportExcelClick()
{
    StatExportTable table;
    table.sheetName = QStringLiteral("销量统计");
    table.heading = QStringLiteral("销量统计　") + m_criteria.describe();
    for (int c = 0; c < kColumns.size(); ++c) {
        StatExportTable::Column column;
        column.title = kColumns.at(c).title;
        column.widthPixels = kColumns.at(c).width;
        column.kind = c == 0   ? StatExportTable::Column::Integer
                      : c == 3 ? StatExportTable::Column::Quantity
                      : c >= 4 ? StatExportTable::Column::Money
                               : StatExportTable::Column::Text;
        table.columns.append(column);
    }
    for (int r = 0; r < sg1Model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kColumns.size(); ++c)
            cells << sg1Model->cell(r, c);
        table.rows.append(cells);
    }
    if (m_hasResult) {
        table.summary = {QStringLiteral("合计"), QStringLiteral("%1 种产品").arg(sg1Model->rowCount()), QString(),
                         QString(), QString(), StatDecimal::FenText(m_result.totalFen)};
    }
    StatExportPrompt::Run(this, table, QStringLiteral("销量统计"));
}
