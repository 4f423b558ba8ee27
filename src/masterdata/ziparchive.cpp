/*
 * Reads a ZIP archive held in memory. open() finds the end record near the tail, walks the central
 * directory and records each entry's name, method, sizes and local header offset, dropping the
 * entries of any earlier open. read() finds an entry by name, checks its local header and returns
 * the data, either stored or raw-deflated through zlib. The bytes stay in m_bytes so that read()
 * can be called for any entry after open(). Part sizes are held to WorkbookLimits::kMaxPartBytes,
 * both as declared and as actually inflated.
 */
#include "masterdata/ziparchive.h"

#include "masterdata/workbooklimits.h"

#include <zlib.h>

namespace {

// Little-endian, with no bounds check: the caller keeps at + 2 within b, just as le32 needs at +
// 4.
quint32 le16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

bool ZipArchive::open(const QByteArray& bytes, QString* error)
{
    m_bytes = bytes;
    m_entries.clear();
    // The end record sits in the last 22 bytes plus a comment of up to 64 KB.
    const qsizetype size = bytes.size();
    qsizetype end = -1;
    // Searches backwards from the last offset where the 22-byte record fits, going at most 65535
    // bytes further back, so the signature nearest the end wins. A file shorter than 22 bytes
    // never enters the loop.
    for (qsizetype at = size - 22; at >= 0 && at >= size - 22 - 65535; --at) {
        if (le32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = QStringLiteral("压缩包不完整：找不到目录");
        return false;
    }
    // The end record holds the entry count at offset 10, the directory size at 12 and the
    // directory offset at 16. The sums are done in 64 bits, so they cannot wrap.
    const quint32 count = le16(bytes, end + 10);
    const quint64 directorySize = le32(bytes, end + 12);
    quint64 at = le32(bytes, end + 16);
    if (at + directorySize > quint64(end)) {
        *error = QStringLiteral("压缩包的目录不完整");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        // Each central header is 46 fixed bytes followed by the name, the extra field and the
        // comment. The method is at offset 10, the compressed size at 20, the size at 24, the
        // three lengths at 28, 30 and 32, and the local offset at 42.
        if (at + 46 > quint64(end) || le32(bytes, qsizetype(at)) != 0x02014b50) {
            *error = QStringLiteral("压缩包的目录已损坏");
            return false;
        }
        const qsizetype p = qsizetype(at);
        Entry e;
        e.method = int(le16(bytes, p + 10));
        e.compressedSize = le32(bytes, p + 20);
        e.size = le32(bytes, p + 24);
        const quint32 nameLength = le16(bytes, p + 28);
        const quint32 extraLength = le16(bytes, p + 30);
        const quint32 commentLength = le16(bytes, p + 32);
        e.localOffset = le32(bytes, p + 42);
        // Only the name must fit before the end record; the extra field and comment are just
        // stepped over. A directory that runs short is caught at the next entry's check.
        if (at + 46 + nameLength > quint64(end)) {
            *error = QStringLiteral("压缩包的目录已损坏");
            return false;
        }
        e.name = QString::fromUtf8(bytes.constData() + p + 46, nameLength);
        m_entries.append(e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// An exact match is always tried first, so the case-insensitive pass applies only when none
// exists. With duplicate names, the first entry wins.
int ZipArchive::find(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name == name)
            return i;
    // Some writers differ from the relationships in letter case.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Looks only at the sizes the directory declares; read() also checks what inflating actually
// produces.
bool ZipArchive::declaresTooMuch() const
{
    for (const Entry& e : m_entries)
        if (e.size > quint64(WorkbookLimits::kMaxPartBytes))
            return true;
    return false;
}

ZipArchive::Result ZipArchive::read(const QString& name, QByteArray* out, QString* error) const
{
    out->clear();
    const int index = find(name);
    if (index < 0)
        return Result::Missing;
    const Entry& e = m_entries.at(index);
    if (e.size > quint64(WorkbookLimits::kMaxPartBytes))
        return Result::TooLarge;
    const quint64 local = e.localOffset;
    // The local header is 30 bytes, with the name length at 26 and the extra length at 28. The
    // data starts after them, and these lengths may differ from those in the central directory.
    if (local + 30 > quint64(m_bytes.size()) || le32(m_bytes, qsizetype(local)) != 0x04034b50) {
        *error = QStringLiteral("压缩包中的“%1”已损坏").arg(name);
        return Result::Damaged;
    }
    const quint64 data = local + 30 + le16(m_bytes, qsizetype(local + 26)) + le16(m_bytes, qsizetype(local + 28));
    if (data + e.compressedSize > quint64(m_bytes.size())) {
        *error = QStringLiteral("压缩包中的“%1”不完整").arg(name);
        return Result::Damaged;
    }
    const char* in = m_bytes.constData() + data;
    // Method 0 (stored) copies compressedSize bytes as they are, and method 8 is deflate. Every
    // other method is refused.
    if (e.method == 0) {
        if (e.compressedSize > quint64(WorkbookLimits::kMaxPartBytes))
            return Result::TooLarge;
        *out = QByteArray(in, qsizetype(e.compressedSize));
        return Result::Ok;
    }
    if (e.method != 8) {
        *error = QStringLiteral("压缩包中的“%1”使用了不支持的压缩方式").arg(name);
        return Result::Damaged;
    }
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, which is how ZIP stores data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("无法解压");
        return Result::Damaged;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    stream.avail_in = uInt(e.compressedSize);
    // Grown as the data comes: the declared size may be a lie in either direction.
    out->reserve(qsizetype(qMin<quint64>(e.size, 64 * 1024 * 1024)));
    char chunk[64 * 1024];
    int status = Z_OK;
    // Loops while inflate returns Z_OK, with each pass filling at most one 64 KB chunk. The
    // running total is checked before appending, so output past kMaxPartBytes is refused whatever
    // size was declared.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (out->size() + produced > WorkbookLimits::kMaxPartBytes) {
            inflateEnd(&stream);
            out->clear();
            // Also gives back the memory reserved above.
            out->squeeze();
            return Result::TooLarge;
        }
        out->append(chunk, produced);
    }
    inflateEnd(&stream);
    // Only Z_STREAM_END counts as complete. Input that runs out early, or data that is not valid
    // deflate, ends in another status and reads as damaged.
    if (status != Z_STREAM_END) {
        out->clear();
        *error = QStringLiteral("压缩包中的“%1”已损坏").arg(name);
        return Result::Damaged;
    }
    return Result::Ok;
}
