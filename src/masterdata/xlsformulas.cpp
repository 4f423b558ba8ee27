#include "masterdata/xlsformulas.h"
#include "core/codepage.h"

#include "masterdata/workbooksheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vector>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
// Bounds every walk, whatever a damaged file claims.
constexpr int kMaxSectors = 1 << 20;

quint16 u16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint8 u8(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b[at]) : 0;
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return kFreeSector;
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}

class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file)
        : m_file(file)
    {
        const int shift = u16(file, 0x1E);
        if (shift != 9 && shift != 12)
            return;
        m_sectorSize = 1 << shift;
        // No chain of a sound file is longer than the file has sectors: a longer one is
        // a loop (a crafted file), and following it would copy the same sector forever.
        m_fileSectors = file.size() / m_sectorSize + 1;
        m_miniSectorSize = 1 << qBound(6, int(u16(file, 0x20)), 12);
        m_miniCutoff = u32(file, 0x38);
        // The FAT sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(file, 0x4C + 4 * i);
            if (s < kEndOfChain)
                fatSectors.push_back(s);
        }
        quint32 difat = u32(file, 0x44);
        for (qint64 guard = 0; difat < kEndOfChain && guard < std::min<qint64>(kMaxSectors, m_fileSectors); ++guard) {
            const qsizetype at = offset(difat);
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector; ++i) {
                const quint32 s = u32(file, at + 4 * i);
                if (s < kEndOfChain && qint64(fatSectors.size()) < m_fileSectors)
                    fatSectors.push_back(s);
            }
            difat = u32(file, at + 4 * perSector);
        }
        for (quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(file, at + 4 * i));
        }
        m_directory = chain(u32(file, 0x30), -1);
        m_miniFat = chain(u32(file, 0x3C), -1);
        m_valid = !m_fat.empty() && !m_directory.isEmpty();
        if (m_valid)
            m_miniStream = chain(u32(m_directory, 0x74), qint64(u32(m_directory, 0x78)));
    }

    // The bytes of a stream of the root storage, empty when there is none.
    QByteArray stream(const QString& name) const
    {
        if (!m_valid)
            return {};
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int nameBytes = u16(m_directory, at + 0x40);
            if (quint8(m_directory[at + 0x42]) != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entry = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(m_directory.constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(m_directory, at + 0x74);
            const qint64 size = u32(m_directory, at + 0x78);
            return size < m_miniCutoff ? miniChain(start, size) : chain(start, size);
        }
        return {};
    }

private:
    qsizetype offset(quint32 sector) const { return qsizetype(sector + 1) * m_sectorSize; }

    QByteArray chain(quint32 sector, qint64 size) const
    {
        QByteArray out;
        std::vector<bool> seen(m_fat.size(), false);
        for (qint64 guard = 0; sector < m_fat.size() && !seen[sector] && guard < std::min<qint64>(kMaxSectors, m_fileSectors);
             ++guard) {
            seen[sector] = true;
            out.append(m_file.mid(offset(sector), m_sectorSize));
            sector = m_fat[sector];
        }
        return size >= 0 ? out.left(size) : out;
    }

    QByteArray miniChain(quint32 sector, qint64 size) const
    {
        QByteArray out;
        const qint64 miniSectors = m_miniStream.size() / m_miniSectorSize + 1;
        std::vector<bool> seen(size_t(miniSectors), false);
        for (qint64 guard = 0; sector < kEndOfChain && qint64(sector) < miniSectors && !seen[sector] && guard < miniSectors;
             ++guard) {
            seen[sector] = true;
            out.append(m_miniStream.mid(qsizetype(sector) * m_miniSectorSize, m_miniSectorSize));
            sector = u32(m_miniFat, qsizetype(sector) * 4);
        }
        return out.left(size);
    }

    const QByteArray& m_file;
    int m_sectorSize = 512;
    qint64 m_fileSectors = 0;
    int m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    QByteArray m_directory;
    QByteArray m_miniFat;
    QByteArray m_miniStream;
    bool m_valid = false;
};

