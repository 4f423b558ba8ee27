// What lands on paper with the longest texts a note holds, on every standard
// template: totals on the sheet of their lines, no type under the floor (read back from
// the PDF too), titles clear of the copy label, amounts whole, rules clear of text, the
// continuation stamp where printers reach.
#include "printing/printjob.h"
#include "printing/report/layout.h"
#include "printing/report/textfit.h"
#include "printing/report/reportpainter.h"
#include "printing/standardtemplates.h"

#include <QRegularExpression>
#include <QTest>
#include <QtMath>

using namespace Report;

namespace {

// The order here is the order of every frxDsMain row in noteData; a new field needs its value at
// the same index there.
const QStringList kMainFields = {
    QStringLiteral("DeliveryNO"),       QStringLiteral("CustomerName"),    QStringLiteral("DeliveryDate"),
    QStringLiteral("TotalMoney"),       QStringLiteral("TotalMoneyBig"),   QStringLiteral("CustomerRealName"),
    QStringLiteral("CustomerPhone"),    QStringLiteral("CustomerAddress"), QStringLiteral("CreateRealName"),
    QStringLiteral("Remark")};
const QStringList kDetailFields = {QStringLiteral("index"), QStringLiteral("Product"),  QStringLiteral("ProUnit"),
                                   QStringLiteral("Num"),   QStringLiteral("Price"),    QStringLiteral("SubTotal"),
                                   QStringLiteral("Remark")};

struct NoteText {
    // When false, the customer name and address are short values.
    bool longNames = true;  // 60-character customer name, 300-character address
    // The number of remark lines that remarkOf builds; they appear in the main Remark and in the
    // setting's BottomRemark.
    int remarkLines = 5;
    int lines = 3;
    // When false, products, prices and amounts use the short "螺栓 M6" and 25.00 values, which the
    // price tests search for.
    bool largest = true;    // 40-character products, amounts of 999,999,999,999.99
    QString title = QStringLiteral("送货单");
};

// Numbers each line with its index and joins the lines with CRLF. Zero lines gives an empty
// string.
QString remarkOf(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << QStringLiteral("第%1行备注：货到验收后七日内付清货款，逾期按日计息。").arg(i);
    return out.join(QStringLiteral("\r\n"));
}

DataSets noteData(const NoteText& n)
{
    // Repeating and then cutting with left keeps the name at exactly 60 characters.
    const QString name = n.longNames ? QStringLiteral("华北五金机电设备进出口贸易有限责任公司第一分公司").repeated(3).left(60)
                                     : QStringLiteral("华北五金");
    const QString address = n.longNames
        ? QStringLiteral("广东省深圳市南山区科技园南区高新南七道数字技术园一栋二楼东侧仓库收货处，").repeated(10).left(300)
        : QStringLiteral("北京市海淀区");
    // The product is cut to 40 characters, matching the note on the largest flag.
    const QString product = n.largest ? QStringLiteral("不锈钢六角头螺栓带垫片组合件规格型号").repeated(3).left(40)
                                      : QStringLiteral("螺栓 M6");
    const QString remark = remarkOf(n.remarkLines);
    DataSets data;
    // The total and its capitals follow the largest flag; the short values 25.00 and 贰拾伍元整 are
    // what copyWithoutPrices looks for.
    data.add(DataSet(QStringLiteral("frxDsMain"), kMainFields,
                     {{QStringLiteral("20161231001"), name, QStringLiteral("2016-05-24 08:30:00"),
                       n.largest ? QStringLiteral("999999999999.99") : QStringLiteral("25.00"),
                       n.largest ? QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分")
                                 : QStringLiteral("贰拾伍元整"),
                       QStringLiteral("王建国"), QStringLiteral("010-62345678"), address, QStringLiteral("系统管理员"),
                       remark}}));
    DataSet detail(QStringLiteral("frxDsDetail"), kDetailFields);
    // Every detail line holds the same product and amounts; only the index changes.
    for (int i = 1; i <= n.lines; ++i)
        detail.appendRow({i, product, QStringLiteral("个"), QStringLiteral("99999.99"),
                          n.largest ? QStringLiteral("9999999.99") : QStringLiteral("25.00"),
                          n.largest ? QStringLiteral("999999999999.99") : QStringLiteral("25.00"), QString()});
    data.add(detail);
    // The title fills both DeliveryTitle and ReceiptTitle, so a title test sees it whichever one a
    // layout prints.
    data.add(DataSet(QStringLiteral("frxDsSetting"),
                     {QStringLiteral("id"), QStringLiteral("Logo"), QStringLiteral("DeliveryTitle"),
                      QStringLiteral("BottomRemark"), QStringLiteral("ReceiptTitle"), QStringLiteral("RightRemark")},
                     {{1, QString(), n.title, remark, n.title, QStringLiteral("①存根 ②客户 ③财务")}}));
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

// Selects the text objects whose printed lines can be measured flat: non-empty, not rotated, and
// not in a font family whose name begins with '@'.
bool upright(const ReportObject& item)
{
    return item.kind == ObjectKind::Text && !item.text.isEmpty() && item.rotation == 0
           && !item.fontFamily.startsWith(QLatin1Char('@'));
}

// Builds the named layout and prepares every copy the settings ask for from the note's data.
// Default settings give the pages a plain print would.
PreparedReport prepare(const QString& layout, const NoteText& note, Printing::CopySettings settings = {})
{
    Template t = layoutNamed(layout);
    return Printing::PrepareCopies(t, noteData(note), settings);
}

// Sizes of every text drawn in the PDF, in points: the size of each Tf operator in the
// writer's device units, times the scale of the page's first transformation to points.
QVector<double> pdfFontSizes(const QByteArray& pdf)
{
    // Walks each stream in the raw PDF bytes in order, inflates the compressed ones, and collects
    // the size operand of every Tf operator, scaled to points.
    QVector<double> sizes;
    static const QRegularExpression tf(QStringLiteral("/F\\d+\\s+([0-9.]+)\\s+Tf"));
    static const QRegularExpression cm(QStringLiteral("^\\s*(?:q\\s+)?([-0-9.]+)\\s+[-0-9.]+\\s+[-0-9.]+\\s+([-0-9.]+)\\s+[-0-9.]+\\s+[-0-9.]+\\s+cm"));
    int at = 0;
    for (;;) {
        // The stream data begins after the 7 bytes of "stream\n", which is why begin + 7 is used
        // below.
        const int begin = int(pdf.indexOf("stream\n", at));
        if (begin < 0)
            break;
        const int end = int(pdf.indexOf("endstream", begin));
        if (end < 0)
            break;
        // Skips the 9 bytes of "endstream" so the next search starts after this stream.
        at = end + 9;
        // The nearest "<<" before the stream starts its dictionary; only that range is searched
        // for the FlateDecode filter.
        const int dictionary = int(pdf.lastIndexOf("<<", begin));
        QByteArray body = pdf.mid(begin + 7, end - begin - 7);
        if (pdf.mid(dictionary, begin - dictionary).contains("/FlateDecode")) {
            // qUncompress expects a 4-byte big-endian expected length in front of the zlib data.
            // The guess of 20 times the compressed size plus 1024 fills that prefix; for example,
            // 500 bytes gives 11024.
            QByteArray sized(4, '\0');
            const quint32 guess = quint32(body.size()) * 20 + 1024;
            for (int i = 0; i < 4; ++i)
                sized[i] = char((guess >> (24 - 8 * i)) & 0xff);
            body = qUncompress(sized + body);
        }
        const QString content = QString::fromLatin1(body);
        // Streams without a Tf operator, such as images or font programs, are skipped.
        if (!content.contains(QLatin1String(" Tf")))
            continue;
        const QRegularExpressionMatch page = cm.match(content);
        // The first number of the page's leading cm matrix is taken as the scale to points.
        // Without a match the factor is 72/1200; for example, a Tf of 150 then gives 9 pt.
        const double toPoints = page.hasMatch() ? qAbs(page.captured(1).toDouble()) : 72.0 / 1200;
        for (auto it = tf.globalMatch(content); it.hasNext();)
            sizes << it.next().captured(1).toDouble() * toPoints;
    }
    return sizes;
}

} // namespace

class TestPrintedPaper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Font substitutions are installed once before any test, because layout measures text with
    // real fonts.
    void initTestCase() { InstallFontSubstitutions(); }

