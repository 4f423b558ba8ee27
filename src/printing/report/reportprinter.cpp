#include "printing/report/reportprinter.h"

#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "printing/report/printjobwatch.h"
#include "printing/report/printqueue.h"
#include "printing/report/reportpainter.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace Report {

namespace {

QString noPrinter()
{
    return PrintQueue::ServiceRunning() ? QStringLiteral("没有安装打印机，无法打印。")
                                        : QStringLiteral("没有安装打印机（打印服务没有运行），无法打印。");
}

PrintDialogHook& hookRef()
{
    static PrintDialogHook hook;
    return hook;
}

PaperAdjustmentLookup& lookupRef()
{
    static PaperAdjustmentLookup lookup;
    return lookup;
}

// Qt's "属性" dialog fills its paper list from the printer and selects the printer's
// default paper, whatever the job is set up with. When it is about to be shown the
// first time, its paper is set to the job's: one of the printer's papers of the same
// size, or the custom paper with the size typed in. The controls are found by the
// names Qt's page setup form gives them; where one is missing, nothing is changed.
class PropertiesPaper : public QObject
{
public:
    PropertiesPaper(QPrintDialog* dialog, const QPageLayout& paper) : QObject(dialog), m_dialog(dialog), m_paper(paper)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (window == m_dialog || !window->isWindow() || window->parentWidget() != m_dialog
            || window->property("piaobaoPaperShown").toBool())
            return false;
        QWidget* setup = window->findChild<QWidget*>(QStringLiteral("pageSetup"));
        if (!setup)
            return false;
        // Only the first showing of this dialog: afterwards it shows what the user chose.
        window->setProperty("piaobaoPaperShown", true);
        showPaper(setup);
        return false;
    }

private:
    void showPaper(QWidget* setup) const
    {
        auto* sizes = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* units = setup->findChild<QComboBox*>(QStringLiteral("unitCombo"));
        auto* width = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
        auto* height = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
        auto* portrait = setup->findChild<QRadioButton*>(QStringLiteral("portrait"));
        auto* landscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
        if (!sizes || !units || !width || !height || !portrait || !landscape)
            return;
        const int mm = units->findData(QVariant::fromValue(QPageLayout::Millimeter));
        if (mm >= 0 && units->currentIndex() != mm) {
            units->setCurrentIndex(mm);
            Q_EMIT units->activated(mm);
        }
        // The orientation first: a custom size is read through it.
        (m_paper.orientation() == QPageLayout::Landscape ? landscape : portrait)->click();
        const QSizeF wanted = m_paper.pageSize().size(QPageSize::Millimeter);
        int custom = -1;
        for (int i = 0; i < sizes->count(); ++i) {
            const QVariant data = sizes->itemData(i);
            if (!data.isValid()) {
                custom = i;
                continue;
            }
            const QSizeF size = qvariant_cast<QPageSize>(data).size(QPageSize::Millimeter);
            if (qAbs(size.width() - wanted.width()) < 0.5 && qAbs(size.height() - wanted.height()) < 0.5) {
                sizes->setCurrentIndex(i);
                return;
            }
        }
        if (custom < 0)
            return; // a printer without custom papers: nothing closer to show
        sizes->setCurrentIndex(custom);
        // As the sheet lies: a turned custom sheet is typed in turned back.
        const QSizeF shown = m_paper.orientation() == QPageLayout::Landscape ? wanted.transposed() : wanted;
        width->setValue(shown.width());
        height->setValue(shown.height());
    }

    QPrintDialog* m_dialog;
    QPageLayout m_paper;
};

bool showPrintDialog(QPrinter& printer, const QPageLayout& paper, QWidget* parent)
{
    if (hookRef())
        return hookRef()(printer, parent);
    QPrintDialog* dialog = CreatePrintDialog(printer, paper, parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return accepted;
}

void setUp(QPrinter& printer, const PreparedReport& report, const PrintJob& job)
{
    printer.setDocName(job.title);
    printer.setCreator(QStringLiteral("票宝"));
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutFor(report.pages.first()));
    printer.setCopyCount(qMax(1, job.copyCount));
    printer.setCollateCopies(true);
}

