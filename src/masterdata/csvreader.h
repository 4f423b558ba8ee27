#pragma once
#include <QString>

class WorkbookSheet;

// Comma-separated text as spreadsheets write it: fields in double quotes may hold
// commas, quotes doubled and line breaks; rows end at LF, CR LF or CR. Cells are kept
// exactly as written, blanks included.
namespace CsvReader {
// Fills the sheet from text already decoded. False with a Chinese reason when a quoted
// field is never closed (a cut-off file): its rest would otherwise land in one cell.
bool Read(const QString& text, WorkbookSheet* sheet, QString* error);
}
