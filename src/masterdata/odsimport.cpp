#include "masterdata/odsimport.h"

#include "masterdata/workbooksheet.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <vector>

namespace {

const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr int kMaxRows = 1048576;

int repeatCount(const QXmlStreamAttributes& attributes, const QString& name)
{
    bool ok = false;
    const int n = attributes.value(kTable, name).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// The text inside a paragraph element, whose start the reader stands on.
void readParagraph(QXmlStreamReader& xml, QString* out)
{
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement())
            return;
        if (xml.isCharacters()) {
            out->append(xml.text());
        } else if (xml.isStartElement()) {
            if (xml.namespaceUri() == kText && xml.name() == QLatin1String("s")) {
                bool ok = false;
                const int n = xml.attributes().value(kText, QStringLiteral("c")).toInt(&ok);
                out->append(QString(ok && n > 0 ? n : 1, QLatin1Char(' ')));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("tab")) {
                out->append(QLatin1Char('\t'));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("line-break")) {
                out->append(QLatin1Char('\n'));
                xml.skipCurrentElement();
            } else if (xml.namespaceUri() == kOffice && xml.name() == QLatin1String("annotation")) {
                xml.skipCurrentElement();
            } else {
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
            if (!firstParagraph)
                paragraphs.append(QLatin1Char('\n'));
            firstParagraph = false;
            readParagraph(xml, &paragraphs);
        } else {
            xml.skipCurrentElement(); // annotations and drawings are no value
        }
    }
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
        if (value.size() == 10)
            return value;
        const QDateTime dt = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return paragraphs;
}

void readRow(QXmlStreamReader& xml, int row, WorkbookSheet* sheet)
{
    int column = 0;
    while (xml.readNextStartElement()) {
        const bool cell = xml.namespaceUri() == kTable
                          && (xml.name() == QLatin1String("table-cell")
                              || xml.name() == QLatin1String("covered-table-cell"));
        if (!cell) {
            xml.skipCurrentElement();
            continue;
        }
        const int repeat = repeatCount(xml.attributes(), QStringLiteral("number-columns-repeated"));
        const QString text = readCell(xml);
        if (!text.isEmpty()) {
            // Only the kept columns need the text; one more marks the row as used.
            const int last = qMin(column + repeat, column + WorkbookSheet::kKeptColumns + 1);
            for (int c = column; c < last; ++c)
                sheet->setCell(row, c, text);
        }
        column += repeat;
    }
}

bool readTable(QXmlStreamReader& xml, WorkbookSheet* sheet, int* row)
{
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != kTable) {
            xml.skipCurrentElement();
            continue;
        }
        if (xml.name() == QLatin1String("table-row")) {
            const int repeat = repeatCount(xml.attributes(), QStringLiteral("number-rows-repeated"));
            const int before = sheet->rowCount();
            readRow(xml, *row, sheet);
            if (sheet->rowCount() > before) {
                // A filled row written once with a repeat count stands for that many rows.
                for (int r = 1; r < repeat && *row + r < kMaxRows; ++r)
                    for (int c = 0; c < WorkbookSheet::kKeptColumns; ++c)
                        if (!sheet->cell(*row, c).isEmpty())
                            sheet->setCell(*row + r, c, sheet->cell(*row, c));
            }
            *row += repeat;
        } else if (xml.name() == QLatin1String("table-header-rows") || xml.name() == QLatin1String("table-rows")
                   || xml.name() == QLatin1String("table-row-group")) {
            readTable(xml, sheet, row);
        } else {
            xml.skipCurrentElement();
        }
    }
    return true;
}

} // namespace

namespace OdsImport {

bool ReadOds(const QByteArray& bytes, WorkbookSheet* sheet, QString* error)
{
    std::vector<unsigned char> content;
    try {
        orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              size_t(bytes.size()));
        orcus::zip_archive archive(&stream);
        archive.load();
        if (!archive.read_file_entry("content.xml", content)) {
            *error = QStringLiteral("文件中没有 content.xml");
            return false;
        }
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    QXmlStreamReader xml(QByteArray::fromRawData(reinterpret_cast<const char*>(content.data()),
                                                 qsizetype(content.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == kTable && xml.name() == QLatin1String("table")) {
            int row = 0;
            readTable(xml, sheet, &row);
            break; // the first worksheet only
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    return true;
}

} // namespace OdsImport
