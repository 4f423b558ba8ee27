/*
 * Builds and runs the product form on top of the base form. The constructor adds price, code and
 * barcode boxes and two editable combos for unit and remark, then wires the buttons. FormShow
 * fills the combos from their name tables and loads the rows. Picking a grid row copies its cells
 * into the boxes, keeps its ID in m_pickedId and enables update and delete. Add and update pass
 * the boxes through ProductStore's checks before writing, and the price box's key presses are
 * filtered against ProductStore's rules.
 */
#include "masterdata/tfrmproduct.h"

#include "core/combohelper.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "masterdata/masterdataicons.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {
const QString kUnitTable = QStringLiteral("tb_ProductUnit");
const QString kRemarkTable = QStringLiteral("tb_Remark");
}

// Builds the extra boxes inside grpCtrl, lays them out in rows 1 to 3 of the base form's field
// grid and wires the signals; combo items and rows arrive later, from FormShow.
TfrmProduct::TfrmProduct(QWidget* parent)
    : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("产品信息"));
    grpCtrl->setFixedHeight(259);
    gbList->setTitle(QStringLiteral("产品总数: 0"));

    lblPrice = new QLabel(QStringLiteral("单价:"), grpCtrl);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    edtPrice = new QLineEdit(grpCtrl);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    // Typed characters go through the key filter; an input method would pass it by.
    edtPrice->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Because the form is the filter object, eventFilter below sees each key press on this box
    // before the box does.
    edtPrice->installEventFilter(this);
    lblPrice->setBuddy(edtPrice);
    lblCode = new QLabel(QStringLiteral("助记码:"), grpCtrl);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    edtCode = new QLineEdit(grpCtrl);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    lblCode->setBuddy(edtCode);
    lblBarCode = new QLabel(QStringLiteral("条码:"), grpCtrl);
    lblBarCode->setObjectName(QStringLiteral("lblBarCode"));
    edtBarCode = new QLineEdit(grpCtrl);
    edtBarCode->setObjectName(QStringLiteral("edtBarCode"));
    edtBarCode->setToolTip(QStringLiteral("商品包装上的条码，可用扫码枪扫入；各产品的条码不能相同"));
    // A scanner types keys, not an input method's text.
    edtBarCode->setAttribute(Qt::WA_InputMethodEnabled, false);
    lblBarCode->setBuddy(edtBarCode);

    // Creates one label, editable combo and refresh button through the reference parameters, so
    // each call fills three members, and returns a row holding the stretching combo and its
    // button.
    auto makeCombo = [this](QLabel*& label, const QString& caption, const char* labelName, QComboBox*& combo,
                            const char* comboName, QToolButton*& refresh, const char* refreshName) {
        label = new QLabel(caption, grpCtrl);
        label->setObjectName(QString::fromLatin1(labelName));
        combo = new QComboBox(grpCtrl);
        combo->setObjectName(QString::fromLatin1(comboName));
        // The combo is editable so any text can be typed, NoInsert keeps typed text out of the
        // item list, and index -1 starts the box empty.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCurrentIndex(-1);
        label->setBuddy(combo);
        refresh = new QToolButton(grpCtrl);
        refresh->setObjectName(QString::fromLatin1(refreshName));
        refresh->setIcon(MasterDataIcons::Icon(MasterDataIcons::Refresh));
        refresh->setIconSize(QSize(20, 20));
        refresh->setAutoRaise(true);
        refresh->setToolTip(QStringLiteral("刷新"));
        refresh->setFocusPolicy(Qt::NoFocus);
        auto* box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(combo, 1);
        box->addWidget(refresh);
        return box;
    };
    QHBoxLayout* unitBox = makeCombo(lblUnit, QStringLiteral("单位:"), "lblUnit", cbUnit, "cbUnit",
                                     imgRefreshProUnit, "imgRefreshProUnit");
    QHBoxLayout* remarkBox = makeCombo(lbl1, QStringLiteral("备注:"), "lbl1", cbRemark, "cbRemark",
                                       imgRefreshRemark, "imgRefreshRemark");

    QGridLayout* fields = fieldsLayout();
    fields->addWidget(lblPrice, 1, 0, Qt::AlignRight);
    fields->addWidget(edtPrice, 1, 1);
    fields->addWidget(lblCode, 1, 2, Qt::AlignRight);
    fields->addWidget(edtCode, 1, 3);
    fields->addWidget(lblUnit, 2, 0, Qt::AlignRight);
    fields->addLayout(unitBox, 2, 1);
    fields->addWidget(lbl1, 2, 2, Qt::AlignRight);
    fields->addLayout(remarkBox, 2, 3);
    fields->addWidget(lblBarCode, 3, 0, Qt::AlignRight);
    fields->addWidget(edtBarCode, 3, 1);

    // Tab moves through the boxes in screen order, then the four buttons, then the grid; the loop
    // links each entry to the next.
    QWidget* order[] = {edtName, edtPrice, edtCode, cbUnit, cbRemark, edtBarCode, btnAdd, btnUpdate, btnDelete, btnClean, sgList};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    InitGrid();
    // Code, name, unit, remark and barcode of the rows.
    addFindBox({1, 2, 3, 5, 6}, QStringLiteral("产品名称、助记码、单位、备注或条码的任一部分"), QStringLiteral("产品总数: "));
    addExportButton(MasterDataExport::Kind::Products, QStringLiteral("产品信息"));
    connect(btnAdd, &QPushButton::clicked, this, &TfrmProduct::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmProduct::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmProduct::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmProduct::btnCleanClick);
    connect(imgRefreshProUnit, &QToolButton::clicked, this, &TfrmProduct::imgRefreshProUnitClick);
    connect(imgRefreshRemark, &QToolButton::clicked, this, &TfrmProduct::imgRefreshRemarkClick);
    connectPick(this, &TfrmProduct::sgListClick);
    for (QLineEdit* edit : {edtName, edtPrice, edtCode, cbUnit->lineEdit(), cbRemark->lineEdit(), edtBarCode})
        pressAddOnEnter(edit);
}

