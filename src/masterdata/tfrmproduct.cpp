#include "masterdata/tfrmproduct.h"

TfrmProduct::TfrmProduct(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("产品信息"));
}
