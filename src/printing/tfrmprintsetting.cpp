#include "printing/tfrmprintsetting.h"

TfrmPrintSetting::TfrmPrintSetting(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmPrintSetting"));
    setWindowTitle(QStringLiteral("打印设置"));
}
