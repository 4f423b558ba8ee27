/*
 * Builds the note editor's widgets in two steps: buildHeader makes the customer, contact, phone,
 * address, number, date and time fields, and buildBottom makes the totals, remark, operator name,
 * warning label and buttons. Each step lays out its own panel with a six-column grid: labels sit
 * in columns 0, 2 and 4, and their fields sit in columns 1, 3 and 5. Both steps fill the public
 * widget pointers, which stay null until they run. Both also send key, focus and mouse events of
 * chosen widgets to the editor's eventFilter, and connect widget signals to the editor's slots.
 * buildBottom ends by making the window-wide shortcuts and calling updateButtons.
 */
#include "delivery/deliveryeditor.h"

// The editor's widgets and their places: the header fields, and the bottom row with the
// totals and the buttons. What they do is in deliveryeditor.cpp.

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/combohelper.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"
#include "delivery/editorlookups.h"
#include "delivery/linesgrid.h"
#include "core/money.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelist.h"
#include "delivery/note.h"
#include "delivery/notestore.h"
#include "delivery/pricememory.h"
#include "delivery/tfrmdeliveryno.h"
#include "core/texttone.h"

#include <QActionGroup>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat reload button named by name. Its icon comes from the parent's style. It takes no focus,
// so Tab moves from the box beside it straight to the next field.
QToolButton* refreshButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    button->setToolTip(QStringLiteral("刷新"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Right-aligned and vertically centred, so each label's text sits against the field in the grid
// column to its right.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}


void DeliveryEditor::buildHeader()
{
    pnlAddTop = new QWidget(this);
    pnlAddTop->setObjectName(QStringLiteral("pnlAddTop"));

    cbCustomerName = new QComboBox(pnlAddTop);
    cbCustomerName->setObjectName(QStringLiteral("cbCustomerName"));
    cbCustomerName->setEditable(true);
    // NoInsert keeps Enter from adding the typed text as a new item, so the list holds only the
    // customers that were loaded.
    cbCustomerName->setInsertPolicy(QComboBox::NoInsert);
    cbCustomerName->setToolTip(QStringLiteral("可输入【助记码】或【客户名称】快速查询"));
    cbCustomerName->setMinimumWidth(240);
    // Sized by its box, not by its items: a size measured over every customer's name
    // (thousands) cost more than reading them.
    cbCustomerName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbCustomerName->setMinimumContentsLength(16);
    // Suggestions pop up under the box; the text changes only when one is chosen.
    auto* completer = new QCompleter(cbCustomerName->model(), cbCustomerName);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    cbCustomerName->setCompleter(completer);
    imgRefreshCustomer = refreshButton(pnlAddTop, "imgRefreshCustomer");
    edtCustomerRealName = new QLineEdit(pnlAddTop);
    edtCustomerRealName->setObjectName(QStringLiteral("edtCustomerRealName"));
    edtCustomerPhone = new QLineEdit(pnlAddTop);
    edtCustomerPhone->setObjectName(QStringLiteral("edtCustomerPhone"));
    edtCustomerAddress = new QLineEdit(pnlAddTop);
    edtCustomerAddress->setObjectName(QStringLiteral("edtCustomerAddress"));
    edtDeliveryNO = new QLineEdit(QStringLiteral("000001"), pnlAddTop);
    edtDeliveryNO->setObjectName(QStringLiteral("edtDeliveryNO"));
    // The number box is read-only. The number is changed by a click (fetch the next number) or a
    // double click (the number window), as the tooltip says.
    edtDeliveryNO->setReadOnly(true);
    edtDeliveryNO->setFocusPolicy(Qt::ClickFocus); // Tab passes it by: it takes no typing
    edtDeliveryNO->setToolTip(QStringLiteral("单击: 获取最新收据编号\n双击: 重新设置收据编号"));
    // QLineEdit has no click signals, so single and double clicks on the number box reach the
    // editor only through eventFilter.
    edtDeliveryNO->installEventFilter(this);
    lblDeliveryNO = new QLabel(QStringLiteral("0"), pnlAddTop);
    lblDeliveryNO->setObjectName(QStringLiteral("lblDeliveryNO"));
    lblDeliveryNO->hide();
    deDeliveryDate = new QDateEdit(pnlAddTop);
    deDeliveryDate->setObjectName(QStringLiteral("deDeliveryDate"));
    deDeliveryDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    deDeliveryDate->setCalendarPopup(true);
    // The time starts at 00:00:00 and is shown with seconds.
    tpDeliveryTime = new QTimeEdit(QTime(0, 0), pnlAddTop);
    tpDeliveryTime->setObjectName(QStringLiteral("tpDeliveryTime"));
    tpDeliveryTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* customer = new QHBoxLayout;
    customer->setSpacing(2);
    customer->addWidget(cbCustomerName, 1);
    customer->addWidget(imgRefreshCustomer);
    auto* when = new QHBoxLayout;
    when->setSpacing(4);
    when->addWidget(deDeliveryDate, 1);
    when->addWidget(tpDeliveryTime, 1);

    // Row 0 holds customer, contact and phone; row 1 holds address, number, and date with time.
    // Column stretch 3:2:2 gives the customer and address fields the most width.
    auto* grid = new QGridLayout(pnlAddTop);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(fieldLabel(QStringLiteral("客户名称:"), pnlAddTop), 0, 0);
    grid->addLayout(customer, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("联  系 人:"), pnlAddTop), 0, 2);
    grid->addWidget(edtCustomerRealName, 0, 3);
    grid->addWidget(fieldLabel(QStringLiteral("客户电话:"), pnlAddTop), 0, 4);
    grid->addWidget(edtCustomerPhone, 0, 5);
    grid->addWidget(fieldLabel(QStringLiteral("送货地址:"), pnlAddTop), 1, 0);
    grid->addWidget(edtCustomerAddress, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("送货单号:"), pnlAddTop), 1, 2);
    grid->addWidget(edtDeliveryNO, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("送货日期:"), pnlAddTop), 1, 4);
    grid->addLayout(when, 1, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    // Enter in a header field walks on to the next one, and from the time to the lines;
    // it never saves from here (a reopened note was stored twice that way).
    for (QWidget* w : std::initializer_list<QWidget*>{cbCustomerName->lineEdit(), edtCustomerRealName, edtCustomerPhone,
                                                      edtCustomerAddress, deDeliveryDate, tpDeliveryTime})
        w->installEventFilter(this);

    // Qt calls slots in the order they were connected. On each edit of the customer text,
    // cbCustomerNameChange runs first, then updateCreditWarning, then updateLastPrices.
    connect(cbCustomerName, &QComboBox::editTextChanged, this, &DeliveryEditor::cbCustomerNameChange);
    connect(cbCustomerName, &QComboBox::editTextChanged, this, &DeliveryEditor::updateCreditWarning);
    connect(cbCustomerName, &QComboBox::editTextChanged, this, &DeliveryEditor::updateLastPrices);
    // Customers added elsewhere show up as the box is entered or opened.
    cbCustomerName->installEventFilter(this);
    connect(imgRefreshCustomer, &QToolButton::clicked, this, &DeliveryEditor::imgRefreshCustomerClick);
    // Runs on every text change, including changes the program makes itself.
    connect(edtDeliveryNO, &QLineEdit::textChanged, this, &DeliveryEditor::edtDeliveryNOChange);
}

