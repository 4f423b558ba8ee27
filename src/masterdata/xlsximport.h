#pragma once
#include <QString>

class WorkbookSheet;
class ZipArchive;

// The reader of Office Open XML workbooks (.xlsx): the first worksheet's XML read with
// Qt's XML stream reader. Our own, because workbooks written by other programs use
// what liborcus leaves out: inline strings (openpyxl, pandas, streaming writers) and
// parts named by absolute paths in the relationships.
namespace XlsxImport {
// False with *error when the workbook cannot be read; a limit passed is noted in the
// sheet (WorkbookSheet::exceededLimit).
bool ReadXlsx(const ZipArchive& archive, WorkbookSheet* sheet, QString* error);
}
