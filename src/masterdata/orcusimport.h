#pragma once
#include <QString>

class WorkbookSheet;

// The readers built on liborcus. Each fills the sheet with the first worksheet's cells;
// on failure it returns false with the library's message in *error.
namespace OrcusImport {
bool ReadXlsx(const QString& path, WorkbookSheet* sheet, QString* error);
// CSV text already decoded to UTF-8; cells are kept exactly, blanks included.
bool ReadCsv(const QByteArray& utf8, WorkbookSheet* sheet, QString* error);
}
