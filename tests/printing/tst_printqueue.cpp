// Printing on paper: the paper and orientation a printer is asked for, whether the queue
// took the job and what is said when it did not, a machine without any printer, the
// printer remembered per template, the paper in the print dialog's 属性, and
// piaobao --print. The queue tests run where the machine has the CUPS queues of the CI
// script (piaobao-test, a PDF printer, and piaobao-refusing, which refuses jobs) and
// are skipped elsewhere; the rest runs everywhere.
#include "common/fakeshell.h"
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "printing/notefixture.h"
#include "printing/printdelivery.h"
#include "printing/printjob.h"
#include "printing/report/previewwindow.h"
#include "printing/report/printqueue.h"
#include "printing/report/textfit.h"
#include "printing/report/reportprinter.h"
#include "printing/standardtemplates.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <memory>

namespace {

const QString kQueue = QStringLiteral("piaobao-test");
const QString kRefusingQueue = QStringLiteral("piaobao-refusing");
const QByteArray kNoService = QByteArrayLiteral("/nonexistent/piaobao-cups.sock");

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QSizeF pdfPageSize(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The box of the first word on page 1 that holds the text, in points.
QRectF wordBox(const QString& pdf, const QString& word)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">[^<]*%1")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return QRectF();
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// Whether the words of page 1 run along the page's width: a word of several
// characters is then at least 2 pt wide a character; a word turned a quarter is as
// narrow as one character (or, in the file of a PDF printer, which may not give the
// characters back nor sound heights, of no width at all).
bool textRunsAcross(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.-]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.-]+\">([^<]{3,})</word>"));
    int across = 0, other = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double width = m.captured(2).toDouble() - m.captured(1).toDouble();
        if (width >= 2.0 * m.captured(3).size())
            ++across;
        else
            ++other;
    }
    return across >= 5 && across >= 4 * other;
}

double mmToPt(double mm) { return mm / 25.4 * 72; }

bool hasQueue(const QString& name) { return Report::InstalledPrinters().contains(name); }

// What the print service keeps of a job.
struct JobAttributes {
    QString media;
    int orientation = 0;  // orientation-requested, 0 when not given
    bool landscape = false;
    int state = 0;
    int copies = 1;
};

