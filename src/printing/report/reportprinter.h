#pragma once
#include "printing/report/preparedreport.h"
#include "printing/report/reportpainter.h"

#include <QString>
#include <functional>

class QPageLayout;
class QPrintDialog;
class QPrinter;
class QWidget;

// Printing prepared pages on paper: the template's exact paper at full page, no driver
// margins added; the whole set repeated for the copy count, collated. A print counts
// only when the printer's queue took the job and printed it (PrintJobWatch).
namespace Report {

// Shows the print dialog for a printer already set up; true to print. Tests replace it.
using PrintDialogHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrintDialogHook(PrintDialogHook hook); // an empty hook restores Qt's print dialog

// The adjustment stored for a printer (by its name); tests replace it. By default none.
using PaperAdjustmentLookup = std::function<PaperAdjustment(const QString& printerName)>;
void SetPaperAdjustmentLookup(PaperAdjustmentLookup lookup);

struct PrintJob {
    QString title;        // the job's name in the queue
    int copyCount = 1;    // how many times the set is printed
    QString printerName;  // preselected in the dialog, or printed on without one; empty: the default
    // No printer installed: the PDF export offered instead (the preview passes its own
    // 导出PDF); empty for ExportPdfWithPicker.
    std::function<void()> exportInstead;
    // Pages that name or depend on the printer they land on (the calibration page):
    // made anew for the printer chosen in the dialog, an empty name for a file.
    std::function<PreparedReport(const QString& printerName)> prepareFor;
};

struct PrintOutcome {
    // Unfinished: the queue took the job but holds it (paused, printer failed, still
    // waiting when the watch ended); error says so.
    enum class Result { Printed, Cancelled, NoPrinter, Failed, Unfinished };
    Result result = Result::Cancelled;
    QString printerName;  // the printer the job went to (empty for a file)
    QString fileName;     // the PDF file printed to from the dialog
    int jobId = 0;        // the queue's number for the job, 0 when not known
    QString error;        // NoPrinter, Failed: what to tell the user
    bool printed() const { return result == Result::Printed; }
};

// The installed printers (the print service's queues); none means nothing can print.
QStringList InstalledPrinters();

// Through the print dialog (copy count and printer preset), with the chosen printer's
// paper adjustment when it prints on paper. No printer installed: says so and offers
// the PDF export instead, without a dialog (outcome NoPrinter, nothing more to say).
// Failed: error says "打印失败…" and why; the caller shows it.
PrintOutcome PrintWithDialog(QWidget* parent, const PreparedReport& report, const PrintJob& job);

// Straight to the printer (job.printerName, else the default), no window at all.
PrintOutcome PrintWithoutDialog(const PreparedReport& report, const PrintJob& job);

// PrintWithDialog for callers that only show a failure: false when nothing printed,
// with *error the message to show (empty when cancelled or already said).
bool PrintReport(QWidget* parent, const PreparedReport& report, int copyCount, const QString& title, QString* error);

// Paints the set on a printer that is set up, `repeats` times one after the other.
bool PaintOnPrinter(QPrinter& printer, const PreparedReport& report, int repeats,
                    const PaperAdjustment& adjustment = PaperAdjustment());

// Asks for a file name and writes the pages as PDF, saying where (the preview's
// "导出PDF"). False when cancelled or failed (the failure is shown).
bool ExportPdfWithPicker(QWidget* parent, const PreparedReport& report, const QString& title);

// The print dialog the program shows: its printer's "属性" open on `paper` (Qt would
// show the printer's default paper there) rather than on A4.
QPrintDialog* CreatePrintDialog(QPrinter& printer, const QPageLayout& paper, QWidget* parent);

} // namespace Report
