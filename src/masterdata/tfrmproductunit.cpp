#include "masterdata/tfrmproductunit.h"

TfrmProductUnit::TfrmProductUnit(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmProductUnit"));
    setWindowTitle(QStringLiteral("产品单位"));
}
