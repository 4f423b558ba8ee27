/*
 * Feeds CSV text to the orcus parser and writes each cell into the sheet as it arrives. CsvHandler
 * counts rows and columns from the parser's callbacks, so cells land at zero-based positions in
 * parse order.
 */
#include "masterdata/orcusimport.h"

#include "masterdata/workbooksheet.h"

#include <orcus/csv_parser.hpp>

#include <stdexcept>

namespace {

class CsvHandler : public orcus::csv_handler
{
public:
    explicit CsvHandler(WorkbookSheet* target)
        : m_target(target)
    {
    }
    // Each row starts again at column 0. The row index moves on only at end_row, so the first row
    // is row 0.
    void begin_row() { m_col = 0; }
    void end_row() { ++m_row; }
    void cell(const char* p, size_t n, bool)
    {
        m_target->setCell(m_row, m_col, QString::fromUtf8(p, qsizetype(n)));
        ++m_col;
    }

private:
    WorkbookSheet* m_target;
    int m_row = 0;
    int m_col = 0;
};

} // namespace

namespace OrcusImport {

bool ReadCsv(const QByteArray& utf8, WorkbookSheet* sheet, QString* error)
{
    try {
        // The parser ends rows at LF only; Excel writes CR LF.
        QByteArray text = utf8;
        // Order matters: CR LF is folded first, so the pair becomes one LF and not two line ends.
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        CsvHandler handler(sheet);
        orcus::csv::parser_config config;
        config.delimiters = ",";
        config.text_qualifier = '"';
        config.trim_cell_value = false;
        orcus::csv_parser<CsvHandler> parser(text.constData(), size_t(text.size()), handler, config);
        parser.parse();
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace OrcusImport
