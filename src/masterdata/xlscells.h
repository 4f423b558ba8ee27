#pragma once
#include <QByteArray>
#include <QString>

class WorkbookSheet;

// Our own reading of an .xls workbook's cells (BIFF8), for the files libfreexl gives up
// on: it refuses a whole workbook whose string table holds an empty text, and
// LibreOffice writes one for every cell holding "". Reads the first visible worksheet's
// texts, numbers, booleans and errors; numbers in a date format read as their date.
// Formula cells are left to XlsFormulas. Every read is bounds-checked: a crafted file
// ends the reading, never more.
namespace XlsCells {

bool Read(const QByteArray& file, WorkbookSheet* sheet, QString* error);

} // namespace XlsCells