    // A note whose lines fit a form prints on one form per copy, with its totals, its
    // remark and the signatures; grown bands take the room of padding rows.
    void fixedRowsLeaveRoomForTotals_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("remarkLines");
        QTest::addColumn<bool>("longNames");
        // A layout is kept only if its first page has a Detail band with a fixed row count. Each
        // kept layout gets ten rows: five remark lengths, each with short and long names.
        for (const QString& name : allLayoutNames()) {
            // The template outlives the band pointer taken from it.
            const Template t = layoutNamed(name);
            const Band* detail = t.pages.first().band(BandKind::Detail);
            if (!detail || detail->rowsPerPage == 0)
                continue;
            for (int remark = 1; remark <= 5; ++remark)
                for (bool longNames : {false, true})
                    QTest::addRow("%s remark %d%s", qPrintable(name), remark, longNames ? " long" : "")
                        << name << remark << longNames;
        }
    }

    void fixedRowsLeaveRoomForTotals()
    {
        QFETCH(QString, layout);
        QFETCH(int, remarkLines);
        QFETCH(bool, longNames);
        // Only layouts with a fixed-row Detail band reach this line, as the data function ensures,
        // so the dereference has a band to read.
        const int perPage = layoutNamed(layout).pages.first().band(BandKind::Detail)->rowsPerPage;
        // Tests one line and one line past a full form. For example, with 8 rows per page, 9 lines
        // must give two pages.
        for (int lines : {1, perPage + 1}) {
            NoteText note;
            note.longNames = longNames;
            note.remarkLines = remarkLines;
            note.largest = false;
            note.lines = lines;
            const PreparedReport report = prepare(layout, note);
            // A ceiling division: (lines + perPage - 1) / perPage. For example, (9 + 7) / 8 = 2
            // pages, and 1 line gives (1 + 7) / 8 = 1 page.
            QCOMPARE(int(report.pages.size()), (lines + perPage - 1) / perPage);
            const PreparedPage& last = report.pages.last();
            // The totals band must appear exactly once, and on the last page next to at least one
            // detail row, not alone on an extra page.
            QCOMPARE(last.countBands(BandKind::DetailFooter), 1);
            QVERIFY(last.countBands(BandKind::Detail) > 0);
            for (const PlacedBand& band : last.bands)
                QVERIFY2(band.top + band.height <= last.size.height() + 0.001, qPrintable(band.name));
        }
    }

    // No text is set under the floor, amounts and capitals included; texts that need
    // more room get it from their band.
    void noTextUnderTheFloor_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("floor");
        // Each layout is checked with a 7 pt floor and with an 8 pt floor.
        for (const QString& name : allLayoutNames())
            for (double floor : {7.0, 8.0})
                QTest::addRow("%s %gpt", qPrintable(name), floor) << name << floor;
    }

    void noTextUnderTheFloor()
    {
        QFETCH(QString, layout);
        QFETCH(double, floor);
        Printing::CopySettings settings;
        settings.minFontSize = floor;
        const PreparedReport report = prepare(layout, NoteText(), settings);
        QVERIFY(!report.isEmpty());
        int seen = 0;
        for (const PreparedPage& page : report.pages)
            for (const ReportObject& item : page.items) {
                if (!upright(item))
                    continue;
                // A text designed below the floor only has to keep its designed size. For example,
                // with an 8 pt floor, a 7 pt caption must print at 7 pt or larger, and a 10 pt
                // text at 8 pt or larger.
                const double designed = qMin(item.fontSize, floor);
                for (const PrintedLine& line : PrintedLines(item)) {
                    QVERIFY2(line.pointSize >= designed - 0.05,
                             qPrintable(QStringLiteral("%1 at %2 pt: %3").arg(item.name).arg(line.pointSize).arg(line.text)));
                    ++seen;
                }
            }
        // More than ten measured lines show that the loop really checked the layout's text.
        QVERIFY(seen > 10);
        // Sets the minimum text size to 0 once the page checks are done.
        SetMinimumTextSize(0);
    }

    // Each box that made its band taller is named by the field it prints, once.
    void grownBoxesAreNamed()
    {
        NoteText note;
        note.lines = 1;
        note.largest = false;
        // The layout name passed here appears in each note, as in "客户名称 在三等分（固定行数）上需要加高".
        const QStringList notes = GrowthNotes(prepare(QStringLiteral("三等分（固定行数）"), note),
                                              QStringLiteral("三等分（固定行数）"));
        // filter keeps the notes that contain the phrase; exactly one match means the
        // customer-name box is reported once, not per page or copy.
        QVERIFY2(notes.filter(QStringLiteral("客户名称 在三等分（固定行数）上需要加高")).size() == 1, qPrintable(notes.join('\n')));
        QVERIFY2(notes.filter(QStringLiteral("送货地址 在")).size() == 1, qPrintable(notes.join('\n')));
        note.longNames = false;
        note.remarkLines = 1;
        // With short names and a one-line remark nothing has to grow, so no notes are produced,
        // here with an empty layout name.
        QVERIFY(GrowthNotes(prepare(QStringLiteral("三等分（固定行数）"), note), QString()).isEmpty());
    }

    // A copy set to print without prices has the ruled form and its captions but no
    // price, amount, total or capitals; the other copies keep them.
    void copyWithoutPrices_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void copyWithoutPrices()
    {
        QFETCH(QString, layout);
        Printing::CopySettings settings;
        settings.isLian3 = true;         // copies 1 and 3 print
        settings.noPriceCopies = {2, 3}; // copy 2 does not print, so only copy 3 is bare
        NoteText note;
        note.largest = false;
        note.longNames = false;
        const PreparedReport report = prepare(layout, note, settings);
        QSet<int> bare, priced;
        for (const PreparedPage& page : report.pages) {
            QString all;
            int rules = 0;
            for (const ReportObject& item : page.items) {
                all += item.text + QLatin1Char('|');
                // Counts line objects and framed objects, so each page can be checked for its
                // ruled form even without prices.
                rules += item.kind == ObjectKind::Line || item.frame.any();
            }
            // A page counts as priced if any text holds the short amount or its capitals.
            const bool prices = all.contains(QStringLiteral("25.00")) || all.contains(QStringLiteral("贰拾伍元整"));
            QVERIFY(rules > 0);
            // Each text ends with '|' in the joined string, so "￥|" finds a text that is just a
            // currency sign left after its amount was dropped.
            QVERIFY2(!all.contains(QStringLiteral("￥|")), qPrintable(all)); // no sign left alone
            (prices ? priced : bare) << page.copy;
            // The 三等分无明细 layout is exempt from the product check.
            if (!prices && layout != QStringLiteral("三等分无明细"))
                QVERIFY2(all.contains(QStringLiteral("螺栓 M6")), qPrintable(all));
        }
        // page.copy numbers the copies that print, from 0: the first printed copy keeps prices,
        // and the second, copy 3, is the bare one.
        QCOMPARE(priced, QSet<int>{0});
        QCOMPARE(bare, QSet<int>{1});
    }

    // 金额大写样式 财务 prints the total in the financial form.
    void financialCapitals()
    {
        Printing::CopySettings settings;
        settings.financialCapitals = true;
        NoteText note;
        note.largest = false;
        const PreparedReport report = prepare(QStringLiteral("A4纸张（固定行数）"), note, settings);
        // The whole text is compared, caption included, so both the caption and the capitals must
        // come out exactly.
        QCOMPARE(report.pages.last().item(QStringLiteral("TotalMoneyBig"))->text,
                 QStringLiteral("合计金额（大写）：贰拾伍元整"));
    }

    // The same read back from the PDF a note is exported to.
    void pdfHasNoTypeUnderTheFloor_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void pdfHasNoTypeUnderTheFloor()
    {
        QFETCH(QString, layout);
        // Default settings, so the floor checked below is kDefaultMinimumTextSize.
        const PreparedReport report = prepare(layout, NoteText());
        QByteArray pdf;
        QString error;
        QVERIFY2(RenderPdf(report, QStringLiteral("送货单"), &pdf, &error), qPrintable(error));
        const QVector<double> sizes = pdfFontSizes(pdf);
        QVERIFY(sizes.size() > 10);
        const double smallest = *std::min_element(sizes.begin(), sizes.end());
        // The tolerance is 0.1 pt here, wider than the 0.05 pt used on prepared pages, because
        // each PDF size is a product of two rounded numbers.
        QVERIFY2(smallest >= kDefaultMinimumTextSize - 0.1, qPrintable(QString::number(smallest)));
    }

    // A long title keeps clear of the copy label beside it.
    void titleKeepsClearOfTheCopyLabel_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("length");
        // Only standard templates with an mmLian object take part; each gets a 21-character and a
        // 40-character title.
        for (const QString& name : Printing::StandardTemplateNames())
            if (layoutNamed(name).findObject(QStringLiteral("mmLian")))
                for (int length : {21, 40})
                    QTest::addRow("%s %d", qPrintable(name), length) << name << length;
    }

    void titleKeepsClearOfTheCopyLabel()
    {
        QFETCH(QString, layout);
        QFETCH(int, length);
        NoteText note;
        // The phrase is 21 characters, so left(21) gives it once and left(40) gives it once plus
        // its first 19 characters again.
        note.title = QStringLiteral("华北五金机电设备有限公司销售送货单收据正本").repeated(2).left(length);
        const PreparedReport report = prepare(layout, note);
        const PreparedPage& page = report.pages.first();
        const QVector<PrintedLine> title = PrintedLines(*page.item(QStringLiteral("Title")));
        const QVector<PrintedLine> label = PrintedLines(*page.item(QStringLiteral("mmLian")));
        QVERIFY(!title.isEmpty() && !label.isEmpty());
        QString whole;
        for (const PrintedLine& line : title) {
            // Every title line must end left of the label's first line, because a wrapped title
            // might run into the label on any of its lines.
            QVERIFY2(line.rect.right() < label.first().rect.left(),
                     qPrintable(QStringLiteral("%1 < %2").arg(line.rect.right()).arg(label.first().rect.left())));
            QVERIFY(line.pointSize >= kDefaultMinimumTextSize - 0.05);
            whole += line.text;
        }
        // The printed lines joined together must equal the title, so fitting it beside the label
        // dropped no characters.
        QCOMPARE(whole, note.title);
    }

    // Capitals after their caption are an amount: one line, whatever the size.
    void capitalsStayOnOneLine_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void capitalsStayOnOneLine()
    {
        QFETCH(QString, layout);
        const PreparedReport report = prepare(layout, NoteText());
        const ReportObject* capitals = report.pages.last().item(QStringLiteral("TotalMoneyBig"));
        QVERIFY(capitals);
        // The capitals must still read as an amount text.
        QVERIFY(IsAmountText(capitals->text));
        const QVector<PrintedLine> lines = PrintedLines(*capitals);
        QCOMPARE(lines.size(), 1);
        // The line must end with the last yuan, jiao and fen characters of the largest amount, so
        // the tail was not cut off.
        QVERIFY(lines.first().text.endsWith(QStringLiteral("玖元玖角玖分")));
    }

    // No horizontal rule runs through printed text: not through a line, nor between
    // two lines of one text.
    void rulesMoveWithGrowingText_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void rulesMoveWithGrowingText()
    {
        QFETCH(QString, layout);
        const PreparedReport report = prepare(layout, NoteText());
        for (const PreparedPage& page : report.pages) {
            for (const ReportObject& item : page.items) {
                if (!upright(item))
                    continue;
                const QVector<PrintedLine> lines = PrintedLines(item);
                if (lines.isEmpty())
                    continue;
                QRectF block;
                for (const PrintedLine& line : lines)
                    block |= line.rect;
                // The glyphs sit inside their line's box; a rule grazing its edge
                // touches no ink.
                const double edge = lines.first().rect.height() * 0.15;
                const QRectF ink = block.adjusted(0, edge, 0, -edge);
                for (const ReportObject& rule : page.items) {
                    // Only horizontal rules, whose height is within 0.001 mm of zero, are checked.
                    if (rule.kind != ObjectKind::Line || qAbs(rule.height) > 0.001)
                        continue;
                    // A rule's width may be negative, so its two ends are ordered before testing
                    // for overlap.
                    const double left = qMin(rule.x, rule.x + rule.width), right = qMax(rule.x, rule.x + rule.width);
                    // A rule crosses the text only if it overlaps the ink horizontally and lies
                    // strictly between its top and bottom, so a rule exactly on an edge passes.
                    const bool across = left < ink.right() && right > ink.left() && rule.y > ink.top() && rule.y < ink.bottom();
                    QVERIFY2(!across, qPrintable(QStringLiteral("rule at %1 mm through %2 (%3–%4 mm)")
                                                     .arg(rule.y)
                                                     .arg(item.name)
                                                     .arg(ink.top())
                                                     .arg(ink.bottom())));
                }
            }
        }
    }

    // The stamp on a continuation page is at least 5 mm from the top edge, and nothing
    // else is printed where it stands.
    void continuationStampWherePrintersReach_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString& name : allLayoutNames())
            if (layoutNamed(name).pages.first().band(BandKind::Detail))
                QTest::newRow(qPrintable(name)) << name;
    }

    void continuationStampWherePrintersReach()
    {
        QFETCH(QString, layout);
        NoteText note;
        // Forty short lines are enough to force at least two pages, as checked below.
        note.lines = 40;
        note.longNames = false;
        note.largest = false;
        const PreparedReport report = prepare(layout, note);
        QVERIFY(report.pages.size() >= 2);
        int stamps = 0;
        for (const PreparedPage& page : report.pages) {
            const ReportObject* stamp = nullptr;
            for (const ReportObject& item : page.items)
                if (item.name == kContinuationStampName)
                    stamp = &item;
            // Pages without a stamp are skipped; the count below requires that all pages but one
            // carry a stamp.
            if (!stamp)
                continue;
            ++stamps;
            QVERIFY2(stamp->y >= Printing::kContinuationStampMinTop - 0.001, qPrintable(QString::number(stamp->y)));
            for (const PlacedBand& band : page.bands)
                QVERIFY2(band.top >= stamp->y + stamp->height - 0.001, qPrintable(band.name));
        }
        QCOMPARE(stamps, int(report.pages.size()) - 1);
    }
};

// Layout measures text, so fonts are needed: a (offscreen) GUI application.
QTEST_MAIN(TestPrintedPaper)
#include "tst_printedpaper.moc"
