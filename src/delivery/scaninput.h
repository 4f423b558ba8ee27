#pragma once
#include <QString>
#include <QStringList>

class NoteLinesModel;

// A barcode scanner is a keyboard that types a whole code, then Enter, faster than any
// person: that speed is how the note editor tells a scan from typing.
class ScanInput
{
public:
    // Keys closer than this (ms) belong to one run; a person's keys are further apart.
    static constexpr qint64 kMaxGapMs = 30;
    // Shorter runs are taken for a fast typist's burst, not a code.
    static constexpr int kMinLength = 4;

    // A printable character arrived at `ms` (any clock that only goes forward).
    void key(QChar c, qint64 ms);
    // Enter arrived at `ms`: the code when the characters before it came as a scan,
    // else empty. Either way the next key starts a new run.
    QString enter(qint64 ms);
    // Another key (an arrow, a click): whatever was collected is no scan.
    void reset();
    // The characters of the current run, for the caller to take back from where
    // they were typed.
    int runLength() const { return int(m_run.size()); }

private:
    QString m_run;
    qint64 m_last = -1;
};

namespace ScannedProducts {

struct Product {
    QString name;
    QString unit;
    QString price; // two-decimal text
    QString remark;
};

// The product a scanned code names: its barcode first, then its 助记码 (exactly, then
// letter case ignored). False when no product carries the code.
bool Find(const QString& code, Product* product);
// The product of that barcode exactly (blanks around it ignored); false for none.
bool FindByBarCode(const QString& barCode, Product* product);

// Puts one of the product on the note: 1 added to the quantity of the last line in use
// when that line is the same product (and its quantity a number), else a new line after
// it with quantity 1 at `price`. Returns the line written; -1 when all fifty lines are
// taken.
int AddLine(NoteLinesModel& lines, const Product& product, const QString& price);

} // namespace ScannedProducts
