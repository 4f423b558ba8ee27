/*
 * Records customer receipts from a form and lists them below, filtered by a receipt date range and
 * a customer. FormShow refills both customer boxes, stamps the form with the current time, sets
 * the range to this month on first show and then loads. Clicking a row copies the stored receipt
 * into the form. 增加, 修改 and 删除 validate the form through collect, call Receivables and reload.
 * m_listed mirrors the model's rows one for one, and each row's receipt id sits in column 7, which
 * currentId reads and LoadReceipts uses to keep the selection across reloads.
 */
#include "receivables/tfrmreceipt.h"

#include "receivables/customerbox.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/hintlabel.h"
#include "core/listfind.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "core/money.h"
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

TfrmReceipt::TfrmReceipt(QWidget* parent) : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("TfrmReceipt"));
    setWindowTitle(QStringLiteral("收款登记"));
    resize(900, 620);
    cbCustomer = CustomerBox::Make(this, "cbCustomer");
    dtReceipt = new QDateTimeEdit(this);
    dtReceipt->setObjectName(QStringLiteral("dtReceipt"));
    dtReceipt->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtReceipt->setCalendarPopup(true);
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->setPlaceholderText(QStringLiteral("退款填负数"));
    cbPayMethod = new QComboBox(this);
    cbPayMethod->setObjectName(QStringLiteral("cbPayMethod"));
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
    cbFilterCustomer = CustomerBox::Make(this, "cbFilterCustomer");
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
    // Rows carry seven cells, and 序号 comes first, so the receipt id lands in column 7, the ID
    // column.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("收款日期"), 150, Qt::AlignHCenter},
                         {QStringLiteral("客户名称"), 200, Qt::AlignLeft},
                         {QStringLiteral("收款金额"), 100, Qt::AlignRight, true, true, true},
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
    // The form follows the clicked row, so 修改 starts from the stored values.
    connect(sgList, &QTableView::clicked, this, [this] { showCurrent(); });
    btnAdd->setDefault(true);
    btnAdd->setToolTip(QStringLiteral("在上面的任一栏按回车键也是增加"));
    // An editable combo box's typing happens in its line edit, so both the box and its line edit
    // are watched for Enter.
    for (QWidget* field : std::initializer_list<QWidget*>{cbCustomer, cbCustomer->lineEdit(), dtReceipt, edtAmount,
                                                          cbPayMethod, cbPayMethod->lineEdit(), edtRemark})
        field->installEventFilter(this);
}

QWidget* TfrmReceipt::firstField() const { return cbCustomer; }

bool TfrmReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Masking KeypadModifier lets the number pad's Enter count too. Enter held with Shift,
        // Ctrl or Alt is left to the field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Returning true swallows the key, so the field does not also act on it.
            btnAdd->click();
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TfrmReceipt::FormShow()
{
    CustomerBox::Fill(cbCustomer, false);
    CustomerBox::Fill(cbFilterCustomer, true);
    const QDate today = Clock::Now().date();
    // The receipt time is reset to now on every show, while the filter dates below are set only
    // once.
    dtReceipt->setDateTime(Clock::Now());
    if (!deFrom->property("set").toBool()) {
        // The first show lists this month so far: on the 17th, the range runs from the 1st to the
        // 17th.
        deFrom->setDate(QDate(today.year(), today.month(), 1));
        deTo->setDate(today);
        deFrom->setProperty("set", true);
    }
    LoadReceipts();
}

void TfrmReceipt::LoadReceipts()
{
    const qint64 current = currentId(); // stays selected when still listed
    m_listed = Receivables::ListReceipts(deFrom->date(), deTo->date(), cbFilterCustomer->currentText());
    QVector<QStringList> rows;
    rows.reserve(m_listed.size());
    for (const Receivables::Receipt& r : m_listed)
        rows.append({r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r.customerName, CustomerBox::FenText(r.amountFen),
                     r.payMethod, r.remark, r.createRealName, QString::number(r.id)});
    // Replacing the rows drops the grid's selection, which is why the current id was read first.
    m_model->setRows(rows);
    // The current > 0 test keeps an empty selection (0) from matching anything. A receipt that is
    // no longer listed leaves nothing selected.
    for (int row = 0; row < m_listed.size(); ++row)
        if (m_listed.at(row).id == current && current > 0)
            sgList->setCurrentIndex(m_model->index(row, 1));
}

qint64 TfrmReceipt::currentId() const
{
    const int row = GlobalHelper::CurrentRow(sgList);
    // 0 stands for no selection, and callers treat any id of 0 or less that way. A cell that is
    // not a number also yields 0.
    return row >= 0 ? m_model->cell(row, 7).toLongLong() : 0;
}

void TfrmReceipt::showCurrent()
{
    Receivables::Receipt r;
    // If the receipt cannot be loaded, the form is left as it was.
    if (!Receivables::LoadReceipt(currentId(), &r))
        return;
    cbCustomer->setCurrentText(r.customerName);
    dtReceipt->setDateTime(r.when);
    edtAmount->setText(CustomerBox::FenText(r.amountFen));
    cbPayMethod->setCurrentText(r.payMethod);
    edtRemark->setText(r.remark);
}

// Every field is filled before any check. It then stops at the first problem in this order: no
// customer, a customer not on file, an amount that will not parse. Each problem shows its own
// message and returns false. The receipt's id is never touched here; that is left to the caller.
bool TfrmReceipt::collect(Receivables::Receipt* r, const QString& keepCustomer)
{
    QString error;
    // The box text goes through CustomerBox::ByCode, and its result is what is stored and checked
    // below.
    r->customerName = CustomerBox::ByCode(cbCustomer->currentText());
    r->when = dtReceipt->dateTime();
    r->payMethod = cbPayMethod->currentText().trimmed();
    r->remark = edtRemark->text();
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
        // Focus goes back to the customer box with its text selected, so a correct name or code
        // can be typed straight over it.
        cbCustomer->setFocus();
        cbCustomer->lineEdit()->selectAll();
        return false;
    }
    // ParseAmount both converts the text to fen and supplies the reason shown when it cannot.
    if (!Receivables::ParseAmount(edtAmount->text(), &r->amountFen, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    return true;
}

void TfrmReceipt::btnAddClick()
{
    Receivables::Receipt r;
    // No customer is passed to keep, so a new receipt must always name a customer on file.
    if (!collect(&r))
        return;
    QString error;
    if (!Receivables::AddReceipt(&r, &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    lblMsg->showMessage(QStringLiteral("增加成功！"));
    // Only the amount and remark are cleared. The customer, time and pay method stay, so several
    // receipts can be entered in a row.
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
    // The stored receipt supplies the customer it already has, which collect lets it keep even if
    // that customer is no longer on file.
    Receivables::LoadReceipt(id, &stored);
    if (!collect(&r, stored.customerName))
        return;
    // collect leaves the id alone, so it is copied from the selected row before saving.
    r.id = id;
    QString error;
    // Whether this user may make the change is decided inside ChangeReceipt, from the power and
    // today's date given here.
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
    // Nothing is deleted unless the user confirms.
    if (!GlobalHelper::ShowConfirm(QStringLiteral("确定删除选中的收款吗？删除后不能恢复。"), true))
        return;
    QString error;
    // The user's power and today's date are passed so DeleteReceipt can decide whether this user
    // may delete the receipt.
    if (!Receivables::DeleteReceipt(id, MyHelper::CurrentPower, Clock::Now().date(), &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    lblMsg->showMessage(QStringLiteral("删除成功！"));
    LoadReceipts();
}

// ---------------------------------------------------------------------------------
