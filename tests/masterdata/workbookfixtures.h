#pragma once
#include "core/workbookname.h"

#include <QFile>
#include <QStringEncoder>
#include <QVariant>
#include <QVector>

#include <xlsxwriter.h>
#include <zlib.h>

#include <cstring>
#include <string>
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// Small workbooks written by the tests themselves. A row is a list of cells: a double
// becomes a number cell, a string a text cell, an invalid QVariant no cell at all.
namespace WorkbookFixtures {

using Rows = QVector<QVariantList>;

inline const QString kFixtureDir = QStringLiteral(PIAOBAO_MASTERDATA_FIXTURES);

inline QVariantList productTitles()
{
    return {QStringLiteral("助记码"), QStringLiteral("产品名称"), QStringLiteral("单位"), QStringLiteral("单价"),
            QStringLiteral("备注")};
}

inline QVariantList customerTitles()
{
    return {QStringLiteral("助记码"), QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("客户电话"),
            QStringLiteral("送货地址")};
}

// The rows kept in fixtures/products.xls and products.ods (see make_fixtures.py).
inline Rows standardProductRows()
{
    return {{QStringLiteral("A01"), QStringLiteral("螺丝 M6"), QStringLiteral("盒"), 12.5, QStringLiteral("it's ok")},
            {QVariant(), QStringLiteral("  两边有空格  "), QStringLiteral("个"), 3.0, QStringLiteral("含;分号")},
            {QStringLiteral("B'2"), QStringLiteral("Quote \"双引号\""), QStringLiteral("箱"), 0.1,
             QStringLiteral("😀 表情")}};
}

inline bool writeXlsx(const QString& path, const Rows& rows)
{
    lxw_workbook* workbook = workbook_new(WorkbookFileName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant& v = rows.at(r).at(c);
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

inline QString csvCell(const QVariant& v)
{
    if (!v.isValid())
        return QString();
    QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))) {
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

// encoding: "UTF-8", "UTF-8-BOM" or "GB18030"; lines end in CR LF as Excel writes them.
inline bool writeCsv(const QString& path, const Rows& rows, const QString& encoding)
{
    QString text;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << csvCell(v);
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    QByteArray bytes;
    if (encoding == QLatin1String("GB18030")) {
        QStringEncoder encoder("GB18030");
        bytes = encoder.encode(text);
#ifdef Q_OS_WIN
        // A Qt without ICU has no GB18030 encoder; Windows has the code page (54936), Wine
        // GBK (936), which the rows here do not go beyond.
        if (!encoder.isValid()) {
            const UINT page = ::IsValidCodePage(54936) ? 54936 : 936;
            const std::wstring wide = text.toStdWString();
            bytes.resize(::WideCharToMultiByte(page, 0, wide.c_str(), int(wide.size()), nullptr, 0, nullptr, nullptr));
            ::WideCharToMultiByte(page, 0, wide.c_str(), int(wide.size()), bytes.data(), int(bytes.size()), nullptr, nullptr);
        }
#endif
    } else {
        bytes = text.toUtf8();
        if (encoding == QLatin1String("UTF-8-BOM"))
            bytes.prepend("\xEF\xBB\xBF");
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What an Excel workbook with an opening password looks like from outside: a compound
// file with an "EncryptedPackage" stream (the header and the stream names are enough
// for the reader to tell it apart from an .xls).
inline QByteArray encryptedWorkbookBytes()
{
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.append(QByteArray(504, '\0'));
    for (const char* name : {"EncryptionInfo", "EncryptedPackage"}) {
        QByteArray entry;
        for (const char* p = name; *p; ++p)
            entry.append(*p).append('\0');
        entry.append(QByteArray(128 - entry.size(), '\0'));
        bytes.append(entry);
    }
    bytes.append(QByteArray(512 - 256, '\0'));
    return bytes;
}

// An .xls made by hand: the records of a BIFF8 workbook with one sheet, in a compound
// file, for what no program writes on demand (formula cells with their saved results).
// A record is its type and its data; the sheet's cells are given as records.
struct XlsRecord {
    quint16 type;
    QByteArray data;
};

inline QByteArray xlsRecordBytes(const XlsRecord& r)
{
    QByteArray b;
    b.append(char(r.type & 0xFF)).append(char(r.type >> 8));
    b.append(char(r.data.size() & 0xFF)).append(char(r.data.size() >> 8));
    return b + r.data;
}

inline QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
inline QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }
inline QByteArray leDouble(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return le32(quint32(bits & 0xFFFFFFFF)) + le32(quint32(bits >> 32));
}

// A BIFF8 text: character count, then the characters as UTF-16 (flag 1).
inline QByteArray xlsText(const QString& text, int countBytes = 2)
{
    QByteArray b = countBytes == 1 ? QByteArray(1, char(text.size())) : le16(quint32(text.size()));
    b.append('\x01');
    for (QChar c : text)
        b += le16(c.unicode());
    return b;
}

// Cells of the sheet. NUMBER, a text through the shared strings (LABELSST), and FORMULA
// with its saved result: a number; or text, boolean or error as BIFF8 marks them.
inline XlsRecord xlsNumber(int row, int column, double value)
{
    return {0x0203, le16(row) + le16(column) + le16(15) + leDouble(value)};
}
inline XlsRecord xlsLabel(int row, int column, int sharedString)
{
    return {0x00FD, le16(row) + le16(column) + le16(15) + le32(sharedString)};
}
// result: the 8 bytes of the saved value; the formula itself is a constant 1 (tInt).
inline XlsRecord xlsFormula(int row, int column, const QByteArray& result)
{
    return {0x0006, le16(row) + le16(column) + le16(15) + result + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3)};
}
inline QByteArray xlsNumberResult(double value) { return leDouble(value); }
// kind: 0 text (a STRING record follows), 1 boolean, 2 error, 3 empty text.
inline QByteArray xlsSpecialResult(int kind, int value = 0)
{
    return QByteArray(1, char(kind)) + QByteArray(1, '\0') + QByteArray(1, char(value)) + QByteArray(3, '\0') + le16(0xFFFF);
}
inline XlsRecord xlsString(const QString& text) { return {0x0207, xlsText(text)}; }

// hiddenFirst: cells of a hidden sheet "旧" placed before the visible "Sheet1".
inline QByteArray xlsBytes(const QStringList& sharedStrings, const QVector<XlsRecord>& cells, int rows, int columns,
                           const QVector<XlsRecord>& hiddenFirst = {})
{
    auto bof = [](int kind) { return XlsRecord{0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(0x0206)}; };
    QByteArray sst = le32(quint32(sharedStrings.size())) + le32(quint32(sharedStrings.size()));
    for (const QString& t : sharedStrings)
        sst += xlsText(t);
    // Sixteen cell formats (XF records): index 15 is the first a cell may use.
    QByteArray globals = xlsRecordBytes(bof(0x0005)) + xlsRecordBytes({0x0042, le16(1200)});
    globals += xlsRecordBytes({0x0031, le16(200) + le16(0) + le16(0x7FFF) + le16(400) + le16(0) + QByteArray(4, '\0')
                                           + xlsText(QStringLiteral("Arial"), 1)});
    for (int i = 0; i < 16; ++i)
        globals += xlsRecordBytes({0x00E0, le16(0) + le16(0) + le16(i < 15 ? 0xFFF5 : 0x0001) + QByteArray(14, '\0')});
    const QByteArray sheetName = xlsText(QStringLiteral("Sheet1"), 1);
    const QByteArray hiddenName = xlsText(QStringLiteral("旧"), 1);
    const int boundSheetSize = 4 + 4 + 2 + sheetName.size();
    const int hiddenBoundSheetSize = hiddenFirst.isEmpty() ? 0 : 4 + 4 + 2 + hiddenName.size();
    const QByteArray tail = xlsRecordBytes({0x00FC, sst}) + xlsRecordBytes({0x000A, {}});
    auto substream = [&](const QVector<XlsRecord>& records) {
        QByteArray sheet = xlsRecordBytes(bof(0x0010));
        sheet += xlsRecordBytes({0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0)});
        for (const XlsRecord& r : records)
            sheet += xlsRecordBytes(r);
        return sheet + xlsRecordBytes({0x000A, {}});
    };
    const QByteArray hidden = hiddenFirst.isEmpty() ? QByteArray() : substream(hiddenFirst);
    const quint32 hiddenStart = quint32(globals.size() + hiddenBoundSheetSize + boundSheetSize + tail.size());
    const quint32 sheetStart = hiddenStart + quint32(hidden.size());
    if (!hiddenFirst.isEmpty())
        globals += xlsRecordBytes({0x0085, le32(hiddenStart) + le16(0x0001) + hiddenName});
    globals += xlsRecordBytes({0x0085, le32(sheetStart) + le16(0) + sheetName}) + tail;
    QByteArray stream = globals + hidden + substream(cells);
    // Streams under 4096 bytes belong in the mini stream; a larger one needs none.
    const int streamSize = qMax(4096, int((stream.size() + 511) / 512 * 512));
    stream.append(QByteArray(streamSize - stream.size(), '\0'));

    const int streamSectors = streamSize / 512;
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0') + le16(0x003E) + le16(0x0003) + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0');
    header += le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) + le32(0xFFFFFFFE) + le32(0);
    header += le32(0);
    for (int i = 1; i < 109; ++i)
        header += le32(0xFFFFFFFF);
    // Sector 0 the table of sectors, 1 the directory, 2… the stream.
    QByteArray fat = le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
    for (int i = 0; i < streamSectors; ++i)
        fat += le32(i + 1 < streamSectors ? quint32(3 + i) : 0xFFFFFFFE);
    fat.append(QByteArray(512 - fat.size(), '\xFF'));
    auto entry = [](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            e += le16(c.unicode());
        e += le16(0);
        e.append(QByteArray(64 - e.size(), '\0'));
        e += le16(quint32(2 * (name.size() + 1)));
        e.append(char(type)).append(char(1));
        e += le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        e += le32(start) + le32(size) + le32(0);
        return e;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0)
                           + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(streamSize));
    for (int i = 0; i < 2; ++i) {
        QByteArray empty(128, '\0');
        for (int k = 0; k < 12; ++k)
            empty[0x44 + k] = '\xFF';
        directory += empty;
    }
    return header + fat + directory + stream;
}

