/*
 * Configures the shared import window for products: the product job kind, title, template in the
 * data folder, column-order hint and control names, plus a callback that reloads the product
 * form's list after the import adds rows.
 */
#include "masterdata/tfrmimportproduct.h"

#include "core/datafolder.h"
#include "masterdata/importtemplates.h"
#include "masterdata/tfrmproduct.h"

TfrmImportProduct::TfrmImportProduct(TfrmProduct* productWindow, QWidget* parent)
    : ImportWindow({ImportJob::Kind::Products, QStringLiteral("批量导入产品信息"),
                    MasterData::ProductTemplatePath(DataPaths::DataFolder()),
                    QStringLiteral("3、Excel 列从左至右顺序为：助记码、产品名称、单位、单价、备注"),
                    QStringLiteral("edtProductExcel"), QStringLiteral("imgSelectProductExcel"),
                    QStringLiteral("选择产品信息 Excel"),
                    [productWindow] {
                        // A null product window skips the reload, so the import also works without
                        // an open product form.
                        if (productWindow)
                            productWindow->LoadProductList();
                    }},
                   parent)
{
    setObjectName(QStringLiteral("frmImportProduct"));
    edtProductExcel = edtExcel;
    imgSelectProductExcel = imgSelectExcel;
}