PrintOutcome failed(const QString& error)
{
    PrintOutcome outcome;
    outcome.result = PrintOutcome::Result::Failed;
    outcome.error = error;
    return outcome;
}

// Paints the job on the printer as the dialog (or the caller) left it and finds out
// whether it arrived: a file must exist, a queue must have taken the job.
PrintOutcome print(QPrinter& printer, const PreparedReport& report)
{
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString name = printer.printerName();
    // A printer that cannot repeat the job itself gets the set painted once per copy.
    const int repeats = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    // Offsets are for paper in that printer: a file printed to is never moved.
    const PaperAdjustment adjustment = !toFile && lookupRef() ? lookupRef()(name) : PaperAdjustment();
    const int jobsBefore = toFile ? -1 : PrintQueue::NewestJobId(name);
    // Printed to a file, the printer writes beside it: QPrinter says nothing of a write
    // that failed, so what it wrote is checked to be a whole PDF before it replaces the
    // file of that name.
    const QString target = printer.outputFileName();
    std::unique_ptr<FileReplace::Staged> staged;
    if (toFile) {
        staged = std::make_unique<FileReplace::Staged>(target);
        QString why;
        if (!staged->Reserve(&why))
            return failed(QStringLiteral("打印失败：") + FileReplace::Failure(target, why));
        printer.setOutputFileName(staged->TempPath());
    }
    const bool painted = PaintOnPrinter(printer, report, repeats, adjustment) && printer.printerState() != QPrinter::Error;
    if (toFile)
        printer.setOutputFileName(target);
    if (!painted)
        return failed(toFile ? QStringLiteral("打印失败：无法写入文件“%1”。").arg(QDir::toNativeSeparators(target))
                             : QStringLiteral("打印失败：无法启动打印机“%1”。").arg(name));
    PrintOutcome outcome;
    if (toFile) {
        QFile written(staged->TempPath());
        QString why;
        if (!written.open(QIODevice::ReadOnly) || !FileReplace::IsWholePdf(written.readAll()))
            why = QStringLiteral("生成的 PDF 不完整");
        written.close();
        if (!why.isEmpty() || !staged->Commit(&why))
            return failed(QStringLiteral("打印失败：") + FileReplace::Failure(target, why));
        outcome.fileName = target;
        outcome.result = PrintOutcome::Result::Printed;
        return outcome;
    }
    const QString refusal = PrintQueue::SubmitRefusal(name, jobsBefore, &outcome.jobId);
    if (!refusal.isEmpty())
        return failed(QStringLiteral("打印失败：打印机“%1”没有接受打印作业。\n原因：%2。").arg(name, refusal));
    outcome.printerName = name;
    outcome.result = PrintOutcome::Result::Printed;
    if (outcome.jobId <= 0)
        return outcome; // nothing to follow: taken is all that is known
    std::unique_ptr<PrintJobWatch> watch = MakeJobWatch();
    const JobVerdict verdict = FollowJob(*watch, name, outcome.jobId, JobWatchTime());
    if (verdict.kind == JobVerdict::Kind::Unfinished) {
        outcome.result = PrintOutcome::Result::Unfinished;
        outcome.error = verdict.message + QStringLiteral("。");
    } else if (verdict.kind == JobVerdict::Kind::Failed) {
        outcome.result = PrintOutcome::Result::Failed;
        outcome.error = QStringLiteral("打印失败：%1。").arg(verdict.message);
    }
    return outcome;
}

} // namespace

void SetPrintDialogHook(PrintDialogHook hook)
{
    hookRef() = std::move(hook);
}

void SetPaperAdjustmentLookup(PaperAdjustmentLookup lookup)
{
    lookupRef() = std::move(lookup);
}

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QPrintDialog* CreatePrintDialog(QPrinter& printer, const QPageLayout& paper, QWidget* parent)
{
    auto* dialog = new QPrintDialog(&printer, parent);
    dialog->setWindowTitle(QStringLiteral("打印"));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    new PropertiesPaper(dialog, paper);
    return dialog;
}

