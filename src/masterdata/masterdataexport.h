#pragma once
#include <QString>

// 导出Excel of 客户信息 and 产品信息: every customer or product in one .xlsx, in the
// columns of the import template (row 1 the titles, then one row each, oldest first), so
// an export can be edited and imported back. Texts go in as text cells exactly as stored
// ("001" stays "001", "=1+1" is no formula); a price is a number cell.
namespace MasterDataExport {

enum class Kind { Customers, Products };

// Writes the file through a temporary file that replaces it only when whole. False with
// one Chinese message when nothing was written (the old file, if any, is untouched).
bool Export(Kind kind, const QString& file, int* rows, QString* error);

} // namespace MasterDataExport
