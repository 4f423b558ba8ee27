#pragma once
#include "printing/report/preparedreport.h"
#include "printing/report/reportpainter.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// Printing prepared pages on paper: the template's exact paper at full page, no driver
// margins added; the whole set repeated for the copy count, collated.
namespace Report {

// Shows the print dialog for a printer already set up; true to print. Tests replace it.
using PrintDialogHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrintDialogHook(PrintDialogHook hook); // an empty hook restores Qt's print dialog

// The adjustment stored for a printer (by its name); tests replace it. By default none.
using PaperAdjustmentLookup = std::function<PaperAdjustment(const QString& printerName)>;
void SetPaperAdjustmentLookup(PaperAdjustmentLookup lookup);

// Asks through the print dialog (copy count preset) and prints, with the chosen
// printer's paper adjustment when it prints on paper. False when cancelled or when the
// printer could not be started (*error then says so).
bool PrintReport(QWidget* parent, const PreparedReport& report, int copyCount, const QString& title, QString* error);

// Paints the set on a printer that is set up, `repeats` times one after the other.
bool PaintOnPrinter(QPrinter& printer, const PreparedReport& report, int repeats,
                    const PaperAdjustment& adjustment = PaperAdjustment());

} // namespace Report