namespace {
// The continuation stamp sits in the top margin: a printer that cannot reach that far
// up gets it just below the edge it reports.
PreparedPage withinPrintableTop(const PreparedPage& page, const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return page;
    const double top = printer.pageLayout().minimumMargins().top()
        * (printer.pageLayout().units() == QPageLayout::Millimeter ? 1.0 : 25.4 / 72.0);
    PreparedPage moved = page;
    for (ReportObject& item : moved.items)
        if (item.name == kContinuationStampName && item.y < top)
            item.y = top;
    return moved;
}
} // namespace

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
            PaintPage(painter, withinPrintableTop(page, printer), printer.resolution() / 25.4, adjustment);
        }
    }
    return painter.end();
}

PrintOutcome PrintWithDialog(QWidget* parent, const PreparedReport& report, const PrintJob& job)
{
    if (report.isEmpty())
        return failed(QStringLiteral("没有可打印的页面。"));
    PrintOutcome outcome;
    // Without a printer Qt's dialog would offer only a file in the home folder; the
    // export the preview offers is the better way to a PDF.
    if (!hookRef() && InstalledPrinters().isEmpty()) {
        outcome.result = PrintOutcome::Result::NoPrinter;
        if (!GlobalHelper::ShowConfirm(noPrinter() + QStringLiteral("\n可以改为导出 PDF 文件（即打印预览中的“导出PDF”）。要现在导出吗？")))
            return outcome;
        if (job.exportInstead)
            job.exportInstead();
        else
            ExportPdfWithPicker(parent, report, job.title);
        return outcome;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!job.printerName.isEmpty() && InstalledPrinters().contains(job.printerName))
        printer.setPrinterName(job.printerName);
    setUp(printer, report, job);
    if (!showPrintDialog(printer, PageLayoutFor(report.pages.first()), parent))
        return outcome; // cancelled
    if (job.prepareFor) {
        const PreparedReport chosen =
            job.prepareFor(printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString());
        if (!chosen.isEmpty())
            return print(printer, chosen);
    }
    return print(printer, report);
}

PrintOutcome PrintWithoutDialog(const PreparedReport& report, const PrintJob& job)
{
    if (report.isEmpty())
        return failed(QStringLiteral("没有可打印的页面。"));
    const QStringList printers = InstalledPrinters();
    if (printers.isEmpty()) {
        PrintOutcome outcome = failed(noPrinter());
        outcome.result = PrintOutcome::Result::NoPrinter;
        return outcome;
    }
    QString name = job.printerName;
    if (name.isEmpty())
        name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() && printers.size() == 1)
        name = printers.first();
    if (name.isEmpty())
        return failed(QStringLiteral("没有设置默认打印机，请指定打印机：%1").arg(printers.join(QStringLiteral("、"))));
    if (!printers.contains(name))
        return failed(QStringLiteral("没有名为“%1”的打印机。已安装的打印机：%2").arg(name, printers.join(QStringLiteral("、"))));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return failed(QStringLiteral("打印失败：无法启动打印机“%1”。").arg(name));
    setUp(printer, report, job);
    return print(printer, report);
}

bool PrintReport(QWidget* parent, const PreparedReport& report, int copyCount, const QString& title, QString* error)
{
    PrintJob job;
    job.title = title;
    job.copyCount = copyCount;
    const PrintOutcome outcome = PrintWithDialog(parent, report, job);
    if (error)
        *error = outcome.result == PrintOutcome::Result::Failed || outcome.result == PrintOutcome::Result::Unfinished
                     ? outcome.error
                     : QString();
    return outcome.printed();
}

bool ExportPdfWithPicker(QWidget* parent, const PreparedReport& report, const QString& title)
{
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = GlobalHelper::shell().saveFileName(parent, QStringLiteral("导出PDF"),
                                                            QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                                            QStringLiteral("PDF 文件 (*.pdf)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!WritePdf(file, report, title, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    GlobalHelper::ShowInfo(QStringLiteral("已导出PDF：%1").arg(QDir::toNativeSeparators(file)));
    return true;
}

} // namespace Report
