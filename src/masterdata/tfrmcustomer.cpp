#include "masterdata/tfrmcustomer.h"

TfrmCustomer::TfrmCustomer(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(QStringLiteral("客户信息"));
}
