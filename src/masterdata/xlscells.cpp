/*
 * Reads the first visible worksheet's cells from an .xls workbook stream in two passes over its
 * records. The first pass walks the globals and collects the shared string table, which Pieces
 * reads as one run across its CONTINUE records. It also collects the number formats, each XF's
 * format id, and the offset of the first visible sheet. The second pass walks that sheet's records
 * and passes texts, booleans and numbers to WorkbookSheet::setCell. Numbers whose XF format shows
 * a date are written as date text. Every byte read goes through u8, u16 and u32, which return 0
 * outside the data, so a short record reads as zeros.
 */
#include "masterdata/xlscells.h"

#include "masterdata/workbookdates.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/xlsformulas.h"

#include <QHash>
#include <QVector>

#include <cmath>
#include <cstring>

namespace {

using WorkbookDates::DateShown;

// Bounds every table, whatever a damaged file claims.
constexpr qint64 kMaxStrings = 4 * 1024 * 1024;

quint8 u8(const QByteArray& b, qsizetype at) { return at >= 0 && at < b.size() ? quint8(b[at]) : 0; }
quint16 u16(const QByteArray& b, qsizetype at) { return quint16(u8(b, at) | u8(b, at + 1) << 8); }
// Little-endian: the bytes 34 12 read as 0x1234.
quint32 u32(const QByteArray& b, qsizetype at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; }

double f64(const QByteArray& b, qsizetype at)
{
    const quint64 bits = quint64(u32(b, at)) | quint64(u32(b, at + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// An RK number: an integer or the top of a double, perhaps divided by 100.
double rk(quint32 v)
{
    double d = 0;
    if (v & 0x02) {
        // The integer form: the arithmetic shift keeps the sign. With v = (50 << 2) | 0x03, this
        // gives 50, and bit 0x01 then divides it to 0.5.
        d = double(qint32(v) >> 2);
    } else {
        // The 30 high bits become the top of a double whose low 32 bits are zero.
        const quint64 bits = quint64(v & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return v & 0x01 ? d / 100 : d;
}

// The data of a record and its CONTINUE records, read as one run; a string's characters
// that go on in the next piece start there with a new flag byte.
class Pieces
{
public:
    Pieces(const QByteArray& book, qsizetype record)
        : m_book(book)
    {
        // The do-while always stores the record's own data first, so m_pieces is never empty. Each
        // piece end is clipped to the stream, and the chain stops at 1 << 20 pieces.
        qsizetype at = record;
        do {
            const qsizetype length = u16(book, at + 2);
            m_pieces.append({at + 4, qMin(at + 4 + length, book.size())});
            at += 4 + length;
        } while (u16(book, at) == 0x003C && at + 4 <= book.size() && m_pieces.size() < 1 << 20);
        m_at = m_pieces.first().first;
    }
    bool atEnd() const { return m_piece >= m_pieces.size() || (m_piece == m_pieces.size() - 1 && m_at >= end()); }
    quint8 byte()
    {
        // Counts and flags run straight on into the next piece. Only string() reads a flag byte at
        // a piece boundary.
        advance();
        return atEnd() ? 0 : u8(m_book, m_at++);
    }
    // Low byte first: the two reads are sequenced, as operands of | are not.
    quint16 word()
    {
        const quint8 low = byte();
        const quint8 high = byte();
        return quint16(low | high << 8);
    }
    quint32 dword()
    {
        const quint32 low = word();
        const quint32 high = word();
        return low | high << 16;
    }
    void skip(qint64 n)
    {
        for (; n > 0 && !atEnd(); --n)
            byte();
    }
    // A string of the table: count, flags, the characters (split where a piece ends),
    // then its rich-text runs and phonetic data.
    QString string()
    {
        const int count = word();
        const quint8 flags = byte();
        bool wide = flags & 0x01;
        const int runs = flags & 0x08 ? word() : 0;
        const qint64 extra = flags & 0x04 ? qint64(dword()) : 0;
        QString text;
        // Caps the reservation, so a false count claimed by a damaged table reserves at most 32768
        // characters.
        text.reserve(qMin(count, 32768));
        while (text.size() < count && !atEnd()) {
            // The piece boundary is handled here, before byte() would silently advance, so the
            // next piece's flag byte can be read.
            if (m_at >= end()) {
                ++m_piece;
                if (m_piece >= m_pieces.size())
                    break;
                m_at = m_pieces.at(m_piece).first;
                wide = byte() & 0x01; // the flag byte of the continued characters
                continue;
            }
            text.append(wide ? QChar(word()) : QChar(byte()));
        }
        // Skips four bytes for each rich-text run, then the phonetic data, which leaves the
        // position at the next string.
        skip(qint64(runs) * 4 + extra);
        return text;
    }

private:
    qsizetype end() const { return m_pieces.at(m_piece).second; }
    void advance()
    {
        // Never steps past the last piece, so m_at stays at its end and atEnd() turns true.
        while (m_piece < m_pieces.size() && m_at >= end() && m_piece + 1 < m_pieces.size()) {
            ++m_piece;
            m_at = m_pieces.at(m_piece).first;
        }
    }
    const QByteArray& m_book;
    QVector<QPair<qsizetype, qsizetype>> m_pieces;
    int m_piece = 0;
    qsizetype m_at = 0;
};

QString unicodeString(const QByteArray& book, qsizetype at, qsizetype end)
{
    const int count = u16(book, at);
    const bool wide = u8(book, at + 2) & 0x01;
    QString text;
    // Stops at `end` even when the count claims more characters than the record holds.
    for (qsizetype p = at + 3; text.size() < count && p + (wide ? 2 : 1) <= end; p += wide ? 2 : 1)
        text.append(wide ? QChar(u16(book, p)) : QChar(u8(book, p)));
    return text;
}

} // namespace

namespace XlsCells {

bool Read(const QByteArray& file, WorkbookSheet* sheet, QString* error)
{
    const QByteArray book = XlsFormulas::WorkbookStream(file);
    // Refuses the stream unless its first record has type 0x0809 with 0x0600 in its version field.
    if (!(u16(book, 0) == 0x0809 && u16(book, 4) == 0x0600)) {
        *error = QStringLiteral("不是 Excel 97 及以后的工作簿");
        return false;
    }
    // The globals: strings, number formats, cell formats, the sheet to read.
    QVector<QString> strings;
    QHash<int, DateShown> formats;
    QVector<int> cellFormats; // number format of each XF
    qsizetype sheetStart = -1;
    int boundSheets = 0;
    qsizetype at = 0;
    while (at + 4 <= book.size()) {
        const quint16 type = u16(book, at);
        const quint16 length = u16(book, at + 2);
        const qsizetype data = at + 4;
        if (type == 0x00FC) {
            Pieces pieces(book, at);
            // Takes the second of the record's two leading counts, capped at kMaxStrings, then
            // skips both counts.
            const qint64 count = qMin<qint64>(u32(book, data + 4), kMaxStrings);
            pieces.skip(8);
            for (qint64 i = 0; i < count && !pieces.atEnd(); ++i)
                strings.append(pieces.string());
        } else if (type == 0x041E) {
            formats.insert(u16(book, data), WorkbookDates::formatCodeShows(unicodeString(book, data + 2, data + length)));
        } else if (type == 0x00E0 && cellFormats.size() < 65536) {
            // One entry per XF record in order, so an XF index is a position in this vector.
            cellFormats.append(u16(book, data + 2));
        } else if (type == 0x0085 && length >= 8) {
            // The first sheet with zero visibility bits and a zero kind byte is read. boundSheets
            // counts every sheet, which decides the error message.
            if ((u8(book, data + 4) & 0x03) == 0 && u8(book, data + 5) == 0 && sheetStart < 0)
                sheetStart = u32(book, data);
            ++boundSheets;
        } else if (type == 0x000A && at > 0) {
            break;
        }
        at += 4 + length;
    }
    if (sheetStart <= 0 || sheetStart >= book.size()) {
        *error = boundSheets ? QStringLiteral("没有可见的工作表") : QStringLiteral("文件中没有工作表");
        return false;
    }
    auto shows = [&](int xf) {
        if (xf < 0 || xf >= cellFormats.size())
            return DateShown::None;
        const int id = cellFormats.at(xf);
        // A format stored in the workbook takes precedence over the built-in format with the same
        // id.
        return formats.contains(id) ? formats.value(id) : WorkbookDates::builtInFormat(id);
    };
    auto putNumber = [&](int row, int column, int xf, double value) {
        if (!std::isfinite(value))
            return;
        const DateShown kind = shows(xf);
        // When serialDateText gives no text, the cell falls back to the number text.
        const QString date = kind == DateShown::None ? QString() : WorkbookDates::serialDateText(value, kind);
        sheet->setCell(row, column, date.isEmpty() ? WorkbookSheet::NumberText(value) : date);
    };
    // Once setCell names a passed limit, the walk stops and the rest of the sheet is not read.
    for (at = sheetStart; at + 4 <= book.size() && sheet->exceededLimit.isEmpty();) {
        const quint16 type = u16(book, at);
        const quint16 length = u16(book, at + 2);
        const qsizetype data = at + 4;
        const int row = u16(book, data);
        const int column = u16(book, data + 2);
        switch (type) {
        case 0x00FD: { // LABELSST
            const quint32 index = u32(book, data + 6);
            if (index < quint32(strings.size()))
                sheet->setCell(row, column, strings.at(index));
            break;
        }
        case 0x0204: // LABEL
            sheet->setCell(row, column, unicodeString(book, data + 6, data + length));
            break;
        case 0x0203: // NUMBER
            putNumber(row, column, u16(book, data + 4), f64(book, data + 6));
            break;
        case 0x027E: // RK
            putNumber(row, column, u16(book, data + 4), rk(u32(book, data + 6)));
            break;
        case 0x00BD: { // MULRK: row, first column, (XF, RK) each, last column
            // Each (XF, RK) pair takes 6 bytes after the 4 of row and column. With length 18 there
            // are two pairs: i = 2 would need 22 bytes, so the loop stops.
            const int last = u16(book, data + length - 2);
            for (int c = column, i = 0; c <= last && 4 + 6 * i + 6 <= length; ++c, ++i)
                putNumber(row, c, u16(book, data + 4 + 6 * i), rk(u32(book, data + 6 + 6 * i)));
            break;
        }
        case 0x0205: // BOOLERR
            // TRUE or FALSE is written only when the flag byte is 0. For any other flag value
            // nothing is written.
            if (u8(book, data + 7) == 0)
                sheet->setCell(row, column, u8(book, data + 6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        default: break;
        }
        if (type == 0x000A)
            break;
        at += 4 + length;
    }
    // Also returns true when a limit was passed; the caller reads sheet->exceededLimit for that.
    return true;
}

} // namespace XlsCells
