/*
 * Prints a customer statement to PDF through an editable report template. StandardTemplate designs
 * a 210 by 297 page with a title, a per-page header, a column header, one detail row per statement
 * line, a totals block and a page number. EnsureTemplate saves that design to the template folder
 * only when no non-empty file exists there, so a design edited on disk is kept and used. DataOf
 * fills three datasets (frxDsSetting, frxDsStatement, frxDsStatementLine), and the template's
 * bracketed field expressions name them. Renaming a dataset or a field therefore means changing
 * both sides, and any saved template file as well. WritePdf ensures the file exists, loads it,
 * checks it against the data and renders it.
 */
#include "receivables/statementprint.h"

#include "core/datafolder.h"
#include "core/money.h"
#include "printing/printjob.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"
#include "printing/templatebuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Printing;
using namespace Report;

namespace StatementPrint {

namespace {

const QString kSong = QStringLiteral("宋体");

// Builds a template reference such as [frxDsStatement."Opening"] for a dataset and a field name.
QString field(const char* dataset, const char* name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataset), QLatin1String(name));
}

// One table column: its header text, the frxDsStatementLine field it shows, its width, and its
// alignment. A right-aligned column is also given money formatting.
struct Col {
    const char* title;
    const char* field;
    double width;
    HAlign align;
};

// The 备注 column takes what the date and reference columns can spare, so a remark
// reads at 7 pt; the money columns hold 999,999,999,999.99 at that size.
const Col kColumns[] = {
    {"序号", "index", 10, HAlign::Center},        {"日期", "LineDate", 28, HAlign::Center},
    {"摘要", "Kind", 12, HAlign::Center},          {"单号/方式", "Reference", 28, HAlign::Left},
    {"送货金额", "Delivered", 25, HAlign::Right}, {"收款金额", "Received", 25, HAlign::Right},
    {"余额", "Balance", 25, HAlign::Right},        {"备注", "Remark", 27, HAlign::Left},
};

// Left edge and width of column i (0-based).
double columnLeft(int i)
{
    // Sums the widths of the columns before i. For example, columnLeft(4) = 10 + 28 + 12 + 28 =
    // 78, which is where 送货金额 begins.
    double x = 0;
    for (int c = 0; c < i; ++c)
        x += kColumns[c].width;
    return x;
}

} // namespace

QString TemplateFile()
{
    return QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("Statement/对账单.tpl"));
}

