#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A grid as it goes to a workbook: the column titles of the window, one row per grid
// row, a summary row, and the criteria in words on the first row.
struct StatExportTable {
    struct Column {
        // DateTime: the lists' "2016/5/24 13:45:09" (or the stored "2016-05-24 13:45:09"),
        // written as a date-time cell, so that it sorts and filters as a date.
        enum Kind { Text, Integer, Money, Quantity, DateTime };
        QString title;
        Kind kind = Text;
        int widthPixels = 100;
    };
    QString sheetName;
    QString heading;
    QVector<Column> columns;
    QVector<QStringList> rows;  // every column, the row number included
    QStringList summary;
};

namespace StatExport {

// Writes the table as an .xlsx file. Numeric columns become numbers (two decimals for
// money, two to four for quantities); a money cell is the number nearest its decimal
// rounded to the fen, never a sum's binary noise (93.09999999999999 goes in as 93.1).
// Date-time columns become date-time cells. The file is written beside the target and moved
// over it only when complete, so a failure never leaves a broken or half-replaced file.
// On failure `error` holds a message for the user. Every write is checked: a text
// longer than a cell holds (32,767 characters) is cut to that and named in `note`,
// which is empty when everything went in whole; any other refusal fails the export.
bool WriteXlsx(const QString& file, const StatExportTable& table, QString* error, QString* note = nullptr);

} // namespace StatExport
