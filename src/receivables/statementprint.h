#pragma once
#include "printing/report/dataset.h"
#include "printing/report/reportmodel.h"
#include "receivables/receivables.h"

#include <QString>

// A statement on paper: the standard A4 template "对账单" (kept in its own folder,
// Data/Template/Statement, so the note templates' lists do not offer it) and the two
// datasets it prints: frxDsStatement (the header and totals, one row) and
// frxDsStatementLine (the lines).
namespace StatementPrint {

QString TemplateFile();
// The template as shipped.
Report::Template StandardTemplate();
// Writes the shipped template when the file is missing; false when it cannot be written.
bool EnsureTemplate();

Report::DataSets DataOf(const Receivables::Statement& statement);

// Prepares the statement through its template and writes a PDF; false with a reason.
bool WritePdf(const Receivables::Statement& statement, const QString& file, QString* error);

} // namespace StatementPrint