Template StandardTemplate()
{
    Page page;
    page.name = QStringLiteral("Page1");
    page.width = 210;
    page.height = 297;
    // Margins of 15 on each side leave 180, which equals the sum of the kColumns widths, so the
    // table fills the printable width exactly.
    page.marginLeft = page.marginRight = 15;
    page.marginTop = page.marginBottom = 12;
    page.fontFamily = kSong;
    page.fontSize = 9;
    const double w = page.printableWidth(); // 180

    // Whose statement it is: the business as its notes name it, then the title.
    Band title = MakeBand(BandKind::Title, QStringLiteral("ReportTitle"), 28);
    // The four objects stack at y 0, 7, 12 and 21.5, and the last one ends at 27.5, inside the
    // band's height of 28.
    title.objects = {
        Text(QStringLiteral("Business"), 0, 0, w, 7, field("frxDsSetting", "DeliveryTitle"))
            .font(kSong, 12).bold().center().vcenter(),
        Text(QStringLiteral("BusinessContact"), 0, 7, w, 5, field("frxDsSetting", "Contact")).font(kSong, 9).center().vcenter(),
        Text(QStringLiteral("Title"), 0, 12, w, 9, QStringLiteral("客 户 对 账 单")).font(QStringLiteral("楷体"), 18).bold().center().vcenter(),
        Text(QStringLiteral("Opening"), 0, 21.5, w, 6,
             QStringLiteral("期初余额：￥") + field("frxDsStatement", "Opening"))
            .font(kSong, 10).vcenter().format(QStringLiteral("%2.2n")),
    };
    // On every page, so a separated sheet still says whose and which period.
    Band pageHeader = MakeBand(BandKind::PageHeader, QStringLiteral("PageHeader"), 7);
    // The two halves take 0.55 and 0.45 of the width, which is 99 and 81.
    pageHeader.objects = {
        Text(QStringLiteral("CustomerName"), 0, 0, w * 0.55, 6,
             QStringLiteral("客户名称：") + field("frxDsStatement", "CustomerName"))
            .font(kSong, 10).vcenter(),
        Text(QStringLiteral("Period"), w * 0.55, 0, w * 0.45, 6,
             QStringLiteral("对账期间：") + field("frxDsStatement", "FromDate") + QStringLiteral(" 至 ")
                 + field("frxDsStatement", "ToDate"))
            .font(kSong, 10).right().vcenter(),
    };
    Band header = MakeBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 7);
    Band row = MakeBand(BandKind::Detail, QStringLiteral("StatementRow"), 6.5);
    row.dataset = QStringLiteral("frxDsStatementLine");
    // The header cell and the detail cell of each column share the same x and width, so every
    // header sits over its own column. They are named Header1 to Header8 and Line1 to Line8.
    double x = 0;
    int i = 1;
    for (const Col& c : kColumns) {
        header.objects.append(Text(QStringLiteral("Header%1").arg(i), x, 0, c.width, 7, QString::fromUtf8(c.title))
                                  .font(kSong, 9).bold().center().vcenter().framed());
        Text cell(QStringLiteral("Line%1").arg(i), x, 0, c.width, 6.5, field("frxDsStatementLine", c.field));
        cell.font(kSong, 9).vcenter().framed();
        // Left-aligned columns keep the default alignment. Only the right-aligned ones get the
        // %2.2n number format.
        if (c.align == HAlign::Center)
            cell.center();
        else if (c.align == HAlign::Right)
            cell.right().format(QStringLiteral("%2.2n")); // the money columns
        row.objects.append(cell);
        x += c.width;
        ++i;
    }
    // The band's height of 22 holds three rows: the framed totals from 0 to 7, the closing
    // sentence from 9 to 15, and the customer confirmation from 16 to 22.
    Band totals = MakeBand(BandKind::DetailFooter, QStringLiteral("Totals"), 22);
    // The closing figure stands in the 余额 column, each figure under its own.
    totals.objects = {
        Text(QStringLiteral("TotalsTitle"), 0, 0, columnLeft(4), 7, QStringLiteral("本期合计")).font(kSong, 9).bold().center().vcenter().framed(),
        Text(QStringLiteral("TotalDelivered"), columnLeft(4), 0, kColumns[4].width, 7, field("frxDsStatement", "Delivered"))
            .font(kSong, 9).bold().right().vcenter().framed().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("TotalReceived"), columnLeft(5), 0, kColumns[5].width, 7, field("frxDsStatement", "Received"))
            .font(kSong, 9).bold().right().vcenter().framed().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("Closing"), columnLeft(6), 0, kColumns[6].width, 7, field("frxDsStatement", "Closing"))
            .font(kSong, 9).bold().right().vcenter().framed().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("TotalsRest"), columnLeft(7), 0, kColumns[7].width, 7, QString()).framed(),
        Text(QStringLiteral("ClosingText"), 0, 9, w, 6,
             QStringLiteral("期末余额：￥") + field("frxDsStatement", "Closing") + QStringLiteral("　（大写）")
                 + field("frxDsStatement", "ClosingBig"))
            .font(kSong, 10).bold().vcenter().format(QStringLiteral("%2.2n")),
        Text(QStringLiteral("Confirm"), 0, 16, w, 6, QStringLiteral("客户确认（盖章）：　　　　　　　　　　日期："))
            .font(kSong, 10).vcenter(),
    };
    Band footer = MakeBand(BandKind::PageFooter, QStringLiteral("PageFooter"), 6);
    footer.objects = {Text(QStringLiteral("PageNumber"), 0, 0, w, 6, QStringLiteral("第 [Page#] 页 / 共 [TotalPages#] 页"))
                          .font(kSong, 8).center().vcenter()};
    // Bands are listed in the order they appear on the page, from the title down to the page
    // footer.
    page.bands = {title, pageHeader, header, row, totals, footer};
    Template report;
    report.name = QStringLiteral("对账单");
    report.pages = {page};
    return report;
}

