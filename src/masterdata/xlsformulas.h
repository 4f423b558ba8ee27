#pragma once
#include <QByteArray>
#include <QPair>
#include <QVector>

// libfreexl gives formula cells of an .xls as empty. To tell the user so, this walks the
// workbook's own records: the compound file, its "Workbook" stream, and the FORMULA
// records of the first worksheet.
namespace XlsFormulas {
// (row, column) of every formula cell of the first worksheet, counted from 0; empty
// when there is none or the file cannot be walked.
QVector<QPair<int, int>> FirstSheetFormulaCells(const QByteArray& file);
}