// The value of a STRING record (with the CONTINUE records after it) at `at`: BIFF8
// keeps each piece's characters as one byte or two, said by a flag byte before it;
// BIFF5 keeps bytes of the workbook's code page.
QString stringRecord(const QByteArray& book, qsizetype at, bool biff8, int codePage)
{
    const quint16 length = u16(book, at + 2);
    qsizetype data = at + 4;
    qsizetype end = data + length;
    const int count = u16(book, data);
    data += 2;
    if (!biff8) {
        const QByteArray bytes = book.mid(data, qMin<qsizetype>(count, end - data));
        return CodePage::Decode(bytes, codePage); // Latin-1 where the code page is unknown
    }
    QString text;
    text.reserve(count);
    bool wide = false;
    bool flagNext = true; // a flag byte starts the record's data and every CONTINUE
    while (text.size() < count) {
        if (data >= end) {
            // The rest is in a CONTINUE record right after this one.
            if (u16(book, end) != 0x003C)
                break;
            data = end + 4;
            end = data + u16(book, end + 2);
            flagNext = true;
            continue;
        }
        if (flagNext) {
            wide = u8(book, data) & 0x01;
            ++data;
            flagNext = false;
            continue;
        }
        if (wide) {
            if (data + 2 > end || data + 2 > book.size())
                break;
            text.append(QChar(u16(book, data)));
            data += 2;
        } else {
            if (data >= book.size())
                break;
            text.append(QChar(u8(book, data)));
            ++data;
        }
    }
    return text;
}

QString errorText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

