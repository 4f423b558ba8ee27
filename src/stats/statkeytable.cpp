#include "stats/statkeytable.h"

#include <cstring>

StatKeyTable::StatKeyTable()
    : m_slots(1024, 0)
{
}

quint64 StatKeyTable::hash(const char* data, int size)
{
    // FNV-1a, then a final mix so the low bits used for the slot are well spread.
    quint64 h = 14695981039346656037ULL;
    for (int i = 0; i < size; ++i) {
        h ^= quint8(data[i]);
        h *= 1099511628211ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

int StatKeyTable::slotOf(const char* data, int size, quint64 h) const
{
    const int mask = int(m_slots.size()) - 1;
    int slot = int(h & quint64(mask));
    for (;;) {
        const int entry = m_slots.at(slot);
        if (entry == 0)
            return slot;
        const int id = entry - 1;
        if (m_hashes.at(id) == h && m_sizes.at(id) == size
            && std::memcmp(m_keys.constData() + m_offsets.at(id), data, size_t(size)) == 0)
            return slot;
        slot = (slot + 1) & mask;
    }
}

int StatKeyTable::find(const char* data, int size) const
{
    const int entry = m_slots.at(slotOf(data, size, hash(data, size)));
    return entry - 1;
}

int StatKeyTable::insert(const char* data, int size)
{
    const quint64 h = hash(data, size);
    int slot = slotOf(data, size, h);
    if (m_slots.at(slot) != 0)
        return m_slots.at(slot) - 1;
    const int id = int(m_offsets.size());
    m_offsets.append(m_keys.size());
    m_sizes.append(size);
    m_hashes.append(h);
    m_keys.append(data, size);
    m_slots[slot] = id + 1;
    // Keep the table at most half full so probes stay short.
    if (qint64(m_offsets.size()) * 2 > m_slots.size())
        grow();
    return id;
}

void StatKeyTable::grow()
{
    QVector<int> table(m_slots.size() * 2, 0);
    const int mask = int(table.size()) - 1;
    for (int id = 0; id < m_offsets.size(); ++id) {
        int slot = int(m_hashes.at(id) & quint64(mask));
        while (table.at(slot) != 0)
            slot = (slot + 1) & mask;
        table[slot] = id + 1;
    }
    m_slots.swap(table);
}

QByteArray StatKeyTable::key(int id) const
{
    return QByteArray(m_keys.constData() + m_offsets.at(id), m_sizes.at(id));
}
