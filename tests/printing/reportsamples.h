/*
 * Builds the report data sets and layouts that the report engine tests share. sampleData and
 * longestData fill the frxDsMain, frxDsDetail and frxDsSetting sets; the detail set is built
 * column by column with one row per note line. adaptiveDefault and layoutNamed give templates, and
 * allLayoutNames lists every layout with the default included once. pageRows and withoutBlanks
 * turn results into short strings that tests can compare directly.
 */
#pragma once
// Sample data, layouts and small readers shared by the report engine tests.
#include "printing/printjob.h"
#include "common/machinefonts.h"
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

namespace ReportSamples {

// Each row is given in the order of the column names listed with it, so adding a column means
// adding its value at the same position.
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
    // BottomRemark holds two lines separated by CRLF, so texts that break at line ends are
    // exercised.
    data.add(DataSet(QStringLiteral("frxDsSetting"),
                     {QStringLiteral("id"), QStringLiteral("Logo"), QStringLiteral("DeliveryTitle"),
                      QStringLiteral("BottomRemark"), QStringLiteral("ReceiptTitle"), QStringLiteral("RightRemark")},
                     {{1, QString(), QStringLiteral("送货单"), QStringLiteral("地址：\r\n电话："), QStringLiteral("送货单"),
                       QStringLiteral("①存根 ②客户 ③财务")}}));
    return data;
}

// Gives the default delivery layout with no fixed row count and no EmptyRow padding bands, so each
// page holds only as many detail rows as fit.
Template adaptiveDefault()
{
    Template t = Printing::DefaultDeliveryLayout();
    Page& page = t.pages.first();
    // A rowsPerPage of 0 marks a layout without fixed rows; tst_printedpaper skips such layouts
    // when it tests fixed rows.
    page.band(BandKind::Detail)->rowsPerPage = 0;
    page.bands.removeIf([](const Band& b) { return b.kind == BandKind::EmptyRow; });
    return t;
}

// Writes each page as detail-band count plus empty-row count, with spaces between pages. For
// example, "8+0 3+5" is two pages, the second padded with five empty rows.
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
    // The phrase is repeated and then cut, so the name is exactly 60 characters whatever the
    // phrase's length; the address below is cut to 300 the same way.
    const QString name = QStringLiteral("不锈钢六角头螺栓带垫片组合件规格型号").repeated(4).left(60);
    const QString address = QStringLiteral("广东省深圳市南山区科技园南区高新南七道数字技术园一栋二楼东侧仓库收货处，").repeated(10).left(300);
    // sampleData(0) supplies the setting row and an empty detail set; the main and detail sets are
    // then added again with the longest values.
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
    // Every line carries the same maximal name, quantity, price and subtotal, all as strings, so
    // each row exercises the widest text the columns must hold.
    for (int i = 1; i <= lines; ++i)
        detail.appendRow({i, name, QStringLiteral("个"), QStringLiteral("99999.99"), QStringLiteral("9999999.99"),
                          QStringLiteral("999999999999.99"), QString()});
    data.add(detail);
    return data;
}

Template layoutNamed(const QString& name)
{
    // The default layout name is compared first, because it is built in code rather than looked up
    // among the standard templates.
    return name == Printing::kDefaultLayoutName ? Printing::DefaultDeliveryLayout() : Printing::StandardTemplate(name);
}

QStringList allLayoutNames()
{
    QStringList names = Printing::StandardTemplateNames();
    // The default name is appended only when it is missing, so tests driven by this list run each
    // layout once.
    if (!names.contains(Printing::kDefaultLayoutName))
        names << Printing::kDefaultLayoutName;
    return names;
}

QString withoutBlanks(QString text)
{
    // Removes ASCII whitespace and U+2028 line separators, so texts can be compared regardless of
    // where the layout broke lines. The argument is taken by value and changed in place.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{2028}]")));
    return text;
}

} // namespace ReportSamples

using namespace ReportSamples;
