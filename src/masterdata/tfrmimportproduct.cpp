#include "masterdata/tfrmimportproduct.h"

TfrmImportProduct::TfrmImportProduct(TfrmProduct* productWindow, QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmImportProduct"));
    setWindowTitle(QStringLiteral("批量导入产品信息"));
}
