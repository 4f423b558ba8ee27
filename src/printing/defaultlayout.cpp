// The default delivery-note layout, object by object: 150 x 190 mm paper, 10 mm
// margins, a 37 mm title band that ends in the table's header row, 7 mm line rows
// (fifteen to a page, the last page padded with ruled empty rows) and a 25 mm footer.
#include "printing/standardtemplates.h"
#include "printing/templatebuilder.h"

namespace Printing {

namespace {
using namespace Report;

// Builds a dataset field reference for text contents; field("frxDsMain", "DeliveryNO") gives
// [frxDsMain."DeliveryNO"].
QString field(const char* dataset, const char* name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataset), QLatin1String(name));
}

// Column rules of the line table, in mm from the band's left edge.
const double kRules[] = {0, 10, 65, 75, 85, 102.5, 125};

// Appends one zero-width vertical line per kRules entry, running from top down to bottom and named
// prefix1 to prefix7 in kRules order, so prefix7 is the table's right edge at 125 mm; seven rules
// bound six columns.
void addColumnRules(Band& band, const QString& prefix, double top, double bottom)
{
    int i = 1;
    for (double x : kRules)
        band.objects.append(Line(QStringLiteral("%1%2").arg(prefix).arg(i++), x, top, 0, bottom - top));
}

// Font families shared by most text objects in the layout.
const QString kSong = QStringLiteral("宋体");
const QString kNewSong = QStringLiteral("新宋体");
} // namespace

