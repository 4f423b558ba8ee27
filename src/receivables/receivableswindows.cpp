/*
 * Builds three windows on top of the receivables functions. TfrmReceipt enters, edits and deletes
 * receipts and lists them by period and customer. TfrmBalance lists every customer's balance with
 * a find box and sets credit limits. TfrmStatement builds one customer's statement and previews,
 * prints or exports it, or opens its template in the designer. Each window fills its inputs in
 * FormShow, passes its widgets' values to Receivables calls and reloads its list after a change.
 */
#include "receivables/receivableswindows.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/hintlabel.h"
#include "core/listfind.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/money.h"
#include "printing/report/designerwindow.h"
#include "printing/report/layout.h"
#include "printing/report/previewwindow.h"
#include "printing/report/reportprinter.h"
#include "printing/report/reportxml.h"
#include "printing/sendnote.h"
#include "receivables/statementprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// Customer names for the combos; a customer's code typed in the box picks that customer.
void fillCustomers(QComboBox* box, bool withEmpty)
{
    // Saving and restoring the text lets a refill on each show keep the chosen customer.
    const QString current = box->currentText();
    box->clear();
    if (withEmpty)
        box->addItem(QString());
    box->addItems(Receivables::CustomerNames());
    box->setCurrentText(current);
}

QString byCode(const QString& typed) { return Receivables::CustomerByCode(typed); }

// NoInsert keeps typed text out of the item list, so only customer rows ever appear as items.
QComboBox* customerBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(220);
    // When editing ends, a matching code is replaced by its customer's name; any other text stays
    // as typed.
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const QString name = byCode(box->currentText());
        if (name != box->currentText())
            box->setCurrentText(name);
    });
    return box;
}

// Two decimals without grouping, as the lists and summaries show amounts.
QString fenText(qint64 fen) { return Money::FormatFen(fen); }

} // namespace

// ---------------------------------------------------------------------------------
TfrmReceipt::TfrmReceipt(QWidget* parent) : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("TfrmReceipt"));
    setWindowTitle(QStringLiteral("收款登记"));
    resize(900, 620);
    cbCustomer = customerBox(this, "cbCustomer");
    dtReceipt = new QDateTimeEdit(this);
    dtReceipt->setObjectName(QStringLiteral("dtReceipt"));
    dtReceipt->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtReceipt->setCalendarPopup(true);
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->setPlaceholderText(QStringLiteral("退款填负数"));
    cbPayMethod = new QComboBox(this);
    cbPayMethod->setObjectName(QStringLiteral("cbPayMethod"));
    // The pay method combo is editable, so any text may be saved, not only the listed methods.
    cbPayMethod->setEditable(true);
    cbPayMethod->addItems(Receivables::PayMethods());
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    btnAdd = new QPushButton(QStringLiteral("增加"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(QStringLiteral("修改"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    lblMsg = new HintLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("客户名称:"), this), 0, 0);
    form->addWidget(cbCustomer, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("收款日期:"), this), 0, 2);
    form->addWidget(dtReceipt, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("收款金额:"), this), 1, 0);
    form->addWidget(edtAmount, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("收款方式:"), this), 1, 2);
    form->addWidget(cbPayMethod, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("备注:"), this), 2, 0);
    form->addWidget(edtRemark, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblMsg, 1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);

    deFrom = new QDateEdit(this);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deFrom->setCalendarPopup(true);
    deFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deTo = new QDateEdit(this);
    deTo->setObjectName(QStringLiteral("deTo"));
    deTo->setCalendarPopup(true);
    deTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cbFilterCustomer = customerBox(this, "cbFilterCustomer");
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("收款日期从"), this));
    filter->addWidget(deFrom);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(deTo);
    filter->addWidget(new QLabel(QStringLiteral("客户:"), this));
    filter->addWidget(cbFilterCustomer);
    filter->addStretch(1);
    filter->addWidget(btnQuery);

    sgList = new QTableView(this);
    sgList->setObjectName(QStringLiteral("sgList"));
    m_model = new ListTableModel(this);
    // Rows supply columns 1 to 7, and currentId reads the receipt id from cell 7, so the ID column
    // must stay last.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("收款日期"), 150, Qt::AlignHCenter},
                         {QStringLiteral("客户名称"), 200, Qt::AlignLeft},
                         {QStringLiteral("收款金额"), 100, Qt::AlignRight, true},
                         {QStringLiteral("收款方式"), 80, Qt::AlignHCenter},
                         {QStringLiteral("备注"), 160, Qt::AlignLeft},
                         {QStringLiteral("录入人"), 80, Qt::AlignHCenter},
                         {QStringLiteral("ID"), -1, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgList, m_model);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(filter);
    layout->addWidget(sgList, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmReceipt::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmReceipt::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmReceipt::btnDeleteClick);
    connect(btnQuery, &QPushButton::clicked, this, &TfrmReceipt::LoadReceipts);
    // A click loads the clicked receipt back into the entry fields, ready for 修改 or 删除.
    connect(sgList, &QTableView::clicked, this, [this] { showCurrent(); });
    btnAdd->setDefault(true);
    btnAdd->setToolTip(QStringLiteral("在上面的任一栏按回车键也是增加"));
    // The filter goes on both combos and on their line edits, since key presses in an editable
    // combo reach its line edit.
    for (QWidget* field : std::initializer_list<QWidget*>{cbCustomer, cbCustomer->lineEdit(), dtReceipt, edtAmount,
                                                          cbPayMethod, cbPayMethod->lineEdit(), edtRemark})
        field->installEventFilter(this);
}

