#pragma once
#include "stats/statsquery.h"

#include <QStringList>

// The grand total line under a statistics grid: one text per grid column, blank where
// a column does not add up.
namespace StatTotals {

// 销量统计: "合计", the number of products, and the amount; the quantity (and its unit)
// only when every row has the same unit, since boxes and metres do not add.
QStringList SaleTotalLine(const SaleStatResult& result);

} // namespace StatTotals
