/*
 * The customer window: five boxes on the base frame, the customer list, and add, update, delete
 * and clear, all bound to CustomerStore. A pick from the list fills the boxes and keeps the row's
 * ID in m_pickedId, which update and delete then act on. Add and update first pass the boxes
 * through CheckInput, which refuses with a message and puts the focus on the offending box. A
 * successful write reloads the list and empties the boxes.
 */
#include "masterdata/tfrmcustomer.h"

#include "core/hintlabel.h"
#include "core/listtablemodel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmCustomer::TfrmCustomer(QWidget* parent)
    : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(QStringLiteral("客户信息"));
    // Taller than the base's group, to hold five rows of boxes.
    grpCtrl->setFixedHeight(300);
    gbList->setTitle(QStringLiteral("客户总数: 0"));

    // The base's name box is reused for the customer name, so base code that works on edtName acts
    // on it too.
    edtCustomerName = edtName;
    edtCustomerName->setObjectName(QStringLiteral("edtCustomerName"));
    lblName->setText(QStringLiteral("客户名称:"));
    // Each label and box is handed back through the reference parameters into this window's
    // members.
    auto makeBox = [this](QLabel*& label, const QString& caption, const char* labelName, QLineEdit*& edit,
                          const char* editName) {
        label = new QLabel(caption, grpCtrl);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(grpCtrl);
        edit->setObjectName(QString::fromLatin1(editName));
        label->setBuddy(edit);
    };
    makeBox(lbl4, QStringLiteral("助 记  码:"), "lbl4", edtCode, "edtCode");
    makeBox(lbl2, QStringLiteral("联 系  人:"), "lbl2", edtRealName, "edtRealName");
    makeBox(lbl3, QStringLiteral("客户电话:"), "lbl3", edtPhone, "edtPhone");
    makeBox(lbl1, QStringLiteral("送货地址:"), "lbl1", edtAddress, "edtAddress");

    // One box a row, the name second, each as wide as the base's name box.
    QGridLayout* fields = fieldsLayout();
    // The base put the name at row 0. It is taken out and added again second, so the rows read
    // code, name, contact, phone, address.
    fields->removeWidget(lblName);
    fields->removeWidget(edtName);
    int row = 0;
    for (auto [label, edit] : {std::pair{lbl4, edtCode}, std::pair{lblName, edtCustomerName},
                               std::pair{lbl2, edtRealName}, std::pair{lbl3, edtPhone},
                               std::pair{lbl1, edtAddress}}) {
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(edit, row, 1, 1, 3);
        ++row;
    }

    // The tab chain follows the rows, then the buttons, then the list, and replaces the base's
    // chain that began at edtName.
    QWidget* order[] = {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress,
                        btnAdd,  btnUpdate,       btnDelete,   btnClean, sgList};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Sets the grid's columns; the base constructor ran only its own empty FormCreate.
    FormCreate();
    addExportButton(MasterDataExport::Kind::Customers, QStringLiteral("客户信息"));
    connect(btnAdd, &QPushButton::clicked, this, &TfrmCustomer::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmCustomer::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmCustomer::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmCustomer::btnCleanClick);
    connectPick(this, &TfrmCustomer::sgListClick);
    for (QLineEdit* edit : {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress})
        pressAddOnEnter(edit);
    // Code, name, contact, phone and address of the rows.
    addFindBox({1, 2, 3, 4, 5}, QStringLiteral("客户名称、助记码、联系人、电话或地址的任一部分"), QStringLiteral("客户总数: "));
}

void TfrmCustomer::FormCreate() { InitGrid(); }

QWidget* TfrmCustomer::firstField() const { return edtCode; }

