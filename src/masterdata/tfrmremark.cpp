#include "masterdata/tfrmremark.h"

TfrmRemark::TfrmRemark(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmRemark"));
    setWindowTitle(QStringLiteral("备注信息"));
}