QWidget* TfrmReceipt::firstField() const { return cbCustomer; }

bool TfrmReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter, with nothing held but the keypad flag, clicks 增加 and is consumed;
        // Shift+Enter and other combinations pass on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            btnAdd->click();
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TfrmReceipt::FormShow()
{
    fillCustomers(cbCustomer, false);
    fillCustomers(cbFilterCustomer, true);
    const QDate today = Clock::Now().date();
    // The receipt time is reset to now on every show.
    dtReceipt->setDateTime(Clock::Now());
    // The "set" property marks that the period was filled once, so later shows keep whatever the
    // user chose. On the first show the period runs from the 1st of this month to today.
    if (!deFrom->property("set").toBool()) {
        deFrom->setDate(QDate(today.year(), today.month(), 1));
        deTo->setDate(today);
        deFrom->setProperty("set", true);
    }
    LoadReceipts();
}

void TfrmReceipt::LoadReceipts()
{
    // The id is read before the reload replaces the rows, since afterwards the selection no longer
    // points at it.
    const qint64 current = currentId(); // stays selected when still listed
    m_listed = Receivables::ListReceipts(deFrom->date(), deTo->date(), cbFilterCustomer->currentText());
    QVector<QStringList> rows;
    // Each row gives the stamp, name, plain two-decimal amount, method, remark, entry person and
    // id, in column order.
    rows.reserve(m_listed.size());
    for (const Receivables::Receipt& r : m_listed)
        rows.append({r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r.customerName, fenText(r.amountFen),
                     r.payMethod, r.remark, r.createRealName, QString::number(r.id)});
    m_model->setRows(rows);
    // Reselects the remembered receipt if it is still listed; an id of 0 means none was selected.
    for (int row = 0; row < m_listed.size(); ++row)
        if (m_listed.at(row).id == current && current > 0)
            sgList->setCurrentIndex(m_model->index(row, 1));
}

qint64 TfrmReceipt::currentId() const
{
    const int row = GlobalHelper::CurrentRow(sgList);
    // No selected row gives 0, which the edit and delete handlers treat as nothing chosen.
    return row >= 0 ? m_model->cell(row, 7).toLongLong() : 0;
}

void TfrmReceipt::showCurrent()
{
    Receivables::Receipt r;
    // If the receipt is gone since it was listed, the fields are left as they are.
    if (!Receivables::LoadReceipt(currentId(), &r))
        return;
    cbCustomer->setCurrentText(r.customerName);
    dtReceipt->setDateTime(r.when);
    edtAmount->setText(fenText(r.amountFen));
    cbPayMethod->setCurrentText(r.payMethod);
    edtRemark->setText(r.remark);
}

