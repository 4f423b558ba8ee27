#include "masterdata/tfrmbaseform.h"

TfrmBaseForm::TfrmBaseForm(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmBaseForm"));
    setWindowTitle(QStringLiteral(""));
}
