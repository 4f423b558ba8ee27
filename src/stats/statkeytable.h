#pragma once
#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// Byte strings to dense ids 0, 1, 2 … (open addressing). A million lookups of short
// keys (note numbers; product name and unit) cost a fraction of what QHash with a
// fresh key per row costs: looking up copies nothing, and a slot holds part of the
// hash so most probes never touch the stored keys.
class StatKeyTable
{
public:
    StatKeyTable();

    // The id of the key, or -1 when absent.
    int find(const char* data, int size) const;
    // The id of the key, added when absent.
    int insert(const char* data, int size);
    // The id of the pair (first, second), added when absent; its key is the first part's
    // length as 4 bytes, then both parts, so no two pairs share a key. A table holds
    // either single keys or pairs, never both.
    int insertPair(const char* first, int firstSize, const char* second, int secondSize);
    int size() const { return int(m_hashes.size()); }
    QByteArray key(int id) const;
    // The same bytes in place, valid until the next insertion.
    const char* keyData(int id) const { return m_keys.constData() + m_offsets.at(id); }
    int keySize(int id) const { return m_sizes.at(id); }

private:
    // A slot holds what a probe needs, so a lookup touches the slot and the key alone.
    struct Slot {
        quint32 tag = 0;     // upper half of the hash
        qint32 id = -1;      // -1: empty
        qint32 size = 0;
        quint32 offset = 0;  // where the key starts in m_keys
    };

    struct KeyPart {
        const char* data;
        int size;
    };
    static quint64 hash(const KeyPart* parts, int count);
    int slotOf(const KeyPart* parts, int count, int size, quint64 h) const;
    int insertParts(const KeyPart* parts, int count, quint64 h);
    void grow();

    QByteArray m_keys;            // every key, one after the other
    QVector<quint64> m_hashes;    // by id, for growing
    QVector<quint32> m_offsets;   // by id
    QVector<qint32> m_sizes;      // by id
    QVector<Slot> m_slots;
};
