#pragma once
#include "masterdata/workbooksheet.h"
#include "masterdata/workbookreader.h"

#include <QString>

// The four workbook operations the imports rely on. One workbook is open at a time for
// the whole process; its first worksheet is read into memory when it is opened.
namespace ExcelHelper {
// Opens the workbook when the file exists and can be read; otherwise nothing is open
// and *message says why in one Chinese sentence.
WorkbookReader::Status OpenExcel(const QString& path, QString* message = nullptr);
// Number of the last filled row of the first worksheet (0 when nothing is open).
int GetRowCount();
// Text of a cell of the first worksheet; rows and columns count from 1. An empty cell
// gives an empty text, a number its usual decimal text.
QString GetCellText(int row, int column);
void CloseExcel();
// The open sheet, for what the four operations do not tell (its kind, formula cells).
const WorkbookSheet& OpenedSheet();
}
