#include "masterdata/csvreader.h"

#include "masterdata/workbooksheet.h"

namespace CsvReader {

bool Read(const QString& text, WorkbookSheet* sheet, QString* error)
{
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    int row = 0;
    int column = 0;
    QString cell;
    // A row is written when it ends; text after the last line break is a row of its own.
    auto endCell = [&] {
        sheet->setCell(row, column, cell);
        cell.clear();
        ++column;
    };
    auto endRow = [&] {
        endCell();
        ++row;
        column = 0;
    };
    while (p < end && sheet->exceededLimit.isEmpty()) {
        if (*p == QLatin1Char('"') && cell.isEmpty()) {
            const int quotedRow = row + 1;
            ++p;
            for (;;) {
                if (p == end) {
                    *error = QStringLiteral("第 %1 行的引号没有闭合，文件可能不完整").arg(quotedRow);
                    return false;
                }
                if (*p == QLatin1Char('"')) {
                    if (p + 1 < end && p[1] == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                // A line break inside a cell is one LF however the file ends its lines.
                if (*p == QLatin1Char('\r')) {
                    cell += QLatin1Char('\n');
                    p += (p + 1 < end && p[1] == QLatin1Char('\n')) ? 2 : 1;
                    continue;
                }
                cell += *p++;
            }
            continue; // what follows the closing quote up to the comma stays in the cell
        }
        if (*p == QLatin1Char(',')) {
            endCell();
            ++p;
        } else if (*p == QLatin1Char('\n') || *p == QLatin1Char('\r')) {
            endRow();
            p += (*p == QLatin1Char('\r') && p + 1 < end && p[1] == QLatin1Char('\n')) ? 2 : 1;
        } else {
            cell += *p++;
        }
    }
    if (sheet->exceededLimit.isEmpty() && (column > 0 || !cell.isEmpty()))
        endRow();
    return true;
}

} // namespace CsvReader
