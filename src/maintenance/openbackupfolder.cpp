/*
 * Two help actions that show where files live and open a folder in the file browser. The backup
 * folder comes from MyHelper and the Data folder from DataPaths.
 */
#include "maintenance/openbackupfolder.h"

#include "core/datafolder.h"
#include "core/storage.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"

#include <QDir>

namespace Maintenance {

void OpenBackupFolder()
{
    const QString folder = MyHelper::BackupFolder;
    // A blank or whitespace-only path, or a folder that does not exist, gets the message instead
    // of the browser.
    if (!folder.trimmed().isEmpty() && QDir(folder).exists())
        GlobalHelper::shell().openFolder(folder);
    else
        GlobalHelper::ShowInfo(QStringLiteral("尚未备份，目录不存在！"));
}

void OpenDataFolder()
{
    const QString folder = DataPaths::DataFolder();
    QString text = QStringLiteral("数据目录：\r%1").arg(QDir::toNativeSeparators(folder));
    // The server's description is added only when the configured engine is PostgreSQL.
    if (DbEngine::ConfiguredKind() == DbEngine::kPostgresql)
        text += QStringLiteral("\r\r单据保存在数据库服务器 %1 上；这个目录存放配置文件和打印模板。")
                    .arg(DbEngine::Describe(DbEngine::ReadServerSettings()));
    GlobalHelper::ShowInfo(text);
    GlobalHelper::shell().openFolder(folder);
}

} // namespace Maintenance
