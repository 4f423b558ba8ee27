#pragma once
#include "masterdata/workbooksheet.h"

#include <QString>

// Reads the first worksheet of a workbook into memory: .xlsx and .ods (our own readers), .xls
// (libfreexl) and .csv (UTF-8, or GB18030 as Excel saves it on Chinese Windows). The
// kind is told by the content, not by the name.
namespace WorkbookReader {

enum class Status { Ok, NoFile, NotWorkbook, Damaged, Password, TooLarge };

// On failure *message holds one Chinese sentence for the user. TooLarge: the file
// passes one of WorkbookLimits (cell text, rows, columns, size once inflated).
Status Read(const QString& path, WorkbookSheet* sheet, QString* message);

// CSV bytes to text: a UTF-8 byte order mark or valid UTF-8 means UTF-8, anything else
// is taken as GB18030.
QString DecodeCsv(const QByteArray& bytes);

}
