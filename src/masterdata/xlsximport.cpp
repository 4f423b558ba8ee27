/*
 * Reads the first worksheet the user sees of an .xlsx package into a WorkbookSheet. ReadXlsx
 * follows the package's own relationships to the workbook part, picks the first sheet not marked
 * hidden, and then uses the workbook's relationships to find that sheet's part and the
 * shared-strings and styles parts. Shared strings go into one pooled string, and styles into a
 * table telling, for each cell style, whether a number shows as a date. readSheet then walks rows
 * and cells, turning each into the text the user sees. A limit that is passed travels in
 * sheet->exceededLimit, which any part reader may set and which ReadXlsx checks before and after
 * reading the sheet.
 */
#include "masterdata/xlsximport.h"

#include "masterdata/workbookdates.h"
#include "masterdata/workbooklimits.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

using WorkbookLimits::kMaxCellChars;

namespace {

using WorkbookDates::DateShown;
using WorkbookDates::builtInFormat;
using WorkbookDates::formatCodeShows;
using WorkbookDates::serialDateText;

// id is matched against the r:id of a <sheet>, type is matched by its ending in targetOfType, and
// target has already been passed through resolve(), so it is an archive entry name.
struct Relationship {
    QString id;
    QString type;
    QString target; // a part name inside the archive
};

// A target is relative to the folder of the part that names it, or, starting with
// "/", to the archive's root.
QString resolve(const QString& folder, const QString& target)
{
    // With folder "xl", target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". A
    // target starting with "/" keeps its own path and only loses the slash below.
    QString path = target.startsWith(QLatin1Char('/')) ? target : folder + QLatin1Char('/') + target;
    // Folds ".." and "." segments, so "xl/../docProps/app.xml" becomes "docProps/app.xml".
    path = QDir::cleanPath(path);
    // Entry names in the archive carry no leading slash. This also covers an empty folder (the
    // package root), where the join above gives "/target".
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

// "xl/workbook.xml" gives "xl". A part at the root, or the empty name that stands for the package
// itself, gives an empty folder.
QString folderOf(const QString& part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part, from "<folder>/_rels/<name>.rels".
QVector<Relationship> relationshipsOf(const ZipArchive& archive, const QString& part, WorkbookSheet* sheet)
{
    // For "xl/workbook.xml" this builds "xl/_rels/workbook.xml.rels". For the empty part it builds
    // "_rels/.rels".
    const QString folder = folderOf(part);
    const QString relsName = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + part.mid(folder.isEmpty() ? 0 : folder.size() + 1) + QStringLiteral(".rels");
    QByteArray bytes;
    QString error;
    // Only a part that is too large is noted. A missing or damaged .rels leaves bytes empty, so
    // the part simply has no relationships and the caller falls back or reports no sheet.
    if (archive.read(relsName, &bytes, &error) == ZipArchive::Result::TooLarge)
        sheet->exceededLimit = WorkbookLimits::PartSizeLimit();
    QVector<Relationship> result;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // External targets point outside the package and are no parts to read.
        if (a.value(QStringLiteral("TargetMode")) == QLatin1String("External"))
            continue;
        result.append({a.value(QStringLiteral("Id")).toString(), a.value(QStringLiteral("Type")).toString(),
                       resolve(folder, a.value(QStringLiteral("Target")).toString())});
    }
    return result;
}

// Gives the first relationship whose type URI ends with typeEnd, so the start of the URI is never
// compared. Gives an empty name when none matches.
QString targetOfType(const QVector<Relationship>& relationships, QLatin1String typeEnd)
{
    for (const Relationship& r : relationships)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return QString();
}

// Keeps at most kMaxCellChars + 1 characters. If text already has kMaxCellChars - 2, only 3 more
// are taken, and once past the limit nothing more is added.
void appendCapped(QString* text, QStringView more)
{
    // One character past the limit is enough to know it was passed.
    if (text->size() <= kMaxCellChars)
        text->append(more.left(kMaxCellChars + 1 - text->size()));
}

// The text of a string item (<si> or <is>), whose start the reader stands on: its <t>
// elements in order, leaving out the phonetic runs (<rPh>) Japanese files carry.
QString readStringItem(QXmlStreamReader& xml)
{
    // depth starts at 1 for the element already read, and the loop ends at its matching end tag.
    // phonetic counts nested <rPh>, so <t> inside them is dropped. Characters outside any <t>
    // (whitespace between elements) are ignored through inText.
    QString text;
    int depth = 1;
    int phonetic = 0;
    bool inText = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t"))
                inText = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1String("t"))
                inText = false;
        } else if (xml.isCharacters() && inText && phonetic == 0) {
            appendCapped(&text, xml.text());
        }
    }
    return text;
}

