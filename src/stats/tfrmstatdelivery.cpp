#include "stats/tfrmstatdelivery.h"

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
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

const QVector<ListTableModel::Column> kMainColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},       {QStringLiteral("送货单号"), 120, Qt::AlignHCenter},
    {QStringLiteral("送货日期"), 120, Qt::AlignHCenter},  {QStringLiteral("总金额"), 100, Qt::AlignRight, true},
    {QStringLiteral("客户名称"), 150, Qt::AlignLeft},     {QStringLiteral("联 系 人"), 100, Qt::AlignHCenter},
    {QStringLiteral("联系电话"), 100, Qt::AlignHCenter},  {QStringLiteral("送货地址"), 100, Qt::AlignLeft},
    {QStringLiteral("送货单备注"), 120, Qt::AlignHCenter}, {QStringLiteral("制单人员"), 80, Qt::AlignLeft}};

const QVector<ListTableModel::Column> kDetailColumns = {
    {QStringLiteral("序号"), 60, Qt::AlignHCenter},     {QStringLiteral("送货单号"), 150, Qt::AlignHCenter},
    {QStringLiteral("产品名称"), 240, Qt::AlignLeft},   {QStringLiteral("单位"), 100, Qt::AlignHCenter},
    {QStringLiteral("数量"), 100, Qt::AlignHCenter, true}, {QStringLiteral("单价"), 100, Qt::AlignRight, true},
    {QStringLiteral("金额"), 100, Qt::AlignRight, true}, {QStringLiteral("明细备注"), 200, Qt::AlignHCenter}};

} // namespace

TfrmStatDelivery::TfrmStatDelivery(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmStatDelivery"));
    setWindowTitle(QStringLiteral("单据统计"));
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

    gbMain = new QGroupBox(QStringLiteral("送货单信息"));
    gbMain->setObjectName(QStringLiteral("gbMain"));
    sgMain = new QTableView(gbMain);
    sgMain->setObjectName(QStringLiteral("sgMain"));
    sgMainModel = new ListTableModel(this);
    lblSummary = new QLabel(gbMain);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    auto* mainLayout = new QVBoxLayout(gbMain);
    mainLayout->addWidget(sgMain, 1);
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
    splitterResult->setStretchFactor(0, 3);
    splitterResult->setStretchFactor(1, 2);
    splitterResult->setChildrenCollapsible(false);

    dbcht1 = new QChartView;
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
    dbcht1->setRenderHint(QPainter::Antialiasing);

    stkResult->addWidget(splitterResult);
    stkResult->addWidget(dbcht1);
    auto* resultLayout = new QVBoxLayout(gbResult);
    resultLayout->addWidget(stkResult);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gbCondition);
    splitter->addWidget(gbResult);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_runner = new StatRunner(this);
    InitGrids();
    // Enter anywhere in the window runs the statistic, as the default button would.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, btnStat, &QPushButton::click);
    }
    connect(btnStat, &QPushButton::clicked, this, &TfrmStatDelivery::btnStatClick);
    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmStatDelivery::btnExportExcelClick);
    connect(gbCondition, &StatCriteriaPanel::showStyleChanged, this, &TfrmStatDelivery::showStyle);
    connect(sgMain, &QTableView::clicked, this, &TfrmStatDelivery::sgMainClick);
    // Moving through the notes with the keys shows their lines as a click does.
    connect(sgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    sgMainClick();
            });
}

bool TfrmStatDelivery::isBusy() const { return m_runner->isRunning(); }

void TfrmStatDelivery::InitGrids()
{
    sgMainModel->setColumns(kMainColumns);
    GlobalHelper::SetupListGrid(sgMain, sgMainModel, 26);
    sgDetailModel->setColumns(kDetailColumns);
    GlobalHelper::SetupListGrid(sgDetail, sgDetailModel, 26);
}

void TfrmStatDelivery::LoadConditions()
{
    gbCondition->LoadConditions();
    showStyle(gbCondition->showStyle());
}

void TfrmStatDelivery::FormShow()
{
    InitGrids();
    LoadConditions();
}

