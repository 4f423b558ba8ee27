/*
 * Configures the shared import window for customers: the customer job kind, title, template in the
 * data folder, column-order hint and control names, plus a callback that reloads the customer
 * form's list after the import adds rows.
 */
#include "masterdata/tfrmimportcustomer.h"

#include "core/datafolder.h"
#include "masterdata/importtemplates.h"
#include "masterdata/tfrmcustomer.h"

TfrmImportCustomer::TfrmImportCustomer(TfrmCustomer* customerWindow, QWidget* parent)
    : ImportWindow({ImportJob::Kind::Customers, QStringLiteral("批量导入客户信息"),
                    MasterData::CustomerTemplatePath(DataPaths::DataFolder()),
                    QStringLiteral("3、Excel 列从左至右顺序为：助记码、客户名称、联系人、客户电话、送货地址"),
                    QStringLiteral("edtCustomerExcel"), QStringLiteral("imgSelectCustomerExcel"),
                    QStringLiteral("选择客户信息 Excel"),
                    [customerWindow] {
                        // A null customer window skips the reload, so the import also works
                        // without an open customer form.
                        if (customerWindow)
                            customerWindow->LoadCustomerList();
                    }},
                   parent)
{
    setObjectName(QStringLiteral("frmImportCustomer"));
    edtCustomerExcel = edtExcel;
    imgSelectCustomerExcel = imgSelectExcel;
}
