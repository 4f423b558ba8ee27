#pragma once
#include "printing/report/expression.h"
#include "printing/report/preparedreport.h"
#include "printing/report/reportmodel.h"

// Lays a template out over its datasets into prepared pages.
//
// Per template page: the title once at the top of the first page, the page header on
// every page, the column header above the rows of every page that has rows, one detail
// band per row of its dataset, the detail footer after the last row and the page footer
// at the bottom of every page. A detail band with rowsPerPage > 0 breaks the page after
// that many rows and, when the page has an empty-row band, pads the last page with
// ruled empty rows up to that count, as many as leave room for the detail footer; with
// rowsPerPage 0 rows run until the page is full. A row is never split across pages, and
// the last row moves to the next page with the detail footer when that does not fit
// after it.
namespace Report {

// Pages after the first start their bands no higher than `continuationTop` (mm from
// the paper's top edge), leaving room above for what is stamped on them afterwards.
PreparedReport Prepare(const Template& report, const DataSets& data, double continuationTop = 0);

// The problems that make a template unprintable with these datasets: lengths no printer
// could use (GeometryProblems), expressions that cannot be read, unknown datasets or fields, fixed rows that do not fit between the
// header and the footer. Each message names the object or band, in Chinese.
QStringList CheckTemplate(const Template& report, const DataSets& data);

// Each text box a band had to grow for, once, naming the field it prints: "客户名称
// 在三等分（固定行数）上需要加高一行（3.5 毫米）". The designer's check and the preview show them.
QStringList GrowthNotes(const PreparedReport& report, const QString& templateName);

// What the designer points out but printing accepts: objects moved past the printable
// width of their band, or wholly out of it. Chinese, naming the object and band.
QStringList PlacementWarnings(const Template& report);

} // namespace Report