// The shared strings in one pool: a workbook of many short strings must not cost a
// string object each.
class SharedStrings
{
public:
    // Each string is stored as its start in the pool. Strings "ab", "", "cde" give pool "abcde"
    // and starts 0, 2, 2. at(1) is mid(2, 0), an empty string, and at(2) runs to the end of the
    // pool, giving "cde".
    void append(const QString& s)
    {
        m_starts.append(m_pool.size());
        m_pool.append(s);
    }
    qsizetype count() const { return m_starts.size(); }
    QString at(qsizetype i) const
    {
        const qsizetype end = i + 1 < m_starts.size() ? m_starts.at(i + 1) : m_pool.size();
        return m_pool.mid(m_starts.at(i), end - m_starts.at(i));
    }

private:
    QString m_pool;
    QVector<qsizetype> m_starts;
};

// Each <si> takes the next index in document order, which is the number a cell of type "s" carries
// in its <v>. On an XML error the strings read so far stay in the pool, but false is returned.
bool readSharedStrings(const QByteArray& bytes, SharedStrings* strings, QString* error)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings->append(readStringItem(xml));
    }
    if (xml.hasError()) {
        *error = QStringLiteral("共享字符串：%1").arg(xml.errorString());
        return false;
    }
    return true;
}

// "B7" to row 6, column 1; false when it is no cell reference. Numbers past the
// limits stay past them (capped), so that they are refused rather than wrapped.
bool parseReference(QStringView ref, qint64* row, qint64* column)
{
    // Letters are read in base 26 with A as 1, so "AB" is 1 * 26 + 2 = 28, column 27. "B7" gives c
    // = 2 and r = 7, so row 6 and column 1. Both values are capped at 2^40 and never overflow.
    qint64 c = 0;
    qint64 r = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        c = qMin<qint64>(c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1), 1LL << 40);
    const int letters = i;
    for (; i < ref.size() && ref.at(i).isDigit(); ++i)
        r = qMin<qint64>(r * 10 + (ref.at(i).unicode() - '0'), 1LL << 40);
    // Refused: no letters, no digits after them, anything trailing, or row 0. On refusal *row and
    // *column are left untouched.
    if (letters == 0 || i == letters || i != ref.size() || r == 0)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// For each cell style (the "s" of a cell), what of a date it shows: from styles.xml.
QVector<DateShown> readDateStyles(const QByteArray& bytes)
{
    // styles is indexed by the position of each <xf> inside <cellXfs>, which is what a cell's "s"
    // attribute counts. custom holds <numFmt> codes by id and takes precedence over the built-in
    // ids, but only for formats read before the <xf> that uses them.
    QVector<DateShown> styles;
    QHash<int, DateShown> custom;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The flag is cleared at </cellXfs>, so <xf> elements elsewhere in the file are not
        // counted.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                          formatCodeShows(a.value(QStringLiteral("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = a.value(QStringLiteral("numFmtId")).toInt();
            styles.append(custom.contains(id) ? custom.value(id) : builtInFormat(id));
            if (styles.size() > 65536)
                break; // more styles than any writer makes: the rest read as numbers
        }
    }
    return styles;
}

// "b" gives TRUE for "1" and FALSE for any other non-empty value. "d" keeps the first 10
// characters when the time is midnight or absent, and otherwise the first 19 with T turned into a
// space. Any other type parses as a number through NumberText; text that does not parse is kept as
// written.
QString cellValue(const QString& type, const QString& value, const QString& inlineText)
{
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("b"))
        return value.isEmpty() ? QString() : value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return value;
    if (type == QLatin1String("d")) {
        if (value.endsWith(QLatin1String("T00:00:00")) || value.size() == 10)
            return value.left(10);
        return value.left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
    }
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? WorkbookSheet::NumberText(number) : value;
}

