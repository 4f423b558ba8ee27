#pragma once
#include <QByteArray>
#include <QString>

class WorkbookSheet;

// The reader of OpenDocument spreadsheets (.ods): the archive is opened with liborcus,
// its content.xml read with Qt's XML stream reader, so that blanks written as <text:s>
// come back exactly.
namespace OdsImport {
bool ReadOds(const QByteArray& bytes, WorkbookSheet* sheet, QString* error);
}
