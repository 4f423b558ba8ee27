/*
 * Builds the delivery list's widgets in one pass, each parented to the list and given an object
 * name, then stacks a filter row, the grid and a foot row in one vertical layout. The grid's model
 * is made before SetupGrid runs, and the right-click menu is attached after. The menu's void,
 * restore and log items are enabled again each time it opens, from the current row and
 * currentIsVoided. The labels in the foot start empty; lblListSum is filled later by showSum.
 */
#include "delivery/deliverylist.h"

// The list's widgets and their places: the filter row, the grid with its menu, and the
// foot with the balance and the sum. What they do is in deliverylist.cpp.

#include "delivery/notelistmodel.h"
#include "delivery/notelist.h"
#include "delivery/templatecombobox.h"
#include "core/clock.h"
#include "core/globalhelper.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

void DeliveryList::buildWidgets()
{
    setObjectName(QStringLiteral("gbList"));

    lbl16 = new QLabel(QStringLiteral("显示范围："), this);
    lbl16->setObjectName(QStringLiteral("lbl16"));
    cbListFilter = new QComboBox(this);
    cbListFilter->setObjectName(QStringLiteral("cbListFilter"));
    // The range names come from NoteList, and the first one is the starting choice.
    cbListFilter->addItems(NoteList::RangeNames());
    cbListFilter->setCurrentIndex(0);
    deListFrom = new QDateEdit(this);
    deListFrom->setObjectName(QStringLiteral("deListFrom"));
    lblListTo = new QLabel(QStringLiteral("至"), this);
    lblListTo->setObjectName(QStringLiteral("lblListTo"));
    deListTo = new QDateEdit(this);
    deListTo->setObjectName(QStringLiteral("deListTo"));
    // Both date boxes get the same format and calendar popup, and both start at today's date from
    // Clock, so the first custom range covers a single day.
    for (QDateEdit* day : {deListFrom, deListTo}) {
        day->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        day->setCalendarPopup(true);
        day->setDate(Clock::Now().date());
    }
    lblSearch = new QLabel(QStringLiteral("查找："), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("单号、客户、联系人、电话、地址、产品、备注或金额"));
    edtSearch->setToolTip(QStringLiteral("输入任意一部分即可查找，在所选显示范围内 (Ctrl+F)\n按回车或↓键到列表，在列表中按回车打开送货单"));
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setMinimumWidth(220);
    // Typing runs one search when the keys pause, not one per key.
    tmrSearch = new QTimer(this);
    tmrSearch->setObjectName(QStringLiteral("tmrSearch"));
    // Single shot: the timer fires once, 150 ms after it was last started, and does not repeat.
    tmrSearch->setSingleShot(true);
    tmrSearch->setInterval(150);
    lbl4 = new QLabel(QStringLiteral("打印模板："), this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    cbTemplate = new TemplateComboBox(this);
    cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
    cbTemplate->setMinimumWidth(180);
    btnPrintDelivery = new QPushButton(QStringLiteral("打印送货单"), this);
    btnPrintDelivery->setObjectName(QStringLiteral("btnPrintDelivery"));
    btnPreviewDelivery = new QPushButton(QStringLiteral("预览送货单"), this);
    btnPreviewDelivery->setObjectName(QStringLiteral("btnPreviewDelivery"));

    sgList = new QTableView(this);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setToolTip(QStringLiteral("双击修改送货单"));
    // The model is created before SetupGrid, so it already exists when SetupGrid runs.
    m_model = new NoteListModel(this);
    // The sum under the list is left to startSum, which reads it on its own reader; showSum hands
    // it to the model with setSum and writes lblListSum.
    m_model->setSumReadElsewhere(true);
    SetupGrid();

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    mniPrintDelivery = pmList->addAction(QStringLiteral("打印选中收据(&P)"));
    mniPrintDelivery->setObjectName(QStringLiteral("mniPrintDelivery"));
    mniPreviewDelivery = pmList->addAction(QStringLiteral("预览选中收据(&V)"));
    mniPreviewDelivery->setObjectName(QStringLiteral("mniPreviewDelivery"));
    // Several notes chosen with Ctrl or Shift go out in one job, or one PDF.
    mniPrintSelected = pmList->addAction(QStringLiteral("打印选中送货单"));
    mniPrintSelected->setObjectName(QStringLiteral("mniPrintSelected"));
    mniExportSelected = pmList->addAction(QStringLiteral("导出选中送货单为 PDF…"));
    mniExportSelected->setObjectName(QStringLiteral("mniExportSelected"));
    mniSendDelivery = pmList->addAction(QStringLiteral("发送给客户…"));
    mniSendDelivery->setObjectName(QStringLiteral("mniSendDelivery"));
    pmList->addSeparator();
    mniEditDelivery = pmList->addAction(QStringLiteral("修改选中收据(&E)"));
    mniEditDelivery->setObjectName(QStringLiteral("mniEditDelivery"));
    mniDeleteDelivery = pmList->addAction(QStringLiteral("删除选中收据(&D)"));
    mniDeleteDelivery->setObjectName(QStringLiteral("mniDeleteDelivery"));
    mniVoidDelivery = pmList->addAction(QStringLiteral("作废选中收据"));
    mniVoidDelivery->setObjectName(QStringLiteral("mniVoidDelivery"));
    mniRestoreDelivery = pmList->addAction(QStringLiteral("恢复作废收据"));
    mniRestoreDelivery->setObjectName(QStringLiteral("mniRestoreDelivery"));
    pmList->addSeparator();
    mniDeleteAllDelivery = pmList->addAction(QStringLiteral("删除所有收据(&C)"));
    mniDeleteAllDelivery->setObjectName(QStringLiteral("mniDeleteAllDelivery"));
    pmList->addSeparator();
    mniNoteLog = pmList->addAction(QStringLiteral("操作记录…"));
    mniNoteLog->setObjectName(QStringLiteral("mniNoteLog"));
    mniNumberGaps = pmList->addAction(QStringLiteral("单号缺号…"));
    mniNumberGaps->setObjectName(QStringLiteral("mniNumberGaps"));
    // Void or restore, whichever the current note allows.
    connect(pmList, &QMenu::aboutToShow, this, [this] {
        // CurrentRow below zero means no row is current. In that case all three items are off,
        // whatever currentIsVoided says.
        const bool listed = GlobalHelper::CurrentRow(sgList) >= 0;
        const bool voided = currentIsVoided();
        // For example, a current voided note turns void off and restore on, and an ordinary note
        // does the reverse. Items other than these three keep whatever state they had.
        mniVoidDelivery->setEnabled(listed && !voided);
        mniRestoreDelivery->setEnabled(listed && voided);
        mniNoteLog->setEnabled(listed);
    });
    // With a custom policy, the grid emits customContextMenuRequested instead of showing a menu of
    // its own. The point it sends is in viewport coordinates, so it is mapped from the viewport to
    // global before the popup.
    sgList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmList->popup(sgList->viewport()->mapToGlobal(at)); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(lbl16);
    bar->addWidget(cbListFilter);
    bar->addWidget(deListFrom);
    bar->addWidget(lblListTo);
    bar->addWidget(deListTo);
    bar->addSpacing(12);
    bar->addWidget(lblSearch);
    // The search box and the stretch after it share the spare width equally. This keeps the
    // template box and the buttons pushed to the right edge.
    bar->addWidget(edtSearch, 1);
    bar->addStretch(1);
    bar->addWidget(lbl4);
    bar->addWidget(cbTemplate);
    bar->addWidget(btnPrintDelivery);
    bar->addWidget(btnPreviewDelivery);
    // Passing this installs the vertical layout as the list's own layout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(bar);
    // The grid's stretch of 1 takes all spare height; the two rows keep their natural height.
    layout->addWidget(sgList, 1);
    lblBalance = new QLabel(this);
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    lblListSum = new QLabel(this);
    lblListSum->setObjectName(QStringLiteral("lblListSum"));
    lblListSum->setToolTip(QStringLiteral("所列送货单（所有页）的总金额之和，不含已作废的送货单"));
    auto* foot = new QHBoxLayout;
    // The balance label's stretch pushes the sum label to the right end of the foot.
    foot->addWidget(lblBalance, 1);
    foot->addWidget(lblListSum);
    layout->addLayout(foot);
}
