#pragma once

// "打开备份目录" of the backup and restore windows: opens the current backup folder in
// the file browser, or says that there is none yet.
namespace Maintenance {
void OpenBackupFolder();
}
