#pragma once
#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// Byte strings to dense ids 0, 1, 2 … (open addressing). A million lookups of short
// keys (note numbers; product name and unit) cost a fraction of what QHash with a
// fresh key per row costs, because looking up copies nothing.
class StatKeyTable
{
public:
    StatKeyTable();

    // The id of the key, or -1 when absent.
    int find(const char* data, int size) const;
    // The id of the key, added when absent.
    int insert(const char* data, int size);
    int size() const { return int(m_offsets.size()); }
    QByteArray key(int id) const;

private:
    static quint64 hash(const char* data, int size);
    int slotOf(const char* data, int size, quint64 h) const;
    void grow();

    QByteArray m_keys;            // every key, one after the other
    QVector<qint64> m_offsets;    // where key i starts in m_keys
    QVector<int> m_sizes;
    QVector<quint64> m_hashes;
    QVector<int> m_slots;         // id + 1, 0 for empty
};
