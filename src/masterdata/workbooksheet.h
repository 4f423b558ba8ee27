#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The cells of a workbook's first worksheet, as text. Rows and columns count from 0
// here; only the first columns are kept (the imports read five), but the row count
// covers every filled cell of the sheet.
class WorkbookSheet
{
public:
    static constexpr int kKeptColumns = 16;

    enum class Kind { None, Xls, Xlsx, Ods, Csv };

    void clear();
    void setCell(int row, int column, const QString& text);
    // Remembers that a row has something in it, even beyond the kept columns.
    void touchRow(int row);

    // Number of the last filled row plus one (0 for an empty sheet).
    int rowCount() const { return m_rowCount; }
    QString cell(int row, int column) const;

    Kind kind = Kind::None;
    // The name of the worksheet read (the first one the user sees); empty for CSV.
    QString sheetName;
    // Cells of an .xls workbook's first sheet that hold a formula without a saved
    // result (the others read as their result): they read as empty.
    int formulaCells = 0;
    QVector<QPair<int, int>> formulaPositions; // (row, column) from 0
    // The limit (WorkbookLimits) a cell or part of the file passed, in words; the
    // workbook is then refused.
    QString exceededLimit;

    // The text of a number cell: plain decimal, up to 15 significant digits, no exponent
    // (12.5, 1000, 0.0000001).
    static QString NumberText(double value);

private:
    QVector<QStringList> m_rows;
    int m_rowCount = 0;
    qint64 m_keptChars = 0;
    qint64 m_keptCells = 0;
};
