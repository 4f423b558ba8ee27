#pragma once
#include <QStringList>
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

// What the combo fillers read: every row of a table, and the sign-in names of the
// valid accounts.
QString WholeTableStatement(const QString& table);
bool ReadValidUserNames(QStringList* names);

} // namespace MyHelper
