#include "masterdata/importtemplates.h"

namespace MasterData {
bool WriteImportTemplates(const QString& dataFolder) { return true; }
}
