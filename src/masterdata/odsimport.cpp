/*
 * Reads the first visible worksheet of an OpenDocument spreadsheet into a WorkbookSheet.
 * content.xml is taken from the zip and walked once with a streaming XML reader: automatic styles
 * that hide a table are noted first, then the first table not using one is read row by row and
 * cell by cell. Row and column repeat counts are expanded only as far as the kept columns and the
 * sheet limits need, and texts are capped one past the cell limit. Passing a row or column limit
 * sets sheet->exceededLimit, which stops reading and makes ReadOds return false.
 */
#include "masterdata/odsimport.h"

#include "masterdata/workbooklimits.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/ziparchive.h"

#include <QDateTime>
#include <QXmlStreamReader>


namespace {

// The OpenDocument namespaces that element and attribute names are compared in.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
using WorkbookLimits::kMaxCellChars;
using WorkbookLimits::kMaxColumns;
using WorkbookLimits::kMaxRows;

// Counts past the sheet's size are cut to it: what lies beyond is refused when it holds
// anything, and an empty remainder (LibreOffice writes one to the sheet's end) is nothing.
qint64 repeatCount(const QXmlStreamAttributes& attributes, const QString& name, qint64 limit)
{
    bool ok = false;
    const qint64 n = attributes.value(kTable, name).toLongLong(&ok);
    // A missing, unreadable or non-positive count gives 1. With limit 100, a count of 5000 gives
    // 101.
    return ok && n > 0 ? qMin(n, limit + 1) : 1;
}

void appendCapped(QString* text, QStringView more)
{
    // One character past the limit is enough to know it was passed.
    if (text->size() <= kMaxCellChars)
        text->append(more.left(kMaxCellChars + 1 - text->size()));
}

// The text inside a paragraph element, whose start the reader stands on.
void readParagraph(QXmlStreamReader& xml, QString* out)
{
    // The loop ends at the paragraph's own end element, because nested elements are consumed whole
    // by the branches below.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement())
            return;
        if (xml.isCharacters()) {
            appendCapped(out, xml.text());
        } else if (xml.isStartElement()) {
            if (xml.namespaceUri() == kText && xml.name() == QLatin1String("s")) {
                bool ok = false;
                qint64 n = xml.attributes().value(kText, QStringLiteral("c")).toLongLong(&ok);
                // text:s stands for c spaces (one when c is missing), capped like the text itself.
                n = ok && n > 0 ? qMin<qint64>(n, kMaxCellChars + 1) : 1;
                appendCapped(out, QString(qsizetype(n), QLatin1Char(' ')));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("tab")) {
                // Tabs and line breaks are appended without the cap and add at most one character
                // each.
                out->append(QLatin1Char('\t'));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("line-break")) {
                out->append(QLatin1Char('\n'));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kOffice && xml.name() == QLatin1String("annotation")) {
                xml.skipCurrentElement();
            } else {
                // Any other element is read through by the same routine, so its end element ends
                // only that call.
                readParagraph(xml, out); // spans, links: their text counts
            }
        }
    }
}

// The cell's value as text; the reader stands on the cell's start and ends on its end.
QString readCell(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(kOffice, QStringLiteral("value-type"));
    QString paragraphs;
    bool firstParagraph = true;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kText && xml.name() == QLatin1String("p")) {
            // Each paragraph after the first starts on a new line.
            if (!firstParagraph)
                appendCapped(&paragraphs, u"\n");
            firstParagraph = false;
            readParagraph(xml, &paragraphs);
        } else {
            xml.skipCurrentElement(); // annotations and drawings are no value
        }
    }
    // Number-like cells give office:value, not the displayed text, so formatting such as a
    // currency sign or % is dropped.
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        bool ok = false;
        const double v = a.value(kOffice, QStringLiteral("value")).toDouble(&ok);
        if (ok)
            return WorkbookSheet::NumberText(v);
    } else if (type == QLatin1String("boolean")) {
        return a.value(kOffice, QStringLiteral("boolean-value")) == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                           : QStringLiteral("FALSE");
    } else if (type == QLatin1String("date")) {
        const QString value = a.value(kOffice, QStringLiteral("date-value")).toString();
        // Ten characters is a plain yyyy-MM-dd date, returned as stored.
        if (value.size() == 10)
            return value;
        // The first 19 characters are the date and time down to seconds; any fraction or zone is
        // dropped.
        const QDateTime dt = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Also the fallback for a number or date value that cannot be read.
    return paragraphs;
}

