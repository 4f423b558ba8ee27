/*
 * Keeps a sheet's cells as text, row by row, and enforces WorkbookLimits as cells arrive. setCell
 * first checks the row, the column and the cell's text; it then checks the running totals of kept
 * characters and filled cells. When a limit is passed, setCell names it in exceededLimit and
 * stores nothing. Cells past kKeptColumns still move the row count through touchRow, but their
 * text is dropped. NumberText gives the readers one text form for number cells.
 */
#include "masterdata/workbooksheet.h"

#include "masterdata/workbooklimits.h"

#include <cmath>

void WorkbookSheet::clear()
{
    m_rows.clear();
    m_rowCount = 0;
    m_keptChars = 0;
    m_keptCells = 0;
    kind = Kind::None;
    sheetName.clear();
    formulaCells = 0;
    formulaPositions.clear();
    exceededLimit.clear();
}

void WorkbookSheet::touchRow(int row)
{
    if (row >= m_rowCount)
        m_rowCount = row + 1;
}

void WorkbookSheet::setCell(int row, int column, const QString& text)
{
    if (row < 0 || column < 0)
        return;
    // An empty text may still overwrite a stored cell, which clears it; at a place not yet stored
    // it is dropped.
    if (text.isEmpty() && (row >= m_rows.size() || column >= m_rows.at(row).size()))
        return; // an empty cell adds nothing to the used range
    if (row >= WorkbookLimits::kMaxRows) {
        exceededLimit = WorkbookLimits::RowLimit();
        return;
    }
    if (column >= WorkbookLimits::kMaxColumns) {
        exceededLimit = WorkbookLimits::ColumnLimit();
        return;
    }
    if (text.size() > WorkbookLimits::kMaxCellChars) {
        exceededLimit = WorkbookLimits::CellTextLimit();
        return;
    }
    touchRow(row);
    if (column >= kKeptColumns)
        return;
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QStringList& cells = m_rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    // The running total swaps the old text for the new: old "ab", new "abcd", total 10 gives 12.
    const qint64 kept = m_keptChars - cells.at(column).size() + text.size();
    if (kept > WorkbookLimits::kMaxSheetChars) {
        exceededLimit = WorkbookLimits::SheetTextLimit();
        return;
    }
    // Only a cell going from empty to filled adds to the count, so rewriting a filled cell is not
    // counted twice.
    if (cells.at(column).isEmpty() && !text.isEmpty() && ++m_keptCells > WorkbookLimits::kMaxKeptCells) {
        exceededLimit = WorkbookLimits::CellCountLimit();
        return;
    }
    m_keptChars = kept;
    cells[column] = text;
}

QString WorkbookSheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QString();
    const QStringList& cells = m_rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

QString WorkbookSheet::NumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Also turns -0.0, which compares equal to 0.0, into "0" rather than "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Exponent form is rewritten as fixed decimals: 1e-07 has exponent -7, so 14 - (-7) gives 21
    // decimals, and trimming the zeros leaves "0.0000001". 1e+20 gets 0 decimals and has no point
    // to trim.
    if (text.contains(QLatin1Char('e'))) {
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', qMax(0, 14 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}
