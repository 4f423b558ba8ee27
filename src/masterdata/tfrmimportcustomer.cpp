#include "masterdata/tfrmimportcustomer.h"

TfrmImportCustomer::TfrmImportCustomer(TfrmCustomer* customerWindow, QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmImportCustomer"));
    setWindowTitle(QStringLiteral("批量导入客户信息"));
}