void readRow(QXmlStreamReader& xml, int row, WorkbookSheet* sheet)
{
    qint64 column = 0;
    while (xml.readNextStartElement()) {
        const bool cell = xml.namespaceUri() == kTable
                          && (xml.name() == QLatin1String("table-cell")
                              || xml.name() == QLatin1String("covered-table-cell"));
        if (!cell) {
            xml.skipCurrentElement();
            continue;
        }
        // One element can stand for many cells side by side. Covered cells, under a merged cell,
        // are read like others.
        const qint64 repeat = repeatCount(xml.attributes(), QStringLiteral("number-columns-repeated"), kMaxColumns);
        const QString text = readCell(xml);
        // An empty cell only moves the column on, however long its repeat.
        if (!text.isEmpty()) {
            // Text that reaches past the last allowed column fails the whole sheet; an empty run
            // there does not.
            if (column + repeat > kMaxColumns) {
                sheet->exceededLimit = WorkbookLimits::ColumnLimit();
                return;
            }
            // Only the kept columns need the text; one more marks the row as used.
            const qint64 last = qMin(column + repeat, column + WorkbookSheet::kKeptColumns + 1);
            for (qint64 c = column; c < last; ++c)
                sheet->setCell(row, int(c), text);
        }
        // The column is capped so that huge empty repeats cannot overflow the position.
        column = qMin<qint64>(column + repeat, kMaxColumns);
    }
}

bool readTable(QXmlStreamReader& xml, WorkbookSheet* sheet, int* row)
{
    // Stops at the first exceeded limit, in nested calls as well.
    while (sheet->exceededLimit.isEmpty() && xml.readNextStartElement()) {
        if (xml.namespaceUri() != kTable) {
            xml.skipCurrentElement();
            continue;
        }
        if (xml.name() == QLatin1String("table-row")) {
            const qint64 repeat = repeatCount(xml.attributes(), QStringLiteral("number-rows-repeated"), kMaxRows);
            const int before = sheet->rowCount();
            readRow(xml, *row, sheet);
            // A grown rowCount is taken as the sign that readRow stored text for this row; only
            // such rows can pass the row limit.
            if (sheet->rowCount() > before && *row + repeat > kMaxRows) {
                sheet->exceededLimit = WorkbookLimits::RowLimit();
            } else if (sheet->rowCount() > before) {
                // A filled row written once with a repeat count stands for that many rows.
                for (int r = 1; r < repeat && *row + r < kMaxRows; ++r)
                    for (int c = 0; c < WorkbookSheet::kKeptColumns; ++c)
                        if (!sheet->cell(*row, c).isEmpty())
                            sheet->setCell(*row + r, c, sheet->cell(*row, c));
            }
            *row = int(qMin<qint64>(*row + repeat, kMaxRows));
        } else if (xml.name() == QLatin1String("table-header-rows") || xml.name() == QLatin1String("table-rows")
                   || xml.name() == QLatin1String("table-row-group")) {
            // Header rows and row groups hold rows of the same table, so they are read with the
            // same row counter.
            readTable(xml, sheet, row);
        } else {
            xml.skipCurrentElement();
        }
    }
    // Always true; the outcome is carried by sheet->exceededLimit and the reader's error.
    return true;
}

} // namespace

namespace OdsImport {

bool ReadOds(const ZipArchive& archive, WorkbookSheet* sheet, QString* error)
{
    QByteArray content;
    switch (archive.read(QStringLiteral("content.xml"), &content, error)) {
    case ZipArchive::Result::Ok: break;
    case ZipArchive::Result::TooLarge: sheet->exceededLimit = WorkbookLimits::PartSizeLimit(); return false;
    case ZipArchive::Result::Missing: *error = QStringLiteral("文件中没有 content.xml"); return false;
    // Damaged leaves the message that archive.read wrote into *error.
    case ZipArchive::Result::Damaged: return false;
    }
    QXmlStreamReader xml(content);
    // Table styles that hide their table: the automatic styles come before the tables.
    QStringList hiddenStyles;
    QString style;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() == kStyle && xml.name() == QLatin1String("style")) {
            // A table-properties element belongs to the style element opened last, so its name is
            // kept here.
            style = xml.attributes().value(kStyle, QStringLiteral("name")).toString();
        } else if (xml.namespaceUri() == kStyle && xml.name() == QLatin1String("table-properties")) {
            if (xml.attributes().value(kTable, QStringLiteral("display")) == QLatin1String("false"))
                hiddenStyles << style;
        } else if (xml.namespaceUri() == kTable && xml.name() == QLatin1String("table")) {
            const QXmlStreamAttributes a = xml.attributes();
            if (hiddenStyles.contains(a.value(kTable, QStringLiteral("style-name")).toString())) {
                // A hidden sheet is skipped whole, and the search goes on to the next table.
                xml.skipCurrentElement();
                continue;
            }
            sheet->sheetName = a.value(kTable, QStringLiteral("name")).toString();
            int row = 0;
            readTable(xml, sheet, &row);
            break; // the first worksheet the user sees only
        }
    }
    // A malformed document fails even after a sheet has been read.
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    // False with no *error text means a limit was passed; the limit text is in
    // sheet->exceededLimit.
    return sheet->exceededLimit.isEmpty();
}

} // namespace OdsImport