bool TfrmReceipt::collect(Receivables::Receipt* r, const QString& keepCustomer)
{
    QString error;
    // Enter is caught by eventFilter before the line edit sees it, so a typed code is turned into
    // the name here as well.
    r->customerName = byCode(cbCustomer->currentText());
    r->when = dtReceipt->dateTime();
    r->payMethod = cbPayMethod->currentText().trimmed();
    r->remark = edtRemark->text();
    // The entering person comes from the logged-in user, not from the form.
    r->createRealName = MyHelper::CurrentRealName;
    if (r->customerName.isEmpty()) {
        GlobalHelper::ShowInfo(QStringLiteral("请选择客户。"));
        return false;
    }
    // A receipt for a name nobody keeps made a customer of its own, owing less than
    // nothing, in 客户余额. A receipt changed without changing its customer keeps the
    // one it has, even one taken out of the customer rows since.
    if (r->customerName != keepCustomer && !Receivables::CustomerExists(r->customerName)) {
        GlobalHelper::ShowInfo(QStringLiteral("客户“%1”不在客户信息中，收款没有保存。\r\r"
                                              "请从列表中选择客户，或输入客户的助记码；"
                                              "新客户请先在“基础资料 → 客户信息”中添加。")
                                   .arg(r->customerName));
        cbCustomer->setFocus();
        cbCustomer->lineEdit()->selectAll();
        return false;
    }
    // The amount is parsed last, so a missing or unknown customer is reported first.
    if (!Receivables::ParseAmount(edtAmount->text(), &r->amountFen, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    return true;
}

void TfrmReceipt::btnAddClick()
{
    Receivables::Receipt r;
    if (!collect(&r))
        return;
    QString error;
    if (!Receivables::AddReceipt(&r, &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    // Customer, date and method stay filled for the next receipt; only the amount and remark are
    // cleared.
    lblMsg->showMessage(QStringLiteral("增加成功！"));
    edtAmount->clear();
    edtRemark->clear();
    LoadReceipts();
}

void TfrmReceipt::btnEditClick()
{
    const qint64 id = currentId();
    if (id <= 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先在列表中选择一笔收款。"));
        return;
    }
    Receivables::Receipt stored, r;
    // If the load fails, stored keeps an empty name, so collect demands an existing customer and
    // ChangeReceipt then reports the receipt as gone.
    Receivables::LoadReceipt(id, &stored);
    if (!collect(&r, stored.customerName))
        return;
    r.id = id;
    QString error;
    // The date rule uses the user's power and today's date from Clock; ChangeReceipt checks it
    // against both the stored and the new date.
    if (!Receivables::ChangeReceipt(r, MyHelper::CurrentPower, Clock::Now().date(), &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    lblMsg->showMessage(QStringLiteral("修改成功！"));
    LoadReceipts();
}

void TfrmReceipt::btnDeleteClick()
{
    const qint64 id = currentId();
    if (id <= 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先在列表中选择一笔收款。"));
        return;
    }
    if (!GlobalHelper::ShowConfirm(QStringLiteral("确定删除选中的收款吗？删除后不能恢复。"), true))
        return;
    QString error;
    // DeleteReceipt reloads the receipt by id, so one removed since listing gets its own message.
    if (!Receivables::DeleteReceipt(id, MyHelper::CurrentPower, Clock::Now().date(), &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    lblMsg->showMessage(QStringLiteral("删除成功！"));
    LoadReceipts();
}

// ---------------------------------------------------------------------------------
TfrmBalance::TfrmBalance(QWidget* parent) : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("TfrmBalance"));
    setWindowTitle(QStringLiteral("客户余额"));
    resize(820, 600);
    chkUpTo = new QCheckBox(QStringLiteral("截至"), this);
    chkUpTo->setObjectName(QStringLiteral("chkUpTo"));
    deUpTo = new QDateEdit(this);
    deUpTo->setObjectName(QStringLiteral("deUpTo"));
    deUpTo->setCalendarPopup(true);
    deUpTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    sgList = new QTableView(this);
    sgList->setObjectName(QStringLiteral("sgList"));
    m_model = new ListTableModel(this);
    // Rows supply columns 1 to 5: cell 1 is the name read by btnSetLimitClick and cell 5 the limit
    // text read on a click.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("客户名称"), 240, Qt::AlignLeft},
                         {QStringLiteral("送货金额"), 120, Qt::AlignRight, true},
                         {QStringLiteral("收款金额"), 120, Qt::AlignRight, true},
                         {QStringLiteral("余额"), 120, Qt::AlignRight, true},
                         {QStringLiteral("信用额度"), 100, Qt::AlignRight, true}});
    GlobalHelper::SetupListGrid(sgList, m_model);
    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    edtCreditLimit = new QLineEdit(this);
    edtCreditLimit->setObjectName(QStringLiteral("edtCreditLimit"));
    edtCreditLimit->setPlaceholderText(QStringLiteral("留空表示不限"));
    btnSetLimit = new QPushButton(QStringLiteral("设置选中客户的信用额度"), this);
    btnSetLimit->setObjectName(QStringLiteral("btnSetLimit"));
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("客户名称、助记码、联系人或电话的任一部分"));
    edtFind->setClearButtonEnabled(true);
    auto* findLabel = new QLabel(QStringLiteral("查找:"), this);
    findLabel->setBuddy(edtFind);
    auto* bar = new QHBoxLayout;
    bar->addWidget(findLabel);
    bar->addWidget(edtFind, 1);
    bar->addSpacing(12);
    bar->addWidget(chkUpTo);
    bar->addWidget(deUpTo);
    bar->addWidget(btnQuery);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(sgList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblTotals, 1);
    bottom->addWidget(new QLabel(QStringLiteral("信用额度:"), this));
    bottom->addWidget(edtCreditLimit);
    bottom->addWidget(btnSetLimit);
    layout->addLayout(bottom);
    connect(btnQuery, &QPushButton::clicked, this, &TfrmBalance::LoadBalances);
    connect(btnSetLimit, &QPushButton::clicked, this, &TfrmBalance::btnSetLimitClick);
    connect(sgList, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Clicking a row copies its stored limit into the box, so a limit can be adjusted rather
        // than retyped.
        edtCreditLimit->setText(m_model->cell(index.row(), 5));
    });
    // The date can be edited only while 截至 is ticked; it starts disabled because the box starts
    // unticked.
    connect(chkUpTo, &QCheckBox::toggled, deUpTo, &QWidget::setEnabled);
    deUpTo->setEnabled(false);
    // Column 1 the customer's name; code, contact and phone come as each row's extra text.
    m_find = new ListFind(edtFind, m_model, {0}, this);
    // The totals text is kept in m_totals so each filtering can rebuild the label, adding the
    // found count only while a filter is active.
    connect(m_find, &ListFind::filtered, this, [this](int shown, int) {
        lblTotals->setText(m_totals + (m_find->isFiltering() ? QStringLiteral("　找到 %1 位").arg(shown) : QString()));
    });
}

QWidget* TfrmBalance::firstField() const { return edtFind; }

void TfrmBalance::FormShow()
{
    // The date is set to today only on the first show; while the box is unticked it is ignored
    // anyway.
    if (!deUpTo->property("set").toBool()) {
        deUpTo->setDate(Clock::Now().date());
        deUpTo->setProperty("set", true);
    }
    LoadBalances();
}

void TfrmBalance::LoadBalances()
{
    QVector<Receivables::Balance> balances;
    // An unticked 截至 passes an invalid date, which Balances treats as all time. A failed read
    // leaves the list empty.
    Receivables::Balances(chkUpTo->isChecked() ? deUpTo->date() : QDate(), &balances);
    QVector<QStringList> rows;
    qint64 delivered = 0, received = 0;
    for (const Receivables::Balance& b : balances) {
        // The limit is shown as stored text, empty when there is none.
        rows.append({b.customerName, fenText(b.deliveredFen), fenText(b.receivedFen), fenText(b.balanceFen()), b.creditLimit});
        delivered += b.deliveredFen;
        received += b.receivedFen;
    }
    // The totals cover every customer, not only the rows a find filter shows. Example: 150000 fen
    // delivered and 50000 received give a balance shown as 1000.00.
    m_totals = QStringLiteral("合计：%1 位客户　送货 %2　收款 %3　余额 %4")
                   .arg(balances.size())
                   .arg(fenText(delivered), fenText(received), fenText(delivered - received));
    const QHash<QString, QString> found = Receivables::CustomerFindTexts();
    QStringList extra;
    extra.reserve(balances.size());
    // The extra texts line up with the rows by index and are looked up by trimmed name, as
    // CustomerFindTexts keys them; a customer with no customer row gets empty text.
    for (const Receivables::Balance& b : balances)
        extra << found.value(b.customerName.trimmed());
    m_find->setRows(rows, extra); // shows the rows and the totals
}

void TfrmBalance::btnSetLimitClick()
{
    const int row = GlobalHelper::CurrentRow(sgList);
    // A selected row is needed; the limit goes to the customer in that row.
    if (row < 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先在列表中选择一位客户。"));
        return;
    }
    const QString customer = m_model->cell(row, 1);
    QString error;
    // A blank box clears the limit.
    if (!Receivables::SetCreditLimit(customer, edtCreditLimit->text(), &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    // The reload rebuilds the rows, so the customer's row is found again by name and reselected.
    LoadBalances();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->cell(r, 1) == customer)
            sgList->setCurrentIndex(m_model->index(r, 1));
}

// ---------------------------------------------------------------------------------
TfrmStatement::TfrmStatement(QWidget* parent) : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("TfrmStatement"));
    setWindowTitle(QStringLiteral("客户对账单"));
    cbCustomer = customerBox(this, "cbCustomer");
    deFrom = new QDateEdit(this);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deFrom->setCalendarPopup(true);
    deFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deTo = new QDateEdit(this);
    deTo->setObjectName(QStringLiteral("deTo"));
    deTo->setCalendarPopup(true);
    deTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExportPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportXlsx = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExportXlsx->setObjectName(QStringLiteral("btnExportXlsx"));
    btnExportAll = new QPushButton(QStringLiteral("全部导出"), this);
    btnExportAll->setObjectName(QStringLiteral("btnExportAll"));
    btnExportAll->setToolTip(QStringLiteral("期间内有往来的每位客户各导出一份 PDF"));
    btnDesign = new QPushButton(QStringLiteral("设计模板"), this);
    btnDesign->setObjectName(QStringLiteral("btnDesign"));
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户名称:"), cbCustomer);
    auto* period = new QHBoxLayout;
    period->addWidget(deFrom);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    period->addWidget(deTo);
    period->addStretch(1);
    form->addRow(QStringLiteral("对账期间:"), period);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPreview, btnPrint, btnExportPdf, btnExportXlsx, btnExportAll, btnDesign})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblSummary);
    layout->addLayout(buttons);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmStatement::btnPreviewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmStatement::btnPrintClick);
    connect(btnExportPdf, &QPushButton::clicked, this, &TfrmStatement::btnExportPdfClick);
    connect(btnExportXlsx, &QPushButton::clicked, this, &TfrmStatement::btnExportXlsxClick);
    connect(btnExportAll, &QPushButton::clicked, this, &TfrmStatement::btnExportAllClick);
    connect(btnDesign, &QPushButton::clicked, this, &TfrmStatement::btnDesignClick);
}