// One part of a zip made by hand. declaredSize < 0: the true size; otherwise the size
// the directory claims. repeat: the data is written that many times (a large part from
// a small buffer).
struct ZipPart {
    QString name;
    QByteArray data;
    qint64 declaredSize = -1;
    int repeat = 1;
};

inline void appendLe(QByteArray& b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A zip of deflated parts, as office programs write them, with the sizes as declared.
inline QByteArray zipBytes(const QVector<ZipPart>& parts)
{
    QByteArray zip, directory;
    for (const ZipPart& part : parts) {
        z_stream s{};
        deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray packed;
        char out[65536];
        uLong crc = crc32(0, nullptr, 0);
        for (int r = 0; r < part.repeat; ++r) {
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data.constData()));
            s.avail_in = uInt(part.data.size());
            crc = crc32(crc, reinterpret_cast<const Bytef*>(part.data.constData()), uInt(part.data.size()));
            const int flush = r + 1 == part.repeat ? Z_FINISH : Z_NO_FLUSH;
            int status;
            do {
                s.next_out = reinterpret_cast<Bytef*>(out);
                s.avail_out = sizeof out;
                status = deflate(&s, flush);
                packed.append(out, qsizetype(sizeof out - s.avail_out));
            } while (s.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        }
        deflateEnd(&s);
        const quint32 size = part.declaredSize >= 0 ? quint32(part.declaredSize)
                                                    : quint32(qint64(part.data.size()) * part.repeat);
        const QByteArray name = part.name.toUtf8();
        const quint32 offset = quint32(zip.size());
        auto header = [&](QByteArray& b, bool central) {
            appendLe(b, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                appendLe(b, 20, 2); // made by
            appendLe(b, 20, 2);     // needed
            appendLe(b, 0x0800, 2); // UTF-8 names
            appendLe(b, 8, 2);      // deflated
            appendLe(b, 0, 4);      // time and date
            appendLe(b, quint32(crc), 4);
            appendLe(b, quint32(packed.size()), 4);
            appendLe(b, size, 4);
            appendLe(b, quint32(name.size()), 2);
            appendLe(b, 0, 2);
            if (central) {
                appendLe(b, 0, 2); // comment
                appendLe(b, 0, 2); // disk
                appendLe(b, 0, 2); // internal attributes
                appendLe(b, 0, 4); // external attributes
                appendLe(b, offset, 4);
            }
            b.append(name);
        };
        header(zip, false);
        zip.append(packed);
        header(directory, true);
    }
    const quint32 directoryOffset = quint32(zip.size());
    zip.append(directory);
    appendLe(zip, 0x06054b50, 4);
    appendLe(zip, 0, 4);
    appendLe(zip, quint32(parts.size()), 2);
    appendLe(zip, quint32(parts.size()), 2);
    appendLe(zip, quint32(directory.size()), 4);
    appendLe(zip, directoryOffset, 4);
    appendLe(zip, 0, 2);
    return zip;
}

// The parts of a one-sheet .xlsx around the given sheet XML (the <sheetData> content)
// and shared strings (the <si> elements; none when empty). sheetTarget is the sheet's
// target as the workbook's relationships name it.
inline QVector<ZipPart> xlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings = QByteArray(),
                                  const QByteArray& sheetTarget = "worksheets/sheet1.xml")
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QVector<ZipPart> parts;
    parts.append({QStringLiteral("[Content_Types].xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" "
                  "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                  "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "</Types>"});
    parts.append({QStringLiteral("_rels/.rels"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                  "</Relationships>"});
    parts.append({QStringLiteral("xl/workbook.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel
                      + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"" + sheetTarget + "\"/>";
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData
                      + "</sheetData></worksheet>"});
    if (!sharedStrings.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    return parts;
}

// An .ods around the rows of its first table (<table:table-row> elements).
inline QVector<ZipPart> odsParts(const QByteArray& rows)
{
    return {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
            {QStringLiteral("content.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
             "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
             "<table:table table:name=\"Sheet1\">" + rows + "</table:table></office:spreadsheet></office:body>"
             "</office:document-content>"}};
}

} // namespace WorkbookFixtures
