// The seven standard templates, one per paper the business uses: a third of a
// continuous dot-matrix sheet (241 x 93.1 mm), half of one (241 x 139.7 mm) and A4, each
// with a fixed number of ruled rows (the last page padded) or with as many rows as the
// note has; and a third of a sheet without the lines. All share one look: logo, title
// and copy label on top, the customer's details, a ruled table, the totals in capitals
// and figures, the note's remark, signatures and the business's own remark.
#include "printing/standardtemplates.h"

#include "printing/report/reportxml.h"
#include "printing/templatebuilder.h"

#include <QDir>
#include <QFileInfo>

namespace Printing {

namespace {
using namespace Report;

QString field(const char* dataset, const char* name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataset), QLatin1String(name));
}

const QString kSong = QStringLiteral("宋体");
const QString kKai = QStringLiteral("楷体");

struct Column {
    const char* title;
    double width;
};

// What differs between the papers.
struct Paper {
    double width, height;
    double marginLeft, marginTop, marginRight, marginBottom;
    double titleSize, infoSize, cellSize, smallSize; // points
    double titleHeight, logoWidth, logoHeight, infoHeight;
    double headerHeight, rowHeight, footerGap, remarkHeight, pageFooterHeight;
    QVector<Column> columns; // sum is the printable width
};

Paper thirdSheet()
{
    return Paper{241, 93.1, 13, 4, 13, 4,
                 16, 9, 9, 8,
                 7.5, 24, 7.5, 4.5,
                 5.5, 5, 1, 6, 3.5,
                 {{"序号", 10}, {"品名及规格", 70}, {"单位", 15}, {"数量", 18}, {"单价", 27}, {"金额", 30}, {"备注", 45}}};
}

Paper halfSheet()
{
    return Paper{241, 139.7, 13, 6, 13, 6,
                 20, 10, 10, 9,
                 9, 30, 9, 5.5,
                 7, 6.5, 1.5, 7, 4,
                 {{"序号", 10}, {"品名及规格", 70}, {"单位", 15}, {"数量", 18}, {"单价", 27}, {"金额", 30}, {"备注", 45}}};
}

Paper a4()
{
    return Paper{210, 297, 15, 12, 15, 12,
                 22, 10.5, 10.5, 9,
                 12, 36, 12, 6.5,
                 8, 7.5, 3, 10, 6,
                 {{"序号", 10}, {"品名及规格", 60}, {"单位", 13}, {"数量", 17}, {"单价", 24}, {"金额", 26}, {"备注", 30}}};
}

double printableWidth(const Paper& p) { return p.width - p.marginLeft - p.marginRight; }

// Logo, title, copy label, then two rows of the customer's details.
Band titleBand(const Paper& p)
{
    const double w = printableWidth(p);
    Band band = MakeBand(BandKind::Title, QStringLiteral("ReportTitle"), 0);
    const double row1 = p.titleHeight + 1;
    const double row2 = row1 + p.infoHeight;
    band.objects = {
        Picture(QStringLiteral("PicLogo"), 0, 0, p.logoWidth, p.logoHeight),
        // A long title shrinks, then wraps, within the room left of the copy label.
        Text(QStringLiteral("Title"), w * 0.2, 0, w * 0.6, p.titleHeight, field("frxDsSetting", "DeliveryTitle"))
            .font(kKai, p.titleSize).bold().center().vcenter(),
        Text(QStringLiteral("mmLian"), w - 50, 0, 50, p.titleHeight, QStringLiteral("① 存根联"))
            .font(kSong, p.infoSize + 1).bold().right().vcenter(),
        Text(QStringLiteral("CustomerName"), 0, row1, w * 0.46, p.infoHeight,
             QStringLiteral("客户名称：") + field("frxDsMain", "CustomerName"))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("DeliveryDate"), w * 0.46, row1, w * 0.3, p.infoHeight,
             QStringLiteral("送货日期：") + field("frxDsMain", "DeliveryDate"))
            .font(kSong, p.infoSize).vcenter().format(QStringLiteral("yyyy年mm月dd日")),
        Text(QStringLiteral("DeliveryNO"), w * 0.76, row1, w * 0.24, p.infoHeight,
             QStringLiteral("NO. ") + field("frxDsMain", "DeliveryNO"))
            .font(kSong, p.infoSize).bold().right().vcenter(),
        Text(QStringLiteral("CustomerRealName"), 0, row2, w * 0.2, p.infoHeight,
             QStringLiteral("联系人：") + field("frxDsMain", "CustomerRealName"))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("CustomerPhone"), w * 0.2, row2, w * 0.26, p.infoHeight,
             QStringLiteral("电话：") + field("frxDsMain", "CustomerPhone"))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("CustomerAddress"), w * 0.46, row2, w * 0.54, p.infoHeight,
             QStringLiteral("送货地址：") + field("frxDsMain", "CustomerAddress"))
            .font(kSong, p.infoSize).vcenter(),
    };
    band.height = Mm(row2 + p.infoHeight + 0.5);
    // The note's number to scan back, as tall as the band, in the top right corner;
    // printed only when 打印二维码 is on (PrepareCopies), the texts beside it then
    // ending before it.
    band.objects.append(QrCode(kNoteQrCodeName, w - band.height, 0, band.height, field("frxDsMain", "DeliveryNO")));
    return band;
}

