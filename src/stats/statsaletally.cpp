#include "stats/statsaletally.h"

#include "stats/statdecimal.h"
#include "stats/statrows.h"

#include <cstring>

StatSaleTally::Sum& StatSaleTally::sumFor(const char* product, int productSize, const char* unit, int unitSize)
{
    const int id = m_products.insertPair(product, productSize, unit, unitSize);
    if (id == m_sums.size())
        m_sums.append(Sum());
    return m_sums[id];
}

bool StatSaleTally::read(StatRows& lines, const StatKeyTable* numbers)
{
    // A note's lines are stored together: its number is looked up once, not per line.
    QByteArray previousNumber;
    bool previousKnown = false;
    bool previousMatches = true;
    while (lines.next()) {
        if (numbers) {
            const StatRows::Utf8 number = lines.utf8(0);
            const StatRows::Utf8 previous{previousNumber.constData(), int(previousNumber.size())};
            if (!previousKnown || !(number == previous)) {
                previousNumber = QByteArray(number.data, number.size);
                previousKnown = true;
                previousMatches = numbers->find(number.data, number.size) >= 0;
            }
            if (!previousMatches)
                continue;
        }
        const StatRows::Utf8 product = lines.utf8(1);
        const StatRows::Utf8 unit = lines.utf8(2);
        Sum& sum = sumFor(product.data, product.size, unit.data, unit.size);
        sum.quantity += lines.scaled(3, StatDecimal::kQuantityScale);
        sum.amountFen += lines.scaled(4, StatDecimal::kMoneyScale);
        ++sum.lines;
    }
    return !lines.failed();
}

namespace {
// The parts of a pair key: the first part's length (4 bytes), the first, the second.
void splitKey(const QByteArray& key, const char** first, int* firstSize, const char** second, int* secondSize)
{
    qint32 length = 0;
    std::memcpy(&length, key.constData(), sizeof length);
    *first = key.constData() + sizeof length;
    *firstSize = length;
    *second = *first + length;
    *secondSize = int(key.size()) - int(sizeof length) - length;
}
}

void StatSaleTally::merge(const StatSaleTally& other)
{
    for (int id = 0; id < other.m_sums.size(); ++id) {
        const QByteArray key = other.m_products.key(id);
        const char *product, *unit;
        int productSize, unitSize;
        splitKey(key, &product, &productSize, &unit, &unitSize);
        Sum& sum = sumFor(product, productSize, unit, unitSize);
        sum.quantity += other.m_sums.at(id).quantity;
        sum.amountFen += other.m_sums.at(id).amountFen;
        sum.lines += other.m_sums.at(id).lines;
    }
}

QVector<SaleStatRow> StatSaleTally::rows() const
{
    QVector<SaleStatRow> rows;
    rows.reserve(m_sums.size());
    for (int id = 0; id < m_sums.size(); ++id) {
        const QByteArray key = m_products.key(id);
        const char *product, *unit;
        int productSize, unitSize;
        splitKey(key, &product, &productSize, &unit, &unitSize);
        SaleStatRow row;
        row.product = QString::fromUtf8(product, productSize);
        row.unit = QString::fromUtf8(unit, unitSize);
        row.quantity = m_sums.at(id).quantity;
        row.amountFen = m_sums.at(id).amountFen;
        row.lines = m_sums.at(id).lines;
        rows.append(row);
    }
    return rows;
}
