/*
 * Sums quantity, amount and line count for each product and unit from rows of (number, product,
 * unit, quantity, amount). Each product/unit pair is interned in m_products, whose ids index
 * m_sums in step. read() adds lines at once, optionally only those of listed note numbers.
 * readDeferred() interns the products and stores each line's figures under its note, and keep()
 * later adds those of the matching notes and drops the rest. merge() adds another tally's sums by
 * re-interning its keys, and rows() turns the sums into result rows.
 */
#include "stats/statsaletally.h"

#include "stats/statdecimal.h"
#include "stats/statrows.h"

#include <cstring>

StatSaleTally::Sum& StatSaleTally::sumFor(const char* product, int productSize, const char* unit, int unitSize)
{
    // A pair seen for the first time is given id m_sums.size(), so appending one Sum keeps both
    // arrays in step.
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
            // Only a change of number triggers a lookup: lines numbered A, A, A, B make two finds,
            // and each line reuses the last answer.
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
        // Quantities are scaled by kQuantityScale and amounts by kMoneyScale, so the sums stay
        // exact integers.
        sum.quantity += lines.scaled(3, StatDecimal::kQuantityScale);
        sum.amountFen += lines.scaled(4, StatDecimal::kMoneyScale);
        ++sum.lines;
    }
    // next() returns false both at the end of the rows and on failure; failed() tells the two
    // apart.
    return !lines.failed();
}

bool StatSaleTally::readDeferred(StatRows& lines)
{
    while (lines.next()) {
        const StatRows::Utf8 number = lines.utf8(0);
        // Only a change from the last note's stored number starts a new Note; a note whose lines
        // were not adjacent would appear twice, and keep() checks each entry.
        const bool sameNote = !m_notes.empty() && m_notes.back().numberSize == number.size
                              && std::memcmp(m_noteNumbers.constData() + m_notes.back().numberOffset, number.data,
                                             size_t(number.size)) == 0;
        if (!sameNote) {
            m_notes.push_back({int(m_noteNumbers.size()), number.size, 0});
            m_noteNumbers.append(number.data, number.size);
        }
        const StatRows::Utf8 product = lines.utf8(1);
        const StatRows::Utf8 unit = lines.utf8(2);
        // Interned even for lines whose note later fails to match, so the Sum can stay at zero
        // lines; merge() and rows() skip such Sums.
        const int id = m_products.insertPair(product.data, product.size, unit.data, unit.size);
        if (id == m_sums.size())
            m_sums.append(Sum());
        m_pending.push_back({lines.scaled(3, StatDecimal::kQuantityScale),
                             lines.scaled(4, StatDecimal::kMoneyScale), id});
        // Each line extends the current note's run of lines.
        m_notes.back().endLine = int(m_pending.size());
    }
    return !lines.failed();
}

void StatSaleTally::keep(const StatKeyTable& numbers)
{
    // `line` walks m_pending in step with m_notes: a note's lines run from the previous note's
    // endLine to its own, and a note that does not match just jumps past them.
    int line = 0;
    for (const Note& note : m_notes) {
        if (numbers.find(m_noteNumbers.constData() + note.numberOffset, note.numberSize) < 0) {
            line = note.endLine;
            continue;
        }
        for (; line < note.endLine; ++line) {
            const Pending& p = m_pending[size_t(line)];
            Sum& sum = m_sums[p.id];
            sum.quantity += p.quantity;
            sum.amountFen += p.amountFen;
            ++sum.lines;
        }
    }
    // Releases the pending lines, so a second keep() adds nothing; m_products and m_sums remain.
    m_pending = {};
    m_notes = {};
    m_noteNumbers.clear();
}

namespace {
// The parts of a pair key: the first part's length (4 bytes), the first, the second.
void splitKey(const char* key, int size, const char** first, int* firstSize, const char** second, int* secondSize)
{
    qint32 length = 0;
    // memcpy reads the length whatever the key's alignment. For "apple" and "kg" the key is the
    // length 5, "apple", then "kg": size 11, and the second part is 11 - 4 - 5 = 2 bytes.
    std::memcpy(&length, key, sizeof length);
    *first = key + sizeof length;
    *firstSize = length;
    *second = *first + length;
    *secondSize = size - int(sizeof length) - length;
}
}

void StatSaleTally::merge(const StatSaleTally& other)
{
    for (int id = 0; id < other.m_sums.size(); ++id) {
        // Seen only in notes that did not match.
        if (other.m_sums.at(id).lines == 0)
            continue;
        const char *product, *unit;
        int productSize, unitSize;
        splitKey(other.m_products.keyData(id), other.m_products.keySize(id), &product, &productSize, &unit,
                 &unitSize);
        // Re-interning by product and unit maps the other tally's ids onto this tally's own.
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
    // Rows follow the order in which pairs were interned.
    for (int id = 0; id < m_sums.size(); ++id) {
        // A product seen only in lines of notes that do not match (readDeferred).
        if (m_sums.at(id).lines == 0)
            continue;
        const char *product, *unit;
        int productSize, unitSize;
        splitKey(m_products.keyData(id), m_products.keySize(id), &product, &productSize, &unit, &unitSize);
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