JobAttributes jobAttributes(int jobId)
{
    JobAttributes a;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return a;
    if (ipp_attribute_t* media = ippFindAttribute(response, "media", IPP_TAG_ZERO))
        a.media = QString::fromUtf8(ippGetString(media, 0, nullptr));
    if (ipp_attribute_t* o = ippFindAttribute(response, "orientation-requested", IPP_TAG_ENUM))
        a.orientation = ippGetInteger(o, 0);
    if (ipp_attribute_t* l = ippFindAttribute(response, "landscape", IPP_TAG_BOOLEAN))
        a.landscape = ippGetBoolean(l, 0);
    if (ipp_attribute_t* c = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
        a.copies = ippGetInteger(c, 0);
    if (ipp_attribute_t* s = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        a.state = ippGetInteger(s, 0);
    ippDelete(response);
    return a;
}

// The file the PDF printer wrote for the job (cups-pdf: ~/PDF/<title>-job_<id>.pdf),
// once the job is done; empty when it did not appear.
QString printedFile(int jobId)
{
    const QDir folder(QDir::home().filePath(QStringLiteral("PDF")));
    const QString pattern = QStringLiteral("*job_%1.pdf").arg(jobId);
    for (int i = 0; i < 150; ++i) {
        const QStringList found = folder.entryList({pattern}, QDir::Files);
        if (!found.isEmpty() && jobAttributes(jobId).state >= IPP_JSTATE_CANCELED)
            return folder.filePath(found.first());
        QTest::qWait(200);
    }
    return QString();
}

void setPortrait(bool portrait)
{
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isPortrait"), portrait);
}

// Runs the program with the print service somewhere else (CUPS_SERVER), as a script would.
ProgramRun runWithService(const QStringList& arguments, const QByteArray& server)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromUtf8(server));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PIAOBAO_EXE), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestPrintQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Report::InstallFontSubstitutions(); }

    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-1"), 3));
    }

    void cleanup()
    {
        Report::SetPrintDialogHook({});
        cupsSetServer(nullptr); // back to the machine's own service
        delete m_data;
        delete m_shell;
    }

    // What the printer is asked for: a continuous form as the template defines it (241
    // mm across, 93.1 mm long, upright), whether 纵向 or 横向; a standard sheet laid
    // out wide as that sheet in landscape. Printed through Qt's printer into PDF.
    void paperAsDefined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("media");   // what Qt hands the queue
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("page");     // mm, as it comes out
        QTest::newRow("三等分 纵向") << "三等分（固定行数）" << true << "Custom.241x93.1mm" << false << QSizeF(241, 93.1);
        QTest::newRow("三等分 横向") << "三等分（固定行数）" << false << "Custom.241x93.1mm" << false << QSizeF(241, 93.1);
        QTest::newRow("二等分 纵向") << "二等分（自适应行数）" << true << "Custom.241x139.7mm" << false << QSizeF(241, 139.7);
        QTest::newRow("A4 纵向") << "A4纸张（固定行数）" << true << "A4" << false << QSizeF(210, 297);
        QTest::newRow("A4 横向") << "A4纸张（固定行数）" << false << "A4" << true << QSizeF(297, 210);
        QTest::newRow("默认 150×190") << "默认送货单" << true << "Custom.150x190mm" << false << QSizeF(150, 190);
    }

    void paperAsDefined()
    {
        QFETCH(QString, name);
        QFETCH(bool, portrait);
        QFETCH(QString, media);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, page);
        setPortrait(portrait);
        Printing::PreparedDelivery prepared;
        QString error;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("NO-1"), name, &prepared, &error), qPrintable(error));
        const QPageLayout layout = Report::PageLayoutFor(prepared.report.pages.first());
        QCOMPARE(layout.pageSize().key(), media);
        QCOMPARE(layout.orientation() == QPageLayout::Landscape, landscape);

        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("printed.pdf"));
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QWidget host;
        const Report::PrintOutcome outcome =
            Printing::PrintPrepared(&host, prepared.report, 1, prepared.title, name);
        QVERIFY2(outcome.printed(), qPrintable(outcome.error));
        QCOMPARE(outcome.fileName, pdf);
        const QSizeF size = pdfPageSize(pdf);
        QVERIFY2(qAbs(size.width() - mmToPt(page.width())) < 1 && qAbs(size.height() - mmToPt(page.height())) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QRectF customer = wordBox(pdf, QStringLiteral("华北五金机电有限公司"));
        QVERIFY(customer.isValid());
        QVERIFY(customer.width() > customer.height()); // upright, along the width
        QVERIFY(textRunsAcross(pdf));
        // A file printed to is no printer to remember.
        QVERIFY(Printing::RememberedPrinter(name).isEmpty());
    }

    // Through the real queue: the job's media is the template's paper, nothing turns
    // it, and the PDF printer's page is 241 × 93.1 mm with the text upright.
    void queueGetsThePaperAsDefined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QSizeF>("page"); // mm
        QTest::newRow("三等分") << "三等分（固定行数）" << true << "Custom.241x93.1mm" << QSizeF(241, 93.1);
        QTest::newRow("三等分 横向") << "三等分（自适应行数）" << false << "Custom.241x93.1mm" << QSizeF(241, 93.1);
        QTest::newRow("二等分") << "二等分（固定行数）" << true << "Custom.241x139.7mm" << QSizeF(241, 139.7);
        QTest::newRow("A4") << "A4纸张（固定行数）" << true << "A4" << QSizeF(210, 297);
    }

    void queueGetsThePaperAsDefined()
    {
        if (!hasQueue(kQueue))
            QSKIP("no CUPS queue piaobao-test on this machine");
        QFETCH(QString, name);
        QFETCH(bool, portrait);
        QFETCH(QString, media);
        QFETCH(QSizeF, page);
        setPortrait(portrait);
        Printing::PreparedDelivery prepared;
        QString error;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("NO-1"), name, &prepared, &error), qPrintable(error));
        const Report::PrintOutcome outcome =
            Printing::PrintPrepared(nullptr, prepared.report, 1, prepared.title, name, kQueue);
        QVERIFY2(outcome.printed(), qPrintable(outcome.error));
        QCOMPARE(outcome.printerName, kQueue);
        QVERIFY(outcome.jobId > 0);
        const JobAttributes job = jobAttributes(outcome.jobId);
        QCOMPARE(job.media, media);
        QVERIFY(!job.landscape);
        QVERIFY(job.orientation == 0 || job.orientation == IPP_ORIENT_PORTRAIT);

        const QString pdf = printedFile(outcome.jobId);
        if (pdf.isEmpty())
            QSKIP("the PDF printer wrote no file under ~/PDF; the job's media was checked");
        const QSizeF size = pdfPageSize(pdf);
        QVERIFY2(qAbs(size.width() - mmToPt(page.width())) < 1.5 && qAbs(size.height() - mmToPt(page.height())) < 1.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY(textRunsAcross(pdf));
    }

    // A queue that refuses jobs: "打印失败…" with the queue's reason, in the window
    // and on the command line; no job is made.
    void refusedJobSaysSo()
    {
        if (!hasQueue(kRefusingQueue))
            QSKIP("no refusing CUPS queue piaobao-refusing on this machine");
        const int before = Report::PrintQueue::NewestJobId(kRefusingQueue);
        QWidget host;
        Report::SetPrintDialogHook([](QPrinter& printer, QWidget*) {
            printer.setPrinterName(kRefusingQueue);
            return true;
        });
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("三等分（固定行数）"), false);
        QCOMPARE(m_shell->infos.size(), 1);
        const QString message = m_shell->infos.first();
        QVERIFY2(message.startsWith(QStringLiteral("打印失败：打印机“piaobao-refusing”没有接受打印作业。")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("已停止接收打印作业")), qPrintable(message));
        QCOMPARE(Report::PrintQueue::NewestJobId(kRefusingQueue), before);
        // A refused printer is not remembered.
        QVERIFY(Printing::RememberedPrinter(QStringLiteral("三等分（固定行数）")).isEmpty());

        const ProgramRun cli = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                           QStringLiteral("NO-1"), QStringLiteral("--printer"), kRefusingQueue});
        QCOMPARE(cli.exitCode, 1);
        QVERIFY2(cli.err.contains(QStringLiteral("打印失败")) && cli.err.contains(QStringLiteral("已停止接收打印作业")),
                 qPrintable(cli.err));
        QVERIFY(cli.out.isEmpty());
    }

    // The print service gone after the dialog was answered: the job never arrives.
    void serviceGoneSaysSo()
    {
        if (!hasQueue(kQueue))
            QSKIP("no CUPS queue piaobao-test on this machine");
        QWidget host;
        Report::SetPrintDialogHook([](QPrinter& printer, QWidget*) {
            printer.setPrinterName(kQueue);
            cupsSetServer(kNoService.constData());
            return true;
        });
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("三等分（固定行数）"), false);
        cupsSetServer(nullptr);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY2(m_shell->infos.first().startsWith(QStringLiteral("打印失败：")), qPrintable(m_shell->infos.first()));
        QVERIFY2(m_shell->infos.first().contains(QStringLiteral("打印服务没有运行或无法连接")), qPrintable(m_shell->infos.first()));
    }

    // No printer at all: said first, and the PDF export offered instead of Qt's
    // print-to-file in the home folder; the command line says so and fails.
    void noPrinterOffersThePdfExport()
    {
        cupsSetServer(kNoService.constData());
        if (!Report::InstalledPrinters().isEmpty())
            QSKIP("printers are listed without a print service");
        const QString name = QStringLiteral("三等分（固定行数）");
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("导出.pdf"));
        QWidget host;
        // Declined: nothing is written, nothing more is said.
        m_shell->confirmAnswers << false;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), name, false);
        QCOMPARE(m_shell->confirms.size(), 1);
        QVERIFY2(m_shell->confirms.first().startsWith(QStringLiteral("没有安装打印机")), qPrintable(m_shell->confirms.first()));
        QVERIFY(m_shell->confirms.first().contains(QStringLiteral("导出PDF")));
        QVERIFY(m_shell->confirms.first().contains(QStringLiteral("打印服务没有运行")));
        QVERIFY(m_shell->infos.isEmpty());
        QVERIFY(m_shell->filters.isEmpty());

        // Accepted from the preview's 打印: the export's own picker and message.
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), name, true);
        auto* preview = host.findChild<Report::PreviewWindow*>();
        QVERIFY(preview);
        m_shell->confirmAnswers << true;
        m_shell->fileAnswers << pdf;
        preview->actPrint->trigger();
        QCOMPARE(m_shell->confirms.size(), 2);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().startsWith(QStringLiteral("已导出PDF")));
        const QSizeF size = pdfPageSize(pdf);
        QVERIFY(qAbs(size.width() - mmToPt(241)) < 1 && qAbs(size.height() - mmToPt(93.1)) < 1);
        preview->close();

        const ProgramRun cli = runWithService({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                               QStringLiteral("NO-1")},
                                              kNoService);
        QCOMPARE(cli.exitCode, 1);
        QVERIFY2(cli.err.contains(QStringLiteral("没有安装打印机")) && cli.err.contains(QStringLiteral("--export-pdf")),
                 qPrintable(cli.err));
    }

    void printerRememberedPerTemplate_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("printer");
        QTest::newRow("plain") << "三等分（固定行数）" << "EPSON_LQ-630K";
        QTest::newRow("INI characters") << "a=b;c[d]#e%f" << "lp=1;x";
        QTest::newRow("blanks at the ends") << " 对账 " << "HP LaserJet";
    }

    void printerRememberedPerTemplate()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, printer);
        QVERIFY(Printing::RememberPrinter(QStringLiteral("别的模板"), QStringLiteral("laser")));
        QVERIFY(Printing::RememberPrinter(templateName, printer));
        QCOMPARE(Printing::RememberedPrinter(templateName), printer);
        QCOMPARE(Printing::RememberedPrinter(QStringLiteral("别的模板")), QStringLiteral("laser"));
        QVERIFY(Printing::RememberedPrinter(templateName.trimmed() + QStringLiteral("x")).isEmpty());
        QVERIFY(Printing::RememberPrinter(templateName, QString()));
        QVERIFY(Printing::RememberedPrinter(templateName).isEmpty());
        QCOMPARE(Printing::RememberedPrinter(QStringLiteral("别的模板")), QStringLiteral("laser"));
    }

    // The printer chosen in the dialog is kept for the template and preselected next
    // time; a printer that is gone is not preselected; --print remembers nothing.
    void dialogPreselectsTheRememberedPrinter()
    {
        if (!hasQueue(kQueue))
            QSKIP("no CUPS queue piaobao-test on this machine");
        const QString notes = QStringLiteral("三等分（固定行数）");
        const QString a4 = QStringLiteral("A4纸张（固定行数）");
        QStringList preselected;
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            preselected << (printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString());
            printer.setPrinterName(kQueue);
            return true;
        });
        QVERIFY(Printing::RememberPrinter(notes, QStringLiteral("已经拆走的打印机")));
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), notes, false);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join(QLatin1Char('\n'))));
        QVERIFY(preselected.last() != QStringLiteral("已经拆走的打印机"));
        QCOMPARE(Printing::RememberedPrinter(notes), kQueue);
        QVERIFY(Printing::RememberedPrinter(a4).isEmpty());
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), notes, false);
        QCOMPARE(preselected.last(), kQueue);

        const ProgramRun cli = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                           QStringLiteral("NO-1"), QStringLiteral("--template"), a4,
                                           QStringLiteral("--printer"), kQueue});
        QCOMPARE(cli.exitCode, 0);
        QVERIFY(Printing::RememberedPrinter(a4).isEmpty());
    }

    // piaobao --print: the note with the print settings on the printer, exit 0 once
    // the queue took it; a note or printer that does not exist is refused.
    void printCommand()
    {
        const ProgramRun help = RunProgram({QStringLiteral("--help")});
        QVERIFY(help.out.contains(QStringLiteral("--print <NOTE_NO>")));
        QVERIFY(help.out.contains(QStringLiteral("--printer <NAME>")));
        if (!hasQueue(kQueue))
            QSKIP("no CUPS queue piaobao-test on this machine");
        IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), true);
        IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("PrintCopies"), QStringLiteral("2"));
        const QString notes = QStringLiteral("三等分（固定行数）");
        QVERIFY(Printing::RememberPrinter(notes, kQueue)); // no default printer needed
        const int before = Report::PrintQueue::NewestJobId(kQueue);
        const ProgramRun printed = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                               QStringLiteral("NO-1"), QStringLiteral("--template"), notes});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QVERIFY2(printed.out.contains(QStringLiteral("已送到打印机“piaobao-test”")), qPrintable(printed.out));
        const int job = Report::PrintQueue::NewestJobId(kQueue);
        QVERIFY(job > before);
        QVERIFY(printed.out.contains(QStringLiteral("作业 %1").arg(job)));
        // The set of two labelled copies, printed twice by the queue, collated.
        const JobAttributes attributes = jobAttributes(job);
        QCOMPARE(attributes.media, QStringLiteral("Custom.241x93.1mm"));
        QCOMPARE(attributes.copies, 2);

        const ProgramRun missing = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                               QStringLiteral("NO-404"), QStringLiteral("--printer"), kQueue});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.contains(QStringLiteral("找不到送货单：NO-404")));
        const ProgramRun nowhere = RunProgram({QStringLiteral("--data"), m_data->path(), QStringLiteral("--print"),
                                               QStringLiteral("NO-1"), QStringLiteral("--printer"), QStringLiteral("没有这台")});
        QCOMPARE(nowhere.exitCode, 1);
        QVERIFY2(nowhere.err.contains(QStringLiteral("没有名为“没有这台”的打印机")) && nowhere.err.contains(kQueue),
                 qPrintable(nowhere.err));
    }

    // The print dialog's 属性 shows the job's paper, not the printer's default A4, and
    // leaves the printer set up with it.
    void propertiesShowTheTemplatePaper_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QSizeF>("shown"); // mm, width × height in the dialog
        QTest::addColumn<bool>("landscape");
        QTest::newRow("三等分") << "三等分（固定行数）" << true << QSizeF(241, 93.1) << false;
        QTest::newRow("默认 150×190") << "默认送货单" << true << QSizeF(150, 190) << false;
        QTest::newRow("A4 横向") << "A4纸张（固定行数）" << false << QSizeF(297, 210) << true;
    }

    void propertiesShowTheTemplatePaper()
    {
        QFETCH(QString, name);
        QFETCH(bool, portrait);
        QFETCH(QSizeF, shown);
        QFETCH(bool, landscape);
        setPortrait(portrait);
        Printing::PreparedDelivery prepared;
        QString error;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("NO-1"), name, &prepared, &error), qPrintable(error));
        const QPageLayout paper = Report::PageLayoutFor(prepared.report.pages.first());
        QPrinter printer(QPrinter::HighResolution);
        if (hasQueue(kQueue))
            printer.setPrinterName(kQueue);
        printer.setFullPage(true);
        printer.setPageLayout(paper);
        const std::unique_ptr<QPrintDialog> owner(Report::CreatePrintDialog(printer, paper, nullptr));
        QPrintDialog* dialog = owner.get();
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        QVERIFY(properties);
        QVERIFY(properties->isEnabled());
        QSizeF seen;
        bool seenLandscape = false;
        QString seenName;
        QTimer::singleShot(0, dialog, [&] {
            QWidget* setup = nullptr;
            for (QDialog* d : dialog->findChildren<QDialog*>())
                if (d->isVisible() && (setup = d->findChild<QWidget*>(QStringLiteral("pageSetup"))))
                    break;
            if (!setup) {
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != dialog)
                    modal->close();
                return;
            }
            seen = QSizeF(setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->value(),
                          setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->value());
            seenLandscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
            seenName = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText();
            qobject_cast<QDialog*>(setup->window())->accept();
        });
        properties->click();
        QVERIFY2(qAbs(seen.width() - shown.width()) < 0.05 && qAbs(seen.height() - shown.height()) < 0.05,
                 qPrintable(QStringLiteral("%1 x %2 (%3)").arg(seen.width()).arg(seen.height()).arg(seenName)));
        QCOMPARE(seenLandscape, landscape);
        dialog->accept();
        // What the dialog hands back is the job's paper.
        const QSizeF set = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(qAbs(set.width() - shown.width()) < 0.1 && qAbs(set.height() - shown.height()) < 0.1,
                 qPrintable(QStringLiteral("%1 x %2").arg(set.width()).arg(set.height())));
        if (!hasQueue(kQueue) || printer.outputFormat() != QPrinter::NativeFormat)
            return;
        // And the job from Qt's own dialog, 属性 confirmed, goes out on that paper.
        const int before = Report::PrintQueue::NewestJobId(kQueue);
        QVERIFY(Report::PaintOnPrinter(printer, prepared.report, 1));
        const int job = Report::PrintQueue::NewestJobId(kQueue);
        QVERIFY(job > before);
        QCOMPARE(jobAttributes(job).media, paper.pageSize().key());
    }

private:
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
