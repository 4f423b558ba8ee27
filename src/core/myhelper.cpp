/*
 * Defines the process-wide sign-in and backup values the header declares, and builds the two reads
 * the combo fillers run; the user-name read binds kStatusValid to its one placeholder, so only
 * valid accounts come back.
 */
#include "core/myhelper.h"

#include "core/adohelper.h"

namespace MyHelper {
QString CurrentUserName;
QString CurrentRealName;
QString CurrentPower;
QString BackupFolder;
bool SkipExitBackup = false;
}

namespace MyHelper {

QString WholeTableStatement(const QString& table)
{
    // Table names come from code only.
    return ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from ") + table});
}

bool ReadValidUserNames(QStringList* names)
{
    return ADOHelper::ReadColumn(ADOHelper::Lines({QStringLiteral(" select UserName "), QStringLiteral(" from tb_User "),
                                                   QStringLiteral(" where Status =?")}),
                                 {kStatusValid}, QStringLiteral("UserName"), ADOHelper::kAccess, names);
}

} // namespace MyHelper
