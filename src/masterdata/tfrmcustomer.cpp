#include "masterdata/tfrmcustomer.h"

#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "masterdata/listpick.h"
#include "masterdata/masterdataicons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmCustomer::TfrmCustomer(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(QStringLiteral("客户信息"));
    resize(932, 755);

    grpCtrl = new QGroupBox(QStringLiteral("编辑"), this);
    grpCtrl->setObjectName(QStringLiteral("grpCtrl"));
    grpCtrl->setFixedHeight(300);

    auto makeBox = [this](QLabel*& label, const QString& caption, const char* labelName, QLineEdit*& edit,
                          const char* editName) {
        label = new QLabel(caption, grpCtrl);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(grpCtrl);
        edit->setObjectName(QString::fromLatin1(editName));
        label->setBuddy(edit);
    };
    makeBox(lbl4, QStringLiteral("助 记  码:"), "lbl4", edtCode, "edtCode");
    makeBox(lblName, QStringLiteral("客户名称:"), "lblName", edtCustomerName, "edtCustomerName");
    makeBox(lbl2, QStringLiteral("联 系  人:"), "lbl2", edtRealName, "edtRealName");
    makeBox(lbl3, QStringLiteral("客户电话:"), "lbl3", edtPhone, "edtPhone");
    makeBox(lbl1, QStringLiteral("送货地址:"), "lbl1", edtAddress, "edtAddress");

    lblMsg = new HintLabel(grpCtrl);
    tmrAutoHideMsg = lblMsg->tmrAutoHideMsg;

    auto makeButton = [this](const QString& text, const char* name, MasterDataIcons::Kind icon) {
        auto* button = new QPushButton(MasterDataIcons::Icon(icon), text, grpCtrl);
        button->setObjectName(QString::fromLatin1(name));
        button->setIconSize(QSize(20, 20));
        button->setMinimumSize(90, 30);
        return button;
    };
    btnClean = makeButton(QStringLiteral("清空"), "btnClean", MasterDataIcons::Clean);
    btnDelete = makeButton(QStringLiteral("删除"), "btnDelete", MasterDataIcons::Delete);
    btnDelete->setEnabled(false);
    btnUpdate = makeButton(QStringLiteral("修改"), "btnUpdate", MasterDataIcons::Update);
    btnUpdate->setEnabled(false);
    btnAdd = makeButton(QStringLiteral("增加"), "btnAdd", MasterDataIcons::Add);
    btnAdd->setDefault(true);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(8);
    int row = 0;
    for (auto [label, edit] : {std::pair{lbl4, edtCode}, std::pair{lblName, edtCustomerName},
                               std::pair{lbl2, edtRealName}, std::pair{lbl3, edtPhone},
                               std::pair{lbl1, edtAddress}}) {
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(edit, row, 1);
        ++row;
    }
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnClean, btnDelete, btnUpdate, btnAdd})
        buttons->addWidget(b);
    auto* ctrlLayout = new QVBoxLayout(grpCtrl);
    ctrlLayout->addLayout(fields);
    ctrlLayout->addWidget(lblMsg);
    ctrlLayout->addStretch();
    ctrlLayout->addLayout(buttons);

    gbList = new QGroupBox(QStringLiteral("客户总数: 0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    sgList = new QTableView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgListModel = new ListTableModel(this);
    auto* listLayout = new QVBoxLayout(gbList);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(sgList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(grpCtrl);
    layout->addWidget(gbList, 1);

    QWidget* order[] = {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress,
                        btnAdd,  btnUpdate,       btnDelete,   btnClean, sgList};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    FormCreate();
    connect(btnAdd, &QPushButton::clicked, this, &TfrmCustomer::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmCustomer::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmCustomer::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmCustomer::btnCleanClick);
    MasterData::ConnectListPick(sgList, this, [this] { sgListClick(); });
    for (QLineEdit* edit : {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress})
        connect(edit, &QLineEdit::returnPressed, btnAdd, &QPushButton::click);
}

void TfrmCustomer::FormCreate() { InitGrid(); }

void TfrmCustomer::InitGrid()
{
    sgListModel->setColumns({{QStringLiteral("序号"), 60, Qt::AlignHCenter},
                             {QStringLiteral("ID"), -1, Qt::AlignLeft, true},
                             {QStringLiteral("助记码"), 80, Qt::AlignLeft},
                             {QStringLiteral("客户名称"), 200, Qt::AlignLeft},
                             {QStringLiteral("联系人"), 100, Qt::AlignLeft},
                             {QStringLiteral("客户电话"), 120, Qt::AlignLeft},
                             {QStringLiteral("送货地址"), 300, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
}

void TfrmCustomer::FormShow() { LoadCustomerList(); }

void TfrmCustomer::LoadCustomerList()
{
    QVector<QStringList> rows = CustomerStore::LoadCustomerRows();
    const int count = int(rows.size());
    sgListModel->setRows(std::move(rows));
    gbList->setTitle(QStringLiteral("客户总数: ") + QString::number(count));
}

bool TfrmCustomer::CheckInput()
{
    CustomerValues v;
    v.code = edtCode->text().trimmed();
    v.name = edtCustomerName->text().trimmed();
    v.realName = edtRealName->text().trimmed();
    v.phone = edtPhone->text().trimmed();
    v.address = edtAddress->text().trimmed();
    // The address is asked for before the contact and the telephone.
    const struct {
        const QString& value;
        const char* message;
        QLineEdit* box;
    } required[] = {{v.name, "请填写客户名称！", edtCustomerName},
                    {v.address, "请填写送货地址！", edtAddress},
                    {v.realName, "请填写联系人！", edtRealName},
                    {v.phone, "请填写客户电话！", edtPhone}};
    for (const auto& r : required) {
        if (r.value.isEmpty()) {
            lblMsg->showMessage(QString::fromUtf8(r.message));
            r.box->setFocus();
            return false;
        }
    }
    m_current = v;
    return true;
}

void TfrmCustomer::ClearInput()
{
    for (QLineEdit* edit : {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress})
        edit->clear();
}

void TfrmCustomer::btnAddClick()
{
    lblMsg->restartCountdown();
    if (!CheckInput())
        return;
    if (MyHelper::CustomerExists(m_current.name)) {
        lblMsg->showMessage(QStringLiteral("客户名称已存在！"));
        return;
    }
    if (MyHelper::InsertCustomer(m_current.code, m_current.name, m_current.realName, m_current.phone,
                                 m_current.address)) {
        lblMsg->showMessage(QStringLiteral("增加成功！"));
        LoadCustomerList();
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("增加失败！"));
    }
}

void TfrmCustomer::btnUpdateClick()
{
    lblMsg->restartCountdown();
    if (!CheckInput())
        return;
    // A customer may be given the name of another; the buttons and the pick stay.
    if (CustomerStore::UpdateCustomer(m_pickedId, m_current)) {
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
    const int row = GlobalHelper::CurrentRow(sgList);
    if (row < 0)
        return;
    m_pickedId = sgListModel->cell(row, 1);
    edtCode->setText(sgListModel->cell(row, 2));
    edtCustomerName->setText(sgListModel->cell(row, 3));
    edtRealName->setText(sgListModel->cell(row, 4));
    edtPhone->setText(sgListModel->cell(row, 5));
    edtAddress->setText(sgListModel->cell(row, 6));
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}
