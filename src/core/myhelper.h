#pragma once
#include <QString>

// Values that live for the whole process: who signed in, where backups go.
namespace MyHelper {

inline const QString kRoleAdmin = QStringLiteral("管理员");
inline const QString kRoleUser = QStringLiteral("普通用户");
inline const QString kStatusValid = QStringLiteral("有效");
inline const QString kStatusInvalid = QStringLiteral("失效");

extern QString CurrentUserName;
extern QString CurrentRealName;
extern QString CurrentPower;
extern QString BackupFolder;

// Set by a successful restore: the program then ends without the exit backup.
extern bool SkipExitBackup;

inline bool IsAdmin() { return CurrentPower == kRoleAdmin; }

} // namespace MyHelper
