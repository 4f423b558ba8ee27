#pragma once

namespace Maintenance {
// "打开备份目录" of the backup and restore windows: opens the current backup folder in
// the file browser, or says that there is none yet.
void OpenBackupFolder();
// "数据目录" of the help menu: says where the Data folder is (an installed program keeps
// it in the user's folder, so people ask) and opens it in the file browser.
void OpenDataFolder();
}
