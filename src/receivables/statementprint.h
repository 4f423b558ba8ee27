#pragma once
#include "printing/printjob.h"
#include "printing/report/expression.h"
#include "printing/report/reportmodel.h"
#include "receivables/receivables.h"

#include <QString>

// A statement on paper: the standard A4 template "对账单" (kept in its own folder,
// Data/Template/Statement, so the note templates' lists do not offer it) and the two
// datasets it prints: frxDsStatement (the header and totals, one row),
// frxDsStatementLine (the lines) and frxDsSetting (the business).
namespace StatementPrint {

QString TemplateFile();
// The template as shipped.
Report::Template StandardTemplate();
// Writes the shipped template when the file is missing; false when it cannot be written.
bool EnsureTemplate();

// frxDsSetting carries the business's title and its remark lines (address, phone) as
// the print settings hold them.
Report::DataSets DataOf(const Receivables::Statement& statement, const Printing::PageContent& business);
// The same with the business as the print settings row holds it (none without the row).
Report::DataSets DataOf(const Receivables::Statement& statement);

// Prepares the statement through its template and writes a PDF; false with a reason.
bool WritePdf(const Receivables::Statement& statement, const QString& file, QString* error);

} // namespace StatementPrint
