/*
 * Builds and drives the account management window: edit boxes and two combos above a table of
 * accounts. Clicking a row copies it into the boxes and locks the user name;
 * AccountStore::RightsFor then decides which of the combos and of the update and delete buttons
 * are enabled. ResetInput returns the window to adding. Add and update both go through CheckInput,
 * which hands the boxes to AccountStore::CollectAccount and shows its refusal; they then write
 * through AccountStore and reload the table. The selected row's id and user name are kept from the
 * click until the update or delete that uses them.
 */
#include "users/tfrmuser.h"

#include "core/combohelper.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "users/accountstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmUser::TfrmUser(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(820, 600);

    gbCtrl = new QGroupBox(QStringLiteral("编辑"), this);
    gbCtrl->setObjectName(QStringLiteral("gbCtrl"));
    // Creates a label and a line edit on the group box; the reference parameters let one call set
    // both members, and secret switches the box to password echo.
    auto makeEdit = [this](QLabel*& label, const QString& text, QLineEdit*& edit, const char* name, bool secret) {
        label = new QLabel(text, gbCtrl);
        edit = new QLineEdit(gbCtrl);
        edit->setObjectName(QString::fromLatin1(name));
        if (secret)
            edit->setEchoMode(QLineEdit::Password);
    };
    makeEdit(lblName, QStringLiteral("用户名:"), edtUserName, "edtUserName", false);
    makeEdit(lbl1, QStringLiteral("真实姓名:"), edtRealName, "edtRealName", false);
    makeEdit(lbl2, QStringLiteral("新密码:"), edtPWD, "edtPWD", true);
    makeEdit(lbl3, QStringLiteral("确认密码:"), edtConfPWD, "edtConfPWD", true);
    lbl5 = new QLabel(QStringLiteral("状态:"), gbCtrl);
    cbStatus = new QComboBox(gbCtrl);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({MyHelper::kStatusValid, MyHelper::kStatusInvalid});
    lbl4 = new QLabel(QStringLiteral("用户权限:"), gbCtrl);
    cbPower = new QComboBox(gbCtrl);
    cbPower->setObjectName(QStringLiteral("cbPower"));
    cbPower->addItems({MyHelper::kRoleAdmin, MyHelper::kRoleUser});
    // Fixed help text about which accounts each role may manage; the rules that apply are in
    // AccountStore::RightsFor.
    lbl6 = new QLabel(QStringLiteral("用户帐号管理提示:\r\n\r\n1、admin（最高级管理员）\r\n     可以管理所有的用户帐号\r\n\r\n"
                                     "2、普通管理员\r\n     可以管理除 admin 外的用户帐号\r\n\r\n3、普通用户\r\n     只能管理自己的帐号"),
                      gbCtrl);
    lbl6->setObjectName(QStringLiteral("lbl6"));
    lblMsg = new HintLabel(gbCtrl);
    btnAdd = new QPushButton(QStringLiteral("增加"), gbCtrl);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    btnAdd->setAutoDefault(true);
    btnUpdate = new QPushButton(QStringLiteral("修改"), gbCtrl);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    // Update and delete start disabled because they need a selected row, which sgListClick
    // supplies.
    btnUpdate->setEnabled(false);
    btnDelete = new QPushButton(QStringLiteral("删除"), gbCtrl);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setEnabled(false);
    btnClean = new QPushButton(QStringLiteral("重置"), gbCtrl);
    btnClean->setObjectName(QStringLiteral("btnClean"));

    auto* fields = new QGridLayout;
    fields->addWidget(lblName, 0, 0);
    fields->addWidget(edtUserName, 0, 1);
    fields->addWidget(lbl1, 0, 2);
    fields->addWidget(edtRealName, 0, 3);
    fields->addWidget(lbl2, 1, 0);
    fields->addWidget(edtPWD, 1, 1);
    fields->addWidget(lbl3, 1, 2);
    fields->addWidget(edtConfPWD, 1, 3);
    fields->addWidget(lbl5, 2, 0);
    fields->addWidget(cbStatus, 2, 1);
    fields->addWidget(lbl4, 2, 2);
    fields->addWidget(cbPower, 2, 3);
    fields->addWidget(lblMsg, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnUpdate, btnDelete, btnClean})
        buttons->addWidget(b);
    buttons->addStretch();
    fields->addLayout(buttons, 4, 0, 1, 4);
    auto* ctrlLayout = new QHBoxLayout(gbCtrl);
    // Stretch of 3 to 2: the boxes take three fifths of the group's width and the help text two
    // fifths.
    ctrlLayout->addLayout(fields, 3);
    ctrlLayout->addWidget(lbl6, 2);

    gbList = new QGroupBox(QStringLiteral("已有用户"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    sgList = new QTableView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgListModel = new ListTableModel(this);
    auto* listLayout = new QVBoxLayout(gbList);
    listLayout->addWidget(sgList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbCtrl);
    // Only the table grows when the window is made taller.
    layout->addWidget(gbList, 1);

    // Tab moves through the boxes in reading order and ends on the add button.
    setTabOrder(edtUserName, edtRealName);
    setTabOrder(edtRealName, edtPWD);
    setTabOrder(edtPWD, edtConfPWD);
    setTabOrder(edtConfPWD, cbStatus);
    setTabOrder(cbStatus, cbPower);
    setTabOrder(cbPower, btnAdd);

    InitGrid();
    connect(sgList, &QTableView::clicked, this, &TfrmUser::sgListClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmUser::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmUser::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmUser::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmUser::btnCleanClick);
    // Enter presses the default button "增加", as in a dialog.
    for (QLineEdit* edit : {edtUserName, edtRealName, edtPWD, edtConfPWD})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // Enter does nothing while add is disabled, as when a row is selected or the user is
            // not an admin; update must then be clicked.
            if (btnAdd->isEnabled())
                btnAddClick();
        });
}

