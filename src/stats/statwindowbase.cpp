/*
 * Shared frame of the statistics windows: a criteria panel above a result box whose stack holds a
 * chart view and the figures page that a subclass supplies through setFiguresPage. Clicking the
 * statistic button, or pressing Enter, checks the dates, disables the button and hands the
 * criteria to the subclass's startStat. When the subclass's run ends it calls finishStat, which
 * restores the button, reports a failure or shows the summary, and redraws the chart unless
 * figures are shown. Export copies the figures model's rows, in grid order, into a StatExportTable
 * with a total row after a successful run.
 */
#include "stats/statwindowbase.h"

#include "core/adohelper.h"
#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "stats/statchartbuilder.h"
#include "stats/statcriteriapanel.h"
#include "stats/statdecimal.h"
#include "stats/statexportprompt.h"
#include "stats/statsettings.h"

#ifndef PIAOBAO_NO_CHARTS
#include <QChartView>
#endif
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

StatWindowBase::StatWindowBase(const QString& objectName, const QString& title, const QString& rowsText,
                               QWidget* parent)
    : SecondaryWindow(parent)
    , m_title(title)
    , m_rowsText(rowsText)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(982, 755);

    gbCondition = new StatCriteriaPanel(this);
    // These fields only alias the panel's widgets, so focusing or disabling them here acts on the
    // panel's own controls.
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
#ifdef PIAOBAO_NO_CHARTS
    // Built without charts, the chart page is a label that asks for the figures view instead.
    dbcht1 = new QLabel(QStringLiteral("此版本不能画图表，请选择“数值显示”。"));
    dbcht1->setAlignment(Qt::AlignCenter);
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
#else
    dbcht1 = new QChartView;
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
    dbcht1->setRenderHint(QPainter::Antialiasing);
#endif
    // The chart page comes first; setFiguresPage later inserts the figures page ahead of it at
    // index 0.
    stkResult->addWidget(dbcht1);
    lblSummary = new QLabel(gbResult);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_resultLayout = new QVBoxLayout(gbResult);
    m_resultLayout->addWidget(stkResult, 1);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gbCondition);
    splitter->addWidget(gbResult);
    // Only the result box grows with the window, and neither pane can be collapsed.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Its isRunning state is what btnStatClick and isBusy check, so a second run cannot start
    // while one is under way.
    m_runner = new StatRunner(this);
    // Enter anywhere in the window runs the statistic, as the default button would.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        // A window-wide shortcut makes Enter start the statistic from any focused child, including
        // the date and name fields.
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, btnStat, &QPushButton::click);
    }
    connect(btnStat, &QPushButton::clicked, this, &StatWindowBase::btnStatClick);
    connect(btnExportExcel, &QPushButton::clicked, this, &StatWindowBase::btnExportExcelClick);
    connect(gbCondition, &StatCriteriaPanel::showStyleChanged, this, &StatWindowBase::showStyle);
}

void StatWindowBase::setFiguresPage(QWidget* page, const ListTableModel* exported,
                                    const QVector<StatExportTable::Column::Kind>& exportKinds)
{
    m_figures = page;
    m_exported = exported;
    m_exportKinds = exportKinds;
    // setFiguresPage has to run before LoadConditions, whose showStyle call may select m_figures.
    stkResult->insertWidget(0, page);
    stkResult->setCurrentWidget(page);
}

bool StatWindowBase::isBusy() const { return m_runner->isRunning(); }

void StatWindowBase::LoadConditions()
{
    gbCondition->LoadConditions();
    showStyle(gbCondition->showStyle());
}

void StatWindowBase::FormShow()
{
    // The subclass prepares its grids before the saved conditions are loaded, because loading them
    // also applies the saved display style.
    InitGrids();
    LoadConditions();
}

void StatWindowBase::btnStatClick()
{
    if (m_runner->isRunning())
        return;
    const StatCriteria criteria = gbCondition->criteria();
    // Checked only while the date condition is on: a begin of 5 June with an end of 1 June stops
    // here, with focus on the begin date.
    if (criteria.limitsDate() && criteria.begin > criteria.end) {
        GlobalHelper::ShowInfo(QStringLiteral("开始日期不能晚于结束日期！"));
        deBegein->setFocus();
        return;
    }
    btnStat->setEnabled(false);
    lblSummary->setText(QStringLiteral("正在统计，请稍候……"));
    setCursor(Qt::BusyCursor);
    // The window stays busy, with the button disabled, until the subclass calls finishStat.
    startStat(criteria);
}

void StatWindowBase::finishStat(const StatError& error, const StatCriteria& criteria, const QString& summary)
{
    unsetCursor();
    btnStat->setEnabled(true);
    // A failure clears m_hasResult, so a later export has no total row, and m_criteria keeps the
    // last successful criteria for the export heading.
    m_hasResult = !error.failed;
    if (error.failed) {
        lblSummary->setText(QStringLiteral("统计失败。"));
        ADOHelper::ReportError(QStringLiteral("GetQuery"), error.className, error.message);
    } else {
        m_criteria = criteria;
        lblSummary->setText(summary);
    }
    if (gbCondition->showStyle() != StatSettings::Figures)
        drawChart();
    // Emitted after failures as well as successes.
    Q_EMIT statFinished();
}

void StatWindowBase::showStyle(int style)
{
    stkResult->setCurrentWidget(style == StatSettings::Figures ? m_figures : dbcht1);
    if (style != StatSettings::Figures)
        drawChart();
}

void StatWindowBase::drawChart()
{
#ifndef PIAOBAO_NO_CHARTS
    StatChartBuilder::ChartRequest request;
    request.style = gbCondition->showStyle();
    fillChart(&request);
    StatChartBuilder::Show(dbcht1, request);
#endif
}

void StatWindowBase::btnExportExcelClick()
{
    const ListTableModel* model = m_exported;
    const QVector<ListTableModel::Column>& columns = model->columns();
    StatExportTable table;
    table.sheetName = m_title;
    table.heading = m_title + QStringLiteral("　") + m_criteria.describe();
    for (int c = 0; c < columns.size(); ++c) {
        StatExportTable::Column column;
        column.title = columns.at(c).title;
        column.widthPixels = columns.at(c).width;
        // Columns without a kind of their own are exported as text.
        column.kind = m_exportKinds.value(c, StatExportTable::Column::Text);
        table.columns.append(column);
    }
    // Rows as the grid shows them, in its current order.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells << model->cell(r, c);
        table.rows.append(cells);
    }
    // After a statistic: the count of rows, and the total under the last money column.
    if (m_hasResult) {
        table.summary.resize(columns.size());
        table.summary[0] = QStringLiteral("合计");
        // m_rowsText takes the row count in its %1, so a text of "%1 rows" with 12 grid rows gives
        // "12 rows".
        table.summary[1] = m_rowsText.arg(model->rowCount());
        // Kinds Text, Money, Text, Money put the total in column 3; with no Money column, nothing
        // is written.
        const qsizetype money = m_exportKinds.lastIndexOf(StatExportTable::Column::Money);
        if (money >= 0 && money < table.summary.size())
            table.summary[money] = StatDecimal::FenText(m_totalFen);
    }
    StatExportPrompt::Run(this, table, m_title);
}
