#pragma once
#include "masterdata/importwindow.h"

class TfrmCustomer;

// "批量导入客户信息": customers from a workbook laid out like the customer template.
class TfrmImportCustomer : public ImportWindow
{
    Q_OBJECT
public:
    explicit TfrmImportCustomer(TfrmCustomer* customerWindow, QWidget* parent = nullptr);

    QLineEdit* edtCustomerExcel = nullptr;
    QToolButton* imgSelectCustomerExcel = nullptr;

public Q_SLOTS:
    void imgSelectCustomerExcelClick() { selectExcel(); }
};
