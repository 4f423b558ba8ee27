#pragma once
#include <QString>
#include <QStringList>

// Lists the files of one folder (no subfolders) whose last four characters equal the
// ending filter exactly (empty filter: every file). Names come sorted, so a remembered
// position in the list means the same file on every machine.
namespace SearchFileHelper {
QStringList SearchFiles(const QString& folder, bool withoutEnding, const QString& endingFilter);
}
