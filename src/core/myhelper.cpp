#include "core/myhelper.h"

namespace MyHelper {
QString CurrentUserName;
QString CurrentRealName;
QString CurrentPower;
QString BackupFolder;
bool SkipExitBackup = false;
}
