#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The products the picker searches. They are read when the picker opens and something
// was written since, so every key typed in the name column filters fifty thousand
// products in memory instead of querying them again.
class ProductCatalog
{
public:
    // Picker columns 1 … 5: code, name, unit, price (two decimals), remark; newest first.
    // The search text is matched as a plain substring of code or name, ASCII letters
    // without regard to case; an empty text lists every product.
    QVector<QStringList> search(const QString& text);

    // Reads the products again if anything was written since they were read. Run when
    // the picker opens; the keys typed afterwards filter what was read.
    void refresh();
    // Forgets what was read; the next search reads the products again.
    void invalidate() { m_loaded = false; }

    // Around writes that leave the products alone (a note stored): what was read stays
    // good, so the next opening does not read fifty thousand products again.
    void beginOtherWrite();
    void endOtherWrite();

private:
    bool readSignature(qint64 (&signature)[3]) const;

    struct Entry {
        QString code, name; // folded for matching
    };
    bool m_loaded = false;
    bool m_freshBeforeWrite = false;
    qint64 m_signature[3] = {-1, -1, -1};
    QVector<QStringList> m_rows;
    QVector<Entry> m_keys;
};