double littleEndianDouble(const QByteArray& b, qsizetype at)
{
    const quint64 bits = quint64(u32(b, at)) | quint64(u32(b, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A formula of constants only (="公式"&"客户", =UPPER("abc"), =2*3) worked out from its
// parsed tokens (rgce). LibreOffice saves a text formula's result as the number 0 with no
// STRING record and works it out again on opening; such a cell is worked out here the
// same way. False for anything else (references, other functions): that cell then reads
// as a formula without a saved result.
struct Operand {
    bool text = false;
    QString s;
    double n = 0;
    QString asText() const { return text ? s : WorkbookSheet::NumberText(n); }
};

bool evaluateConstant(const QByteArray& rgce, Operand* out, bool* textResult)
{
    QVector<Operand> stack;
    qsizetype at = 0;
    *textResult = false;
    auto pop = [&](Operand* o) {
        if (stack.isEmpty())
            return false;
        *o = stack.takeLast();
        return true;
    };
    auto number = [](const Operand& o, double* n) {
        if (!o.text) {
            *n = o.n;
            return true;
        }
        bool ok = false;
        *n = o.s.toDouble(&ok);
        return ok;
    };
    while (at < rgce.size()) {
        const quint8 ptg = u8(rgce, at++);
        switch (ptg) {
        case 0x17: { // ptgStr: count, flags, characters
            const int count = u8(rgce, at);
            const bool wide = u8(rgce, at + 1) & 0x01;
            at += 2;
            Operand o;
            o.text = true;
            for (int i = 0; i < count; ++i, at += wide ? 2 : 1) {
                if (at + (wide ? 2 : 1) > rgce.size())
                    return false;
                o.s.append(QChar(wide ? u16(rgce, at) : u8(rgce, at)));
            }
            stack.append(o);
            *textResult = true;
            break;
        }
        case 0x1E: // ptgInt
            stack.append({false, {}, double(u16(rgce, at))});
            at += 2;
            break;
        case 0x1F: // ptgNum
            if (at + 8 > rgce.size())
                return false;
            stack.append({false, {}, littleEndianDouble(rgce, at)});
            at += 8;
            break;
        case 0x15: // ptgParen
        case 0x12: // ptgUplus
            break;
        case 0x13: { // ptgUminus
            Operand a;
            double n = 0;
            if (!pop(&a) || !number(a, &n))
                return false;
            stack.append({false, {}, -n});
            break;
        }
        case 0x03: case 0x04: case 0x05: case 0x06: { // + - * /
            Operand a, b;
            double x = 0, y = 0;
            if (!pop(&b) || !pop(&a) || !number(a, &x) || !number(b, &y))
                return false;
            const double r = ptg == 0x03 ? x + y : ptg == 0x04 ? x - y : ptg == 0x05 ? x * y : (y == 0 ? NAN : x / y);
            if (!std::isfinite(r))
                return false;
            stack.append({false, {}, r});
            break;
        }
        case 0x08: { // ptgConcat
            Operand a, b;
            if (!pop(&b) || !pop(&a))
                return false;
            stack.append({true, a.asText() + b.asText(), 0});
            *textResult = true;
            break;
        }
        case 0x21: case 0x41: case 0x61: // ptgFunc: one argument for these
        case 0x22: case 0x42: case 0x62: { // ptgFuncVar: argument count first
            int count = 1;
            if (ptg & 0x01) {
                // ptgFunc
            } else {
                count = u8(rgce, at) & 0x7F;
                ++at;
            }
            const int function = u16(rgce, at) & 0x7FFF;
            at += 2;
            if (function == 336) { // CONCATENATE
                if (count > stack.size())
                    return false;
                QString joined;
                for (qsizetype i = stack.size() - count; i < stack.size(); ++i)
                    joined += stack.at(i).asText();
                stack.resize(stack.size() - count);
                stack.append({true, joined, 0});
            } else if (count == 1 && (function == 112 || function == 113 || function == 118)) { // LOWER UPPER TRIM
                Operand a;
                if (!pop(&a))
                    return false;
                QString t = a.asText();
                t = function == 112 ? t.toLower() : function == 113 ? t.toUpper() : t.simplified();
                stack.append({true, t, 0});
            } else {
                return false;
            }
            *textResult = true;
            break;
        }
        default:
            return false;
        }
    }
    if (stack.size() != 1)
        return false;
    *out = stack.first();
    *textResult = out->text;
    return true;
}

// Whether a formula that could not be worked out ends in a text operation (&, or a
// text function): its saved number is then no result of it.
bool endsInText(const QByteArray& rgce)
{
    const qsizetype n = rgce.size();
    if (n >= 1 && u8(rgce, n - 1) == 0x08)
        return true;
    auto textFunction = [](int f) {
        return f == 112 || f == 113 || f == 118 || f == 336 || f == 115 || f == 116 || f == 31 || f == 120 || f == 114
               || f == 48 || f == 30;
    };
    if (n >= 3 && (u8(rgce, n - 3) & 0x9F) == 0x01 && textFunction(u16(rgce, n - 2) & 0x7FFF))
        return true;
    return n >= 4 && (u8(rgce, n - 4) & 0x9F) == 0x02 && textFunction(u16(rgce, n - 2) & 0x7FFF);
}

} // namespace

namespace XlsFormulas {

namespace {

struct Globals {
    QByteArray book;
    bool biff8 = false;
    int codePage = 1252;
    qsizetype sheetStart = -1;
    Sheet sheet;
};

// The workbook globals: BIFF version, code page, and the first visible worksheet's
// BOUNDSHEET (its offset, place and name).
Globals readGlobals(const QByteArray& file)
{
    Globals g;
    const CompoundFile compound(file);
    g.book = compound.stream(QStringLiteral("Workbook"));
    if (g.book.isEmpty())
        g.book = compound.stream(QStringLiteral("Book"));
    const QByteArray& book = g.book;
    g.biff8 = u16(book, 0) == 0x0809 && u16(book, 4) == 0x0600;
    qsizetype at = 0;
    int index = 0;
    while (at + 4 <= book.size()) {
        const quint16 type = u16(book, at);
        const quint16 length = u16(book, at + 2);
        if (type == 0x0042 && length >= 2)
            g.codePage = u16(book, at + 4);
        if (type == 0x0085 && length >= 8) {
            const int hidden = u8(book, at + 8) & 0x03;
            const int kind = u8(book, at + 9);
            if (hidden == 0 && kind == 0 && g.sheetStart < 0) {
                g.sheetStart = u32(book, at + 4);
                g.sheet.index = index;
                const int count = u8(book, at + 10);
                if (g.biff8) {
                    const bool wide = u8(book, at + 11) & 0x01;
                    for (int i = 0; i < count; ++i)
                        g.sheet.name.append(QChar(wide ? u16(book, at + 12 + 2 * i) : u8(book, at + 12 + i)));
                } else {
                    g.sheet.name = QString::fromLatin1(book.mid(at + 11, count));
                }
            }
            ++index;
        }
        if (type == 0x000A && at > 0)
            break; // end of the workbook globals
        at += 4 + length;
    }
    return g;
}

} // namespace

Sheet FirstVisibleSheet(const QByteArray& file) { return readGlobals(file).sheet; }

QByteArray WorkbookStream(const QByteArray& file)
{
    const CompoundFile compound(file);
    QByteArray book = compound.stream(QStringLiteral("Workbook"));
    return book.isEmpty() ? compound.stream(QStringLiteral("Book")) : book;
}

QVector<Cell> FirstSheetFormulaCells(const QByteArray& file)
{
    QVector<Cell> cells;
    const Globals globals = readGlobals(file);
    const QByteArray& book = globals.book;
    const bool biff8 = globals.biff8;
    const int codePage = globals.codePage;
    const qsizetype sheetStart = globals.sheetStart;
    qsizetype at = 0;
    if (sheetStart <= 0 || sheetStart >= book.size())
        return cells;
    qsizetype pendingText = -1; // the formula cell whose text result comes in a STRING record
    for (at = sheetStart; at + 4 <= book.size();) {
        const quint16 type = u16(book, at);
        const quint16 length = u16(book, at + 2);
        if (type == 0x0006 && length >= 14) {
            Cell cell;
            cell.row = u16(book, at + 4);
            cell.column = u16(book, at + 6);
            const qsizetype result = at + 10;
            pendingText = -1;
            Operand constant;
            bool textFormula = false;
            const QByteArray rgce = length >= 22 ? book.mid(at + 26, qMin<qsizetype>(u16(book, at + 24), length - 22)) : QByteArray();
            const bool worked = biff8 && evaluateConstant(rgce, &constant, &textFormula);
            if (!worked)
                textFormula = biff8 && endsInText(rgce);
            if (u16(book, result + 6) != 0xFFFF) {
                const double number = littleEndianDouble(book, result);
                if (worked && textFormula) {
                    // A text formula saved with a number (LibreOffice's 0): its text, worked out.
                    cell.value = constant.asText();
                    cell.hasValue = true;
                } else {
                    cell.value = WorkbookSheet::NumberText(number);
                    cell.hasValue = std::isfinite(number) && !textFormula;
                }
            } else {
                switch (u8(book, result)) {
                case 0: pendingText = cells.size(); break; // the text follows
                case 1:
                    cell.value = u8(book, result + 2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    cell.hasValue = true;
                    break;
                case 2:
                    cell.value = errorText(u8(book, result + 2));
                    cell.hasValue = true;
                    break;
                default: break; // 3: an empty text, or nothing saved
                }
            }
            cells.append(cell);
        } else if (type == 0x0207 && pendingText >= 0) {
            cells[pendingText].value = stringRecord(book, at, biff8, codePage);
            cells[pendingText].hasValue = true;
            pendingText = -1;
        } else if (type != 0x04BC && type != 0x0221 && type != 0x0236 && type != 0x003C) {
            // Only a shared or array formula's records may stand between a formula and its text.
            pendingText = -1;
        }
        if (type == 0x000A)
            break;
        at += 4 + length;
    }
    return cells;
}

} // namespace XlsFormulas
