/*
 * Keeps the one open workbook in a function-local static sheet shared by every ExcelHelper call. A
 * failed open clears it, so no partly read sheet stays behind.
 */
#include "masterdata/excelhelper.h"

namespace {
WorkbookSheet& opened()
{
    static WorkbookSheet sheet;
    return sheet;
}
}

namespace ExcelHelper {

WorkbookReader::Status OpenExcel(const QString& path, QString* message)
{
    QString text;
    const WorkbookReader::Status status = WorkbookReader::Read(path, &opened(), &text);
    if (status != WorkbookReader::Status::Ok)
        opened().clear();
    if (message)
        *message = text;
    return status;
}

int GetRowCount() { return opened().rowCount(); }

// Turns the 1-based row and column into the sheet's 0-based ones: GetCellText(1, 1) reads cell(0,
// 0).
QString GetCellText(int row, int column) { return opened().cell(row - 1, column - 1); }

void CloseExcel() { opened().clear(); }

const WorkbookSheet& OpenedSheet() { return opened(); }

} // namespace ExcelHelper