// sgListClick reads the grid by these column positions: 1 ID, 2 code, 3 name, 4 unit, 5 price, 6
// remark, 7 barcode.
void TfrmProduct::InitGrid()
{
    sgListModel->setColumns({{QStringLiteral("序号"), 60, Qt::AlignHCenter},
                             {QStringLiteral("ID"), -1, Qt::AlignLeft, true},
                             {QStringLiteral("助记码"), 100, Qt::AlignLeft},
                             {QStringLiteral("产品名称"), 300, Qt::AlignLeft},
                             {QStringLiteral("单位"), 100, Qt::AlignHCenter},
                             {QStringLiteral("单价"), 120, Qt::AlignRight, true, true, true},
                             {QStringLiteral("备注"), 180, Qt::AlignHCenter},
                             {QStringLiteral("条码"), 140, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
}

// Runs at each showing: both combos are refilled from their name tables so that newly added names
// are offered, and the rows are read again.
void TfrmProduct::FormShow()
{
    InitGrid();
    MyHelper::BindNameComboBox(kUnitTable, cbUnit);
    MyHelper::BindNameComboBox(kRemarkTable, cbRemark);
    LoadProductList();
}

// Reads every product row fresh from the store; add, update, delete and the import window all
// refresh the grid through here.
void TfrmProduct::LoadProductList()
{
    showRows(ProductStore::LoadProductRows()); // the caption follows the 查找 box
}

// The raw texts go to ProductStore::CollectProduct, which validates them into values; the combos
// give currentText, so typed names that are not in the list count too.
bool TfrmProduct::CheckInput(bool isNew, ProductValues* values)
{
    ProductStore::Field field = ProductStore::Field::None;
    QString message;
    if (ProductStore::CollectProduct({edtCode->text(), edtName->text(), cbUnit->currentText(), edtPrice->text(),
                                      cbRemark->currentText(), edtBarCode->text()},
                                     isNew, values, &field, &message, m_pickedId))
        return true;
    using Field = ProductStore::Field;
    // On refusal the store names the failing field, and this table maps that field to its widget.
    showRefusal<Field>(message, field,
                       {{Field::Name, edtName}, {Field::Price, edtPrice}, {Field::Code, edtCode},
                        {Field::Unit, cbUnit}, {Field::Remark, cbRemark}, {Field::BarCode, edtBarCode}});
    return false;
}

void TfrmProduct::ClearInput()
{
    // The unit and remark stay: the next product often shares them.
    edtCode->clear();
    edtName->clear();
    edtPrice->clear();
    edtBarCode->clear();
}

// Nothing is written unless CheckInput passes, and the boxes are cleared only after a successful
// insert, so a failed insert keeps the typed values for another try.
void TfrmProduct::btnAddClick()
{
    lblMsg->restartCountdown();
    ProductValues values;
    if (!CheckInput(true, &values))
        return;
    if (ProductStore::InsertProduct(values)) {
        lblMsg->showMessage(QStringLiteral("增加成功！"));
        LoadProductList();
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("增加失败！"));
    }
}

// Changes the row kept from the last grid pick; after success both buttons are disabled, so
// another row must be picked before the next update or delete.
void TfrmProduct::btnUpdateClick()
{
    lblMsg->restartCountdown();
    ProductValues values;
    if (!CheckInput(false, &values))
        return;
    if (ProductStore::UpdateProduct(m_pickedId, values)) {
        lblMsg->showMessage(QStringLiteral("修改成功！"));
        LoadProductList();
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("修改失败！"));
    }
}

// CheckInput is not called here: the picked ID alone decides which row is deleted, whatever the
// boxes hold.
void TfrmProduct::btnDeleteClick()
{
    lblMsg->restartCountdown();
    if (ProductStore::DeleteProduct(m_pickedId)) {
        lblMsg->showMessage(QStringLiteral("删除成功！"));
        LoadProductList();
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("删除失败！"));
    }
}

