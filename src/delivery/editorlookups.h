#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The products the picker searches, held in memory so every key typed in the name
// column filters fifty thousand products without a query. No key waits for them to be
// read: they are read once off the window's thread (preload(), right after sign-in),
// and when they changed, read again the same way while the picker keeps filtering what
// it has; products added since are read at once (only those rows). When a reading
// lands, onLoaded runs on the window's thread so the picker can show it.
class ProductCatalog
{
public:
    ProductCatalog();
    ~ProductCatalog();
    ProductCatalog(const ProductCatalog&) = delete;
    ProductCatalog& operator=(const ProductCatalog&) = delete;

    // Picker columns 1 … 5: code, name, unit, price (two decimals), remark; newest first.
    // The search text is matched as a plain substring of code or name, ASCII letters
    // without regard to case; an empty text lists every product. Only the very first
    // search of a session, before any reading landed, waits for one.
    QVector<QStringList> search(const QString& text);

    // Starts reading the products off the window's thread, if nothing was read yet.
    void preload();
    // Run as the picker opens: new products are taken in at once; other changes start a
    // reading in the background.
    void refresh();
    // Waits for a reading under way to land (tests, benchmarks).
    void waitForLoad();
    bool isLoading() const;

    // Runs on the window's thread when a background reading has landed.
    void setOnLoaded(std::function<void()> handler);

    struct Snapshot;

private:
    bool readSignature(qint64 (&signature)[3]) const;
    void startLoad(const qint64 (&signature)[3]);
    bool adoptLanded();
    bool readNewer(qint64 afterId, const qint64 (&signature)[3]);

    std::shared_ptr<const Snapshot> m_snapshot;

    // The background reading and what it hands over.
    struct Loader;
    std::shared_ptr<Loader> m_loader;
};

// Small reads of the note editor.
namespace MyHelper {

QStringList GetProductUnitNames();
QStringList GetRemarkNames();

struct CustomerInfo {
    QString name, realName, phone, address;
};
// The customer whose mnemonic code or full name equals the text (blanks around
// ignored). True only when exactly one customer matches.
bool FindCustomer(const QString& text, CustomerInfo* customer);

// Changes whenever customers may have been added, changed or removed: here (this
// connection's writes), by another connection or program (an import, a restore) or, on
// a server, by another workstation. One short query, so a window can ask on every
// focus instead of reloading its list. Empty when it could not be read.
QString CustomerListSignature();

} // namespace MyHelper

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
