#pragma once
#include <QString>

// How much of a workbook we are ready to read. Excel's own sheet is no larger; a file
// beyond these is refused whole rather than filling the memory.
namespace WorkbookLimits {

constexpr int kMaxCellChars = 32767;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Any one part of a zipped workbook once inflated, and a CSV file.
constexpr qint64 kMaxPartBytes = 200LL * 1024 * 1024;
// All the text kept from a sheet: a small .xls can name one long shared string from a
// million cells, and each cell is a copy of its own.
constexpr qint64 kMaxSheetChars = 16000000;
// And all the cells kept from a sheet: each costs its own bookkeeping, however short.
constexpr qint64 kMaxKeptCells = 2000000;

inline QString CellTextLimit() { return QStringLiteral("单元格文字超过 %1 个字符").arg(kMaxCellChars); }
inline QString RowLimit() { return QStringLiteral("行数超过 %1 行").arg(kMaxRows); }
inline QString ColumnLimit() { return QStringLiteral("列数超过 %1 列").arg(kMaxColumns); }
inline QString SheetTextLimit() { return QStringLiteral("工作表的文字总量超过 %1 万个字符").arg(kMaxSheetChars / 10000); }
inline QString CellCountLimit() { return QStringLiteral("单元格数量超过 %1 万个").arg(kMaxKeptCells / 10000); }
inline QString PartSizeLimit() { return QStringLiteral("解压后的内容超过 %1 MB").arg(kMaxPartBytes / (1024 * 1024)); }

} // namespace WorkbookLimits