void TfrmProduct::btnCleanClick() { ClearInput(); }

void TfrmProduct::sgListClick()
{
    const int row = GlobalHelper::CurrentRow(sgList);
    // A click off any row leaves the boxes and the previous pick unchanged.
    if (row < 0)
        return;
    // This ID is what update and delete act on until another row is picked.
    m_pickedId = sgListModel->cell(row, 1);
    edtCode->setText(sgListModel->cell(row, 2));
    edtName->setText(sgListModel->cell(row, 3));
    edtPrice->setText(sgListModel->cell(row, 5));
    ADOHelper::SetComboBoxItemIndex(cbUnit, sgListModel->cell(row, 4));
    ADOHelper::SetComboBoxItemIndex(cbRemark, sgListModel->cell(row, 6));
    edtBarCode->setText(sgListModel->cell(row, 7));
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}

void TfrmProduct::imgRefreshProUnitClick() { MyHelper::BindNameComboBox(kUnitTable, cbUnit); }

void TfrmProduct::imgRefreshRemarkClick() { MyHelper::BindNameComboBox(kRemarkTable, cbRemark); }

bool TfrmProduct::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the price box are handled here, and returning true drops the key; every
    // other event goes to the base form's filter.
    if (watched == edtPrice && event->type() == QEvent::KeyPress)
        return edtPriceKeyPress(static_cast<QKeyEvent*>(event));
    return TfrmBaseForm::eventFilter(watched, event);
}

bool TfrmProduct::edtPriceKeyPress(QKeyEvent* event)
{
    // Only typed characters are filtered: keys without text (arrows, Delete, Home) and
    // shortcuts (copy, paste, select all) keep working.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Control characters pass unchecked, except backspace (8), which is checked by
    // PriceKeyAccepted like any printable character.
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 && c.unicode() != 8) || c.unicode() == 0x7f)
            continue;
        // Each character is checked against the box's text as it was before this key, and one
        // refused character drops the whole event even if it carries several characters.
        if (!ProductStore::PriceKeyAccepted(edtPrice->text(), c))
            return true;
    }
    return false;
}
