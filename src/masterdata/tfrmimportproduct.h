#pragma once
#include "masterdata/importwindow.h"

class TfrmProduct;

// "批量导入产品信息": products from a workbook laid out like the product template.
class TfrmImportProduct : public ImportWindow
{
    Q_OBJECT
public:
    explicit TfrmImportProduct(TfrmProduct* productWindow, QWidget* parent = nullptr);

    QLineEdit* edtProductExcel = nullptr;
    QToolButton* imgSelectProductExcel = nullptr;

public Q_SLOTS:
    void imgSelectProductExcelClick() { selectExcel(); }
};