void TfrmUser::InitGrid()
{
    // LoadUsers gives five values per row, and sgListClick reads them back from columns 1 to 5, so
    // the values start at column 1, not 0.
    sgListModel->setColumns({{QStringLiteral("序号"), 60, Qt::AlignHCenter},
                             {QStringLiteral("ID"), -1, Qt::AlignLeft},
                             {QStringLiteral("用户名"), 150, Qt::AlignLeft},
                             {QStringLiteral("真实姓名"), 150, Qt::AlignLeft},
                             {QStringLiteral("用户权限"), 150, Qt::AlignLeft},
                             {QStringLiteral("状态"), 150, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
}

void TfrmUser::FormShow()
{
    // Columns are set again on each show before the rows reload; add is enabled only for an admin.
    InitGrid();
    LoadUsers();
    btnAdd->setEnabled(MyHelper::IsAdmin());
}

void TfrmUser::LoadUsers()
{
    QVector<QStringList> rows;
    // Rows keep the order AccountStore::LoadUsers returns them in. The order of the five values
    // must match the columns 1 to 5 that sgListClick reads.
    for (const Account& a : AccountStore::LoadUsers())
        rows.append({a.id, a.userName, a.realName, a.power, a.status});
    sgListModel->setRows(std::move(rows));
}

void TfrmUser::showMessage(const QString& message) { lblMsg->showMessage(message); }

void TfrmUser::sgListClick()
{
    const int row = GlobalHelper::CurrentRow(sgList);
    // A click that leaves no current row does nothing.
    if (row < 0)
        return;
    // Everything is locked first, and the rights below then unlock only what the signed-in user
    // may change. The user name stays locked, so an update sends the selected account's own name.
    cbPower->setEnabled(false);
    cbStatus->setEnabled(false);
    edtUserName->setEnabled(false);
    m_selectedId = sgListModel->cell(row, 1);
    m_selectedUserName = sgListModel->cell(row, 2);
    edtUserName->setText(m_selectedUserName);
    edtRealName->setText(sgListModel->cell(row, 3));
    ADOHelper::SetComboBoxItemIndex(cbPower, sgListModel->cell(row, 4));
    ADOHelper::SetComboBoxItemIndex(cbStatus, sgListModel->cell(row, 5));
    // While a row is selected the window is in editing mode; only ResetInput enables add again.
    btnAdd->setEnabled(false);
    const AccountRights rights =
        AccountStore::RightsFor(MyHelper::CurrentPower, MyHelper::CurrentUserName, m_selectedUserName);
    cbPower->setEnabled(rights.combos);
    cbStatus->setEnabled(rights.combos);
    btnUpdate->setEnabled(rights.update);
    btnDelete->setEnabled(rights.remove);
}

bool TfrmUser::CheckInput(bool isNew, Account* account, std::optional<QString>* password)
{
    AccountStore::Field field = AccountStore::Field::None;
    QString message;
    if (AccountStore::CollectAccount({edtUserName->text(), edtRealName->text(), edtPWD->text(), edtConfPWD->text(),
                                      cbPower->currentText(), cbStatus->currentText()},
                                     isNew, account, password, &field, &message))
        return true;
    showMessage(message);
    // The box CollectAccount named gets the focus; for Field::None, as with two passwords that
    // differ, the focus stays where it is.
    if (field == AccountStore::Field::UserName)
        edtUserName->setFocus();
    else if (field == AccountStore::Field::RealName)
        edtRealName->setFocus();
    return false;
}

void TfrmUser::btnAddClick()
{
    lblMsg->restartCountdown();
    Account account;
    std::optional<QString> password;
    if (!CheckInput(true, &account, &password))
        return;
    // For a new account CollectAccount always sets the password, possibly empty, so value_or only
    // unwraps it.
    if (AccountStore::InsertUser(account, password.value_or(QString()))) {
        showMessage(QStringLiteral("增加成功！"));
        LoadUsers();
        ResetInput();
    } else {
        showMessage(QStringLiteral("增加失败！"));
    }
}

void TfrmUser::btnUpdateClick()
{
    lblMsg->restartCountdown();
    Account account;
    std::optional<QString> password;
    if (!CheckInput(false, &account, &password))
        return;
    // The id comes from the selected row, not the boxes. An unset password keeps the stored one.
    account.id = m_selectedId;
    if (AccountStore::UpdateUser(m_selectedId, account, password)) {
        showMessage(QStringLiteral("修改成功！"));
        LoadUsers();
        ResetInput();
    } else {
        showMessage(QStringLiteral("修改失败！"));
    }
}

void TfrmUser::btnDeleteClick()
{
    lblMsg->restartCountdown();
    // Deletes the account whose id was taken from the last clicked row; the rights from that click
    // decided whether this button was enabled.
    if (AccountStore::DeleteUser(m_selectedId)) {
        showMessage(QStringLiteral("删除成功！"));
        LoadUsers();
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
        ResetInput();
    } else {
        showMessage(QStringLiteral("删除失败！"));
    }
}

void TfrmUser::btnCleanClick() { ResetInput(); }

// Back to adding a new account: the boxes are emptied and unlocked, and the combos go to the admin
// role and valid status. The selection is forgotten, so update and delete have no id until another
// row is clicked.
void TfrmUser::ResetInput()
{
    btnAdd->setEnabled(MyHelper::IsAdmin());
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    edtUserName->setEnabled(true);
    cbStatus->setEnabled(true);
    cbPower->setEnabled(true);
    edtUserName->clear();
    edtRealName->clear();
    edtPWD->clear();
    edtConfPWD->clear();
    ADOHelper::SetComboBoxItemIndex(cbPower, MyHelper::kRoleAdmin);
    ADOHelper::SetComboBoxItemIndex(cbStatus, MyHelper::kStatusValid);
    m_selectedId.clear();
    m_selectedUserName.clear();
}
