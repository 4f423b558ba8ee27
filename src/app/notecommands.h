#pragma once
#include <QString>

// The commands that read notes and write what the windows write: a note's PDF, its
// pictures, a print, a statement, a search, the number gaps. Each checks its arguments,
// calls the logic function the window calls and answers through CommandOutput.
namespace NoteCommands {

// --find-notes TEXT [--from --to]: the numbers found, one a line; the count on stderr.
int Find(const QString& text, const QString& from, const QString& to);
// --number-gaps --from --to: the missing numbers, one a line; a summary on stderr.
int NumberGaps(const QString& from, const QString& to);
// --repair-search: gives every note without a search text one (notes another program
// wrote); the number written on stdout.
int RepairSearch();
// --export-pdf NOTE_NO [NOTE_NO …] --out FILE.pdf [--template NAME]: the labelled copies
// as a PDF, of several notes one after the other in one file.
int ExportPdf(const QStringList& deliveryNos, const QString& pdfFile, const QString& templateName);
// --export-png NOTE_NO --out FOLDER [--template] [--dpi] [--copy]: one PNG per page,
// the files written on stdout.
int ExportPng(const QString& deliveryNo, const QString& folder, const QString& templateName, const QString& dpi,
              const QString& copy);
// --print NOTE_NO [--template] [--printer]: the note with the print settings, no window;
// done when the queue took the job.
int Print(const QStringList& deliveryNos, const QString& templateName, const QString& printerName);
// --export-statement CUSTOMER --from --to --out FILE.pdf|FILE.xlsx: the statement, its
// figures on stdout.
int ExportStatement(const QString& customer, const QString& from, const QString& to, const QString& out);

} // namespace NoteCommands