bool readSheet(const QByteArray& bytes, const SharedStrings& strings, const QVector<DateShown>& dateStyles,
               WorkbookSheet* sheet, QString* error)
{
    // row follows the "r" attribute or counts on from the previous row, and starts at -1 so a
    // first row without "r" is row 0. The loop stops as soon as a limit has been noted.
    QXmlStreamReader xml(bytes);
    qint64 row = -1;
    while (!xml.atEnd() && sheet->exceededLimit.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const qint64 r = xml.attributes().value(QStringLiteral("r")).toLongLong(&ok);
            // r="5" gives row 4. A missing, unparsable or zero "r" gives the previous row plus
            // one.
            row = ok && r > 0 ? r - 1 : row + 1;
            // column is reset for each row, so a cell without a reference in a fresh row lands in
            // column 0.
            qint64 column = -1;
            // Returns false at </row>, handing control back to the outer loop.
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("c")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                const QString type = a.value(QStringLiteral("t")).toString();
                qint64 cellRow = row;
                // A cell without a usable reference goes one column right of the previous cell, in
                // the row's row. A valid reference is taken as given, even one that names another
                // row.
                if (!parseReference(a.value(QStringLiteral("r")), &cellRow, &column)) {
                    cellRow = row;
                    ++column;
                }
                QString value;
                QString inlineText;
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("v"))
                        value = xml.readElementText();
                    else if (xml.name() == QLatin1String("is"))
                        inlineText = readStringItem(xml);
                    else
                        xml.skipCurrentElement(); // the formula: its last result is in <v>
                }
                QString text;
                // An index that does not parse or falls outside the pool fails the whole read. The
                // message shows at most 20 characters of the index.
                if (type == QLatin1String("s") && !value.isEmpty()) {
                    bool ok = false;
                    const qint64 index = value.toLongLong(&ok);
                    if (!ok || index < 0 || index >= strings.count()) {
                        *error = QStringLiteral("第 %1 行第 %2 列引用的共享字符串（编号 %3）不存在")
                                     .arg(cellRow + 1)
                                     .arg(column + 1)
                                     .arg(value.left(20));
                        return false;
                    }
                    text = strings.at(index);
                } else {
                    text = cellValue(type, value, inlineText);
                    // A number shown as a date comes in as the date the user sees.
                    const int style = a.value(QStringLiteral("s")).toInt();
                    // Only numeric cells (no type, or "n") with a style above 0 that lies inside
                    // the table are considered. Styles past the 65536 cap therefore read as plain
                    // numbers, and if serialDateText gives nothing the number text stays.
                    if ((type.isEmpty() || type == QLatin1String("n")) && style > 0 && style < dateStyles.size()
                        && dateStyles.at(style) != DateShown::None && !value.isEmpty()) {
                        const QString date = serialDateText(value.toDouble(), dateStyles.at(style));
                        if (!date.isEmpty())
                            text = date;
                    }
                }
                // Empty cells are dropped before the limit checks, so blank cells far out never
                // refuse a sheet.
                if (text.isEmpty())
                    continue;
                // The checks come before the int casts in setCell, so a reference capped at 2^40
                // is refused rather than wrapped. Returning true with the limit noted lets
                // ReadXlsx report the limit instead of an error.
                if (cellRow >= WorkbookLimits::kMaxRows) {
                    sheet->exceededLimit = WorkbookLimits::RowLimit();
                    return true;
                }
                if (column >= WorkbookLimits::kMaxColumns) {
                    sheet->exceededLimit = WorkbookLimits::ColumnLimit();
                    return true;
                }
                sheet->setCell(int(cellRow), int(column), text);
            }
        } else if (xml.name() == QLatin1String("mergeCells") || xml.name() == QLatin1String("conditionalFormatting")) {
            xml.skipCurrentElement();
        }
    }
    // Cells set before the XML error stay in the sheet, but the read counts as failed.
    if (xml.hasError()) {
        *error = QStringLiteral("工作表：%1").arg(xml.errorString());
        return false;
    }
    return true;
}