void DeliveryEditor::buildBottom()
{
    pnlAddBotton = new QWidget(this);
    pnlAddBotton->setObjectName(QStringLiteral("pnlAddBotton"));
    // The capitals text starts at zero, to match the "0.00" in the figures box.
    edtTotalMoneyBig = new QLineEdit(QStringLiteral("零元零角零分"), pnlAddBotton);
    edtTotalMoneyBig->setObjectName(QStringLiteral("edtTotalMoneyBig"));
    edtTotalMoney = new QLineEdit(QStringLiteral("0.00"), pnlAddBotton);
    edtTotalMoney->setObjectName(QStringLiteral("edtTotalMoney"));
    for (QLineEdit* box : {edtTotalMoneyBig, edtTotalMoney}) {
        // Only the program writes these boxes, but the operator must read them well:
        // read-only, not disabled, so they keep the skin's text colour (a colour fixed
        // here would stay behind when the skin changes). Tab passes them by.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
    }
    // Figures are right-aligned so the decimal places line up at the box's edge.
    edtTotalMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbRemarkMain = new QComboBox(pnlAddBotton);
    cbRemarkMain->setObjectName(QStringLiteral("cbRemarkMain"));
    cbRemarkMain->setEditable(true);
    // As with the customer box, Enter does not add typed remarks to the list.
    cbRemarkMain->setInsertPolicy(QComboBox::NoInsert);
    cbRemarkMain->setToolTip(QStringLiteral("当收据模板不支持每个产品分别备注时使用"));
    imgRefreshRemarkMain = refreshButton(pnlAddBotton, "imgRefreshRemarkMain");
    edtCreateRealName = new QLineEdit(pnlAddBotton);
    edtCreateRealName->setObjectName(QStringLiteral("edtCreateRealName"));
    // The operator's name is read-only here; the program fills it.
    edtCreateRealName->setReadOnly(true);
    btnAdd = new QPushButton(QStringLiteral("添加送货单"), pnlAddBotton);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    // Adding starts as the default button and editing starts disabled. updateButtons at the end of
    // this method sets both by the editor's state.
    btnAdd->setDefault(true);
    btnEdit = new QPushButton(QStringLiteral("修改送货单"), pnlAddBotton);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setEnabled(false);
    btnClean = new QPushButton(QStringLiteral("清空录入 (Ctrl+N)"), pnlAddBotton);
    btnClean->setObjectName(QStringLiteral("btnClean"));
    btnSavePrint = new QPushButton(QStringLiteral("保存并打印 (Ctrl+P)"), pnlAddBotton);
    btnSavePrint->setObjectName(QStringLiteral("btnSavePrint"));
    // No button becomes the default just by taking focus. Which button is the default is left to
    // updateButtons.
    for (QPushButton* button : {btnAdd, btnEdit, btnClean, btnSavePrint})
        button->setAutoDefault(false);

    auto* remark = new QHBoxLayout;
    remark->setSpacing(2);
    remark->addWidget(cbRemarkMain, 1);
    remark->addWidget(imgRefreshRemarkMain);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnClean);
    buttons->addWidget(btnSavePrint);

    auto* grid = new QGridLayout(pnlAddBotton);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(fieldLabel(QStringLiteral("合计金额:"), pnlAddBotton), 0, 0);
    // The capitals span columns 1 to 3, since their text runs longer than the figures.
    grid->addWidget(edtTotalMoneyBig, 0, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("合计小写:"), pnlAddBotton), 0, 4);
    grid->addWidget(edtTotalMoney, 0, 5);
    grid->addWidget(fieldLabel(QStringLiteral("送货单 备注: "), pnlAddBotton), 1, 0);
    grid->addLayout(remark, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("制单人员:"), pnlAddBotton), 1, 2);
    grid->addWidget(edtCreateRealName, 1, 3);
    // The four buttons share the last two columns of row 1.
    grid->addLayout(buttons, 1, 4, 1, 2);
    lblCreditWarning = new QLabel(pnlAddBotton);
    lblCreditWarning->setObjectName(QStringLiteral("lblCreditWarning"));
    TextTone::SetTone(lblCreditWarning, TextTone::Tone::Warning);
    lblCreditWarning->setVisible(false);
    // The warning takes a whole row of its own across all six columns. It stays hidden until there
    // is a warning to show.
    grid->addWidget(lblCreditWarning, 2, 0, 1, 6);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    // The box and its line both: keys reach the one with the focus.
    cbRemarkMain->installEventFilter(this);
    // The editable box and its inner line edit are both watched, because keys go to whichever of
    // the two has the focus.
    cbRemarkMain->lineEdit()->installEventFilter(this);

    connect(edtTotalMoney, &QLineEdit::textChanged, this, &DeliveryEditor::edtTotalMoneyChange);
    // A change of the operator's name runs the same slot as a change of the total.
    connect(edtCreateRealName, &QLineEdit::textChanged, this, &DeliveryEditor::edtTotalMoneyChange);
    connect(imgRefreshRemarkMain, &QToolButton::clicked, this, &DeliveryEditor::imgRefreshRemarkMainClick);
    connect(btnAdd, &QPushButton::clicked, this, &DeliveryEditor::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &DeliveryEditor::btnEditClick);
    connect(btnClean, &QPushButton::clicked, this, &DeliveryEditor::btnCleanClick);
    connect(btnSavePrint, &QPushButton::clicked, this, &DeliveryEditor::saveAndPrint);

    // The day's keys, anywhere in the window: the list below has no use for them.
    auto shortcut = [this](QKeySequence keys, void (DeliveryEditor::*run)()) {
        // WindowShortcut fires while the editor's window is active, even when the focus is in the
        // list below.
        auto* key = new QShortcut(keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, run);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &DeliveryEditor::saveByStateKey);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &DeliveryEditor::saveAndPrint);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &DeliveryEditor::newNote);
    // Called last, once btnAdd, btnEdit and the other buttons exist, so their texts and the
    // default button match the state from the start.
    updateButtons();
}