Band columnHeaderBand(const Paper& p)
{
    Band band = MakeBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), p.headerHeight);
    double x = 0;
    int i = 1;
    for (const Column& c : p.columns) {
        band.objects.append(Text(QStringLiteral("Header%1").arg(i++), x, 0, c.width, p.headerHeight,
                                 QString::fromUtf8(c.title))
                                .font(kSong, p.cellSize).bold().center().vcenter().framed());
        x += c.width;
    }
    return band;
}

// One ruled row; empty rows have the rules alone.
Band rowBand(const Paper& p, bool withFields, int rowsPerPage)
{
    Band band = MakeBand(withFields ? BandKind::Detail : BandKind::EmptyRow,
                         withFields ? QStringLiteral("DetailRow") : QStringLiteral("EmptyRow"), p.rowHeight);
    if (withFields) {
        band.dataset = QStringLiteral("frxDsDetail");
        band.rowsPerPage = rowsPerPage;
    }
    const char* const fields[] = {"index", "Product", "ProUnit", "Num", "Price", "SubTotal", "Remark"};
    const char* const names[] = {"LineIndex", "LineProduct", "LineUnit", "LineNum", "LinePrice", "LineSubTotal", "LineRemark"};
    double x = 0;
    for (int i = 0; i < p.columns.size(); ++i) {
        const double w = p.columns.at(i).width;
        Text cell(withFields ? QString::fromLatin1(names[i]) : QStringLiteral("Empty%1").arg(i + 1), x, 0, w,
                  p.rowHeight, withFields ? field("frxDsDetail", fields[i]) : QString());
        cell.font(kSong, p.cellSize).vcenter().framed();
        if (i == 0 || i == 2 || i == 3)
            cell.center();
        if (i == 4 || i == 5)
            cell.right().format(QStringLiteral("%2.2n"));
        band.objects.append(cell);
        x += w;
    }
    return band;
}

// Totals in capitals and figures, the note's remark, signatures, the business's remark.
// Without lines the figures fill the rest of the row and a sentence leads the box.
Band footerBand(const Paper& p, double rowHeight, double size, bool withLines = true)
{
    const double w = printableWidth(p);
    double amountLeft = 0;
    for (int i = 0; i < 5; ++i)
        amountLeft += p.columns.at(i).width;
    const double amountWidth = withLines ? p.columns.at(5).width : w - amountLeft;
    Band band = MakeBand(BandKind::DetailFooter, QStringLiteral("Footer"), 0);
    const double lead = withLines ? 0 : rowHeight;
    const double remarkTop = lead + rowHeight;
    const double signTop = remarkTop + rowHeight + p.footerGap;
    const double bottomTop = signTop + p.infoHeight + 0.5;
    band.objects = {
        Text(QStringLiteral("TotalMoneyBig"), 0, lead, amountLeft, rowHeight,
             QStringLiteral("合计金额（大写）：") + field("frxDsMain", "TotalMoneyBig"))
            .font(kSong, size).bold().vcenter().framed(),
        Text(QStringLiteral("TotalMoney"), amountLeft, lead, amountWidth, rowHeight,
             QStringLiteral("￥") + field("frxDsMain", "TotalMoney"))
            .font(kSong, size).bold().right().vcenter().framed().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("Remark"), 0, remarkTop, w, rowHeight, QStringLiteral("备注：") + field("frxDsMain", "Remark"))
            .font(kSong, size).vcenter().framed(),
        Text(QStringLiteral("CreateRealName"), 0, signTop, w * 0.3, p.infoHeight,
             QStringLiteral("制单人：") + field("frxDsMain", "CreateRealName"))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("SenderSign"), w * 0.3, signTop, w * 0.3, p.infoHeight, QStringLiteral("送货人："))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("ReceiverSign"), w * 0.6, signTop, w * 0.4, p.infoHeight,
             QStringLiteral("收货单位及经手人（盖章）："))
            .font(kSong, p.infoSize).vcenter(),
        Text(QStringLiteral("BottomRemark"), 0, bottomTop, w, p.remarkHeight, field("frxDsSetting", "BottomRemark"))
            .font(kSong, p.smallSize),
    };
    if (withLines)
        band.objects.insert(2, Text(QStringLiteral("TotalRest"), amountLeft + amountWidth, 0, w - amountLeft - amountWidth,
                                    rowHeight, QString())
                                   .framed());
    else
        band.objects.prepend(Text(QStringLiteral("SummaryCaption"), 0, 0, w, rowHeight,
                                  QStringLiteral("今送上货物一批，明细见随货清单，请验收。"))
                                 .font(kSong, size).vcenter());
    band.height = Mm(bottomTop + p.remarkHeight);
    return band;
}

