#include "masterdata/orcusimport.h"

#include "masterdata/workbooksheet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <orcus/csv_parser.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

namespace {

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

class SharedStrings : public iface::import_shared_strings
{
public:
    size_t append(std::string_view s) override
    {
        m_strings.emplace_back(s);
        return m_strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override
    {
    }
    // Rich text comes in segments; the cell's text is all of them in order.
    void append_segment(std::string_view s) override { m_segments.append(s.data(), s.size()); }
    size_t commit_segments() override
    {
        m_strings.push_back(std::move(m_segments));
        m_segments.clear();
        return m_strings.size() - 1;
    }

    QString text(size_t index) const
    {
        return index < m_strings.size() ? fromUtf8(m_strings[index]) : QString();
    }

private:
    std::vector<std::string> m_strings;
    std::string m_segments;
};

class Sheet;

// A formula cell keeps its last computed result, which is what the user sees.
class Formula : public iface::import_formula
{
public:
    explicit Formula(Sheet* sheet)
        : m_sheet(sheet)
    {
    }
    void set_position(row_t row, col_t col) override
    {
        m_row = row;
        m_col = col;
        m_text.clear();
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { m_text = fromUtf8(value); }
    void set_result_value(double value) override { m_text = WorkbookSheet::NumberText(value); }
    void set_result_bool(bool value) override { m_text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    void set_result_empty() override { m_text.clear(); }
    void commit() override;

private:
    Sheet* m_sheet;
    row_t m_row = 0;
    col_t m_col = 0;
    QString m_text;
};

// Receives the cells of one worksheet; only the first sheet writes into the result.
class Sheet : public iface::import_sheet
{
public:
    Sheet(WorkbookSheet* target, const SharedStrings* strings)
        : m_target(target)
        , m_strings(strings)
        , m_formula(this)
    {
    }

    void put(row_t row, col_t col, const QString& text)
    {
        if (m_target)
            m_target->setCell(int(row), int(col), text);
    }

    iface::import_formula* get_formula() override { return &m_formula; }
    void set_auto(row_t row, col_t col, std::string_view s) override { put(row, col, fromUtf8(s)); }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t sindex) override
    {
        put(row, col, m_strings->text(sindex));
    }
    void set_value(row_t row, col_t col, double value) override { put(row, col, WorkbookSheet::NumberText(value)); }
    void set_bool(row_t row, col_t col, bool value) override
    {
        put(row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        const QDate date(year, month, day);
        if (hour == 0 && minute == 0 && second == 0.0)
            put(row, col, date.toString(QStringLiteral("yyyy-MM-dd")));
        else
            put(row, col, QDateTime(date, QTime(hour, minute, int(second))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    void fill_down_cells(row_t srcRow, col_t srcCol, row_t rangeSize) override
    {
        if (!m_target)
            return;
        const QString text = m_target->cell(int(srcRow), int(srcCol));
        for (row_t r = 1; r <= rangeSize; ++r)
            put(srcRow + r, srcCol, text);
    }
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    WorkbookSheet* m_target;
    const SharedStrings* m_strings;
    Formula m_formula;
};

void Formula::commit() { m_sheet->put(m_row, m_col, m_text); }

// Cell references in the file ("B7", "$A$1:E20", "Sheet1!A1") as the .xlsx reader
// asks for them.
class A1Resolver : public iface::import_reference_resolver
{
public:
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override
    {
        size_t pos = address.rfind('!');
        if (pos != std::string_view::npos)
            address.remove_prefix(pos + 1);
        long column = 0;
        long row = 0;
        bool letters = false;
        bool digits = false;
        for (char c : address) {
            if (c == '$')
                continue;
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
            if (c >= 'A' && c <= 'Z' && !digits) {
                column = column * 26 + (c - 'A' + 1);
                letters = true;
            } else if (c >= '0' && c <= '9') {
                row = row * 10 + (c - '0');
                digits = true;
            } else {
                throw std::invalid_argument("invalid cell reference");
            }
            if (column > 16384 || row > 1048576)
                throw std::invalid_argument("cell reference out of range");
        }
        if (!letters && !digits)
            throw std::invalid_argument("empty cell reference");
        orcus::spreadsheet::src_address_t a;
        a.sheet = 0;
        a.column = letters ? orcus::spreadsheet::col_t(column - 1) : 0;
        a.row = digits ? orcus::spreadsheet::row_t(row - 1) : 0;
        return a;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        orcus::spreadsheet::src_range_t r;
        r.first = resolve_address(range.substr(0, colon));
        r.last = colon == std::string_view::npos ? r.first : resolve_address(range.substr(colon + 1));
        return r;
    }
};

class Factory : public iface::import_factory
{
public:
    explicit Factory(WorkbookSheet* target)
        : m_target(target)
    {
    }
    ~Factory() override
    {
        for (Sheet* s : m_sheets)
            delete s;
    }

    iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override
    {
        return &m_resolver;
    }
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index, std::string_view name) override
    {
        m_sheets.push_back(new Sheet(m_sheets.empty() ? m_target : nullptr, &m_strings));
        m_names.emplace_back(name);
        (void)index;
        return m_sheets.back();
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return m_sheets[i];
        return nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override
    {
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)] : nullptr;
    }
    void finalize() override {}

private:
    WorkbookSheet* m_target;
    SharedStrings m_strings;
    A1Resolver m_resolver;
    std::vector<Sheet*> m_sheets;
    std::vector<std::string> m_names;
};

class CsvHandler : public orcus::csv_handler
{
public:
    explicit CsvHandler(WorkbookSheet* target)
        : m_target(target)
    {
    }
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

template <typename Filter>
bool readWith(const QString& path, WorkbookSheet* sheet, QString* error)
{
    try {
        Factory factory(sheet);
        Filter filter(&factory);
        // Read from memory: the library's own file reading does not take every path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        filter.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

namespace OrcusImport {

bool ReadXlsx(const QString& path, WorkbookSheet* sheet, QString* error)
{
    return readWith<orcus::orcus_xlsx>(path, sheet, error);
}

bool ReadCsv(const QByteArray& utf8, WorkbookSheet* sheet, QString* error)
{
    try {
        // The parser ends rows at LF only; Excel writes CR LF.
        QByteArray text = utf8;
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
