#pragma once
#include <QFile>
#include <QStringEncoder>
#include <QVariant>
#include <QVector>

#include <xlsxwriter.h>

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
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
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

} // namespace WorkbookFixtures