bool EnsureTemplate()
{
    const QString file = TemplateFile();
    // An empty file is one a full disk left at an earlier start, not a design.
    if (QFileInfo(file).size() > 0)
        return true;
    // The folder is created before saving; if it cannot be made, the failure shows up in
    // SaveTemplateFile's result.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return SaveTemplateFile(file, StandardTemplate(), nullptr);
}

DataSets DataOf(const Receivables::Statement& s, const Printing::PageContent& business)
{
    DataSets data;
    // The business's remark lines (address, telephone) on one line under its name.
    QStringList contact = business.bottomRemark.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString& line : contact)
        line = line.trimmed();
    contact.removeAll(QString());
    data.add(DataSet(QStringLiteral("frxDsSetting"), {QStringLiteral("DeliveryTitle"), QStringLiteral("Contact")},
                     {{business.deliveryTitle, contact.join(QStringLiteral("　"))}}));
    data.add(DataSet(QStringLiteral("frxDsStatement"),
                     {QStringLiteral("CustomerName"), QStringLiteral("FromDate"), QStringLiteral("ToDate"),
                      QStringLiteral("Opening"), QStringLiteral("Delivered"), QStringLiteral("Received"),
                      QStringLiteral("Closing"), QStringLiteral("ClosingBig")},
                     {{s.customerName, s.from.toString(QStringLiteral("yyyy-MM-dd")), s.to.toString(QStringLiteral("yyyy-MM-dd")),
                       Money::FormatFen(s.openingFen), Money::FormatFen(s.deliveredFen), Money::FormatFen(s.receivedFen),
                       Money::FormatFen(s.closingFen), s.closingCapitals}}));
    DataSet lines(QStringLiteral("frxDsStatementLine"),
                  {QStringLiteral("index"), QStringLiteral("LineDate"), QStringLiteral("Kind"), QStringLiteral("Reference"),
                   QStringLiteral("Delivered"), QStringLiteral("Received"), QStringLiteral("Balance"), QStringLiteral("Remark")});
    // The 序号 column counts from 1, since index is incremented before its first use.
    int index = 0;
    for (const Receivables::StatementLine& l : s.lines)
        lines.appendRow({++index, l.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         l.isNote ? QStringLiteral("送货") : QStringLiteral("收款"), l.reference,
                         l.isNote ? Money::FormatFen(l.amountFen) : QString(),
                         l.isNote ? QString() : Money::FormatFen(l.amountFen), Money::FormatFen(l.balanceFen), l.remark});
    data.add(lines);
    return data;
}

DataSets DataOf(const Receivables::Statement& statement)
{
    Printing::PageContent business;
    Printing::LoadPageContent(&business); // without the row the statement prints without them
    return DataOf(statement, business);
}

bool WritePdf(const Receivables::Statement& statement, const QString& file, QString* error)
{
    // The template file is created from StandardTemplate if needed, then loaded from disk, so
    // edits to that file take effect.
    if (!EnsureTemplate()) {
        *error = QStringLiteral("无法写入对账单模板：%1").arg(QDir::toNativeSeparators(TemplateFile()));
        return false;
    }
    Template report;
    if (!LoadTemplateFile(TemplateFile(), &report, error))
        return false;
    const DataSets data = DataOf(statement);
    // Template references that the data cannot satisfy are caught before rendering, and at most
    // the first five are shown to keep the message short.
    const QStringList problems = CheckTemplate(report, data);
    if (!problems.isEmpty()) {
        *error = QStringLiteral("对账单模板有错误：\n%1").arg(problems.mid(0, 5).join(QLatin1Char('\n')));
        return false;
    }
    // Prepare binds the datasets to the template, and the customer's name goes into the PDF's
    // title.
    return Report::WritePdf(file, Prepare(report, data), QStringLiteral("对账单 %1").arg(statement.customerName), error);
}

} // namespace StatementPrint
