#pragma once
#include <QString>

namespace Printing {
// Writes the standard templates into a template folder where they are missing.
bool WriteStandardTemplates(const QString& templateFolder);
}
