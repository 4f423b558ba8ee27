#include "maintenance/tfrmhelp.h"

TfrmHelp::TfrmHelp(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("使用说明"));
}