// Builds a single page whose bands are added in the order title, detail, empty row, footer.
Template DefaultDeliveryLayout()
{
    Template report;
    report.name = QStringLiteral("送货单");
    Page page;
    page.name = QStringLiteral("Page1");
    page.width = 150;
    page.height = 190;
    // With 10 mm margins the printable area is 130 × 170 mm; the 125 mm table and the 5 mm remark
    // strip beside it take up that width.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 10;
    page.fontFamily = QStringLiteral("Arial");
    page.fontSize = 7;

    // The header row fills the band's last 7 mm (30 to 37), so the first detail row starts right
    // under HeaderBottom.
    Band title = MakeBand(BandKind::Title, QStringLiteral("ReportTitle1"), 37);
    title.objects = {
        Text(QStringLiteral("Title"), 25, 0.26, 80, 5, field("frxDsSetting", "ReceiptTitle"))
            .font(QStringLiteral("楷体"), 14).bold().center().noWrap(),
        Picture(QStringLiteral("PicLogo"), 1, 0.26, 28, 8),
        Text(QStringLiteral("Caption"), 51, 6.06, 28, 5, QStringLiteral("送  货  单"))
            .font(kSong, 10).bold().underline().center().bottom().noWrap(),
        Text(QStringLiteral("DeliveryNO"), 87.38, 6.06, 38, 5, QStringLiteral("NO. ") + field("frxDsMain", "DeliveryNO"))
            .font(kSong, 10).bold().bottom(),
        Text(QStringLiteral("CustomerName"), 0, 12.15, 69, 5,
             QStringLiteral("客户名称：") + field("frxDsMain", "CustomerName"))
            .font(kNewSong, 10),
        Text(QStringLiteral("CreateRealName"), 76, 12.15, 49, 5,
             QStringLiteral("制单人员：") + field("frxDsMain", "CreateRealName"))
            .font(kNewSong, 10),
        Text(QStringLiteral("Contact"), 0, 18.41, 69, 5,
             QStringLiteral("联系方式：") + field("frxDsMain", "CustomerRealName") + QStringLiteral(" / ")
                 + field("frxDsMain", "CustomerPhone"))
            .font(kNewSong, 10),
        Text(QStringLiteral("DeliveryDate"), 76, 18.41, 49, 5,
             QStringLiteral("送货日期：") + field("frxDsMain", "DeliveryDate"))
            .font(kNewSong, 10).format(QStringLiteral("yyyy年mm月dd日")),
        Text(QStringLiteral("CustomerAddress"), 0, 24.68, 125, 5,
             QStringLiteral("送货地址：") + field("frxDsMain", "CustomerAddress"))
            .font(kNewSong, 10),
        Line(QStringLiteral("Underline1"), 18.7, 16.47, 50, 0),
        Line(QStringLiteral("Underline2"), 94.67, 16.47, 30, 0),
        Line(QStringLiteral("Underline3"), 18.7, 22.74, 50, 0),
        Line(QStringLiteral("Underline4"), 94.67, 22.74, 30, 0),
        Line(QStringLiteral("Underline5"), 18.7, 29, 106, 0),
        Line(QStringLiteral("HeaderTop"), 0, 30, 125, 0),
        Line(QStringLiteral("HeaderBottom"), 0, 37, 125, 0),
    };
    // Each header cell spans from kRules[i] to kRules[i + 1], e.g. i = 2 gives x 65 and width 10;
    // the loop reads up to kRules[6], so the header count must stay one less than the number of
    // rules.
    const char* const headers[] = {"货号", "名 称 及 规 格", "单位", "数量", "单 价", "金  额"};
    for (int i = 0; i < 6; ++i)
        title.objects.append(Text(QStringLiteral("Header%1").arg(i + 1), kRules[i], 30, kRules[i + 1] - kRules[i], 7,
                                  QString::fromUtf8(headers[i]))
                                 .font(kNewSong, 9).bold().center().vcenter());
    addColumnRules(title, QStringLiteral("HeaderRule"), 30, 37);
    // A 5 mm strip just right of the table's 125 mm edge, rotated 270 degrees.
    title.objects.append(Text(QStringLiteral("RightRemark"), 125.05, 30.47, 5, 67, field("frxDsSetting", "RightRemark"))
                             .font(QStringLiteral("@新宋体"), 10).center().vcenter().rotate(270));

    // Fifteen 7 mm rows take 105 mm; with the 37 mm title and the 25 mm footer that is 167 mm,
    // inside the 170 mm printable height.
    Band detail = MakeBand(BandKind::Detail, QStringLiteral("MasterData1"), 7);
    detail.dataset = QStringLiteral("frxDsDetail");
    detail.rowsPerPage = 15;
    // The rules fill the whole 7 mm row, so they meet the header rules above and the columns read
    // as continuous lines.
    addColumnRules(detail, QStringLiteral("LineRule"), 0, 7);
    detail.objects.append(Line(QStringLiteral("LineBottom"), 0, 7, 125, 0, 0.1));
    // Every cell starts 1.53 mm into the row and is 4 mm tall; its x and width match the interval
    // between two rules, e.g. LinePrice from 85 to 102.5.
    detail.objects += {
        Text(QStringLiteral("LineIndex"), 0, 1.53, 10, 4, field("frxDsDetail", "index")).font(kNewSong, 9).center().vcenter(),
        Text(QStringLiteral("LineProduct"), 10, 1.53, 55, 4, field("frxDsDetail", "Product")).font(kNewSong, 9).vcenter(),
        Text(QStringLiteral("LineUnit"), 65, 1.53, 10, 4, field("frxDsDetail", "ProUnit")).font(kNewSong, 9).center().vcenter(),
        Text(QStringLiteral("LineNum"), 75, 1.53, 10, 4, field("frxDsDetail", "Num")).font(kNewSong, 9).center().vcenter(),
        Text(QStringLiteral("LinePrice"), 85, 1.53, 17.5, 4, field("frxDsDetail", "Price"))
            .font(kNewSong, 9).right().vcenter().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("LineSubTotal"), 102.5, 1.53, 22.5, 4, field("frxDsDetail", "SubTotal"))
            .font(kNewSong, 9).right().vcenter().format(QStringLiteral("%2.2n")),
    };

    // The same rules and bottom line as a detail row but no text, so padded rows look like empty
    // table rows.
    Band empty = MakeBand(BandKind::EmptyRow, QStringLiteral("Child1"), 7);
    addColumnRules(empty, QStringLiteral("EmptyRule"), 0, 7);
    empty.objects.append(Line(QStringLiteral("EmptyBottom"), 0, 7, 125, 0, 0.1));

    // The footer frames a box from 0 to 18.5 mm with side and bottom lines; the two signature
    // captions at 19.32 sit below that box.
    Band footer = MakeBand(BandKind::DetailFooter, QStringLiteral("Footer1"), 25);
    footer.objects = {
        Text(QStringLiteral("TotalCaption"), 1, 0.68, 19, 5, QStringLiteral("合计金额：")).font(kNewSong, 10).bold(),
        Text(QStringLiteral("TotalMoneyBig"), 20.1, 0.68, 70, 5, field("frxDsMain", "TotalMoneyBig")).font(kNewSong, 12),
        Text(QStringLiteral("TotalMoney"), 90.69, 0.68, 32, 5, QStringLiteral("￥") + field("frxDsMain", "TotalMoney"))
            .font(kNewSong, 12).format(QStringLiteral("%2.2n")),
        Line(QStringLiteral("TotalUnderline"), 95.91, 5.47, 27, 0),
        Line(QStringLiteral("FooterLeft"), 0, 0, 0, 18.5),
        Line(QStringLiteral("FooterRight"), 125, 0, 0, 18.5),
        Line(QStringLiteral("FooterMiddle"), 0, 6.68, 125, 0),
        Line(QStringLiteral("FooterBottom"), 0, 18.5, 125, 0),
        Text(QStringLiteral("BottomRemark"), 1, 7.32, 123, 10,
             QStringLiteral("备注：") + field("frxDsSetting", "BottomRemark"))
            .font(kNewSong, 10).vcenter(),
        Text(QStringLiteral("CustomerSign"), 1, 19.32, 48, 5, QStringLiteral("客户单位及经手人（盖章）：")).font(kNewSong, 10),
        Text(QStringLiteral("SenderSign"), 64.15, 19.32, 48, 5, QStringLiteral("送货单位及经手人（盖章）：")).font(kNewSong, 10),
    };

    page.bands = {title, detail, empty, footer};
    report.pages = {page};
    return report;
}

} // namespace Printing
