#include "printing/printdelivery.h"

#include "core/adohelper.h"
#include "core/datapaths.h"
#include "core/globalhelper.h"
#include "core/notelog.h"
#include "printing/printjob.h"
#include "printing/printsettings.h"
#include "printing/sendnotedialog.h"
#include "printing/report/previewwindow.h"

#include <QWidget>
#include <cstdio>

namespace Printing {

namespace {
void showFailure(const Report::PrintOutcome& outcome)
{
    if (outcome.result == Report::PrintOutcome::Result::Failed && !outcome.error.isEmpty())
        GlobalHelper::ShowInfo(outcome.error);
}

// A print counts in the note's log once the printer took it (the second and later
// ones as "补打"); a failure is shown.
void logOrShow(const QString& deliveryNo, const Report::PrintOutcome& outcome)
{
    if (outcome.printed())
        NoteLog::RecordPrint(deliveryNo);
    showFailure(outcome);
}
} // namespace

Report::PrintOutcome PrintPrepared(QWidget* parent, const Report::PreparedReport& report, int copyCount,
                                   const QString& title, const QString& templateName, const QString& printerName,
                                   std::function<void()> exportInstead)
{
    Report::PrintJob job;
    job.exportInstead = std::move(exportInstead);
    job.title = title;
    job.copyCount = copyCount;
    job.printerName = printerName;
    if (job.printerName.isEmpty()) {
        const QString remembered = RememberedPrinter(templateName);
        if (!remembered.isEmpty() && Report::InstalledPrinters().contains(remembered))
            job.printerName = remembered;
    }
    if (!parent)
        return Report::PrintWithoutDialog(report, job);
    const Report::PrintOutcome outcome = Report::PrintWithDialog(parent, report, job);
    if (outcome.printed() && !outcome.printerName.isEmpty() && !templateName.isEmpty())
        RememberPrinter(templateName, outcome.printerName);
    return outcome;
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
        auto* window = new Report::PreviewWindow(prepared.report, prepared.copyCount, prepared.title, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setSendHandler([window, deliveryNo, templateName] { SendToCustomer(window, deliveryNo, templateName); });
        QObject::connect(window, &Report::PreviewWindow::exportedPdf, window,
                         [deliveryNo] { NoteLog::RecordExport(deliveryNo, QStringLiteral("PDF（预览窗口）")); });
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
    logOrShow(deliveryNo, PrintPrepared(parent, prepared.report, prepared.copyCount, prepared.title, templateName));
}

int RunPrintCommand(const QString& deliveryNo, const QString& templateName, const QString& printerName)
{
    const QString name = templateName.isEmpty() ? DefaultTemplateName() : templateName;
    if (name.isEmpty())
        return ReportCommandError(QStringLiteral("模板目录中没有打印模板：%1").arg(DataPaths::TemplateFolder()));
    if (!ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), deliveryNo, false))
        return ReportCommandError(QStringLiteral("找不到送货单：%1").arg(deliveryNo));
    PreparedDelivery prepared;
    QString error;
    if (!PrepareDelivery(deliveryNo, name, &prepared, &error))
        return ReportCommandError(error.isEmpty() ? QStringLiteral("读取送货单失败：%1").arg(deliveryNo) : error);
    const Report::PrintOutcome outcome = PrintPrepared(nullptr, prepared.report, prepared.copyCount, prepared.title, name, printerName);
    if (outcome.printed())
        NoteLog::RecordPrint(deliveryNo);
    if (!outcome.printed()) {
        QString message = outcome.error;
        if (outcome.result == Report::PrintOutcome::Result::NoPrinter)
            message += QStringLiteral("可以用 --export-pdf NOTE_NO --out FILE.pdf 导出 PDF 文件。");
        return ReportCommandError(message);
    }
    const QString job = outcome.jobId > 0 ? QStringLiteral("，作业 %1").arg(outcome.jobId) : QString();
    std::fputs(QStringLiteral("已送到打印机“%1”：%2（模板：%3%4）\n").arg(outcome.printerName, prepared.title, name, job)
                   .toUtf8()
                   .constData(),
               stdout);
    return 0;
}

} // namespace Printing
