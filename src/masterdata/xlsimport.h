#pragma once
#include <QString>

class WorkbookSheet;

// The reader of old .xls workbooks, built on libfreexl.
namespace XlsImport {
// NoReader: the child process that reads the file could not be made; the file is not
// read at all (read in the program itself, a crafted file could reach the program).
enum class Result { Ok, Damaged, Password, NoReader };
// Reads the worksheet at `sheetIndex` (the first the user sees, XlsFormulas::FirstVisibleSheet).
Result ReadXls(const QString& path, int sheetIndex, WorkbookSheet* sheet, QString* error);
}
