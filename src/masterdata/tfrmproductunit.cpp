/*
 * A name-list window over the tb_ProductUnit table, with both of its captions set to 产品单位.
 */
#include "masterdata/tfrmproductunit.h"

TfrmProductUnit::TfrmProductUnit(QWidget* parent)
    : NameListWindow(QStringLiteral("tb_ProductUnit"), QStringLiteral("产品单位"), QStringLiteral("产品单位"), 800, parent)
{
    setObjectName(QStringLiteral("frmProductUnit"));
}
