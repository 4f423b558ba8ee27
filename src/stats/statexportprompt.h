#pragma once
#include "stats/statexport.h"

class QWidget;

// Asks where to save an export and writes it, telling the user how it went.
namespace StatExportPrompt {
// Returns the file written, or empty when the user cancelled or writing failed.
QString Run(QWidget* parent, const StatExportTable& table, const QString& baseName);
}
