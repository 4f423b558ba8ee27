// Layout on prepared pages without a database: bands and rows, copies and their
// labels, orientation, text that must not be cut, paper offsets, the shipped templates.
#include "printing/reportsamples.h"

// Layout tests on prepared pages built from sample data, run without a database.
class TestReportLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // rows gives, for each page, the filled detail rows and the empty padding rows, with pages
    // separated by a space. The numbers show that rows are 7 mm. On the first page of the default
    // layout they start at 47 mm, so row 15 ends at 47 + 15 × 7 = 152. A continuation page starts
    // them 37 mm higher, at 10, so its fifteen rows end at 115.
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

    // Checks the split per page, then walks every page. Detail rows must be numbered 0, 1, 2 and
    // so on across pages, without gaps or repeats, and next must end at the line count. Every page
    // must be 150 × 190 mm.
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
        // A tolerance of 0.001 mm absorbs floating error in the summed heights.
        QVERIFY(qAbs(report.pages.last().firstBand(BandKind::DetailFooter)->top - footerTop) < 0.001);
    }

    // Twenty lines force at least two pages. The total in each page number is the final page
    // count, which is known only once every page is laid out.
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

    // The first copy is printed in every row; isLian2 and isLian3 add the second and third. Each
    // label keeps its own number, so first and third give ① then ③.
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
            // Pages are grouped by copy: with two pages each, page p belongs to copy p / 2.
            QCOMPARE(report.pages[p].copy, p / 2);
            // Every page of a copy carries its label (mmLian sits in the title band, page 1).
            if (p % 2 == 0)
                QCOMPARE(report.pages[p].item(QStringLiteral("mmLian"))->text, labels.at(p / 2));
        }

        // Without mmLian the copies are prepared all the same, only unlabelled.
        Template plain = Printing::DefaultDeliveryLayout();
        // The default layout has no mmLian, and three lines fit on one of its pages, so each copy
        // is one page.
        const PreparedReport unlabelled = Printing::PrepareCopies(plain, sampleData(3), settings);
        QCOMPARE(unlabelled.pages.size(), labels.size());
    }

    // Empty text, letters and 0 all give one copy.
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

    // Landscape swaps the default 150 × 190 page to 190 × 150, and the template passed in keeps
    // its top margin of 10.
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
        // With portrait asked for, the landscape template also prints 190 × 150. Afterwards the
        // test expects its marginTop to read 5, the value that was set as marginLeft.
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

    // Each row brings in exactly one problem: either a bad text in CustomerName or 16 rows a page,
    // where the default layout fits 15.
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
        // A problem in an object's text names that object; the rows-per-page problem has no object
        // to name.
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
        // Uses the longest sample texts with default copy settings. It skips empty texts, rotated
        // ones and those whose font family begins with '@'.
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
                // The box is widened by 0.05 mm on each side, so rounding at its edge is not
                // counted as a cut.
                const QRectF box = QRectF(item.x, item.y, item.width, item.height).adjusted(-0.05, -0.05, 0.05, 0.05);
                QString joined;
                for (const PrintedLine& line : lines) {
                    // Containment is checked only for wrapping texts and amounts; other texts are
                    // checked only for having all their characters.
                    if (item.wordWrap || IsAmountText(item.text))
                        QVERIFY2(box.contains(line.rect), qPrintable(QStringLiteral("%1: “%2” outside its box").arg(item.name, line.text)));
                    joined += line.text;
                }
                // Blanks are removed before comparing, so spaces lost or added at line breaks do
                // not count.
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
        // At least one amount must be seen, so the amount checks cannot pass without checking
        // anything.
        QVERIFY(amounts > 0);
        // The address line must appear in every layout that has CustomerAddress, and in the
        // default layout.
        if (t.findObject(QStringLiteral("CustomerAddress")) || layout == Printing::kDefaultLayoutName)
            QVERIFY(addressSeen);
    }

    // Amounts are figures with optional commas, ￥ or a minus sign, or capital numerals with a unit
    // such as 元. Capital digits alone, a note number or a product name are not amounts.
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
        // Adds one product of 400 characters and one of a single character to the longest header
        // data. The tall row must exceed 7.5 mm, while the short row keeps 7.0 and starts exactly
        // where the tall one ends.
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
        // Vertical lines have width 0. A line counts when it ends at the tall row's bottom, within
        // 0.001 mm, and starts no higher than the row's top.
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

    // With landscape requested, every page must be wider than tall, and a template already wider
    // than tall keeps its declared size. Every object's right edge must stay on the paper, a
    // negative width counting as 0. Templates with a detail band must still show the 数量, 单价 and 金额
    // headings.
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

    // Forty lines over two copies give at least four pages, and every page must show the note
    // number. The label is checked only on pages whose copy equals the previous page's, which
    // means every page after the first of its copy.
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

    // No shipped layout may warn, and each single misplacement below must give exactly one
    // warning.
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
        // Builds a 100 × 60 mm page with a vertical rule at x 50 mm, from y 10 to 50, and a
        // horizontal rule at y 30, from x 10 to 90. It is painted at 10 dots a millimetre.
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
        // darkColumn and darkRow return the first pixel darker than mid-grey along a row or a
        // column, or -1 when there is none.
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
        // Row 200 px (20 mm) crosses only the vertical rule, found near 500 px. Column 400 px (40
        // mm) crosses only the horizontal rule, near 300 px. One pixel of leeway allows for
        // antialiasing.
        const int column = darkColumn(plain, 200);
        const int row = darkRow(plain, 300 + 100);
        QVERIFY(column >= 499 && column <= 500);
        QVERIFY(row >= 299 && row <= 300);
        // These expectations make the first two values the x and y offsets in mm and the third the
        // scale. 2.5 mm moves the rule 25 px right, -1.5 mm moves the other 15 px up, and scale
        // 1.1 takes the rule at 50 mm to 550 px.
        const QImage moved = paint(PaperAdjustment{2.5, -1.5, 1});
        QCOMPARE(darkColumn(moved, 200), column + 25);
        QCOMPARE(darkRow(moved, 400), row - 15);
        const QImage scaled = paint(PaperAdjustment{0, 0, 1.1});
        QVERIFY(qAbs(darkColumn(scaled, 200) - 550) <= 1);
    }

    // Every shipped template must pass CheckTemplate with one line of data and must have PicLogo
    // as a picture; all but the default layout carry mmLian as text. 固定行数 templates need a
    // positive rowsPerPage and an EmptyRow band, 自适应行数 ones need rowsPerPage 0 and no EmptyRow
    // band, and 三等分无明细 has no detail band.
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
        // The default layout carries no mmLian.
        QVERIFY(!Printing::DefaultDeliveryLayout().findObject(QStringLiteral("mmLian")));
    }
};

// Layout measures text, so fonts are needed: a (offscreen) GUI application.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
