/*
 * ReadXlsx hands a Factory to the liborcus xlsx reader, which asks it for a Strings table, a
 * Resolver and one Sheet per worksheet, then pushes cell values into those sheets. Only the first
 * Sheet writes to the caller's ReadSheet; later sheets only add their names. Text cells refer to
 * the Strings table by index, so a shared string must be collected before the cells that use it
 * are read. Cells land in a map keyed by zero-based (row, column), and rows tracks one past the
 * highest row seen.
 */
#pragma once
// Reads a workbook back through liborcus for the export tests: every cell of the first
// sheet, as text or number, and the sheet names.
#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A cell as read: number is set, with value, for numeric and date-time cells; otherwise the cell
// is text.
struct ReadCell {
    bool number = false;
    double value = 0;
    QString text;
};

struct ReadSheet {
    QStringList sheetNames;
    // Keyed by zero-based (row, column); a cell written twice keeps the last value.
    QMap<QPair<int, int>, ReadCell> cells;
    // One past the highest zero-based row that received a cell, so a sheet whose last cell is at
    // row index 5 gives 6; columns are not counted.
    int rows = 0;

    // A position with no cell gives a default ReadCell: not a number, value 0, empty text.
    ReadCell at(int row, int column) const { return cells.value({row, column}); }
};

namespace xlsxreadback {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

inline QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

class Strings : public iface::import_shared_strings
{
public:
    // Each string gets the next index, its position in strings; equal strings are not merged, so
    // adding "a" twice yields ids 0 and 1.
    size_t append(std::string_view s) override
    {
        strings.emplace_back(s);
        return strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    // Formatting of rich-text segments is ignored; only their text is kept.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override
    {
    }
    // Rich text arrives in pieces that are concatenated here until commit_segments stores them as
    // one string.
    void append_segment(std::string_view s) override { segments.append(s.data(), s.size()); }
    size_t commit_segments() override
    {
        // The moved-from buffer is cleared so the next rich string starts empty.
        strings.push_back(std::move(segments));
        segments.clear();
        return strings.size() - 1;
    }
    std::vector<std::string> strings;
    std::string segments;
};

class Sheet : public iface::import_sheet
{
public:
    Sheet(ReadSheet* target, const Strings* strings)
        : m_target(target)
        , m_strings(strings)
    {
    }
    // Every cell setter funnels through here; sheets created with a null target discard their
    // cells.
    void put(row_t row, col_t col, const ReadCell& cell)
    {
        if (!m_target)
            return;
        m_target->cells.insert({int(row), int(col)}, cell);
        m_target->rows = qMax(m_target->rows, int(row) + 1);
    }
    void set_auto(row_t row, col_t col, std::string_view s) override { put(row, col, {false, 0, fromUtf8(s)}); }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t id) override
    {
        // An id outside the table read so far gives an empty text cell instead of an out-of-range
        // access.
        put(row, col, {false, 0, id < m_strings->strings.size() ? fromUtf8(m_strings->strings[id]) : QString()});
    }
    void set_value(row_t row, col_t col, double value) override { put(row, col, {true, value, QString()}); }
    // Booleans, formats and fill-down ranges are dropped, so such cells never appear in cells.
    void set_bool(row_t, col_t, bool) override {}
    // A date-time cell as its serial number (days since 1899-12-30), as it is stored.
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute, double second) override
    {
        const double days = double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
        // The time of day becomes a fraction of a day, e.g. 6:00:00 adds 21600 / 86400 = 0.25 to
        // the day count.
        put(row, col, {true, days + (hour * 3600 + minute * 60 + second) / 86400.0, QString()});
    }
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    void fill_down_cells(row_t, col_t, row_t) override {}
    // A fixed size is reported whatever the sheet holds.
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    ReadSheet* m_target;
    const Strings* m_strings;
};

// The reader asks to resolve references such as the sheet's dimension ("A1:F6").
class Resolver : public iface::import_reference_resolver
{
public:
    // Turns an A1-style reference into zero-based indexes: "$B$12" gives column 1, row 11, and
    // "AA1" gives 1 * 26 + 1 = 27, so column 26. The sheet is always reported as 0.
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override
    {
        // Anything up to the last '!' is a sheet name and is dropped, so "Data!C3" reads as "C3".
        const size_t bang = address.rfind('!');
        if (bang != std::string_view::npos)
            address.remove_prefix(bang + 1);
        // Letters and digits are accumulated independently of their order; only upper-case letters
        // count, and any other character but '$' throws, which ReadXlsx turns into a failed read.
        long column = 0, row = 0;
        for (char c : address) {
            if (c >= 'A' && c <= 'Z')
                column = column * 26 + (c - 'A' + 1);
            else if (c >= '0' && c <= '9')
                row = row * 10 + (c - '0');
            else if (c != '$')
                throw std::invalid_argument("not a cell reference");
        }
        orcus::spreadsheet::src_address_t a;
        a.sheet = 0;
        // A reference without letters or without digits maps that part to 0 rather than -1.
        a.column = orcus::spreadsheet::col_t(column > 0 ? column - 1 : 0);
        a.row = orcus::spreadsheet::row_t(row > 0 ? row - 1 : 0);
        return a;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        orcus::spreadsheet::src_range_t r;
        r.first = resolve_address(range.substr(0, colon));
        // "A1:F6" gives (0,0) to (5,5); without a colon the whole text is one address and the
        // range covers just that cell.
        r.last = colon == std::string_view::npos ? r.first : resolve_address(range.substr(colon + 1));
        return r;
    }
};

// Owns the strings table, the resolver and every Sheet, so the pointers it hands out stay valid
// until the Factory is destroyed.
class Factory : public iface::import_factory
{
public:
    explicit Factory(ReadSheet* target)
        : m_target(target)
    {
    }
    iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override
    {
        return &m_resolver;
    }
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t, std::string_view name) override
    {
        m_target->sheetNames << fromUtf8(name);
        // Every sheet's name is recorded, but only the first sheet is given the target.
        m_sheets.push_back(std::make_unique<Sheet>(m_sheets.empty() ? m_target : nullptr, &m_strings));
        return m_sheets.back().get();
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        // sheetNames and m_sheets are appended together in append_sheet, so when the ReadSheet
        // starts with no names a name's position is its sheet's index; an unknown name gives null.
        const int index = int(m_target->sheetNames.indexOf(fromUtf8(name)));
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override
    {
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
    }
    void finalize() override {}

private:
    ReadSheet* m_target;
    Strings m_strings;
    Resolver m_resolver;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace xlsxreadback

// Reads the workbook; false when liborcus cannot read it.
inline bool ReadXlsx(const QString& file, ReadSheet* sheet)
{
    // The Factory lives only for this call; on an exception the ReadSheet keeps whatever was read
    // before the failure.
    try {
        xlsxreadback::Factory factory(sheet);
        orcus::orcus_xlsx reader(&factory);
        reader.read_file(file.toStdString());
        return true;
    } catch (const std::exception& e) {
        qWarning("reading %s: %s", qPrintable(file), e.what());
        return false;
    }
}
