#include "maintenance/openbackupfolder.h"

#include "core/globalhelper.h"
#include "core/myhelper.h"

#include <QDir>

namespace Maintenance {

void OpenBackupFolder()
{
    const QString folder = MyHelper::BackupFolder;
    if (!folder.trimmed().isEmpty() && QDir(folder).exists())
        GlobalHelper::shell().openFolder(folder);
    else
        GlobalHelper::ShowInfo(QStringLiteral("尚未备份，目录不存在！"));
}

} // namespace Maintenance
