#include "printing/tfrmtemplate.h"

TfrmTemplate::TfrmTemplate(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(QStringLiteral("打印模板"));
}