void TfrmCustomer::InitGrid()
{
    // Column 1 holds the ID that sgListClick keeps as the picked id. Columns 2-6 hold the boxes'
    // values in row order.
    sgListModel->setColumns({{QStringLiteral("序号"), 60, Qt::AlignHCenter},
                             {QStringLiteral("ID"), -1, Qt::AlignLeft, true},
                             {QStringLiteral("助记码"), 80, Qt::AlignLeft},
                             {QStringLiteral("客户名称"), 200, Qt::AlignLeft},
                             {QStringLiteral("联系人"), 100, Qt::AlignLeft},
                             {QStringLiteral("客户电话"), 120, Qt::AlignLeft},
                             {QStringLiteral("送货地址"), 300, Qt::AlignLeft}});
    // Applied again now that the columns exist.
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
}

void TfrmCustomer::FormShow() { LoadCustomerList(); }

void TfrmCustomer::LoadCustomerList()
{
    showRows(CustomerStore::LoadCustomerRows()); // the caption follows the 查找 box
}

bool TfrmCustomer::CheckInput(bool isNew, CustomerValues* values)
{
    CustomerStore::Field field = CustomerStore::Field::None;
    QString message;
    // CollectCustomer decides; on success *values holds what is to be stored.
    if (CustomerStore::CollectCustomer({edtCode->text(), edtCustomerName->text(), edtRealName->text(),
                                        edtPhone->text(), edtAddress->text()},
                                       isNew, values, &field, &message))
        return true;
    using Field = CustomerStore::Field;
    // Maps the refused field to its box. Field::None, or a field not listed, moves no focus.
    showRefusal<Field>(message, field,
                       {{Field::Code, edtCode}, {Field::Name, edtCustomerName}, {Field::RealName, edtRealName},
                        {Field::Phone, edtPhone}, {Field::Address, edtAddress}});
    return false;
}

void TfrmCustomer::ClearInput()
{
    for (QLineEdit* edit : {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress})
        edit->clear();
}

void TfrmCustomer::btnAddClick()
{
    lblMsg->restartCountdown();
    CustomerValues values;
    if (!CheckInput(true, &values))
        return;
    // The insert gets the values CollectCustomer returned, not the raw box text.
    if (MyHelper::InsertCustomer(values.code, values.name, values.realName, values.phone, values.address)) {
        lblMsg->showMessage(QStringLiteral("增加成功！"));
        LoadCustomerList();
        // The boxes are cleared only on success, so a failed insert leaves the typing in place for
        // another try.
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("增加失败！"));
    }
}

void TfrmCustomer::btnUpdateClick()
{
    lblMsg->restartCountdown();
    CustomerValues values;
    if (!CheckInput(false, &values))
        return;
    // The buttons and the pick stay.
    if (CustomerStore::UpdateCustomer(m_pickedId, values)) {
        lblMsg->showMessage(QStringLiteral("修改成功！"));
        LoadCustomerList();
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("修改失败！"));
    }
}

void TfrmCustomer::btnDeleteClick()
{
    lblMsg->restartCountdown();
    // Deletes by the last picked ID without checking the boxes; the button is first enabled by a
    // pick.
    if (CustomerStore::DeleteCustomer(m_pickedId)) {
        lblMsg->showMessage(QStringLiteral("删除成功！"));
        LoadCustomerList();
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("删除失败！"));
    }
}

void TfrmCustomer::btnCleanClick() { ClearInput(); }

void TfrmCustomer::sgListClick()
{
    // A negative row means no data row is current, and nothing changes.
    const int row = GlobalHelper::CurrentRow(sgList);
    if (row < 0)
        return;
    // Cells 2-6 go back into the boxes in the order InitGrid laid out.
    m_pickedId = sgListModel->cell(row, 1);
    edtCode->setText(sgListModel->cell(row, 2));
    edtCustomerName->setText(sgListModel->cell(row, 3));
    edtRealName->setText(sgListModel->cell(row, 4));
    edtPhone->setText(sgListModel->cell(row, 5));
    edtAddress->setText(sgListModel->cell(row, 6));
    // Both act on m_pickedId, which is set just above, so they are enabled here.
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}
