#include "stats/xlsxnumbers.h"

#include <QRegularExpression>
#include <QVector>
#include <QtEndian>
#include <charconv>
#include <zlib.h>

namespace XlsxNumbers {

namespace {

struct Part {
    QByteArray name;
    // A part's bytes here are always its uncompressed content.
    QByteArray data; // inflated
};

// Little-endian reads at a byte offset; readParts checks the offset against the buffer's size
// before it reads.
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Inflates a raw deflate stream, with negative window bits meaning no zlib header, in one call
// into a buffer of the size the directory declares. It succeeds only if the stream ends and fills
// exactly that size.
bool inflateRaw(const QByteArray& in, quint32 size, QByteArray* out)
{
    out->resize(qsizetype(size));
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END && z.total_out == size;
}

// Every part in the order of the central directory; false on anything unexpected
// (zip64, encryption, a method other than stored or deflated).
bool readParts(const QByteArray& zip, QVector<Part>* parts)
{
    // The end-of-central-directory record is searched from the back, because a zip comment may
    // follow it. Without the comment, the record is 22 bytes.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return false;
    // The entry count sits at offset 10 of that record, and the central directory's start at
    // offset 16.
    const int count = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    for (int i = 0; i < count; ++i) {
        // Each central directory header starts with its signature and has 46 fixed bytes before
        // its name, extra field and comment.
        if (at + 46 > zip.size() || u32(zip, at) != 0x02014b50)
            return false;
        const int method = u16(zip, at + 10);
        const quint32 compressed = u32(zip, at + 20), size = u32(zip, at + 24);
        const int nameLength = u16(zip, at + 28), extra = u16(zip, at + 30), comment = u16(zip, at + 32);
        const qsizetype local = u32(zip, at + 42);
        // Flag bit 0 marks encryption, and a size of 0xffffffff means the real size is in a zip64
        // field; both are refused.
        if ((u16(zip, at + 8) & 1) || (method != 0 && method != 8) || size == 0xffffffffu || local + 30 > zip.size())
            return false;
        Part part;
        part.name = zip.mid(at + 46, nameLength);
        // Data begins after the 30-byte local header and its own name and extra field. Their
        // lengths are read from the local header, since they may differ from those in the central
        // directory.
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (data + qsizetype(compressed) > zip.size())
            return false;
        const QByteArray raw = zip.mid(data, compressed);
        if (method == 0)
            part.data = raw;
        else if (!inflateRaw(raw, size, &part.data))
            return false;
        parts->append(part);
        // Steps to the next central directory header.
        at += 46 + nameLength + extra + comment;
    }
    return true;
}

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Raw deflate in one call, into a buffer of deflateBound's size, which zlib gives as enough for
// Z_FINISH to finish. A null array marks failure.
QByteArray deflateRaw(const QByteArray& in)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    const qsizetype written = qsizetype(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        return QByteArray();
    out.resize(written);
    return out;
}

bool writeParts(const QVector<Part>& parts, QByteArray* zip)
{
    QByteArray body, directory;
    for (const Part& part : parts) {
        const QByteArray packed = deflateRaw(part.data);
        // An empty part is let through even when compressing gave nothing.
        if (packed.isNull() && !part.data.isEmpty())
            return false;
        // The CRC is taken over the uncompressed bytes, as the zip format requires.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(part.data.constData()), uInt(part.data.size())));
        // The local header's offset is recorded before the header is written, for the central
        // directory entry.
        const quint32 offset = quint32(body.size());
        // Writes the fields that the local header and the central directory entry share, in the
        // same order, once for each of them.
        auto common = [&](QByteArray& b) {
            put16(b, 20);      // version needed
            put16(b, 0x0800);  // names in UTF-8
            put16(b, 8);       // deflated
            put16(b, 0);       // time
            put16(b, 0x21);    // date: 1980-01-01
            put32(b, crc);
            put32(b, quint32(packed.size()));
            put32(b, quint32(part.data.size()));
            put16(b, quint16(part.name.size()));
            put16(b, 0);       // extra
        };
        put32(body, 0x04034b50);
        common(body);
        body += part.name + packed;
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        common(directory);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += part.name;
    }
    // The end record has disk numbers 0, the entry count twice, and the directory's size. The
    // directory's offset equals the body's size, because the directory follows the body. No
    // comment follows.
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, quint16(parts.size()));
    put16(end, quint16(parts.size()));
    put32(end, quint32(directory.size()));
    put32(end, quint32(body.size()));
    put16(end, 0);
    *zip = body + directory + end;
    return true;
}

// Parses the text as a double and prints it with std::to_chars without a precision, which gives
// the shortest text that reads back as the same double: 93.09999999999999 becomes 93.1. Text that
// does not parse, or that to_chars cannot print, is kept as it was.
QByteArray shortest(const QByteArray& number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return number;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return result.ec == std::errc() ? QByteArray(text, qsizetype(result.ptr - text)) : number;
}

} // namespace

bool ShortestNumbers(const QByteArray& xlsx, QByteArray* out)
{
    QVector<Part> parts;
    if (!readParts(xlsx, &parts))
        return false;
    // Matches only a plain decimal, with an optional sign and exponent, between <v> and </v>.
    // Being static, the expression is built once.
    static const QRegularExpression value(QStringLiteral("<v>(-?[0-9.]+(?:[eE][-+]?[0-9]+)?)</v>"));
    for (Part& part : parts) {
        // Other parts keep their inflated bytes as they are and are only compressed again.
        if (!part.name.startsWith("xl/worksheets/") || !part.name.endsWith(".xml"))
            continue;
        const QString xml = QString::fromUtf8(part.data);
        QString rewritten;
        qsizetype last = 0;
        for (auto it = value.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text up to the number, then the shortened number; the surrounding copies
            // keep the <v> tags.
            rewritten += QStringView(xml).mid(last, m.capturedStart(1) - last);
            rewritten += QString::fromLatin1(shortest(m.captured(1).toLatin1()));
            last = m.capturedEnd(1);
        }
        rewritten += QStringView(xml).mid(last);
        part.data = rewritten.toUtf8();
    }
    // Every part is written again, deflated, even those left unchanged. *out is set only when
    // writing succeeds.
    return writeParts(parts, out);
}

// Inflates every part to find one. Names are compared as exact UTF-8 bytes.
QByteArray ReadPart(const QByteArray& zip, const QString& name)
{
    QVector<Part> parts;
    if (!readParts(zip, &parts))
        return QByteArray();
    for (const Part& part : parts)
        if (part.name == name.toUtf8())
            return part.data;
    return QByteArray();
}

} // namespace XlsxNumbers