Band pageFooterBand(const Paper& p)
{
    Band band = MakeBand(BandKind::PageFooter, QStringLiteral("PageFooter"), p.pageFooterHeight);
    band.objects.append(Text(QStringLiteral("PageNumber"), 0, 0, printableWidth(p), p.pageFooterHeight,
                             QStringLiteral("第 [Page#] 页 / 共 [TotalPages#] 页"))
                            .font(kSong, p.smallSize - 1).center().vcenter());
    return band;
}

Page pageFor(const Paper& p)
{
    Page page;
    page.name = QStringLiteral("Page1");
    page.width = p.width;
    page.height = p.height;
    page.marginLeft = p.marginLeft;
    page.marginTop = p.marginTop;
    page.marginRight = p.marginRight;
    page.marginBottom = p.marginBottom;
    page.fontFamily = kSong;
    page.fontSize = p.cellSize;
    return page;
}

// As many fixed rows as fit between the header and the footer.
int fixedRows(const Page& page, const Band& title, const Band& header, const Band& footer, const Band& pageFooter,
              double rowHeight)
{
    const double room = page.printableHeight() - title.height - header.height - footer.height - pageFooter.height;
    return int((room + 0.001) / rowHeight);
}

Template withLines(const Paper& p, bool fixed)
{
    Page page = pageFor(p);
    const Band title = titleBand(p);
    const Band header = columnHeaderBand(p);
    const Band footer = footerBand(p, p.headerHeight, p.cellSize);
    const Band pageFooter = pageFooterBand(p);
    const int rows = fixed ? fixedRows(page, title, header, footer, pageFooter, p.rowHeight) : 0;
    page.bands = {title, header, rowBand(p, true, rows)};
    if (fixed)
        page.bands.append(rowBand(p, false, rows));
    page.bands += {footer, pageFooter};
    Template report;
    report.name = QStringLiteral("送货单");
    report.pages = {page};
    return report;
}

// A third of a sheet with the note's totals alone, in larger type.
Template withoutLines()
{
    Paper p = thirdSheet();
    p.infoHeight = 6;
    p.footerGap = 2;
    p.remarkHeight = 8;
    Page page = pageFor(p);
    page.bands = {titleBand(p), footerBand(p, 10, 12, false), pageFooterBand(p)};
    Template report;
    report.name = QStringLiteral("送货单");
    report.pages = {page};
    return report;
}

struct Entry {
    const char* name;
    Template (*build)();
};

const Entry kTemplates[] = {
    {"三等分（固定行数）", [] { return withLines(thirdSheet(), true); }},
    {"三等分（自适应行数）", [] { return withLines(thirdSheet(), false); }},
    {"二等分（固定行数）", [] { return withLines(halfSheet(), true); }},
    {"二等分（自适应行数）", [] { return withLines(halfSheet(), false); }},
    {"A4纸张（固定行数）", [] { return withLines(a4(), true); }},
    {"A4纸张（自适应行数）", [] { return withLines(a4(), false); }},
    {"三等分无明细", [] { return withoutLines(); }},
    {"默认送货单", [] { return DefaultDeliveryLayout(); }},
};

} // namespace

QStringList StandardTemplateNames()
{
    QStringList names;
    for (const Entry& e : kTemplates)
        names << QString::fromUtf8(e.name);
    return names;
}

Template StandardTemplate(const QString& name)
{
    for (const Entry& e : kTemplates)
        if (name == QString::fromUtf8(e.name))
            return e.build();
    return Template();
}

bool WriteStandardTemplates(const QString& templateFolder)
{
    if (!QDir().mkpath(templateFolder))
        return false;
    bool ok = true;
    for (const Entry& e : kTemplates) {
        const QString file = QDir(templateFolder).filePath(QString::fromUtf8(e.name) + QStringLiteral(".tpl"));
        // An empty file is what a full disk left behind at an earlier start: no one
        // designed it, so it is written again.
        if (QFileInfo(file).size() > 0)
            continue;
        ok = SaveTemplateFile(file, e.build(), nullptr) && ok;
    }
    return ok;
}

} // namespace Printing
