#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The products the picker searches. They are read once and kept until any change
// reaches the database, so every key typed in the name column filters fifty thousand
// products in memory instead of querying them again.
class ProductCatalog
{
public:
    // Picker columns 1 … 5: code, name, unit, price (two decimals), remark; newest first.
    // The search text is matched as a plain substring of code or name, ASCII letters
    // without regard to case; an empty text lists every product.
    QVector<QStringList> search(const QString& text);

    // Forgets what was read; the next search reads the products again.
    void invalidate() { m_loaded = false; }

private:
    void reloadIfChanged();

    struct Entry {
        QString code, name; // folded for matching
    };
    bool m_loaded = false;
    qint64 m_signature[3] = {-1, -1, -1};
    QVector<QStringList> m_rows;
    QVector<Entry> m_keys;
};
