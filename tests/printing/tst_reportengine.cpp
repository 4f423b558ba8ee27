// The report engine without a database: formats, expressions, the template file and
// its checks.
#include "printing/reportsamples.h"

// Tests of the report engine that need no database. Each is a plain QtTest slot or a pair in which
// the _data slot adds named rows and the slot of the same name runs once per row, reading the
// columns back with QFETCH.
class TestReportEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Skips every test in the class when MissingPrintFonts returns a non-empty text, and gives
    // that text as the reason.
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // Rows of format, value and expected text for ApplyFormat. In most %2.2n rows the value is a
    // string, so its decimal digits are exactly those written. Thousands are grouped with commas
    // and the second decimal is rounded half up, e.g. 1234567.891 gives 1,234,567.89.
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("n thousands") << "%2.2n" << QVariant(QStringLiteral("1234.5")) << "1,234.50";
        QTest::newRow("n millions") << "%2.2n" << QVariant(QStringLiteral("1234567.891")) << "1,234,567.89";
        QTest::newRow("n small") << "%2.2n" << QVariant(QStringLiteral("5")) << "5.00";
        QTest::newRow("n half up 2.675") << "%2.2n" << QVariant(QStringLiteral("2.675")) << "2.68";
        QTest::newRow("n half up 1.005") << "%2.2n" << QVariant(QStringLiteral("1.005")) << "1.01";
        // 0.125 tells half up apart from rounding half to even. Half to even would keep the even
        // digit and give 0.12, but the expected text is 0.13.
        QTest::newRow("n half up 0.125") << "%2.2n" << QVariant(QStringLiteral("0.125")) << "0.13";
        // The double nearest to 2.675 lies slightly below it, so rounding that binary value would
        // give 2.67. Expecting 2.68 means the value must be rounded in its decimal form.
        QTest::newRow("n binary double") << "%2.2n" << QVariant(2.675) << "2.68";
        // The carry runs through every digit: 999.995 becomes 1000.00, which then gains a
        // thousands separator.
        QTest::newRow("n carry") << "%2.2n" << QVariant(QStringLiteral("999.995")) << "1,000.00";
        QTest::newRow("n negative") << "%2.2n" << QVariant(QStringLiteral("-1234.567")) << "-1,234.57";
        // -0.001 rounds to zero and its sign is dropped, so no "-0.00" is printed.
        QTest::newRow("n negative zero") << "%2.2n" << QVariant(QStringLiteral("-0.001")) << "0.00";
        QTest::newRow("n integer value") << "%2.2n" << QVariant(1200) << "1,200.00";
        QTest::newRow("n no decimals") << "%.0n" << QVariant(QStringLiteral("1234567.5")) << "1,234,568";
        // An empty value prints nothing rather than 0.00, and text that is not a number, as in the
        // next row, passes through unformatted.
        QTest::newRow("n empty field") << "%2.2n" << QVariant(QString()) << "";
        QTest::newRow("n text field") << "%2.2n" << QVariant(QStringLiteral("面议")) << "面议";
        QTest::newRow("f no separators") << "%.3f" << QVariant(QStringLiteral("1234.5")) << "1234.500";
        // Width 8 pads on the left: "3.14" is four characters, so four spaces come before it.
        QTest::newRow("f width") << "%8.2f" << QVariant(QStringLiteral("3.14159")) << "    3.14";
        // %d rounds rather than truncates: 12.5 gives 13.
        QTest::newRow("d rounds") << "%d" << QVariant(QStringLiteral("12.5")) << "13";
        QTest::newRow("m yuan") << "%m" << QVariant(QStringLiteral("1234.5")) << QString::fromUtf8("\u00a51,234.50");
        QTest::newRow("text around") << "合计 %2.2n 元" << QVariant(QStringLiteral("10")) << "合计 10.00 元";
        // In the date rows, yyyy, mm and dd are zero-padded while m and d are not, and text
        // outside the codes is kept as it stands.
        QTest::newRow("date chinese") << "yyyy年mm月dd日" << QVariant(QStringLiteral("2016-05-24 08:30:05"))
                                      << "2016年05月24日";
        QTest::newRow("date short") << "yyyy-m-d" << QVariant(QStringLiteral("2016-05-04 08:30:05")) << "2016-5-4";
        QTest::newRow("time nn") << "HH:nn:ss" << QVariant(QStringLiteral("2016-05-24 08:03:05")) << "08:03:05";
        // mm right after an hour means minutes, so 08:03:05 gives 08:03; in the other date rows mm
        // is the month and nn gives the minutes.
        QTest::newRow("mm after hour is minutes") << "hh:mm" << QVariant(QStringLiteral("2016-05-24 08:03:05"))
                                                  << "08:03";
        // The slash in yy/mm/dd prints as '-', giving 16-05-24.
        QTest::newRow("two digit year, slash") << "yy/mm/dd" << QVariant(QStringLiteral("2016-05-24")) << "16-05-24";
        // 2016-05-24 is a Tuesday, written 星期二.
        QTest::newRow("weekday") << "dddd" << QVariant(QStringLiteral("2016-05-24")) << "星期二";
        // Text inside double quotes is printed as it stands, so the mm inside them is not replaced
        // by the month.
        QTest::newRow("quoted text") << "yyyy\"mm\"" << QVariant(QStringLiteral("2016-05-24")) << "2016mm";
        // A QDateTime value is formatted just like a date string.
        QTest::newRow("date of datetime value") << "yyyy年m月d日" << QVariant(QDateTime(QDate(2016, 1, 2), QTime(3, 4)))
                                                << "2016年1月2日";
        // Text that does not parse as a date is printed unchanged.
        QTest::newRow("date not a date") << "yyyy年mm月dd日" << QVariant(QStringLiteral("明天")) << "明天";
        // As a double, 0.1 + 0.2 is 0.30000000000000004. With no format the expected text is 0.3,
        // so the default conversion does not print the full binary expansion.
        QTest::newRow("no format, double") << "" << QVariant(0.1 + 0.2) << "0.3";
    }

    // Compares the formatted text directly; no data set or page context takes part.
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(ApplyFormat(format, value), expected);
    }

    // Rows of template text, format, expected output, and whether ParseText should report no
    // error. A field is written [dataset."field"], or as <dataset."field"> with spaces inside the
    // brackets, and names match regardless of case.
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("valid");
        QTest::newRow("field") << "[frxDsMain.\"CustomerName\"]" << "" << "华北五金" << true;
        QTest::newRow("literal around") << "客户：[frxDsMain.\"CustomerName\"] / [frxDsMain.\"CustomerRealName\"]" << ""
                                        << "客户：华北五金 / 王建国" << true;
        QTest::newRow("angle form, spaces") << "[ <frxDsMain.\"DeliveryNO\"> ]" << "" << "NO001" << true;
        QTest::newRow("field name case") << "[frxdsmain.\"customername\"]" << "" << "华北五金" << true;
        // The format applies only to field values: the literal ￥ stays and 1234.5 becomes
        // 1,234.50.
        QTest::newRow("format applies to fields") << "￥[frxDsMain.\"TotalMoney\"]" << "%2.2n" << "￥1,234.50" << true;
        // Page#, TotalPages# and Line# take the pageNumber, totalPages and lineNumber of the
        // context built in expressions(), here 2, "7" and 3.
        QTest::newRow("page numbers") << "第[Page#]页 共[TotalPages#]页" << "" << "第2页 共7页" << true;
        QTest::newRow("line number") << "[Line#]." << "" << "3." << true;
        // A detail field is read from the row set in context.row; with row 2 the expected product
        // is 产品3.
        QTest::newRow("detail row") << "[frxDsDetail.\"Product\"]" << "" << "产品3" << true;
        // Malformed input falls back to text. An unclosed bracket is printed as it stands without
        // error, and an unknown data set evaluates to empty, also without a parse error. An
        // expression such as [1+2] does set an error, yet Evaluate still prints it literally.
        QTest::newRow("unclosed bracket is text") << "[说明" << "" << "[说明" << true;
        QTest::newRow("unknown dataset prints empty") << "a[frxDsFoo.\"X\"]b" << "" << "ab" << true;
        QTest::newRow("not an expression") << "[1+2]" << "" << "[1+2]" << false;
    }

    // Parses once and checks whether an error was reported against the valid column. It then
    // evaluates the parsed text with the format against a context of sample data; rowDataset names
    // the data set that the row index applies to.
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(bool, valid);
        const DataSets data = sampleData(5);
        EvalContext context;
        context.data = &data;
        context.rowDataset = QStringLiteral("frxDsDetail");
        context.row = 2;
        context.lineNumber = 3;
        context.pageNumber = 2;
        // totalPages is given as a string, unlike pageNumber.
        context.totalPages = QStringLiteral("7");
        const ParsedText parsed = ParseText(text);
        QCOMPARE(parsed.error.isEmpty(), valid);
        QCOMPARE(Evaluate(parsed, format, context), expected);
    }

    // For every shipped template, writing then reading must give an equal Template. Writing the
    // loaded copy must also give byte-identical XML, so rewriting an unchanged template does not
    // alter the file.
    void xmlRoundTripOfShippedTemplates()
    {
        for (const QString& name : Printing::StandardTemplateNames()) {
            const Template original = Printing::StandardTemplate(name);
            const QByteArray bytes = WriteTemplate(original);
            Template loaded;
            QString error;
            QVERIFY2(ReadTemplate(bytes, &loaded, &error), qPrintable(name + error));
            QVERIFY2(loaded == original, qPrintable(name));
            QCOMPARE(WriteTemplate(loaded), bytes);
        }
    }

    // Attributes the reader does not model are kept in extra at each level (report, page, band and
    // object). Entities and character references in the text are decoded.
    void xmlKeepsUnknownAttributesAndText()
    {
        const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<report version=\"1\" author=\"某人\">\n"
                                " <page width=\"241\" height=\"93.1\" paperBin=\"2\">\n"
                                "  <band kind=\"title\" height=\"20.5\" printOnLast=\"yes\">\n"
                                "   <text name=\"A\" x=\"1.25\" y=\"0\" width=\"50\" height=\"5\" font=\"宋体\" "
                                "gapX=\"3\" hint=\"&lt;x&gt;\">第一行&#13;\n第二行 &amp; &lt;三&gt; \"引号\" '单'</text>\n"
                                "   <line x=\"0\" y=\"5\" width=\"100\" height=\"0\" lineWidth=\"0.1\" style=\"dash\"/>\n"
                                "  </band>\n"
                                " </page>\n"
                                "</report>\n";
        Template t;
        QString error;
        QVERIFY2(ReadTemplate(file, &t, &error), qPrintable(error));
        QCOMPARE(t.extra, (ExtraAttributes{{QStringLiteral("author"), QStringLiteral("某人")}}));
        QCOMPARE(t.pages[0].extra, (ExtraAttributes{{QStringLiteral("paperBin"), QStringLiteral("2")}}));
        QCOMPARE(t.pages[0].bands[0].extra, (ExtraAttributes{{QStringLiteral("printOnLast"), QStringLiteral("yes")}}));
        const ReportObject& text = t.pages[0].bands[0].objects[0];
        QCOMPARE(text.extra, (ExtraAttributes{{QStringLiteral("gapX"), QStringLiteral("3")},
                                              {QStringLiteral("hint"), QStringLiteral("<x>")}}));
        // The &#13; reference before the literal line break yields "\r\n" in the text.
        QCOMPARE(text.text, QStringLiteral("第一行\r\n第二行 & <三> \"引号\" '单'"));
        // 1.25 and 93.1 are compared exactly with the values written in the file.
        QCOMPARE(text.x, 1.25);
        QCOMPARE(t.pages[0].height, 93.1);
        QCOMPARE(t.pages[0].bands[0].objects[1].extra,
                 (ExtraAttributes{{QStringLiteral("style"), QStringLiteral("dash")}}));

        // A second round trip must reproduce the first written bytes. The written file must hold
        // the non-ASCII author value as it came and 93.1 without extra digits.
        const QByteArray once = WriteTemplate(t);
        Template again;
        QVERIFY(ReadTemplate(once, &again, &error));
        QVERIFY(again == t);
        QCOMPARE(WriteTemplate(again), once);
        QVERIFY(once.contains("author=\"某人\""));
        QVERIFY(once.contains("height=\"93.1\""));
    }

    // Embeds a 4 by 3 red PNG in PicLogo of a shipped template. After a write and read the stored
    // bytes must be identical and the decoded picture must keep its size.
    void xmlEmbeddedPictureKeepsItsBytes()
    {
        Template t = Printing::StandardTemplate(QStringLiteral("A4纸张（固定行数）"));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QVERIFY(t.findObject(QStringLiteral("PicLogo"))->setPictureData(png));
        Template loaded;
        QString error;
        QVERIFY(ReadTemplate(WriteTemplate(t), &loaded, &error));
        QCOMPARE(loaded.findObject(QStringLiteral("PicLogo"))->pictureData, png);
        QCOMPARE(loaded.findObject(QStringLiteral("PicLogo"))->picture.size(), QSize(4, 3));
    }

    // Each row is a file that ReadTemplate must refuse, together with a fragment its error message
    // must contain.
    void xmlBadFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not well-formed") << QByteArray("<report><page width=\"1\" height=\"1\"><band kind=\"title\">")
                                         << "XML";
        QTest::newRow("empty") << QByteArray() << "没有模板内容";
        QTest::newRow("wrong root") << QByteArray("<html/>") << "<html>";
        QTest::newRow("no page") << QByteArray("<report/>") << "<page>";
        QTest::newRow("unknown element") << QByteArray("<report><page><table/></page></report>") << "<table>";
        QTest::newRow("unknown object") << QByteArray("<report><page><band kind=\"title\"><memo/></band></page></report>")
                                        << "<memo>";
        // header is not an accepted band kind, while title is.
        QTest::newRow("bad band kind") << QByteArray("<report><page><band kind=\"header\"/></page></report>") << "header";
        // Numbers need a decimal point; 3,5 is refused and the message names the element and the
        // attribute.
        QTest::newRow("comma decimal") << QByteArray("<report><page><band kind=\"title\" height=\"3,5\"/></page></report>")
                                       << "<band> 的属性 height";
        QTest::newRow("bad rotation")
            << QByteArray("<report><page><band kind=\"title\"><text rotation=\"45\"/></band></page></report>") << "rotation";
        // bold is a known attribute, so "yes" is refused here, while an unknown attribute such as
        // printOnLast keeps "yes" in extra.
        QTest::newRow("bad boolean")
            << QByteArray("<report><page><band kind=\"title\"><text bold=\"yes\"/></band></page></report>") << "bold";
    }

    // Reading must fail, and the message must contain the row's fragment.
    void xmlBadFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, mentions);
        Template t;
        QString error;
        QVERIFY(!ReadTemplate(xml, &t, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("第")), qPrintable(error)); // line and column
    }

    // Rows of attributes spliced into one page, its title band and one text; reading must fail
    // with the given fragment. With sanePaperAtTheBounds these rows show that paper from 10 to
    // 2000 mm is accepted, while 2001 and 5 are refused. A top margin of 150 on 297 mm paper is
    // past half, which is 148.5.
    void xmlAbsurdSizes_data()
    {
        QTest::addColumn<QByteArray>("page");   // attributes of <page>
        QTest::addColumn<QByteArray>("band");   // attributes of the title band
        QTest::addColumn<QByteArray>("object"); // attributes of its text
        QTest::addColumn<QString>("mentions");
        const QByteArray a4 = "width=\"210\" height=\"297\"";
        const QByteArray title = "kind=\"title\" height=\"20\"";
        const QByteArray text = "name=\"T\" x=\"1\" y=\"1\" width=\"50\" height=\"5\"";
        QTest::newRow("paper 1e9 wide") << QByteArray("width=\"1000000000\" height=\"297\"") << title << text
                                        << "打印模板“大纸”的纸张大小不合理：宽 1000000000 毫米";
        // The message prints numbers in short form, so 1e300 reads 1e+300.
        QTest::newRow("paper 1e300 high") << QByteArray("width=\"210\" height=\"1e300\"") << title << text
                                          << "打印模板“大纸”的纸张大小不合理：宽 210 毫米，高 1e+300 毫米";
        QTest::newRow("paper 2001 mm") << QByteArray("width=\"2001\" height=\"297\"") << title << text
                                       << "打印模板“大纸”的纸张大小不合理";
        QTest::newRow("paper 5 mm") << QByteArray("width=\"5\" height=\"297\"") << title << text
                                    << "打印模板“大纸”的纸张大小不合理";
        QTest::newRow("margin -1e9") << a4 + " marginLeft=\"-1000000000\"" << title << text
                                     << "打印模板“大纸”的页边距不合理：左 -1000000000";
        QTest::newRow("margin past half the paper") << a4 + " marginTop=\"150\"" << title << text
                                                    << "打印模板“大纸”的页边距不合理";
        QTest::newRow("band 1e9 high") << a4 << QByteArray("kind=\"title\" name=\"抬头\" height=\"1000000000\"") << text
                                       << "打印模板“大纸”的区域“抬头”的高度不合理";
        QTest::newRow("object at 1e300") << a4 << title << QByteArray("name=\"T\" x=\"1e300\" y=\"1\" width=\"50\" height=\"5\"")
                                         << "打印模板“大纸”的对象“T”的位置或大小不合理：左 1e+300";
        QTest::newRow("object 1e9 wide") << a4 << title
                                         << QByteArray("name=\"T\" x=\"1\" y=\"1\" width=\"1000000000\" height=\"5\"")
                                         << "打印模板“大纸”的对象“T”的位置或大小不合理";
        QTest::newRow("font of 1e9 points") << a4 << title << text + " size=\"1000000000\"" << "对象“T”的字号不合理";
        QTest::newRow("line width 1e9") << a4 << title << text + " lineWidth=\"1000000000\"" << "对象“T”的线宽不合理";
        // Not numbers at all: refused as the file is read, naming the attribute.
        QTest::newRow("NaN paper") << QByteArray("width=\"nan\" height=\"297\"") << title << text << "width 不是数字";
        QTest::newRow("infinite margin") << a4 + " marginLeft=\"inf\"" << title << text << "marginLeft 不是数字";
        // 1e400 is beyond the range of a double, so, like nan and inf, it is refused as not a
        // number.
        QTest::newRow("1e400 object") << a4 << title << QByteArray("name=\"T\" x=\"1e400\"") << "x 不是数字";
    }

    // Builds the file from the row's pieces under a report named 大纸, which the expected messages
    // quote.
    void xmlAbsurdSizes()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, band);
        QFETCH(QByteArray, object);
        QFETCH(QString, mentions);
        const QByteArray xml = "<report name=\"大纸\"><page " + page + "><band " + band + "><text " + object
                               + ">x</text></band></page></report>";
        Template t;
        QString error;
        QVERIFY(!ReadTemplate(xml, &t, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QVERIFY(t.pages.isEmpty()); // nothing half read

        // A file is named by its file name; the message says where it is.
        QTemporaryDir dir;
        // Saved as 离谱.tpl, the same XML must fail to load with the same message, but with 离谱 in
        // place of 大纸 and with the full path included.
        const QString file = QDir(dir.path()).filePath(QStringLiteral("离谱.tpl"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(xml);
        out.close();
        QVERIFY(!LoadTemplateFile(file, &t, &error));
        QVERIFY2(error.contains(QString(mentions).replace(QStringLiteral("大纸"), QStringLiteral("离谱"))), qPrintable(error));
        QVERIFY(error.contains(file));
    }

    // The values are set directly on a Template in memory, including NaN and infinity that reading
    // a file would refuse. This shows that CheckTemplate and GeometryProblems catch them without
    // the reader.
    void checkNamesAbsurdSizes_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mentions");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN paper width") << "width" << nan << "纸张大小不合理";
        QTest::newRow("infinite paper height") << "height" << inf << "纸张大小不合理";
        QTest::newRow("paper 1e9") << "width" << 1e9 << "纸张大小不合理";
        QTest::newRow("NaN margin") << "marginRight" << nan << "页边距不合理";
        QTest::newRow("margin -1e9") << "marginBottom" << -1e9 << "页边距不合理";
        QTest::newRow("NaN object") << "x" << nan << "对象“CustomerName”的位置或大小不合理";
        QTest::newRow("object -1e9") << "objectHeight" << -1e9 << "对象“CustomerName”的位置或大小不合理";
    }

    void checkNamesAbsurdSizes()
    {
        QFETCH(QString, what);
        QFETCH(double, value);
        QFETCH(QString, mentions);
        Template t = Printing::DefaultDeliveryLayout();
        Page& page = t.pages[0];
        ReportObject* o = t.findObject(QStringLiteral("CustomerName"));
        // Maps the row's name to the member to overwrite: objectHeight is the object's height and
        // height is the page's. An unknown name gives nullptr, which the QVERIFY below catches.
        double* target = what == "width" ? &page.width : what == "height" ? &page.height
                       : what == "marginRight" ? &page.marginRight : what == "marginBottom" ? &page.marginBottom
                       : what == "x" ? &o->x : what == "objectHeight" ? &o->height : nullptr;
        QVERIFY(target);
        *target = value;
        const QStringList problems = CheckTemplate(t, sampleData(1));
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems.first().contains(mentions), qPrintable(problems.join('\n')));
        // The unchanged default layout must have no geometry problem, so any problem found comes
        // from the one value changed.
        QVERIFY(!GeometryProblems(t).isEmpty());
        QVERIFY(GeometryProblems(Printing::DefaultDeliveryLayout()).isEmpty());
    }

    void sanePaperAtTheBounds()
    {
        // The bounds themselves print: 10 and 2000 mm paper, margins of exactly half.
        Template t;
        // Left and right margins of 5 + 5 take the whole 10 mm width, and a bottom margin of 1000
        // is exactly half of 2000. The template must pass GeometryProblems and must also survive a
        // write and read.
        Page page;
        page.width = 10;
        page.height = 2000;
        page.marginLeft = page.marginRight = 5;
        page.marginTop = 0;
        page.marginBottom = 1000;
        t.pages << page;
        QVERIFY2(GeometryProblems(t).isEmpty(), qPrintable(GeometryProblems(t).join('\n')));
        Template loaded;
        QString error;
        QVERIFY2(ReadTemplate(WriteTemplate(t), &loaded, &error), qPrintable(error));
    }

};

// Layout measures text, so fonts are needed: a (offscreen) GUI application.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
