#pragma once
#include "stats/statkeytable.h"
#include "stats/statsquery.h"

class StatRows;

// Sums note lines per product name and unit, exactly (quantities in ten-thousandths,
// amounts in fen). Several tallies over parts of the lines merge into one.
class StatSaleTally
{
public:
    // Reads rows of (DeliveryNO, Product, ProUnit, Num, SubTotal). With `numbers`, a line
    // counts only when its note number is one of them; without, every line counts.
    // False when the statement fails (the cursor holds why).
    bool read(StatRows& lines, const StatKeyTable* numbers);
    void merge(const StatSaleTally& other);
    // One row per product name and unit, in no particular order.
    QVector<SaleStatRow> rows() const;

private:
    struct Sum {
        qint64 quantity = 0;
        qint64 amountFen = 0;
        int lines = 0;
    };
    Sum& sumFor(const char* product, int productSize, const char* unit, int unitSize);

    StatKeyTable m_products;
    QVector<Sum> m_sums;
};
