#pragma once
#include <QString>

class WorkbookSheet;

// The reader built on liborcus. It fills the sheet with the cells; on failure it returns
// false with the library's message in *error.
namespace OrcusImport {
// CSV text already decoded to UTF-8; cells are kept exactly, blanks included.
bool ReadCsv(const QByteArray& utf8, WorkbookSheet* sheet, QString* error);
}
