#pragma once
#include <QString>

class WorkbookSheet;

// The reader of old .xls workbooks, built on libfreexl.
namespace XlsImport {
enum class Result { Ok, Damaged, Password };
Result ReadXls(const QString& path, WorkbookSheet* sheet, QString* error);
}
