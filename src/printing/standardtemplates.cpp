#include "printing/standardtemplates.h"

namespace Printing {
bool WriteStandardTemplates(const QString& templateFolder) { return true; }
}
