#pragma once
#include <QString>

class WorkbookSheet;
class ZipArchive;

// The reader of OpenDocument spreadsheets (.ods): content.xml read with Qt's XML stream
// reader, so that blanks written as <text:s> come back exactly. A limit passed is noted
// in the sheet (WorkbookSheet::exceededLimit) and the reading stops there.
namespace OdsImport {
bool ReadOds(const ZipArchive& archive, WorkbookSheet* sheet, QString* error);
}