void TfrmStatement::FormShow()
{
    fillCustomers(cbCustomer, false);
    if (!deFrom->property("set").toBool()) {
        // Last month.
        const QDate thisMonth(Clock::Now().date().year(), Clock::Now().date().month(), 1);
        deFrom->setDate(thisMonth.addMonths(-1));
        deTo->setDate(thisMonth.addDays(-1));
        deFrom->setProperty("set", true);
    }
}

bool TfrmStatement::makeStatement(Receivables::Statement* statement)
{
    QString error;
    // The typed text goes through byCode so a code works even when editingFinished has not run.
    if (!Receivables::MakeStatement(byCode(cbCustomer->currentText()), deFrom->date(), deTo->date(), statement, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    // The summary is refreshed on each successful build, so it describes the last statement made.
    lblSummary->setText(QStringLiteral("期初 %1　送货 %2　收款 %3　期末 %4（%5）")
                            .arg(fenText(statement->openingFen), fenText(statement->deliveredFen),
                                 fenText(statement->receivedFen), fenText(statement->closingFen), statement->closingCapitals));
    return true;
}

namespace {
// Prepares the pages from the template file and the statement's data sets; returns false after
// showing a message.
bool prepared(const Receivables::Statement& statement, Report::PreparedReport* pages)
{
    QString error;
    Report::Template report;
    // When EnsureTemplate fails, error stays empty and the generic message is shown; a load
    // failure shows its own text.
    if (!StatementPrint::EnsureTemplate() || !Report::LoadTemplateFile(StatementPrint::TemplateFile(), &report, &error)) {
        GlobalHelper::ShowInfo(error.isEmpty() ? QStringLiteral("无法读取对账单模板。") : error);
        return false;
    }
    *pages = Report::Prepare(report, StatementPrint::DataOf(statement));
    return true;
}
} // namespace

void TfrmStatement::btnPreviewClick()
{
    Receivables::Statement statement;
    Report::PreparedReport pages;
    if (!makeStatement(&statement) || !prepared(statement, &pages))
        return;
    auto* window = new Report::PreviewWindow(pages, 1, QStringLiteral("对账单 %1").arg(statement.customerName), this);
    // WA_DeleteOnClose frees each preview window when it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TfrmStatement::btnPrintClick()
{
    Receivables::Statement statement;
    Report::PreparedReport pages;
    if (!makeStatement(&statement) || !prepared(statement, &pages))
        return;
    QString error;
    // A false result with empty error shows nothing, so only failures with a reason reach the
    // user.
    if (!Report::PrintReport(this, pages, 1, QStringLiteral("对账单 %1").arg(statement.customerName), &error)
        && !error.isEmpty())
        GlobalHelper::ShowInfo(error);
}

namespace {
QString statementName(const Receivables::Statement& s, const QString& ending)
{
    // Names come out as 对账单_customer_from_to with yyyyMMdd dates, passed through SafeFileName
    // before the ending is added.
    return Printing::SafeFileName(QStringLiteral("对账单_%1_%2_%3")
                                      .arg(s.customerName, s.from.toString(QStringLiteral("yyyyMMdd")),
                                           s.to.toString(QStringLiteral("yyyyMMdd"))))
           + ending;
}

// Asks for the file and writes the statement with `write`, saying how it went.
void exportStatement(QWidget* parent, const Receivables::Statement& statement, const QString& caption,
                     const QString& ending, const QString& filter,
                     const std::function<bool(const Receivables::Statement&, const QString&, QString*, QString*)>& write)
{
    // The suggested path is the statement's name in the home folder.
    const QString file = GlobalHelper::shell().saveFileName(parent, caption,
                                                            QDir::home().filePath(statementName(statement, ending)), filter);
    // An empty name ends the export without writing anything or showing a message.
    if (file.isEmpty())
        return;
    QString error;
    QString note;
    // The write's note, when there is one, is added under the success message.
    if (write(statement, file, &error, &note))
        GlobalHelper::ShowInfo(QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(file))
                               + (note.isEmpty() ? QString() : QStringLiteral("\n\n") + note));
    else
        GlobalHelper::ShowInfo(error);
}
} // namespace

void TfrmStatement::btnExportPdfClick()
{
    Receivables::Statement statement;
    if (makeStatement(&statement))
        exportStatement(this, statement, QStringLiteral("导出PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF 文件 (*.pdf)"),
                        [](const Receivables::Statement& s, const QString& file, QString* error, QString*) {
                            return StatementPrint::WritePdf(s, file, error);
                        });
}

void TfrmStatement::btnExportXlsxClick()
{
    Receivables::Statement statement;
    if (!makeStatement(&statement))
        return;
    exportStatement(this, statement, QStringLiteral("导出Excel"), QStringLiteral(".xlsx"),
                    QStringLiteral("Excel 工作簿 (*.xlsx)"),
                    [](const Receivables::Statement& s, const QString& file, QString* error, QString* note) {
                        return Receivables::WriteStatementXlsx(s, file, error, note);
                    });
}

void TfrmStatement::btnExportAllClick()
{
    // The folder is asked for first, and an empty answer ends the export before anything is read.
    const QString folder = GlobalHelper::shell().existingFolder(this, QStringLiteral("选择保存对账单的文件夹"), QDir::homePath());
    if (folder.isEmpty())
        return;
    // The list comes from the same period as the statements, so each listed customer has a note or
    // receipt in it.
    const QStringList customers = Receivables::CustomersWithActivity(deFrom->date(), deTo->date());
    // The dialog is window-modal and counts customers, so the progress moves one step per
    // statement.
    QProgressDialog progress(QStringLiteral("正在导出对账单…"), QStringLiteral("取消"), 0, int(customers.size()), this);
    progress.setWindowTitle(QStringLiteral("全部导出"));
    progress.setWindowModality(Qt::WindowModal);
    int written = 0;
    QStringList failed;
    QSet<QString> taken;
    // wasCanceled is checked before each customer, and statements already written stay.
    for (int i = 0; i < customers.size() && !progress.wasCanceled(); ++i) {
        progress.setValue(i);
        Receivables::Statement statement;
        QString error;
        // statementName gets no ending so that UniqueFileName can add ".pdf" and keep the names in
        // `taken` apart; two customers whose safe names collide get different files. A failed
        // build or write records the customer and reason, and the loop goes on.
        if (!Receivables::MakeStatement(customers.at(i), deFrom->date(), deTo->date(), &statement, &error)
            || !StatementPrint::WritePdf(statement,
                                         QDir(folder).filePath(Printing::UniqueFileName(
                                             statementName(statement, QString()), QStringLiteral(".pdf"), &taken)),
                                         &error))
            failed << customers.at(i) + QStringLiteral("：") + error;
        else
            ++written;
    }
    progress.setValue(int(customers.size()));
    QString message = QStringLiteral("已导出 %1 份对账单到：%2").arg(written).arg(QDir::toNativeSeparators(folder));
    if (!failed.isEmpty())
        message += QStringLiteral("\r\r未导出：\r") + failed.mid(0, 10).join(QLatin1Char('\r'));
    GlobalHelper::ShowInfo(message);
}

void TfrmStatement::btnDesignClick()
{
    // The template file must exist before the designer opens it.
    if (!StatementPrint::EnsureTemplate()) {
        GlobalHelper::ShowInfo(QStringLiteral("无法写入对账单模板：%1").arg(QDir::toNativeSeparators(StatementPrint::TemplateFile())));
        return;
    }
    Receivables::Statement statement;
    QString error;
    // When no statement can be built, for example for an unknown customer, a placeholder named
    // （客户） with the chosen period gives the designer data to show.
    if (!Receivables::MakeStatement(byCode(cbCustomer->currentText()), deFrom->date(), deTo->date(), &statement, &error)) {
        statement = Receivables::Statement();
        statement.customerName = QStringLiteral("（客户）");
        statement.from = deFrom->date();
        statement.to = deTo->date();
    }
    const Report::DataSets data = StatementPrint::DataOf(statement);
    // The preparing function captures data by value, so the designer keeps its own copy after this
    // method returns; the designer deletes itself on close.
    auto* designer = new Report::DesignerWindow(StatementPrint::TemplateFile(), data,
                                                [data](const Report::Template& report) { return Report::Prepare(report, data); },
                                                this);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
}
