#include "delivery/tfrmdeliveryno.h"

TfrmDeliveryNO::TfrmDeliveryNO(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDeliveryNO"));
    setWindowTitle(QStringLiteral("送货单号"));
}
