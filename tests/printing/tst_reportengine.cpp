// The report engine without a database: formats, expressions, the template file,
// layout on prepared pages, copies and orientation.
#include "printing/printjob.h"
#include "common/machinefonts.h"
#include "printing/report/displayformat.h"
#include "printing/report/expression.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"
#include "printing/report/textfit.h"
#include "printing/standardtemplates.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace Report;

namespace {

DataSets sampleData(int lines)
{
    DataSets data;
    data.add(DataSet(QStringLiteral("frxDsMain"),
                     {QStringLiteral("DeliveryNO"), QStringLiteral("CustomerName"), QStringLiteral("DeliveryDate"),
                      QStringLiteral("TotalMoney"), QStringLiteral("TotalMoneyBig"), QStringLiteral("CustomerRealName"),
                      QStringLiteral("CustomerPhone"), QStringLiteral("CustomerAddress"), QStringLiteral("CreateRealName"),
                      QStringLiteral("Remark")},
                     {{QStringLiteral("NO001"), QStringLiteral("华北五金"), QStringLiteral("2016-05-24 08:30:00"), 1234.5,
                       QStringLiteral("壹仟贰佰叁拾肆元伍角整"), QStringLiteral("王建国"), QStringLiteral("010-1"),
                       QStringLiteral("北京"), QStringLiteral("系统管理员"), QString()}}));
    DataSet detail(QStringLiteral("frxDsDetail"),
                   {QStringLiteral("index"), QStringLiteral("Product"), QStringLiteral("ProUnit"), QStringLiteral("Num"),
                    QStringLiteral("Price"), QStringLiteral("SubTotal"), QStringLiteral("Remark")});
    for (int i = 1; i <= lines; ++i)
        detail.appendRow({i, QStringLiteral("产品%1").arg(i), QStringLiteral("个"), i, 2.5, 2.5 * i, QString()});
    data.add(detail);
    data.add(DataSet(QStringLiteral("frxDsSetting"),
                     {QStringLiteral("id"), QStringLiteral("Logo"), QStringLiteral("DeliveryTitle"),
                      QStringLiteral("BottomRemark"), QStringLiteral("ReceiptTitle"), QStringLiteral("RightRemark")},
                     {{1, QString(), QStringLiteral("送货单"), QStringLiteral("地址：\r\n电话："), QStringLiteral("送货单"),
                       QStringLiteral("①存根 ②客户 ③财务")}}));
    return data;
}

Template adaptiveDefault()
{
    Template t = Printing::DefaultDeliveryLayout();
    Page& page = t.pages.first();
    page.band(BandKind::Detail)->rowsPerPage = 0;
    page.bands.removeIf([](const Band& b) { return b.kind == BandKind::EmptyRow; });
    return t;
}

QString pageRows(const PreparedReport& report)
{
    QStringList pages;
    for (const PreparedPage& page : report.pages)
        pages << QStringLiteral("%1+%2").arg(page.countBands(BandKind::Detail)).arg(page.countBands(BandKind::EmptyRow));
    return pages.join(QLatin1Char(' '));
}

// The longest texts a note holds: a 60-character product name, a 300-character
// address, the largest amount and its capitals, on every line.
DataSets longestData(int lines)
{
    const QString name = QStringLiteral("不锈钢六角头螺栓带垫片组合件规格型号").repeated(4).left(60);
    const QString address = QStringLiteral("广东省深圳市南山区科技园南区高新南七道数字技术园一栋二楼东侧仓库收货处，").repeated(10).left(300);
    DataSets data = sampleData(0);
    data.add(DataSet(QStringLiteral("frxDsMain"),
                     {QStringLiteral("DeliveryNO"), QStringLiteral("CustomerName"), QStringLiteral("DeliveryDate"),
                      QStringLiteral("TotalMoney"), QStringLiteral("TotalMoneyBig"), QStringLiteral("CustomerRealName"),
                      QStringLiteral("CustomerPhone"), QStringLiteral("CustomerAddress"), QStringLiteral("CreateRealName"),
                      QStringLiteral("Remark")},
                     {{QStringLiteral("20161231001"), QStringLiteral("华北五金"), QStringLiteral("2016-05-24 08:30:00"),
                       QStringLiteral("999999999999.99"),
                       QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分"), QStringLiteral("王建国"),
                       QStringLiteral("010-1"), address, QStringLiteral("系统管理员"), QString()}}));
    DataSet detail(QStringLiteral("frxDsDetail"),
                   {QStringLiteral("index"), QStringLiteral("Product"), QStringLiteral("ProUnit"), QStringLiteral("Num"),
                    QStringLiteral("Price"), QStringLiteral("SubTotal"), QStringLiteral("Remark")});
    for (int i = 1; i <= lines; ++i)
        detail.appendRow({i, name, QStringLiteral("个"), QStringLiteral("99999.99"), QStringLiteral("9999999.99"),
                          QStringLiteral("999999999999.99"), QString()});
    data.add(detail);
    return data;
}

Template layoutNamed(const QString& name)
{
    return name == Printing::kDefaultLayoutName ? Printing::DefaultDeliveryLayout() : Printing::StandardTemplate(name);
}

QStringList allLayoutNames()
{
    QStringList names = Printing::StandardTemplateNames();
    if (!names.contains(Printing::kDefaultLayoutName))
        names << Printing::kDefaultLayoutName;
    return names;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{2028}]")));
    return text;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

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
        QTest::newRow("n half up 0.125") << "%2.2n" << QVariant(QStringLiteral("0.125")) << "0.13";
        QTest::newRow("n binary double") << "%2.2n" << QVariant(2.675) << "2.68";
        QTest::newRow("n carry") << "%2.2n" << QVariant(QStringLiteral("999.995")) << "1,000.00";
        QTest::newRow("n negative") << "%2.2n" << QVariant(QStringLiteral("-1234.567")) << "-1,234.57";
        QTest::newRow("n negative zero") << "%2.2n" << QVariant(QStringLiteral("-0.001")) << "0.00";
        QTest::newRow("n integer value") << "%2.2n" << QVariant(1200) << "1,200.00";
        QTest::newRow("n no decimals") << "%.0n" << QVariant(QStringLiteral("1234567.5")) << "1,234,568";
        QTest::newRow("n empty field") << "%2.2n" << QVariant(QString()) << "";
        QTest::newRow("n text field") << "%2.2n" << QVariant(QStringLiteral("面议")) << "面议";
        QTest::newRow("f no separators") << "%.3f" << QVariant(QStringLiteral("1234.5")) << "1234.500";
        QTest::newRow("f width") << "%8.2f" << QVariant(QStringLiteral("3.14159")) << "    3.14";
        QTest::newRow("d rounds") << "%d" << QVariant(QStringLiteral("12.5")) << "13";
        QTest::newRow("m yuan") << "%m" << QVariant(QStringLiteral("1234.5")) << QString::fromUtf8("\u00a51,234.50");
        QTest::newRow("text around") << "合计 %2.2n 元" << QVariant(QStringLiteral("10")) << "合计 10.00 元";
        QTest::newRow("date chinese") << "yyyy年mm月dd日" << QVariant(QStringLiteral("2016-05-24 08:30:05"))
                                      << "2016年05月24日";
        QTest::newRow("date short") << "yyyy-m-d" << QVariant(QStringLiteral("2016-05-04 08:30:05")) << "2016-5-4";
        QTest::newRow("time nn") << "HH:nn:ss" << QVariant(QStringLiteral("2016-05-24 08:03:05")) << "08:03:05";
        QTest::newRow("mm after hour is minutes") << "hh:mm" << QVariant(QStringLiteral("2016-05-24 08:03:05"))
                                                  << "08:03";
        QTest::newRow("two digit year, slash") << "yy/mm/dd" << QVariant(QStringLiteral("2016-05-24")) << "16-05-24";
        QTest::newRow("weekday") << "dddd" << QVariant(QStringLiteral("2016-05-24")) << "星期二";
        QTest::newRow("quoted text") << "yyyy\"mm\"" << QVariant(QStringLiteral("2016-05-24")) << "2016mm";
        QTest::newRow("date of datetime value") << "yyyy年m月d日" << QVariant(QDateTime(QDate(2016, 1, 2), QTime(3, 4)))
                                                << "2016年1月2日";
        QTest::newRow("date not a date") << "yyyy年mm月dd日" << QVariant(QStringLiteral("明天")) << "明天";
        QTest::newRow("no format, double") << "" << QVariant(0.1 + 0.2) << "0.3";
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(ApplyFormat(format, value), expected);
    }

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
        QTest::newRow("format applies to fields") << "￥[frxDsMain.\"TotalMoney\"]" << "%2.2n" << "￥1,234.50" << true;
        QTest::newRow("page numbers") << "第[Page#]页 共[TotalPages#]页" << "" << "第2页 共7页" << true;
        QTest::newRow("line number") << "[Line#]." << "" << "3." << true;
        QTest::newRow("detail row") << "[frxDsDetail.\"Product\"]" << "" << "产品3" << true;
        QTest::newRow("unclosed bracket is text") << "[说明" << "" << "[说明" << true;
        QTest::newRow("unknown dataset prints empty") << "a[frxDsFoo.\"X\"]b" << "" << "ab" << true;
        QTest::newRow("not an expression") << "[1+2]" << "" << "[1+2]" << false;
    }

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
        context.totalPages = QStringLiteral("7");
        const ParsedText parsed = ParseText(text);
        QCOMPARE(parsed.error.isEmpty(), valid);
        QCOMPARE(Evaluate(parsed, format, context), expected);
    }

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
        QCOMPARE(text.text, QStringLiteral("第一行\r\n第二行 & <三> \"引号\" '单'"));
        QCOMPARE(text.x, 1.25);
        QCOMPARE(t.pages[0].height, 93.1);
        QCOMPARE(t.pages[0].bands[0].objects[1].extra,
                 (ExtraAttributes{{QStringLiteral("style"), QStringLiteral("dash")}}));

        const QByteArray once = WriteTemplate(t);
        Template again;
        QVERIFY(ReadTemplate(once, &again, &error));
        QVERIFY(again == t);
        QCOMPARE(WriteTemplate(again), once);
        QVERIFY(once.contains("author=\"某人\""));
        QVERIFY(once.contains("height=\"93.1\""));
    }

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
        QTest::newRow("bad band kind") << QByteArray("<report><page><band kind=\"header\"/></page></report>") << "header";
        QTest::newRow("comma decimal") << QByteArray("<report><page><band kind=\"title\" height=\"3,5\"/></page></report>")
                                       << "<band> 的属性 height";
        QTest::newRow("bad rotation")
            << QByteArray("<report><page><band kind=\"title\"><text rotation=\"45\"/></band></page></report>") << "rotation";
        QTest::newRow("bad boolean")
            << QByteArray("<report><page><band kind=\"title\"><text bold=\"yes\"/></band></page></report>") << "bold";
    }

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
        QTest::newRow("1e400 object") << a4 << title << QByteArray("name=\"T\" x=\"1e400\"") << "x 不是数字";
    }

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
        const QString file = QDir(dir.path()).filePath(QStringLiteral("离谱.tpl"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(xml);
        out.close();
        QVERIFY(!LoadTemplateFile(file, &t, &error));
        QVERIFY2(error.contains(QString(mentions).replace(QStringLiteral("大纸"), QStringLiteral("离谱"))), qPrintable(error));
        QVERIFY(error.contains(file));
    }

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
        double* target = what == "width" ? &page.width : what == "height" ? &page.height
                       : what == "marginRight" ? &page.marginRight : what == "marginBottom" ? &page.marginBottom
                       : what == "x" ? &o->x : what == "objectHeight" ? &o->height : nullptr;
        QVERIFY(target);
        *target = value;
        const QStringList problems = CheckTemplate(t, sampleData(1));
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems.first().contains(mentions), qPrintable(problems.join('\n')));
        QVERIFY(!GeometryProblems(t).isEmpty());
        QVERIFY(GeometryProblems(Printing::DefaultDeliveryLayout()).isEmpty());
    }

    void sanePaperAtTheBounds()
    {
        // The bounds themselves print: 10 and 2000 mm paper, margins of exactly half.
        Template t;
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

    void layout_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("rows");      // per page: filled + empty
        QTest::addColumn<double>("footerTop");  // mm on the last page
        // Fixed: fifteen rows a page, the last page padded; the footer follows row 15.
        QTest::newRow("fixed 0") << true << 0 << "0+15" << 152.0;
        QTest::newRow("fixed 1") << true << 1 << "1+14" << 152.0;
        QTest::newRow("fixed 14") << true << 14 << "14+1" << 152.0;
        QTest::newRow("fixed 15") << true << 15 << "15+0" << 152.0;
        QTest::newRow("fixed 16") << true << 16 << "15+0 1+14" << 115.0;
        QTest::newRow("fixed 30") << true << 30 << "15+0 15+0" << 115.0;
        QTest::newRow("fixed 31") << true << 31 << "15+0 15+0 1+14" << 115.0;
        // Adaptive: 19 rows fit under the title, 24 on a continuation page; when the
        // footer does not fit under the last row, that row goes with it to a new page.
        QTest::newRow("adaptive 0") << false << 0 << "0+0" << 47.0;
        QTest::newRow("adaptive 1") << false << 1 << "1+0" << 54.0;
        QTest::newRow("adaptive 14") << false << 14 << "14+0" << 145.0;
        QTest::newRow("adaptive 15") << false << 15 << "15+0" << 152.0;
        QTest::newRow("adaptive 16") << false << 16 << "15+0 1+0" << 17.0;
        QTest::newRow("adaptive 30") << false << 30 << "19+0 11+0" << 87.0;
        QTest::newRow("adaptive 31") << false << 31 << "19+0 12+0" << 94.0;
    }

    void layout()
    {
        QFETCH(bool, fixed);
        QFETCH(int, lines);
        QFETCH(QString, rows);
        QFETCH(double, footerTop);
        const Template t = fixed ? Printing::DefaultDeliveryLayout() : adaptiveDefault();
        const DataSets data = sampleData(lines);
        QVERIFY(CheckTemplate(t, data).isEmpty());
        const PreparedReport report = Prepare(t, data);
        QCOMPARE(pageRows(report), rows);
        // Title on the first page only; detail rows in order; the footer once, on the last page.
        QCOMPARE(report.pages.first().countBands(BandKind::Title), 1);
        int next = 0;
        for (int p = 0; p < report.pages.size(); ++p) {
            const PreparedPage& page = report.pages[p];
            if (p > 0)
                QCOMPARE(page.countBands(BandKind::Title), 0);
            QCOMPARE(page.countBands(BandKind::DetailFooter), p == report.pages.size() - 1 ? 1 : 0);
            QCOMPARE(page.size, QSizeF(150, 190));
            for (const PlacedBand& band : page.bands)
                if (band.kind == BandKind::Detail)
                    QCOMPARE(band.row, next++);
        }
        QCOMPARE(next, lines);
        QVERIFY(qAbs(report.pages.last().firstBand(BandKind::DetailFooter)->top - footerTop) < 0.001);
    }

    void layoutFillsTextsAndPageNumbers()
    {
        Template t = Printing::StandardTemplate(QStringLiteral("三等分（自适应行数）"));
        const PreparedReport report = Prepare(t, sampleData(20));
        QVERIFY(report.pages.size() >= 2);
        const QString total = QString::number(report.pages.size());
        for (int p = 0; p < report.pages.size(); ++p)
            QCOMPARE(report.pages[p].item(QStringLiteral("PageNumber"))->text,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(total));
        const PreparedPage& first = report.pages.first();
        QCOMPARE(first.item(QStringLiteral("CustomerName"))->text, QStringLiteral("客户名称：华北五金"));
        QCOMPARE(first.item(QStringLiteral("DeliveryDate"))->text, QStringLiteral("送货日期：2016年05月24日"));
        QCOMPARE(first.item(QStringLiteral("LinePrice"))->text, QStringLiteral("2.50"));
        QCOMPARE(first.item(QStringLiteral("Title"))->fontFamily, QStringLiteral("楷体"));
        QCOMPARE(report.pages.last().item(QStringLiteral("TotalMoney"))->text, QStringLiteral("￥1,234.50"));
        // Objects are placed on the paper: band position plus the page margin.
        const ReportObject* header = first.item(QStringLiteral("Header1"));
        QCOMPARE(header->x, 13.0);
        QCOMPARE(header->y, 4.0 + t.pages[0].band(BandKind::Title)->height);
    }

    void copiesAreLabelledInOrder_data()
    {
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("first only") << false << false << QStringList{QStringLiteral("① 存根联")};
        QTest::newRow("first and second") << true << false
                                          << QStringList{QStringLiteral("① 存根联"), QStringLiteral("② 客户联")};
        QTest::newRow("first and third") << false << true
                                         << QStringList{QStringLiteral("① 存根联"), QStringLiteral("③ 财务联")};
        QTest::newRow("all three") << true << true
                                   << QStringList{QStringLiteral("① 存根联"), QStringLiteral("② 客户联"),
                                                  QStringLiteral("③ 财务联")};
    }

    void copiesAreLabelledInOrder()
    {
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        QFETCH(QStringList, labels);
        Printing::CopySettings settings;
        settings.isLian2 = lian2;
        settings.isLian3 = lian3;
        Template t = Printing::StandardTemplate(QStringLiteral("三等分（固定行数）"));
        const PreparedReport report = Printing::PrepareCopies(t, sampleData(9), settings); // two pages a copy
        QCOMPARE(report.pages.size(), 2 * labels.size());
        for (int p = 0; p < report.pages.size(); ++p) {
            QCOMPARE(report.pages[p].copy, p / 2);
            // Every page of a copy carries its label (mmLian sits in the title band, page 1).
            if (p % 2 == 0)
                QCOMPARE(report.pages[p].item(QStringLiteral("mmLian"))->text, labels.at(p / 2));
        }

        // Without mmLian the copies are prepared all the same, only unlabelled.
        Template plain = Printing::DefaultDeliveryLayout();
        const PreparedReport unlabelled = Printing::PrepareCopies(plain, sampleData(3), settings);
        QCOMPARE(unlabelled.pages.size(), labels.size());
    }

    void copyCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("two") << "2" << 2;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("zero") << "0" << 1;
    }

    void copyCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        Printing::CopySettings settings;
        settings.printCopies = text;
        QCOMPARE(settings.copyCount(), count);
    }

    void orientationOverride()
    {
        Printing::CopySettings settings;
        settings.isPortrait = false;
        Template t = Printing::DefaultDeliveryLayout();
        PreparedReport report = Printing::PrepareCopies(t, sampleData(3), settings);
        QCOMPARE(report.pages.first().size, QSizeF(190, 150));
        QCOMPARE(t.pages.first().marginTop, 10.0);

        // A template kept as landscape turns back when portrait is asked for.
        settings.isPortrait = true;
        Template turned = Printing::DefaultDeliveryLayout();
        turned.pages.first().orientation = Orientation::Landscape;
        turned.pages.first().marginLeft = 5;
        report = Printing::PrepareCopies(turned, sampleData(3), settings);
        QCOMPARE(report.pages.first().size, QSizeF(190, 150));
        QCOMPARE(turned.pages.first().marginTop, 5.0);

        // The wide standard papers are portrait pages: the default setting leaves them.
        Template third = Printing::StandardTemplate(QStringLiteral("三等分（固定行数）"));
        report = Printing::PrepareCopies(third, sampleData(3), settings);
        QCOMPARE(report.pages.first().size, QSizeF(241, 93.1));
    }

    void checkNamesTheProblem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown field") << "[frxDsMain.\"Nothing\"]" << 15 << "未知的字段 frxDsMain.\"Nothing\"";
        QTest::newRow("unknown dataset") << "[frxDsOther.\"X\"]" << 15 << "未知的数据集 frxDsOther";
        QTest::newRow("bad expression") << "[1+2]" << 15 << "无法识别的表达式 [1+2]";
        QTest::newRow("rows do not fit") << "" << 16 << "每页 16 行放不下";
    }

    void checkNamesTheProblem()
    {
        QFETCH(QString, text);
        QFETCH(int, rowsPerPage);
        QFETCH(QString, mentions);
        Template t = Printing::DefaultDeliveryLayout();
        t.findObject(QStringLiteral("CustomerName"))->text = text;
        t.pages[0].band(BandKind::Detail)->rowsPerPage = rowsPerPage;
        const QStringList problems = CheckTemplate(t, sampleData(1));
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(mentions), qPrintable(problems.first()));
        if (!text.isEmpty())
            QVERIFY(problems.first().contains(QStringLiteral("CustomerName")));
        // Layout still works on it: no crash, pages come out.
        QVERIFY(!Prepare(t, sampleData(1)).isEmpty());
    }

    void noCharacterIsCut_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Every upright text of every page: each printed line inside its box, together
    // every character of the text, and an amount on one line (unless at the floor).
    void noCharacterIsCut()
    {
        QFETCH(QString, layout);
        Template t = layoutNamed(layout);
        const PreparedReport report = Printing::PrepareCopies(t, longestData(3), Printing::CopySettings());
        QVERIFY(!report.isEmpty());
        bool addressSeen = false;
        int amounts = 0;
        for (const PreparedPage& page : report.pages) {
            for (const ReportObject& item : page.items) {
                if (item.kind != ObjectKind::Text || item.text.isEmpty() || item.rotation != 0
                    || item.fontFamily.startsWith(QLatin1Char('@')))
                    continue;
                const QVector<PrintedLine> lines = PrintedLines(item);
                const QRectF box = QRectF(item.x, item.y, item.width, item.height).adjusted(-0.05, -0.05, 0.05, 0.05);
                QString joined;
                for (const PrintedLine& line : lines) {
                    if (item.wordWrap || IsAmountText(item.text))
                        QVERIFY2(box.contains(line.rect), qPrintable(QStringLiteral("%1: “%2” outside its box").arg(item.name, line.text)));
                    joined += line.text;
                }
                QCOMPARE(withoutBlanks(joined), withoutBlanks(item.text));
                if (IsAmountText(item.text)) {
                    // Only at the floor, too wide even there, may an amount break.
                    const bool atFloor = !lines.isEmpty() && lines.first().pointSize <= MinimumTextSize() + 0.05;
                    QVERIFY2(lines.size() == 1 || atFloor, qPrintable(item.text));
                    ++amounts;
                }
                addressSeen = addressSeen || (!lines.isEmpty() && lines.first().text.startsWith(QStringLiteral("送货地址：")));
            }
        }
        QVERIFY(amounts > 0);
        if (t.findObject(QStringLiteral("CustomerAddress")) || layout == Printing::kDefaultLayoutName)
            QVERIFY(addressSeen);
    }

    void amountsAreRecognised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amount");
        QTest::newRow("figures") << "999,999,999,999.99" << true;
        QTest::newRow("yuan sign") << "￥1,234,567,890.10" << true;
        QTest::newRow("negative") << "-12.50" << true;
        QTest::newRow("capitals") << "壹仟贰佰叁拾肆元伍角整" << true;
        QTest::newRow("negative capitals") << "负伍元整" << true;
        QTest::newRow("note number") << "NO. 20161231001" << false;
        QTest::newRow("name") << "螺丝 M6" << false;
        QTest::newRow("capital digits without unit") << "壹贰叁" << false;
    }

    void amountsAreRecognised()
    {
        QFETCH(QString, text);
        QFETCH(bool, amount);
        QCOMPARE(IsAmountText(text), amount);
    }

    // A row whose text needs more room than the band has grows, and what lies below
    // moves down with it.
    void rowGrowsForTextThatCannotShrinkEnough()
    {
        Template t = Printing::DefaultDeliveryLayout();
        DataSets data = longestData(2);
        DataSet detail(QStringLiteral("frxDsDetail"),
                       {QStringLiteral("index"), QStringLiteral("Product"), QStringLiteral("ProUnit"), QStringLiteral("Num"),
                        QStringLiteral("Price"), QStringLiteral("SubTotal"), QStringLiteral("Remark")});
        detail.appendRow({1, QStringLiteral("长").repeated(400), QStringLiteral("个"), 1, 1, 1, QString()});
        detail.appendRow({2, QStringLiteral("短"), QStringLiteral("个"), 1, 1, 1, QString()});
        data.add(detail);
        const PreparedReport report = Prepare(t, data);
        const PreparedPage& page = report.pages.first();
        QVector<PlacedBand> rows;
        for (const PlacedBand& band : page.bands)
            if (band.kind == BandKind::Detail)
                rows << band;
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0).height > 7.5);
        QCOMPARE(rows.at(1).height, 7.0);
        QVERIFY(qAbs(rows.at(1).top - (rows.at(0).top + rows.at(0).height)) < 0.001);
        // The column rules of the tall row reach its bottom.
        int rulesToBottom = 0;
        for (const ReportObject& item : page.items)
            if (item.kind == ObjectKind::Line && item.width == 0
                && qAbs(item.y + item.height - (rows.at(0).top + rows.at(0).height)) < 0.001 && item.y >= rows.at(0).top - 0.001)
                ++rulesToBottom;
        QVERIFY(rulesToBottom >= 7);
    }

    void landscapeKeepsEveryColumn_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void landscapeKeepsEveryColumn()
    {
        QFETCH(QString, layout);
        Template t = layoutNamed(layout);
        const QSizeF declared(t.pages.first().width, t.pages.first().height);
        Printing::CopySettings settings;
        settings.isPortrait = false;
        const PreparedReport report = Printing::PrepareCopies(t, longestData(3), settings);
        const PreparedPage& page = report.pages.first();
        QVERIFY(page.size.width() > page.size.height());
        if (declared.width() > declared.height())
            QCOMPARE(page.size, declared); // a continuous form stays as it is
        QStringList texts;
        for (const ReportObject& item : page.items) {
            QVERIFY2(item.x + qMax(0.0, item.width) <= page.size.width() + 0.001, qPrintable(item.name));
            texts << withoutBlanks(item.text);
        }
        if (t.pages.first().band(BandKind::Detail))
            for (const QString& header : {QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")})
                QVERIFY2(texts.contains(header), qPrintable(header));
    }

    // Every page names its note, and every page after a copy's first its copy.
    void everyPageNamesNoteAndCopy_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            if (layoutNamed(name).pages.first().band(BandKind::Detail))
                QTest::newRow(qPrintable(name)) << name;
    }

    void everyPageNamesNoteAndCopy()
    {
        QFETCH(QString, layout);
        Template t = layoutNamed(layout);
        Printing::CopySettings settings;
        settings.isLian2 = true;
        const PreparedReport report = Printing::PrepareCopies(t, longestData(40), settings);
        QVERIFY(report.pages.size() >= 4);
        int previousCopy = -1;
        for (const PreparedPage& page : report.pages) {
            QString all;
            for (const ReportObject& item : page.items)
                all += item.text + QLatin1Char('\n');
            QVERIFY2(all.contains(QStringLiteral("20161231001")), qPrintable(all));
            if (page.copy == previousCopy)
                QVERIFY2(all.contains(settings.labels().at(page.copy)), qPrintable(all));
            previousCopy = page.copy;
        }
    }

    void designerFlagsObjectsPastTheirBand()
    {
        for (const QString& name : allLayoutNames())
            QVERIFY2(PlacementWarnings(layoutNamed(name)).isEmpty(), qPrintable(PlacementWarnings(layoutNamed(name)).join(' ')));
        Template t = Printing::DefaultDeliveryLayout();
        ReportObject* object = t.findObject(QStringLiteral("CustomerName"));
        object->x = 134.5 - object->width; // in a band 130 mm wide
        const QStringList warnings = PlacementWarnings(t);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("CustomerName")), qPrintable(warnings.first()));
        object->x = 0;
        object->y = 40; // below its 37 mm band
        QCOMPARE(PlacementWarnings(t).size(), 1);
    }

    // A printer's offsets move everything on the paper by exactly the offset, and its
    // scale stretches it from the paper's corner.
    void paperAdjustmentMovesByExactlyTheOffset()
    {
        PreparedPage page;
        page.size = QSizeF(100, 60);
        ReportObject rule;
        rule.kind = ObjectKind::Line;
        rule.x = 50;
        rule.y = 10;
        rule.height = 40;
        rule.lineWidth = 0.1;
        page.items << rule;
        rule.x = 10;
        rule.y = 30;
        rule.width = 80;
        rule.height = 0;
        page.items << rule;
        auto paint = [&](const PaperAdjustment& adjustment) {
            QImage image(1000, 600, QImage::Format_RGB32); // 10 dots a millimetre
            image.fill(Qt::white);
            QPainter painter(&image);
            PaintPage(painter, page, 10, adjustment);
            painter.end();
            return image;
        };
        auto darkColumn = [](const QImage& image, int y) {
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return x;
            return -1;
        };
        auto darkRow = [](const QImage& image, int x) {
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return y;
            return -1;
        };
        const QImage plain = paint(PaperAdjustment());
        const int column = darkColumn(plain, 200);
        const int row = darkRow(plain, 300 + 100);
        QVERIFY(column >= 499 && column <= 500);
        QVERIFY(row >= 299 && row <= 300);
        const QImage moved = paint(PaperAdjustment{2.5, -1.5, 1});
        QCOMPARE(darkColumn(moved, 200), column + 25);
        QCOMPARE(darkRow(moved, 400), row - 15);
        const QImage scaled = paint(PaperAdjustment{0, 0, 1.1});
        QVERIFY(qAbs(darkColumn(scaled, 200) - 550) <= 1);
    }

    void shippedTemplatesAreSound()
    {
        const DataSets data = sampleData(1);
        for (const QString& name : Printing::StandardTemplateNames()) {
            const Template t = Printing::StandardTemplate(name);
            QVERIFY2(CheckTemplate(t, data).isEmpty(), qPrintable(name + CheckTemplate(t, data).join(' ')));
            QCOMPARE(t.findObject(QStringLiteral("PicLogo"))->kind, ObjectKind::Picture);
            if (name != Printing::kDefaultLayoutName)
                QCOMPARE(t.findObject(QStringLiteral("mmLian"))->kind, ObjectKind::Text);
            const Band* detail = t.pages[0].band(BandKind::Detail);
            if (name.contains(QStringLiteral("固定行数")))
                QVERIFY(detail->rowsPerPage > 0 && t.pages[0].band(BandKind::EmptyRow));
            if (name.contains(QStringLiteral("自适应行数")))
                QVERIFY(detail->rowsPerPage == 0 && !t.pages[0].band(BandKind::EmptyRow));
            if (name == QStringLiteral("三等分无明细"))
                QVERIFY(!detail);
        }
        QVERIFY(!Printing::DefaultDeliveryLayout().findObject(QStringLiteral("mmLian")));
    }
};

// Layout measures text, so fonts are needed: a (offscreen) GUI application.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
