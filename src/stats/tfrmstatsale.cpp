#include "stats/tfrmstatsale.h"

TfrmStatSale::TfrmStatSale(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmStatSale"));
    setWindowTitle(QStringLiteral("销量统计"));
}
