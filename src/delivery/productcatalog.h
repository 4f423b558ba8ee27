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

    // Around writes that leave the products alone (a note stored): what was read stays
    // good, so the next opening does not read fifty thousand products again.
    void beginOtherWrite();
    void endOtherWrite();

    // Runs on the window's thread when a background reading has landed.
    void setOnLoaded(std::function<void()> handler);

    struct Snapshot;

private:
    bool readSignature(qint64 (&signature)[3]) const;
    void startLoad(const qint64 (&signature)[3]);
    bool adoptLanded();
    bool readNewer(qint64 afterId, const qint64 (&signature)[3]);

    std::shared_ptr<const Snapshot> m_snapshot;
    bool m_freshBeforeWrite = false;

    // The background reading and what it hands over.
    struct Loader;
    std::shared_ptr<Loader> m_loader;
};
