#pragma once
#include <QString>

namespace MasterData {
// Writes the two import template workbooks into the Data folder where they are missing.
bool WriteImportTemplates(const QString& dataFolder);
}
