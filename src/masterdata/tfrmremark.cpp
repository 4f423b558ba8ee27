/*
 * A name-list window over the tb_Remark table, captioned 备注信息 and 备注.
 */
#include "masterdata/tfrmremark.h"

TfrmRemark::TfrmRemark(QWidget* parent)
    : NameListWindow(QStringLiteral("tb_Remark"), QStringLiteral("备注信息"), QStringLiteral("备注"), 1020, parent)
{
    setObjectName(QStringLiteral("frmRemark"));
}