void TfrmStatDelivery::btnStatClick()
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
    auto result = std::make_shared<DeliveryStatResult>();
    m_runner->start([result, criteria](const QSqlDatabase& db) { *result = StatsQuery::DeliveryStats(db, criteria); },
                    [this, result, criteria] { showResult(*result, criteria); });
}

void TfrmStatDelivery::showResult(const DeliveryStatResult& result, const StatCriteria& criteria)
{
    unsetCursor();
    btnStat->setEnabled(true);
    sgDetailModel->clearRows();
    if (result.error.failed) {
        m_hasResult = false;
        m_result = DeliveryStatResult();
        sgMainModel->clearRows();
        lblSummary->setText(QStringLiteral("统计失败。"));
        ADOHelper::ReportError(QStringLiteral("GetQuery"), result.error.className, result.error.message);
    } else {
        m_hasResult = true;
        m_result = result;
        m_criteria = criteria;
        sgMainModel->setRows(result.rows);
        lblSummary->setText(result.summary());
    }
    if (gbCondition->showStyle() != StatSettings::Figures)
        drawChart();
    Q_EMIT statFinished();
}

void TfrmStatDelivery::showStyle(int style)
{
    stkResult->setCurrentIndex(style == StatSettings::Figures ? 0 : 1);
    if (style != StatSettings::Figures)
        drawChart();
}

void TfrmStatDelivery::drawChart()
{
    StatChartBuilder::Spec spec;
    spec.style = gbCondition->showStyle();
    spec.categoryTitle = m_result.chartByMonth ? QStringLiteral("月份") : QStringLiteral("日期");
    if (!m_hasResult) {
        spec.title = QStringLiteral("送货金额：请点击“统计”");
    } else {
        spec.points = m_result.chart;
        const QString range = m_result.chartBegin.isValid()
                                  ? QStringLiteral("%1 至 %2").arg(m_result.chartBegin.toString(QStringLiteral("yyyy/MM/dd")),
                                                                   m_result.chartEnd.toString(QStringLiteral("yyyy/MM/dd")))
                                  : QString();
        spec.title = QStringLiteral("%1 %2送货金额（%3）").arg(range,
                                                             m_result.chartByMonth ? QStringLiteral("每月")
                                                                                   : QStringLiteral("每日"),
                                                             m_result.summary());
    }
    StatChartBuilder::Show(dbcht1, spec);
}

void TfrmStatDelivery::sgMainClick()
{
    const int row = GlobalHelper::CurrentRow(sgMain);
    showLines(row >= 0 ? sgMainModel->cell(row, 1) : QString());
}

void TfrmStatDelivery::showLines(const QString& number)
{
    QVector<QStringList> rows;
    if (!StatsQuery::NoteLines(number, &rows)) {
        sgDetailModel->clearRows();
        return;
    }
    sgDetailModel->setRows(std::move(rows));
}

void TfrmStatDelivery::btnExportExcelClick()
{
    StatExportTable table;
    table.sheetName = QStringLiteral("单据统计");
    table.heading = QStringLiteral("单据统计　") + m_criteria.describe();
    for (int c = 0; c < kMainColumns.size(); ++c) {
        StatExportTable::Column column;
        column.title = kMainColumns.at(c).title;
        column.widthPixels = kMainColumns.at(c).width;
        column.kind = c == 0 ? StatExportTable::Column::Integer
                      : c == 3 ? StatExportTable::Column::Money
                               : StatExportTable::Column::Text;
        table.columns.append(column);
    }
    // Rows as the grid shows them, in its current order.
    for (int r = 0; r < sgMainModel->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kMainColumns.size(); ++c)
            cells << sgMainModel->cell(r, c);
        table.rows.append(cells);
    }
    if (m_hasResult) {
        table.summary = {QStringLiteral("合计"), QStringLiteral("%1 张送货单").arg(sgMainModel->rowCount()), QString(),
                         StatDecimal::FenText(m_result.totalFen)};
    }
    StatExportPrompt::Run(this, table, QStringLiteral("单据统计"));
}
