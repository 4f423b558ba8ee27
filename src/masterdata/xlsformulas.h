#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// libfreexl gives formula cells of an .xls as empty. Their values are in the workbook
// all the same: every FORMULA record keeps the result the formula had when the file
// was saved. This walks the workbook's own records (the compound file, its "Workbook"
// stream, the first worksheet) for them.
namespace XlsFormulas {

struct Cell {
    int row = 0;    // from 0
    int column = 0; // from 0
    // The saved result as the other formats give it: a number as plain decimal text,
    // text as it stands, TRUE / FALSE, an error as Excel writes it (#DIV/0!).
    QString value;
    // False when the file keeps no result (written by a program that does not compute
    // formulas, or a text result whose record is missing): the cell reads as empty.
    bool hasValue = false;
};

// The first worksheet the user sees (hidden ones passed over): its place among the
// workbook's sheets, as libfreexl counts them, and its name. Index 0 and no name when the
// file cannot be walked.
struct Sheet {
    int index = 0;
    QString name;
};
Sheet FirstVisibleSheet(const QByteArray& file);

// The workbook stream ("Workbook", or "Book" of older files) of the compound file; empty
// when it cannot be had.
QByteArray WorkbookStream(const QByteArray& file);

// Every formula cell of the first worksheet the user sees; empty when there is none or
// the file cannot be walked.
QVector<Cell> FirstSheetFormulaCells(const QByteArray& file);

} // namespace XlsFormulas
