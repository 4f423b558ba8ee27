#pragma once
#include <QString>

namespace MasterData {
// Writes the two import template workbooks into the Data folder where they are missing:
// one title row in the column order the import windows describe.
bool WriteImportTemplates(const QString& dataFolder);
QString CustomerTemplatePath(const QString& dataFolder);
QString ProductTemplatePath(const QString& dataFolder);
}
