#pragma once
#include "core/secondarywindow.h"
#include "masterdata/customerstore.h"

class HintLabel;
class ListTableModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

// "客户信息": the customers of tb_Customer. Laid out like the name-list windows, with
// five boxes instead of one.
class TfrmCustomer : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);

    // Also called by the import after it has added customers.
    void LoadCustomerList();

    QString pickedId() const { return m_pickedId; }

    QGroupBox* grpCtrl = nullptr;
    QLabel* lbl4 = nullptr;
    QLineEdit* edtCode = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* edtCustomerName = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtRealName = nullptr;
    QLabel* lbl3 = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* edtAddress = nullptr;
    HintLabel* lblMsg = nullptr;
    QPushButton* btnClean = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnAdd = nullptr;
    QGroupBox* gbList = nullptr;
    QTableView* sgList = nullptr;
    ListTableModel* sgListModel = nullptr;
    QTimer* tmrAutoHideMsg = nullptr; // owned by lblMsg

public Q_SLOTS:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick();

protected:
    void FormCreate();
    void FormShow() override;

private:
    void InitGrid();
    bool CheckInput();
    void ClearInput();

    QString m_pickedId;
    CustomerValues m_current;
};
