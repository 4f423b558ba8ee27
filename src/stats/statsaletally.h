#pragma once
#include "stats/statkeytable.h"
#include "stats/statsquery.h"

#include <vector>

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
    // Reads the same rows before it is known which notes match: each line's product and
    // unit are looked up now (most of the work), its figures kept aside until keep()
    // adds those of the matching notes. Lets the lines be read while the notes are.
    bool readDeferred(StatRows& lines);
    void keep(const StatKeyTable& numbers);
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
    // Lines read by readDeferred, note by note.
    struct Pending {
        qint64 quantity;
        qint64 amountFen;
        int id;
    };
    struct Note {
        int numberOffset; // in m_noteNumbers
        int numberSize;
        int endLine;      // one past its last line in m_pending
    };
    std::vector<Pending> m_pending;
    std::vector<Note> m_notes;
    QByteArray m_noteNumbers;
};
