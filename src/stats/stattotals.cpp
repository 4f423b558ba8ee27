/*
 * Builds the six cells of the sales statistic's total line from a finished result: the label, the
 * product count, the summed quantity with its unit when all rows share one unit, and the grouped
 * total amount.
 */
#include "stats/stattotals.h"

#include "core/money.h"
#include "stats/statdecimal.h"

namespace StatTotals {

QStringList SaleTotalLine(const SaleStatResult& result)
{
    // Cell 4, the unit price, is always left blank.
    QStringList cells(6);
    cells[0] = QStringLiteral("合计");
    cells[1] = QStringLiteral("%1 种产品").arg(result.rows.size());
    if (!result.rows.isEmpty()) {
        const QString& unit = result.rows.first().unit;
        bool oneUnit = true;
        qint64 quantity = 0;
        for (const SaleStatRow& row : result.rows) {
            // The first row with a different unit stops the sum, and the partial quantity is
            // dropped.
            if (row.unit != unit) {
                oneUnit = false;
                break;
            }
            quantity += row.quantity;
        }
        if (oneUnit) {
            cells[2] = unit;
            cells[3] = StatDecimal::QuantityText(quantity);
        }
    }
    cells[5] = Money::FormatFenGrouped(result.totalFen);
    return cells;
}

} // namespace StatTotals
