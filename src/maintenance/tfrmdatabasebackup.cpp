#include "maintenance/tfrmdatabasebackup.h"

TfrmDatabaseBackup::TfrmDatabaseBackup(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDatabaseBackup"));
    setWindowTitle(QStringLiteral("备份数据"));
}

bool TfrmDatabaseBackup::Backup(bool silent)
{
    return false;
}
