#pragma once
#include <QString>

// The Chinese names the designer shows for the datasets and fields a note prints; the
// internal name stays what templates refer to.
namespace Report {

// "客户名称" for frxDsMain.CustomerName, "金额第1位" for frxDsDetail.Money1; the field's
// own name when it has no caption.
QString FieldCaption(const QString& dataset, const QString& field);
// "送货单" for frxDsMain, "明细行" for frxDsDetail, "打印设置" for frxDsSetting; else the name.
QString DataSetCaption(const QString& dataset);
// The caption of the first field the text refers to ("[frxDsMain.\"CustomerName\"]"
// gives "客户名称"); empty when it refers to none.
QString TextFieldCaption(const QString& text);

} // namespace Report
