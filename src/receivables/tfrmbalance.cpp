/*
 * Lists each customer's delivered, received and balance amounts, over all time or up to a chosen
 * day, with the sums beneath and a way to set a credit limit for the selected customer. The
 * constructor builds the grid and wires the buttons, and FormShow fills the date once and then
 * loads. LoadBalances turns Receivables::Balances into rows, keeps the totals text in m_totals and
 * hands the rows and their search texts to the ListFind. The totals label is written only from the
 * ListFind's filtered handler. Setting a limit saves it, reloads the list and selects the same
 * customer again by name.
 */
#include "receivables/tfrmbalance.h"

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
    // Each row carries five cells, and 序号 comes first, so they land in columns 1 to 5: column 1 is
    // the customer name and column 5 the credit limit, as the click handler and btnSetLimitClick
    // read them.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("客户名称"), 240, Qt::AlignLeft},
                         {QStringLiteral("送货金额"), 120, Qt::AlignRight, true, true, true},
                         {QStringLiteral("收款金额"), 120, Qt::AlignRight, true, true, true},
                         {QStringLiteral("余额"), 120, Qt::AlignRight, true, true, true},
                         {QStringLiteral("信用额度"), 100, Qt::AlignRight, true, true, true}});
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
    // Clicking a row copies its current limit into the edit box, so an existing limit can be
    // adjusted instead of retyped.
    connect(sgList, &QTableView::clicked, this, [this](const QModelIndex& index) {
        edtCreditLimit->setText(m_model->cell(index.row(), 5));
    });
    connect(chkUpTo, &QCheckBox::toggled, deUpTo, &QWidget::setEnabled);
    deUpTo->setEnabled(false);
    // Column 1 the customer's name; code, contact and phone come as each row's extra text.
    m_find = new ListFind(edtFind, m_model, {0}, this);
    // The totals always cover every customer loaded, not only the matches. While a search is
    // active the match count is appended, so 3 matches out of 40 show the full sums followed by 找到
    // 3 位.
    connect(m_find, &ListFind::filtered, this, [this](int shown, int) {
        lblTotals->setText(m_totals + (m_find->isFiltering() ? QStringLiteral("　找到 %1 位").arg(shown) : QString()));
    });
}

QWidget* TfrmBalance::firstField() const { return edtFind; }

void TfrmBalance::FormShow()
{
    // The property marks that the date has been filled once, so reopening the window keeps a day
    // the user picked instead of resetting it to today.
    if (!deUpTo->property("set").toBool()) {
        deUpTo->setDate(Clock::Now().date());
        deUpTo->setProperty("set", true);
    }
    LoadBalances();
}

void TfrmBalance::LoadBalances()
{
    QVector<Receivables::Balance> balances;
    // An empty QDate asks for balances with no cut-off day, so the date edit counts only while 截至
    // is ticked.
    Receivables::Balances(chkUpTo->isChecked() ? deUpTo->date() : QDate(), &balances);
    QVector<QStringList> rows;
    // Sums are kept in fen as qint64, and the total balance is taken from the two sums: 150000
    // delivered less 90000 received gives 60000 fen.
    qint64 delivered = 0, received = 0;
    for (const Receivables::Balance& b : balances) {
        rows.append({b.customerName, CustomerBox::FenText(b.deliveredFen), CustomerBox::FenText(b.receivedFen), CustomerBox::FenText(b.balanceFen()), b.creditLimit});
        delivered += b.deliveredFen;
        received += b.receivedFen;
    }
    m_totals = QStringLiteral("合计：%1 位客户　送货 %2　收款 %3　余额 %4")
                   .arg(balances.size())
                   .arg(Money::FormatFenGrouped(delivered), Money::FormatFenGrouped(received),
                        Money::FormatFenGrouped(delivered - received));
    // Search texts are looked up by trimmed name and appended in row order, so extra[i] belongs to
    // row i. A name with no entry gets an empty string and is found only by its visible cells.
    const QHash<QString, QString> found = Receivables::CustomerFindTexts();
    QStringList extra;
    extra.reserve(balances.size());
    for (const Receivables::Balance& b : balances)
        extra << found.value(b.customerName.trimmed());
    // m_totals must already hold the new sums here, because the label is refreshed from the
    // filtered handler and not in this method.
    m_find->setRows(rows, extra); // shows the rows and the totals
}

void TfrmBalance::btnSetLimitClick()
{
    const int row = GlobalHelper::CurrentRow(sgList);
    if (row < 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先在列表中选择一位客户。"));
        return;
    }
    const QString customer = m_model->cell(row, 1);
    QString error;
    // The raw text goes to SetCreditLimit, which decides what an empty or malformed entry means.
    // On failure its reason is shown and the list stays as it was.
    if (!Receivables::SetCreditLimit(customer, edtCreditLimit->text(), &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    // Reloading rebuilds the model and loses the selection, so the customer's row is found again
    // by name in column 1. With duplicate names, the last match ends up current.
    LoadBalances();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->cell(r, 1) == customer)
            sgList->setCurrentIndex(m_model->index(r, 1));
}

// ---------------------------------------------------------------------------------
