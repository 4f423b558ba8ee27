// Printing a stored note: every shipped template to PDF and read back with poppler,
// labelled copies and sets, the preview window, and the failures a user can meet.
#include "common/fakeshell.h"
#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "core/searchfilehelper.h"
#include "core/datapaths.h"
#include "core/inihelper.h"
#include "printing/notefixture.h"
#include "printing/printdelivery.h"
#include "printing/printjob.h"
#include "printing/sendnote.h"
#include "printing/sendnotedialog.h"
#include "printing/report/previewwindow.h"
#include "printing/report/reportfonts.h"
#include "common/machinefonts.h"
#include "printing/report/reportprinter.h"
#include "printing/report/reportxml.h"
#include "printing/standardtemplates.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTest>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString pdfText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), pdf, QStringLiteral("-")});
}

// The top left corner (mm) of the first word of page 1 that starts with the text.
QPointF wordPosition(const QString& pdf, const QString& word)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return QPointF(-1, -1);
    return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72.0);
}

void setCopies(bool lian2, bool lian3, const QString& printCopies = QStringLiteral("1"))
{
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), lian2);
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), lian3);
    IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("PrintCopies"), printCopies);
}

Report::PreviewWindow* lastPreview(QWidget* host)
{
    const auto previews = host->findChildren<Report::PreviewWindow*>();
    return previews.isEmpty() ? nullptr : previews.last();
}

} // namespace

class TestPrintJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
    }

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
        delete m_data;
        delete m_shell;
    }

    void everyShippedTemplateToPdf_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : Printing::StandardTemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyShippedTemplateToPdf()
    {
        QFETCH(QString, name);
        setCopies(true, true);
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("out.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), name, pdf, &error), qPrintable(error));

        // Three copies of one page each, on the template's own paper.
        const Report::Template t = Printing::StandardTemplate(name);
        QCOMPARE(pdfPages(pdf), 3);
        const QSizeF size = pdfPageSize(pdf);
        QVERIFY2(qAbs(size.width() - t.pages[0].width / 25.4 * 72) <= 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - t.pages[0].height / 25.4 * 72) <= 0.5, qPrintable(QString::number(size.height())));

        // The Chinese faces are embedded and their text copies out as the same characters.
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("UMing")), qPrintable(fonts));
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
        const QStringList labels{QStringLiteral("① 存根联"), QStringLiteral("② 客户联"), QStringLiteral("③ 财务联")};
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("华北五金机电有限公司")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("北京市海淀区中关村南大街")));
            QVERIFY(text.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整")));
            QVERIFY(text.contains(QStringLiteral("2016年05月24日")));
            QVERIFY(text.contains(QStringLiteral("NO-1")));
            if (name != QStringLiteral("三等分无明细")) {
                QVERIFY(text.contains(QStringLiteral("产品3 规格30")));
                QVERIFY(text.contains(QStringLiteral("15.50")));
            }
            if (name == Printing::kDefaultLayoutName) {
                // Texts land where the template puts them (box + 0.5 mm, 0.25 mm text gap).
                const QPointF customer = wordPosition(pdf, QStringLiteral("客户名称"));
                QVERIFY2(qAbs(customer.x() - (10 + 0 + 0.5)) <= 0.3, qPrintable(QString::number(customer.x())));
                QVERIFY2(qAbs(customer.y() - (10 + 12.15 + 0.25)) <= 0.3, qPrintable(QString::number(customer.y())));
                const QPointF maker = wordPosition(pdf, QStringLiteral("制单人员"));
                QVERIFY(qAbs(maker.x() - (10 + 76 + 0.5)) <= 0.3);
                QVERIFY(qAbs(maker.y() - (10 + 12.15 + 0.25)) <= 0.3);
                const QPointF sign = wordPosition(pdf, QStringLiteral("送货单位及经手人"));
                QVERIFY(qAbs(sign.x() - (10 + 64.15 + 0.5)) <= 0.3);
                QVERIFY(qAbs(sign.y() - (10 + 37 + 15 * 7 + 19.32 + 0.25)) <= 0.3);
                QVERIFY(text.contains(QStringLiteral("名 称 及 规 格")));
                QVERIFY(!text.contains(QStringLiteral("存根联")));
            } else {
                // Each copy carries its own label, in order.
                for (int other = 0; other < 3; ++other)
                    QCOMPARE(text.contains(labels[other]), other == page - 1);
                QVERIFY(text.contains(QStringLiteral("制单人：系统管理员")));
            }
        }
    }

    void numberWithApostrophePrintsItsOwnLines()
    {
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("A'1"), 2, QStringLiteral("撇号客户")));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("A"), 5, QStringLiteral("别的客户")));
        Report::DataSets data;
        QVERIFY(Printing::LoadDeliveryData(QStringLiteral("A'1"), &data));
        QCOMPARE(data.find(QStringLiteral("frxDsMain"))->rowCount(), 1);
        QCOMPARE(data.find(QStringLiteral("frxDsMain"))->value(0, QStringLiteral("CustomerName")).toString(),
                 QStringLiteral("撇号客户"));
        QCOMPARE(data.find(QStringLiteral("frxDsDetail"))->rowCount(), 2);
        QCOMPARE(data.find(QStringLiteral("frxDsSetting"))->value(0, QStringLiteral("DeliveryTitle")).toString(),
                 QStringLiteral("送货单"));
    }

    void logoPrintsFromItsFile()
    {
        // A path holding an apostrophe is stored and printed as chosen.
        const QString logo = QDir(m_data->root()).filePath(QStringLiteral("O'Brien logo.png"));
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(logo));
        QVERIFY(ADOHelper::ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ? where id = 1"), {logo}));
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("logo.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error),
                 qPrintable(error));
        const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY2(images.contains(QStringLiteral(" 120    40 ")), qPrintable(images));

        // A path that names no file prints no logo and no error.
        QVERIFY(ADOHelper::ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ? where id = 1"),
                                   {QStringLiteral("/nowhere/logo.png")}));
        QVERIFY(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        QVERIFY(!run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral(" 120 ")));
        QVERIFY(m_shell->errors.isEmpty());
    }

    void oversizeLogoIsLeftOut()
    {
        // A picture followed by megabytes of nothing still loads; past the limit it is
        // not read at all, and the note prints without it.
        const QString logo = QDir(m_data->root()).filePath(QStringLiteral("huge logo.png"));
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(logo));
        QFile file(logo);
        QVERIFY(file.resize(Printing::kMaxLogoBytes + 1));
        QCOMPARE(Printing::LogoRefusal(logo),
                 QStringLiteral("Logo 图片“%1”超过 20 MB，不能使用。请选择较小的图片。").arg(QDir::toNativeSeparators(logo)));
        QVERIFY(ADOHelper::ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ? where id = 1"), {logo}));
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("hugelogo.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error),
                 qPrintable(error));
        QVERIFY(!run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral(" 120    40 ")));
        // At the limit it is still a logo.
        QVERIFY(file.resize(Printing::kMaxLogoBytes));
        QVERIFY(Printing::LogoRefusal(logo).isEmpty());
        QVERIFY(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        QVERIFY(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral(" 120    40 ")));
    }

    void failuresNameTheProblem()
    {
        QString error;
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("x.pdf"));
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-404"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        QVERIFY(error.contains(QStringLiteral("NO-404")));
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("没有这个"), pdf, &error));
        QVERIFY(error.contains(QStringLiteral("没有这个")));

        // The window says which template is missing, in an information box.
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("没有这个"), true);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("找不到打印模板“没有这个”")));
        QVERIFY(!lastPreview(&host));

        // A damaged file and a template with an unknown field: one message, no preview.
        QFile broken(Printing::TemplateFile(QStringLiteral("坏的")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<report><page width=\"100\"");
        broken.close();
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("坏的"), true);
        QCOMPARE(m_shell->infos.size(), 2);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("模板文件格式错误")));

        QFile file(Printing::TemplateFile(QStringLiteral("A4纸张（固定行数）")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        xml.replace("&quot;CustomerName&quot;", "&quot;CustomerNam&quot;");
        xml.replace("\"CustomerName\"", "\"CustomerNam\"");
        QFile changed(Printing::TemplateFile(QStringLiteral("改坏的")));
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write(xml);
        changed.close();
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("改坏的"), true);
        QCOMPARE(m_shell->infos.size(), 3);
        QVERIFY2(m_shell->infos.last().contains(QStringLiteral("未知的字段 frxDsMain.\"CustomerNam\"")),
                 qPrintable(m_shell->infos.last()));
        QVERIFY(!lastPreview(&host));
    }

    void absurdSizesAreRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("paper 1e9 wide") << "width" << 1e9 << "打印模板“离谱”的纸张大小不合理";
        QTest::newRow("paper 1e300 high") << "height" << 1e300 << "打印模板“离谱”的纸张大小不合理";
        QTest::newRow("margin -1e9") << "marginLeft" << -1e9 << "打印模板“离谱”的页边距不合理";
        QTest::newRow("object at 1e300") << "x" << 1e300 << "打印模板“离谱”的对象“CustomerName”的位置或大小不合理";
    }

    void absurdSizesAreRefused()
    {
        // Such a template used to give a blank PDF reported as exported and an empty preview.
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(QString, mentions);
        Report::Template t = Printing::StandardTemplate(QStringLiteral("A4纸张（固定行数）"));
        Report::Page& page = t.pages[0];
        double* target = what == "width"    ? &page.width
                         : what == "height" ? &page.height
                         : what == "marginLeft" ? &page.marginLeft
                                               : &t.findObject(QStringLiteral("CustomerName"))->x;
        *target = value;
        QFile file(Printing::TemplateFile(QStringLiteral("离谱")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Report::WriteTemplate(t));
        file.close();

        QString error;
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("离谱.pdf"));
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("离谱"), pdf, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QVERIFY(!QFileInfo::exists(pdf));

        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("离谱"), true);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY2(m_shell->infos.last().contains(mentions), qPrintable(m_shell->infos.last()));
        QVERIFY(!lastPreview(&host));
    }

    void templateEndingInCapitals()
    {
        // A template copied as Big.TPL is listed as "Big" and prints.
        QVERIFY(QFile::copy(Printing::TemplateFile(QStringLiteral("A4纸张（固定行数）")),
                            QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("Big.TPL"))));
        QVERIFY(SearchFileHelper::SearchFiles(DataPaths::TemplateFolder(), true, QStringLiteral(".tpl"))
                    .contains(QStringLiteral("Big")));
        QString error;
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("big.pdf"));
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("Big"), pdf, &error), qPrintable(error));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void printingRepeatsTheSet_data()
    {
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        QTest::addColumn<QString>("printCopies");
        QTest::addColumn<QString>("labels"); // page by page
        QTest::newRow("defaults") << false << false << "1" << "1";
        QTest::newRow("three copies, one set") << true << true << "1" << "123";
        QTest::newRow("three copies, two sets") << true << true << "2" << "123123";
        QTest::newRow("first and third, two sets") << false << true << "2" << "1313";
        QTest::newRow("empty count prints one set") << true << false << "" << "12";
    }

    void printingRepeatsTheSet()
    {
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        QFETCH(QString, printCopies);
        QFETCH(QString, labels);
        setCopies(lian2, lian3, printCopies);
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("printed.pdf"));
        int presetCopies = 0;
        QPageLayout layout;
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            presetCopies = printer.copyCount();
            layout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("三等分（固定行数）"), false);
        QVERIFY(!lastPreview(&host)); // printed straight away
        QCOMPARE(presetCopies, qMax(1, printCopies.toInt()));
        QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).width() - 241) < 0.1);
        QVERIFY(qAbs(layout.fullRect(QPageLayout::Millimeter).height() - 93.1) < 0.1);
        QCOMPARE(layout.margins(), QMarginsF());
        QCOMPARE(pdfPages(pdf), labels.size());
        const QStringList names{QStringLiteral("① 存根联"), QStringLiteral("② 客户联"), QStringLiteral("③ 财务联")};
        for (int page = 0; page < labels.size(); ++page)
            QVERIFY(pdfText(pdf, page + 1).contains(names.at(labels.at(page).digitValue() - 1)));
    }

    void previewWindow()
    {
        setCopies(true, true, QStringLiteral("2"));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-20"), 20));
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-20"), QStringLiteral("默认送货单"), true);
        Report::PreviewWindow* preview = lastPreview(&host);
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->pageCount(), 6); // two pages a copy, three copies
        QCOMPARE(preview->windowTitle(), QStringLiteral("打印预览 - 送货单 NO-20"));
        preview->resize(900, 700);
        QTRY_COMPARE(preview->size(), QSize(900, 700));

        // Navigation.
        QCOMPARE(preview->currentPage(), 0);
        QVERIFY(!preview->actPrior->isEnabled());
        preview->actNext->trigger();
        QCOMPARE(preview->currentPage(), 1);
        preview->actLast->trigger();
        QCOMPARE(preview->currentPage(), 5);
        QVERIFY(!preview->actNext->isEnabled());
        preview->actFirst->trigger();
        QCOMPARE(preview->currentPage(), 0);

        // Zoom: 100 % is the paper's size on screen; a whole page fits the view.
        preview->cbZoom->setCurrentText(QStringLiteral("100%"));
        QVERIFY(qAbs(preview->pixelsPerMm() - preview->logicalDpiX() / 25.4) < 0.01);
        preview->cbZoom->setCurrentText(QStringLiteral("整页"));
        QVERIFY(preview->pixelsPerMm() * 190 <= preview->height());
        preview->cbZoom->setCurrentText(QStringLiteral("适合宽度"));
        QVERIFY(preview->pixelsPerMm() * 150 <= preview->width());
        QVERIFY(preview->pixelsPerMm() * 150 > preview->width() * 0.8);

        // Export writes the pages shown; print presets the configured number of sets.
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("预览.pdf"));
        m_shell->fileAnswers << pdf;
        preview->actExportPdf->trigger();
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("已导出PDF")));
        QCOMPARE(pdfPages(pdf), 6);
        QVERIFY(pdfText(pdf, 5).contains(QStringLiteral("产品1 规格10")));

        int presetCopies = 0;
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            presetCopies = printer.copyCount();
            return false; // cancelled
        });
        preview->actPrint->trigger();
        QCOMPARE(presetCopies, 2);
        QCOMPARE(m_shell->infos.size(), 1); // a cancelled print says nothing
        preview->close();
    }

    void sendFileStemIsSafe_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << "华北五金" << "NO-1" << "华北五金_NO-1_20160524";
        QTest::newRow("separators") << "A/B\\C:D*E?F\"G<H>I|J" << "X/1" << "A_B_C_D_E_F_G_H_I_J_X_1_20160524";
        QTest::newRow("climbing out") << "../../etc" << "1" << "_._.._etc_1_20160524";
        QTest::newRow("control characters") << QStringLiteral("甲\n乙\t") << "1" << "甲_乙_1_20160524";
        QTest::newRow("no name") << "  " << "7" << "送货单_7_20160524";
        // At most 120 bytes, cut between characters: 40 of 3 bytes, or 30 of 4 (a pair).
        QTest::newRow("long name") << QString(60, QChar(0x4E94)) << "1" << QString(40, QChar(0x4E94));
        QTest::newRow("long name of pairs") << QString::fromUtf8("😀").repeated(40) << "1"
                                            << QString::fromUtf8("😀").repeated(30);
        QTest::newRow("%1 stays literal") << "利达%1号仓" << "2" << "利达%1号仓_2_20160524";
    }

    // Names a file name cannot tell apart get files of their own in one folder.
    void fileNamesAreUniqueInTheirFolder()
    {
        QSet<QString> taken;
        QStringList names;
        for (const QString& customer : {QStringLiteral("五金/建材"), QStringLiteral("五金:建材"), QStringLiteral("五金_建材"),
                                        QStringLiteral("Ab"), QStringLiteral("aB")})
            names << Printing::UniqueFileName(Printing::SafeFileName(customer), QStringLiteral(".pdf"), &taken);
        QCOMPARE(names, (QStringList{"五金_建材.pdf", "五金_建材_2.pdf", "五金_建材_3.pdf", "Ab.pdf", "aB_2.pdf"}));
        // A name at the limit keeps its number within it.
        const QString full(40, QChar(0x4E94));
        QCOMPARE(Printing::UniqueFileName(full, ".pdf", &taken), full + ".pdf");
        QCOMPARE(Printing::UniqueFileName(full, ".pdf", &taken), QString(39, QChar(0x4E94)) + "_2.pdf");
    }

    void sendFileStemIsSafe()
    {
        QFETCH(QString, customer);
        QFETCH(QString, number);
        QFETCH(QString, stem);
        QCOMPARE(Printing::SendFileStem(customer, number, QDate(2016, 5, 24)), stem);
    }

    // The customer's copy as pictures of the paper's size at the resolution, white,
    // with the table's rules where the template puts them, and a PDF beside them.
    void sendWritesPicturesAndPdf()
    {
        setCopies(false, false); // the chosen copy is sent whether or not it is printed
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-20"), 20));
        Printing::SendRequest request;
        request.deliveryNo = QStringLiteral("NO-20");
        request.templateName = QStringLiteral("默认送货单");
        request.folder = QDir(m_data->root()).filePath(QStringLiteral("发送"));
        request.dpi = 150;
        Printing::SendResult result;
        QString error;
        QVERIFY2(Printing::SendToFolder(request, &result, &error), qPrintable(error));
        QCOMPARE(result.pictures.size(), 2);
        QCOMPARE(QFileInfo(result.pictures.first()).fileName(), QStringLiteral("华北五金机电有限公司_NO-20_20160524_1.png"));
        QCOMPARE(QFileInfo(result.pdf).fileName(), QStringLiteral("华北五金机电有限公司_NO-20_20160524.pdf"));
        QCOMPARE(pdfPages(result.pdf), 2);
        QVERIFY(pdfText(result.pdf, 2).contains(QStringLiteral("② 客户联"))); // the continuation page names its copy
        const QImage page(result.pictures.first());
        QVERIFY(qAbs(page.width() - 150 * 150 / 25.4) <= 1);
        QVERIFY(qAbs(page.height() - 190 * 150 / 25.4) <= 1);
        QVERIFY(!page.hasAlphaChannel());
        QCOMPARE(page.pixelColor(2, 2), QColor(Qt::white));
        // The table's left rule: x 10 mm (the margin), inside the header row (y 40–47 mm).
        const int ruleX = qRound(10 * 150 / 25.4);
        const int rowY = qRound(44 * 150 / 25.4);
        bool dark = false;
        for (int x = ruleX - 1; x <= ruleX + 1; ++x)
            dark = dark || qGray(page.pixel(x, rowY)) < 128;
        QVERIFY(dark);
        QVERIFY(qGray(page.pixel(ruleX - 6, rowY)) > 200);
        QCOMPARE(result.firstPage.size(), page.size());

        request.dpi = 10;
        QVERIFY(!Printing::SendToFolder(request, &result, &error));
        QVERIFY(error.contains(QStringLiteral("分辨率")));
        request.dpi = 150;
        request.deliveryNo = QStringLiteral("NO-404");
        QVERIFY(!Printing::SendToFolder(request, &result, &error));
        QVERIFY(error.contains(QStringLiteral("找不到送货单")));
    }

    // A disk that fills up while a PDF, a picture or a template is written: the call
    // fails naming the file, the older file of that name stays as it was, nothing is
    // left beside it, and the note log records no export.
    void aFullDiskKeepsTheOldFiles()
    {
        const QString folder = QDir(m_data->root()).filePath(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(folder));
        auto files = [&folder] { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
        auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        auto exports = [] {
            QSqlQuery q(ADOHelper::Database());
            return q.exec(QStringLiteral("select count(*) from tb_NoteLog where Action = '导出'")) && q.next()
                       ? q.value(0).toInt()
                       : -1;
        };
        const QString pdf = QDir(folder).filePath(QStringLiteral("note.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error),
                 qPrintable(error));
        const QByteArray goodPdf = bytes(pdf);
        const int logged = exports();
        QVERIFY(logged >= 1);
        {
            FileSizeLimit limit(2048);
            QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(pdf)) && error.contains(QStringLiteral("文件太大")), qPrintable(error));
        QCOMPARE(bytes(pdf), goodPdf);
        QCOMPARE(exports(), logged);

        // Pictures and PDF of 发送: all of them or none.
        Printing::SendRequest request;
        request.deliveryNo = QStringLiteral("NO-1");
        request.templateName = QStringLiteral("默认送货单");
        request.folder = folder;
        request.dpi = 150;
        request.pdf = true;
        Printing::SendResult result;
        QVERIFY2(Printing::SendToFolder(request, &result, &error), qPrintable(error));
        const QStringList before = files();
        QVERIFY(before.size() >= 3);
        const QString picture = result.pictures.first();
        const QByteArray goodPicture = bytes(picture);
        {
            FileSizeLimit limit(4096);
            QVERIFY(!Printing::SendToFolder(request, &result, &error));
        }
        QVERIFY2(error.contains(QStringLiteral("文件太大")), qPrintable(error));
        QVERIFY(result.pictures.isEmpty() && result.pdf.isEmpty());
        QCOMPARE(files(), before);
        QCOMPARE(bytes(picture), goodPicture);
        QCOMPARE(exports(), logged + 1);

        // A template saved on a full disk stays as it was: not an empty file.
        const QString tpl = QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("默认送货单.tpl"));
        const QByteArray goodTemplate = bytes(tpl);
        QVERIFY(!goodTemplate.isEmpty());
        Report::Template loaded;
        QVERIFY(Report::LoadTemplateFile(tpl, &loaded, &error));
        {
            FileSizeLimit limit(256);
            QVERIFY(!Report::SaveTemplateFile(tpl, loaded, &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(tpl)), qPrintable(error));
        QCOMPARE(bytes(tpl), goodTemplate);

        // Templates written at start onto a full disk: none becomes an empty file, and
        // one left empty by an older build is written again at the next start.
        const QString fresh = QDir(m_data->root()).filePath(QStringLiteral("新模板"));
        {
            FileSizeLimit limit(256);
            QVERIFY(!Printing::WriteStandardTemplates(fresh));
        }
        QVERIFY(QDir(fresh).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile empty(QDir(fresh).filePath(QStringLiteral("默认送货单.tpl")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(Printing::WriteStandardTemplates(fresh));
        QVERIFY(Report::LoadTemplateFile(empty.fileName(), &loaded, &error));
    }

    // Two clicks from the list's menu: the item, then 发送. The picture goes to the
    // clipboard, the folder opens, and the choice is there next time.
    void sendDialogRemembersAndOpensTheFolder()
    {
        const QString folder = QDir(m_data->root()).filePath(QStringLiteral("客户图片"));
        SendNoteDialog dialog(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"));
        QCOMPARE(dialog.cbCopy->currentText(), QStringLiteral("② 客户联"));
        QCOMPARE(dialog.edtDpi->value(), 150);
        dialog.edtFolder->setText(folder);
        dialog.cbCopy->setCurrentIndex(2);
        dialog.btnSend->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_shell->openedFolders, QStringList{folder});
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.png")}).size(), 1);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}).size(), 1);
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
        const Printing::SendRequest next = Printing::LastSendChoice();
        QCOMPARE(next.folder, folder);
        QCOMPARE(next.copy, 3);
    }

    // A printer's stored offset is for its paper: printing to a file is never moved.
    void printerOffsetNeverMovesAFile()
    {
        const QString exported = QDir(m_data->root()).filePath(QStringLiteral("export.pdf"));
        QString error;
        QVERIFY(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("默认送货单"), exported, &error));
        const QString printed = QDir(m_data->root()).filePath(QStringLiteral("printed.pdf"));
        QString asked;
        Report::SetPaperAdjustmentLookup([&](const QString& name) {
            asked = name;
            return Report::PaperAdjustment{8, 8, 1.2};
        });
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("默认送货单"), false);
        Report::SetPaperAdjustmentLookup({});
        QVERIFY(QFileInfo::exists(printed));
        const QPointF a = wordPosition(exported, QStringLiteral("客户名称"));
        const QPointF b = wordPosition(printed, QStringLiteral("客户名称"));
        QVERIFY(a.x() > 0);
        QVERIFY2(QLineF(a, b).length() < 0.2, qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y())));
        QVERIFY(asked.isEmpty()); // not even looked up
    }

    void emptyNoteStillPrintsTheForm()
    {
        Printing::PreparedDelivery prepared;
        QString error;
        QVERIFY(Printing::PrepareDelivery(QString(), QStringLiteral("默认送货单"), &prepared, &error));
        QCOMPARE(prepared.report.pages.size(), 1);
        QCOMPARE(prepared.report.pages[0].countBands(Report::BandKind::EmptyRow), 15);
    }

private:
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