// Reads a part; false (with the limit noted or *error set) when it cannot be had.
bool readPart(const ZipArchive& archive, const QString& name, QByteArray* bytes, WorkbookSheet* sheet, QString* error)
{
    // For Damaged, *error already holds the archive's own message. TooLarge notes the limit and
    // leaves *error as it is.
    switch (archive.read(name, bytes, error)) {
    case ZipArchive::Result::Ok: return true;
    case ZipArchive::Result::TooLarge: sheet->exceededLimit = WorkbookLimits::PartSizeLimit(); return false;
    case ZipArchive::Result::Missing: *error = QStringLiteral("压缩包中没有“%1”").arg(name); return false;
    case ZipArchive::Result::Damaged: return false;
    }
    return false;
}

} // namespace

namespace XlsxImport {

bool ReadXlsx(const ZipArchive& archive, WorkbookSheet* sheet, QString* error)
{
    // The empty part name reads the package's _rels/.rels. If no officeDocument relationship is
    // found there, the usual workbook name below is tried.
    QString workbookPart =
        targetOfType(relationshipsOf(archive, QString(), sheet), // the package's own: _rels/.rels
                     QLatin1String("/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray bytes;
    if (!readPart(archive, workbookPart, &bytes, sheet, error))
        return false;
    // The first <sheet> the user sees, whatever its name: hidden ones are passed over.
    QString firstId;
    {
        QXmlStreamReader xml(bytes);
        // Stops at the first visible <sheet> that carries a namespaced "id" attribute, whatever
        // its prefix. A visible sheet without one is passed over like a hidden one.
        while (!xml.atEnd() && firstId.isEmpty()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
                continue;
            const QStringView state = xml.attributes().value(QStringLiteral("state"));
            if (state == QLatin1String("hidden") || state == QLatin1String("veryHidden"))
                continue;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    firstId = a.value().toString();
            if (!firstId.isEmpty())
                sheet->sheetName = xml.attributes().value(QStringLiteral("name")).toString();
        }
    }
    // The workbook's relationships map the sheet's r:id to its part and also name the
    // shared-strings and styles parts.
    const QVector<Relationship> relationships = relationshipsOf(archive, workbookPart, sheet);
    QString sheetPart;
    for (const Relationship& r : relationships)
        if (r.id == firstId)
            sheetPart = r.target;
    // Reached as well when no visible sheet had an id, or when that id has no relationship.
    if (sheetPart.isEmpty()) {
        *error = QStringLiteral("工作簿中没有工作表");
        return false;
    }
    SharedStrings strings;
    const QString stringsPart = targetOfType(relationships, QLatin1String("/sharedStrings"));
    // Shared strings and styles are optional. When they are not named, or not in the archive,
    // reading goes on with an empty pool or table. bytes is reused for each part.
    if (!stringsPart.isEmpty() && archive.contains(stringsPart)) {
        if (!readPart(archive, stringsPart, &bytes, sheet, error) || !readSharedStrings(bytes, &strings, error))
            return false;
    }
    QVector<DateShown> dateStyles;
    const QString stylesPart = targetOfType(relationships, QLatin1String("/styles"));
    if (!stylesPart.isEmpty() && archive.contains(stylesPart)) {
        if (!readPart(archive, stylesPart, &bytes, sheet, error))
            return false;
        dateStyles = readDateStyles(bytes);
    }
    // A limit noted by any earlier read, including a .rels, stops the import before the sheet
    // itself is read.
    if (!sheet->exceededLimit.isEmpty())
        return false;
    if (!readPart(archive, sheetPart, &bytes, sheet, error))
        return false;
    // False on an XML error in the sheet, and also when the sheet passed a limit; the latter is
    // told apart through exceededLimit.
    return readSheet(bytes, strings, dateStyles, sheet, error) && sheet->exceededLimit.isEmpty();
}

} // namespace XlsxImport
