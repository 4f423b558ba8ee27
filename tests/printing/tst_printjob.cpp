// Printing a stored note: every shipped template to PDF and read back with poppler,
// labelled copies and sets, the preview window, and the failures a user can meet.
#include "printing/printjobfixture.h"

class TestPrintJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Skips the whole class when MissingPrintFonts returns a reason, and fails at once when
    // pdftotext is not on the PATH. The checks below read every exported file back through poppler
    // tools.
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
    }

    // Runs before each test, so each test starts with an empty shell and an empty data root. The
    // data folder is created before the templates and note NO-1 are written into it. NO-1 gets 3
    // detail lines, as the 产品3 check below relies on.
    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-1"), 3));
    }

    // Clears the print dialog hook first, because hooks set by tests capture that test's locals by
    // reference. Then deletes the data folder and the shell, in the reverse of their order in
    // init.
    void cleanup()
    {
        Report::SetPrintDialogHook({});
        delete m_data;
        delete m_shell;
    }

    // One row per shipped template name, so the export test runs once for each template that
    // WriteStandardTemplates wrote.
    void everyShippedTemplateToPdf_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : Printing::StandardTemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyShippedTemplateToPdf()
    {
        QFETCH(QString, name);
        // Second and third copy both on, so each template must give three pages.
        setCopies(true, true);
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("out.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), name, pdf, &error), qPrintable(error));

        // Three copies of one page each, on the template's own paper.
        const Report::Template t = Printing::StandardTemplate(name);
        QCOMPARE(pdfPages(pdf), 3);
        const QSizeF size = pdfPageSize(pdf);
        // The template size is in millimetres and the PDF size is in points (mm / 25.4 * 72). For
        // example, 210 mm gives 595.3 pt. Half a point of slack covers rounding.
        QVERIFY2(qAbs(size.width() - t.pages[0].width / 25.4 * 72) <= 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - t.pages[0].height / 25.4 * 72) <= 0.5, qPrintable(QString::number(size.height())));

        // The Chinese faces are embedded and their text copies out as the same characters.
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("UMing")), qPrintable(fonts));
        // pdffonts prints a header line and a dashed rule before the table, hence mid(2). Every
        // non-empty row after them must carry " yes ".
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
        // Index i is the label of copy i+1, so page 1 must show only ①, page 2 only ②, and so on.
        const QStringList labels{QStringLiteral("① 存根联"), QStringLiteral("② 客户联"), QStringLiteral("③ 财务联")};
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("华北五金机电有限公司")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("北京市海淀区中关村南大街")));
            QVERIFY(text.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整")));
            QVERIFY(text.contains(QStringLiteral("2016年05月24日")));
            QVERIFY(text.contains(QStringLiteral("NO-1")));
            // Every template except 三等分无明细 must show the third detail line and its 15.50 amount.
            if (name != QStringLiteral("三等分无明细")) {
                QVERIFY(text.contains(QStringLiteral("产品3 规格30")));
                QVERIFY(text.contains(QStringLiteral("15.50")));
            }
            // Expected positions are sums of millimetre offsets with 0.3 mm of slack. For example,
            // 客户名称 is expected at x = 10 + 0 + 0.5 = 10.5 and y = 10 + 12.15 + 0.25 = 22.4.
            // 送货单位及经手人 is expected at y = 10 + 37 + 105 + 19.32 + 0.25 = 171.57.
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
                // The default layout prints no copy label, although three copies are on.
                QVERIFY(!text.contains(QStringLiteral("存根联")));
            } else {
                // Each copy carries its own label, in order.
                for (int other = 0; other < 3; ++other)
                    QCOMPARE(text.contains(labels[other]), other == page - 1);
                QVERIFY(text.contains(QStringLiteral("制单人：系统管理员")));
            }
        }
    }

    // Note A'1 has 2 lines and note A has 5. Loading A'1 must give exactly one main row with A'1's
    // customer and 2 detail rows. This shows the number is matched whole, apostrophe included, and
    // never reaches A's lines.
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
        // The settings data set is filled as well, with the delivery title read from the print
        // settings.
        QCOMPARE(data.find(QStringLiteral("frxDsSetting"))->value(0, QStringLiteral("DeliveryTitle")).toString(),
                 QStringLiteral("送货单"));
    }

    void logoPrintsFromItsFile()
    {
        // A path holding an apostrophe is stored and printed as chosen.
        const QString logo = QDir(m_data->root()).filePath(QStringLiteral("O'Brien logo.png"));
        // A 120 × 40 picture is distinctive in pdfimages -list, whose width and height columns
        // read " 120    40 " for it.
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(logo));
        // The path is bound as a parameter, so its apostrophe goes into the row unchanged.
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
        // The same output file is written again. Success here with a missing logo file must also
        // leave the shell's error list empty.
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
        // Pads the valid PNG with zero bytes to one byte past kMaxLogoBytes. The picture data is
        // unchanged, so only the file size can cause the refusal.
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
        // The error text is reused across calls. Each failing call must name what it could not
        // find: first the note number, then the template name.
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-404"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        QVERIFY(error.contains(QStringLiteral("NO-404")));
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("没有这个"), pdf, &error));
        QVERIFY(error.contains(QStringLiteral("没有这个")));

        // The window says which template is missing, in an information box.
        QWidget host;
        // The last argument true asks for a preview window. The missing template is shown as an
        // information message, and no preview is opened.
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
        // The field name is renamed in both spellings the file may hold it in: with &quot; escapes
        // and in plain quotes. This leaves the template referring to a field the data does not
        // have.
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

    // Each row gives the value to change, the absurd number to put in it, and the text the error
    // must contain.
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
        // Chooses which member gets the value. Any name other than the three page fields falls
        // through to the CustomerName object's x.
        double* target = what == "width"    ? &page.width
                         : what == "height" ? &page.height
                         : what == "marginLeft" ? &page.marginLeft
                                               : &t.findObject(QStringLiteral("CustomerName"))->x;
        *target = value;
        QFile file(Printing::TemplateFile(QStringLiteral("离谱")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The changed template is saved under the name 离谱, so export and PrintDelivery load it
        // like any other template.
        file.write(Report::WriteTemplate(t));
        file.close();

        QString error;
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("离谱.pdf"));
        QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("离谱"), pdf, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        // A refused template must leave no output file behind.
        QVERIFY(!QFileInfo::exists(pdf));

        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("离谱"), true);
        // The shell is new for each data row, so exactly one message is expected.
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
        // The export finds the copied file by the bare name Big, despite the upper-case extension.
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("Big"), pdf, &error), qPrintable(error));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // lian2 and lian3 switch copies 2 and 3 on or off. printCopies is the number of sets, as text.
    // labels has one digit per page: the copy label expected on that page. For example, 2 sets
    // with only copy 3 on give 1313.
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
        // An empty count converts to 0, and qMax(1, 0) still presets 1 copy and prints one set.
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
        // Stands in for the print dialog. It records the preset copy count and page layout, sends
        // output to a PDF file, and returns true as if the user had accepted.
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            presetCopies = printer.copyCount();
            layout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), QStringLiteral("三等分（固定行数）"), false);
        // The last argument false prints at once, so no preview may exist.
        QVERIFY(!lastPreview(&host)); // printed straight away
        QCOMPARE(presetCopies, qMax(1, printCopies.toInt()));
        // The printer's page must take this template's paper, 241 × 93.1 mm, with zero margins.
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
        // 20 detail lines make each copy two pages long. Two sets are configured here, so the
        // copies are also what the print preset must show.
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-20"), 20));
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-20"), QStringLiteral("默认送货单"), true);
        Report::PreviewWindow* preview = lastPreview(&host);
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->pageCount(), 6); // two pages a copy, three copies
        QCOMPARE(preview->windowTitle(), QStringLiteral("打印预览 - 送货单 NO-20"));
        preview->resize(900, 700);
        // QTRY_COMPARE waits for the window system to apply the resize before the zoom checks read
        // the window size.
        QTRY_COMPARE(preview->size(), QSize(900, 700));

        // Navigation.
        QCOMPARE(preview->currentPage(), 0);
        // Prior is off on the first page and Next is off on the last. Last jumps to index 5, the
        // sixth page.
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
        // At 100 % one millimetre is logicalDpiX / 25.4 pixels. For example, 96 dpi gives about
        // 3.78 px/mm.
        QVERIFY(qAbs(preview->pixelsPerMm() - preview->logicalDpiX() / 25.4) < 0.01);
        preview->cbZoom->setCurrentText(QStringLiteral("整页"));
        // At 整页 the scale must fit 190 mm inside the window height. At 适合宽度, 150 mm must fit
        // inside the width but take more than 80 % of it.
        QVERIFY(preview->pixelsPerMm() * 190 <= preview->height());
        preview->cbZoom->setCurrentText(QStringLiteral("适合宽度"));
        QVERIFY(preview->pixelsPerMm() * 150 <= preview->width());
        QVERIFY(preview->pixelsPerMm() * 150 > preview->width() * 0.8);

        // Export writes the pages shown; print presets the configured number of sets.
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("预览.pdf"));
        // Queues the answer the fake shell gives to the next file dialog, so the export writes to
        // this path.
        m_shell->fileAnswers << pdf;
        preview->actExportPdf->trigger();
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("已导出PDF")));
        QCOMPARE(pdfPages(pdf), 6);
        // With two pages per copy, page 5 opens the third copy and must start again at the first
        // line.
        QVERIFY(pdfText(pdf, 5).contains(QStringLiteral("产品1 规格10")));

        int presetCopies = 0;
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            presetCopies = printer.copyCount();
            // Returning false acts as a cancelled dialog. The preset copy count is still read
            // first and must equal the 2 configured sets.
            return false; // cancelled
        });
        preview->actPrint->trigger();
        QCOMPARE(presetCopies, 2);
        QCOMPARE(m_shell->infos.size(), 1); // a cancelled print says nothing
        preview->close();
    }

    void printerOffsetNeverMovesAFile()
    {
        const QString exported = QDir(m_data->root()).filePath(QStringLiteral("export.pdf"));
        QString error;
        QVERIFY(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("默认送货单"), exported, &error));
        const QString printed = QDir(m_data->root()).filePath(QStringLiteral("printed.pdf"));
        QString asked;
        // An adjustment lookup that would shift and scale the page, recording which name it was
        // asked for.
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
        // Removed right after printing so that no later printing in this process uses it.
        Report::SetPaperAdjustmentLookup({});
        QVERIFY(QFileInfo::exists(printed));
        const QPointF a = wordPosition(exported, QStringLiteral("客户名称"));
        const QPointF b = wordPosition(printed, QStringLiteral("客户名称"));
        QVERIFY(a.x() > 0);
        // Printing to a PDF file must place 客户名称 within 0.2 of its exported position, so the
        // adjustment is not applied to file output.
        QVERIFY2(QLineF(a, b).length() < 0.2, qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y())));
        QVERIFY(asked.isEmpty()); // not even looked up
    }

    void emptyNoteStillPrintsTheForm()
    {
        Printing::PreparedDelivery prepared;
        QString error;
        // An empty number still prepares the form: one page padded with 15 empty rows.
        QVERIFY(Printing::PrepareDelivery(QString(), QStringLiteral("默认送货单"), &prepared, &error));
        QCOMPARE(prepared.report.pages.size(), 1);
        QCOMPARE(prepared.report.pages[0].countBands(Report::BandKind::EmptyRow), 15);
    }

private:
    // Owned by the test: created in init and deleted in cleanup for every test function.
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
