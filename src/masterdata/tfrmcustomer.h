#pragma once
#include "masterdata/customerstore.h"
#include "masterdata/tfrmbaseform.h"

// "客户信息": the customers of tb_Customer. The base form's layout with five boxes; its
// name box is the customer name.
class TfrmCustomer : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);

    // Also called by the import after it has added customers.
    void LoadCustomerList();

    QString pickedId() const { return m_pickedId; }
    QWidget* firstField() const override;

    QLabel* lbl4 = nullptr;
    QLineEdit* edtCode = nullptr;
    QLineEdit* edtCustomerName = nullptr; // the base form's edtName
    QLabel* lbl2 = nullptr;
    QLineEdit* edtRealName = nullptr;
    QLabel* lbl3 = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* edtAddress = nullptr;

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
    // Reads the boxes and has them checked; shows the refusal and focuses its box.
    bool CheckInput(bool isNew, CustomerValues* values);
    void ClearInput();

    QString m_pickedId;
};
