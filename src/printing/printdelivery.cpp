/*
 * Turns stored delivery notes into paper prints, a PDF export or a preview window, and writes what
 * happened into each note's log. Every entry point prepares the report first (PrepareDelivery or
 * PrepareDeliveries) and stops, showing the error if there is one, when that fails. Printing goes
 * through PrintPrepared, which picks the printer and remembers the choice per template;
 * RecordPrintOutcome and showUnprinted then turn the outcome into a log entry and a message. The
 * preview window's handlers call back into the same path, so a print from the preview is logged
 * like a direct one.
 */
#include "printing/printdelivery.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "delivery/notestore.h"
#include "printing/printjob.h"
#include "printing/sendnotedialog.h"
#include "printing/report/previewwindow.h"

#include <QDir>
#include <QWidget>
#include <cstdio>

namespace Printing {

namespace {
// A message appears only for Failed or Unfinished with a non-empty error; any other result, or one
// without text, shows nothing.
void showUnprinted(const Report::PrintOutcome& outcome)
{
    if ((outcome.result == Report::PrintOutcome::Result::Failed
         || outcome.result == Report::PrintOutcome::Result::Unfinished)
        && !outcome.error.isEmpty())
        GlobalHelper::ShowInfo(outcome.error);
}

// A print counts in the note's log once the printer printed it (the second and later
// ones as "补打"); a job the queue holds is logged as sent but not finished, and said.
void logOrShow(const QString& deliveryNo, const Report::PrintOutcome& outcome)
{
    RecordPrintOutcome(deliveryNo, outcome);
    showUnprinted(outcome);
}
} // namespace

// Printed outcomes go to RecordPrint and Unfinished ones to Record with kPrinted and kUnfinished;
// every other result writes nothing to the log.
void RecordPrintOutcome(const QString& deliveryNo, const Report::PrintOutcome& outcome)
{
    if (outcome.printed())
        NoteLog::RecordPrint(deliveryNo);
    else if (outcome.result == Report::PrintOutcome::Result::Unfinished)
        NoteLog::Record(deliveryNo, NoteLog::kPrinted, NoteLog::kUnfinished);
}

Report::PrintOutcome PrintPrepared(QWidget* parent, const Report::PreparedReport& report, int copyCount,
                                   const QString& title, const QString& templateName, const QString& printerName,
                                   std::function<void()> exportInstead)
{
    Report::PrintJob job;
    job.exportInstead = std::move(exportInstead);
    job.title = title;
    job.copyCount = copyCount;
    job.printerName = printerName;
    // An explicit printer name always wins; a remembered one is used only while it is still among
    // the installed printers, otherwise the name stays empty.
    if (job.printerName.isEmpty()) {
        const QString remembered = RememberedPrinter(templateName);
        if (!remembered.isEmpty() && Report::InstalledPrinters().contains(remembered))
            job.printerName = remembered;
    }
    // Without a parent there is no dialog and nothing is remembered, even after a successful
    // print.
    if (!parent)
        return Report::PrintWithoutDialog(report, job);
    const Report::PrintOutcome outcome = Report::PrintWithDialog(parent, report, job);
    // A queue that holds the job still is the printer chosen.
    if ((outcome.printed() || outcome.result == Report::PrintOutcome::Result::Unfinished)
        && !outcome.printerName.isEmpty() && !templateName.isEmpty())
        RememberPrinter(templateName, outcome.printerName);
    return outcome;
}

void PrintDeliveries(QWidget* parent, const QStringList& deliveryNos, const QString& templateName)
{
    PreparedDelivery prepared;
    QString error;
    if (!PrepareDeliveries(deliveryNos, templateName, &prepared, &error)) {
        if (!error.isEmpty())
            GlobalHelper::ShowInfo(error);
        return;
    }
    // All notes share one outcome, and a failure message is shown once after the loop, not once
    // per note.
    const Report::PrintOutcome outcome =
        PrintPrepared(parent, prepared.report, prepared.copyCount, prepared.title, templateName);
    // One job for all: what the queue did with it goes into each note's log.
    for (const QString& number : deliveryNos)
        RecordPrintOutcome(number, outcome);
    showUnprinted(outcome);
}

void ExportDeliveriesWithDialog(QWidget* parent, const QStringList& deliveryNos, const QString& templateName)
{
    // An empty list returns before any dialog, which also keeps first() below from running on an
    // empty list.
    if (deliveryNos.isEmpty())
        return;
    // One note suggests "送货单<no>.pdf"; three notes starting with X suggest "送货单X等3张.pdf".
    const QString suggested = QDir(DataPaths::DataFolder())
                                  .filePath(deliveryNos.size() == 1 ? QStringLiteral("送货单%1.pdf").arg(deliveryNos.first())
                                                                    : QStringLiteral("送货单%1等%2张.pdf")
                                                                          .arg(deliveryNos.first())
                                                                          .arg(deliveryNos.size()));
    QString file = GlobalHelper::shell().saveFileName(parent, QStringLiteral("导出选中送货单"), suggested,
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (file.isEmpty())
        return;
    // The check ignores case, so "a.PDF" stays as typed while "a" becomes "a.pdf".
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    if (!ExportDeliveriesPdf(deliveryNos, templateName, file, &error)) {
        if (!error.isEmpty())
            GlobalHelper::ShowInfo(error);
        return;
    }
    GlobalHelper::ShowInfo(QStringLiteral("已导出 %1 张送货单：%2").arg(deliveryNos.size()).arg(QDir::toNativeSeparators(file)));
}

void PrintDelivery(QWidget* parent, const QString& deliveryNo, const QString& templateName, bool preview)
{
    PreparedDelivery prepared;
    QString error;
    if (!PrepareDelivery(deliveryNo, templateName, &prepared, &error)) {
        if (!error.isEmpty())
            GlobalHelper::ShowInfo(error);
        return;
    }
    if (preview) {
        // With WA_DeleteOnClose the window deletes itself when closed; the handlers capture
        // deliveryNo and templateName by value because this function has returned by the time they
        // run.
        auto* window = new Report::PreviewWindow(prepared.report, prepared.copyCount, prepared.title, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setSendHandler([window, deliveryNo, templateName] { SendToCustomer(window, deliveryNo, templateName); });
        // The window is the connection's context object, so the connection ends when the window is
        // deleted.
        QObject::connect(window, &Report::PreviewWindow::exportedPdf, window,
                         [deliveryNo] { NoteLog::RecordExport(deliveryNo, QStringLiteral("PDF（预览窗口）")); });
        // Prints whatever the window currently holds (report, copy count, title) rather than the
        // first prepared copy, with an empty printer name so the remembered printer applies, and
        // with the window's own PDF export as the export-instead action.
        window->setPrintHandler([window, deliveryNo, templateName] {
            logOrShow(deliveryNo,
                      PrintPrepared(window, window->report(), window->copyCount(), window->title(), templateName,
                                    QString(), [window] { window->actExportPdfClick(); }));
        });
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    // Direct print: with a null parent this goes straight to the printer without a dialog.
    logOrShow(deliveryNo, PrintPrepared(parent, prepared.report, prepared.copyCount, prepared.title, templateName));
}

} // namespace Printing
