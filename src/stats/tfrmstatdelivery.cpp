#include "stats/tfrmstatdelivery.h"

TfrmStatDelivery::TfrmStatDelivery(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmStatDelivery"));
    setWindowTitle(QStringLiteral("单据统计"));
}
