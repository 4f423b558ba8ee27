#pragma once
#include "printing/report/reportprinter.h"

#include <QString>
#include <functional>

class QWidget;

namespace Printing {
// Prints (preview false) or previews (true) a stored note through a template of the
// template folder, in its labelled copies.
void PrintDelivery(QWidget* parent, const QString& deliveryNo, const QString& templateName, bool preview);

// Prints several stored notes in one job through one print dialog (PrepareDeliveries);
// each note's log gets the print once the printer took the job.
void PrintDeliveries(QWidget* parent, const QStringList& deliveryNos, const QString& templateName);
// Asks for a PDF file and writes the notes into it (ExportDeliveriesPdf); a failure is
// shown, success said in a box naming the file.
void ExportDeliveriesWithDialog(QWidget* parent, const QStringList& deliveryNos, const QString& templateName);

// Prints prepared pages of a template on paper: on `printerName`, else on the printer
// remembered for the template (when it is still installed), else the default. With a
// parent through the print dialog, the printer preselected there, and the printer
// chosen is remembered for the template once its queue took the job; without one
// straight to the printer, remembering nothing. The window and --print both print
// through here. `exportInstead`: see Report::PrintJob.
Report::PrintOutcome PrintPrepared(QWidget* parent, const Report::PreparedReport& report, int copyCount,
                                   const QString& title, const QString& templateName,
                                   const QString& printerName = QString(),
                                   std::function<void()> exportInstead = {});

// The note's log after a print: "打印" (or "补打") once printed, "打印" with
// "已送打印机（未完成）" when the queue holds the job; nothing otherwise.
void RecordPrintOutcome(const QString& deliveryNo, const Report::PrintOutcome& outcome);

} // namespace Printing
