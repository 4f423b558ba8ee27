#include "maintenance/tfrmdatabaserestore.h"

TfrmDatabaseRestore::TfrmDatabaseRestore(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDatabaseRestore"));
    setWindowTitle(QStringLiteral("还原数据"));
}
