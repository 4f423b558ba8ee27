#include "printing/report/reportprinter.h"

#include "printing/report/reportpainter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace Report {

namespace {
PrintDialogHook& hookRef()
{
    static PrintDialogHook hook;
    return hook;
}

bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    if (hookRef())
        return hookRef()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

void SetPrintDialogHook(PrintDialogHook hook)
{
    hookRef() = std::move(hook);
}

namespace {
PaperAdjustmentLookup& lookupRef()
{
    static PaperAdjustmentLookup lookup;
    return lookup;
}
} // namespace

void SetPaperAdjustmentLookup(PaperAdjustmentLookup lookup)
{
    lookupRef() = std::move(lookup);
}

bool PaintOnPrinter(QPrinter& printer, const PreparedReport& report, int repeats, const PaperAdjustment& adjustment)
{
    if (report.isEmpty())
        return false;
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutFor(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (int r = 0; r < qMax(1, repeats); ++r) {
        for (const PreparedPage& page : report.pages) {
            if (!first) {
                printer.setPageLayout(PageLayoutFor(page));
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
            }
            first = false;
            PaintPage(painter, page, printer.resolution() / 25.4, adjustment);
        }
    }
    return painter.end();
}

bool PrintReport(QWidget* parent, const PreparedReport& report, int copyCount, const QString& title, QString* error)
{
    if (report.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可打印的页面。");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("票宝"));
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutFor(report.pages.first()));
    printer.setCopyCount(qMax(1, copyCount));
    printer.setCollateCopies(true);
    if (!showPrintDialog(printer, parent))
        return false;
    // A printer that cannot repeat the job itself gets the set painted once per copy.
    const int repeats = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    // Offsets are for paper in that printer: a file printed to is never moved.
    const PaperAdjustment adjustment = printer.outputFormat() == QPrinter::NativeFormat && lookupRef()
                                           ? lookupRef()(printer.printerName())
                                           : PaperAdjustment();
    if (!PaintOnPrinter(printer, report, repeats, adjustment)) {
        if (error)
            *error = QStringLiteral("打印失败：无法启动打印机“%1”。").arg(printer.printerName());
        return false;
    }
    return true;
}

} // namespace Report
