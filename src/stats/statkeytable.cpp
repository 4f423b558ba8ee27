#include "stats/statkeytable.h"

#include <cstring>

StatKeyTable::StatKeyTable()
    : m_slots(1024)
{
}

namespace {

constexpr quint64 kGolden = 0x9E3779B97F4A7C15ULL;

quint64 mix(quint64 x)
{
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    return x;
}

// Eight bytes at a time: a line's key is hashed in a few steps rather than one per byte.
quint64 hashBytes(const char* data, int size, quint64 h)
{
    h ^= quint64(size) * kGolden;
    while (size >= 8) {
        quint64 word;
        std::memcpy(&word, data, 8);
        h = (h ^ mix(word)) * kGolden;
        data += 8;
        size -= 8;
    }
    if (size > 0) {
        quint64 word = 0;
        std::memcpy(&word, data, size_t(size));
        h = (h ^ mix(word)) * kGolden;
    }
    return h;
}

} // namespace

quint64 StatKeyTable::hash(const KeyPart* parts, int count)
{
    // Each part is hashed with its length, so a pair never hashes like another split of
    // the same bytes. The final mix spreads both halves: the low bits choose the slot,
    // the high ones are the slot's tag.
    quint64 h = 0x243F6A8885A308D3ULL;
    for (int p = 0; p < count; ++p)
        h = hashBytes(parts[p].data, parts[p].size, h);
    return mix(h);
}

int StatKeyTable::slotOf(const KeyPart* parts, int count, int size, quint64 h) const
{
    const quint32 tag = quint32(h >> 32);
    const int mask = int(m_slots.size()) - 1;
    const Slot* table = m_slots.constData();
    int slot = int(h & quint64(mask));
    for (;;) {
        const Slot& s = table[slot];
        if (s.id < 0)
            return slot;
        if (s.tag == tag && s.size == size) {
            const char* stored = m_keys.constData() + s.offset;
            bool same = true;
            for (int p = 0; same && p < count; ++p) {
                same = std::memcmp(stored, parts[p].data, size_t(parts[p].size)) == 0;
                stored += parts[p].size;
            }
            if (same)
                return slot;
        }
        slot = (slot + 1) & mask;
    }
}

int StatKeyTable::find(const char* data, int size) const
{
    const KeyPart part{data, size};
    return m_slots.at(slotOf(&part, 1, size, hash(&part, 1))).id;
}

int StatKeyTable::insert(const char* data, int size)
{
    const KeyPart part{data, size};
    return insertParts(&part, 1, hash(&part, 1));
}

int StatKeyTable::insertPair(const char* first, int firstSize, const char* second, int secondSize)
{
    const qint32 length = firstSize;
    const KeyPart parts[3] = {{reinterpret_cast<const char*>(&length), int(sizeof length)},
                           {first, firstSize},
                           {second, secondSize}};
    // Each part is hashed with its length already, so the stored length prefix need not
    // be hashed again; it is still compared with the rest of the key.
    return insertParts(parts, 3, hash(parts + 1, 2));
}

int StatKeyTable::insertParts(const KeyPart* parts, int count, quint64 h)
{
    int size = 0;
    for (int p = 0; p < count; ++p)
        size += parts[p].size;
    const int slot = slotOf(parts, count, size, h);
    if (m_slots.at(slot).id >= 0)
        return m_slots.at(slot).id;
    const int id = int(m_hashes.size());
    // The keys of one statistic stay far below 4 GB.
    const quint32 offset = quint32(m_keys.size());
    m_hashes.append(h);
    m_offsets.append(offset);
    m_sizes.append(size);
    for (int p = 0; p < count; ++p)
        m_keys.append(parts[p].data, parts[p].size);
    m_slots[slot] = {quint32(h >> 32), id, size, offset};
    // Keep the table at most half full so probes stay short.
    if (qint64(m_hashes.size()) * 2 > m_slots.size())
        grow();
    return id;
}

void StatKeyTable::grow()
{
    QVector<Slot> table(m_slots.size() * 2);
    const int mask = int(table.size()) - 1;
    for (int id = 0; id < m_hashes.size(); ++id) {
        const quint64 h = m_hashes.at(id);
        int slot = int(h & quint64(mask));
        while (table.at(slot).id >= 0)
            slot = (slot + 1) & mask;
        table[slot] = {quint32(h >> 32), id, m_sizes.at(id), m_offsets.at(id)};
    }
    m_slots.swap(table);
}

QByteArray StatKeyTable::key(int id) const
{
    return QByteArray(m_keys.constData() + m_offsets.at(id), m_sizes.at(id));
}
