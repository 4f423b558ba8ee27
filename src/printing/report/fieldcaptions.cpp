/*
 * Maps the internal dataset and field names that report templates use to the captions the designer
 * displays. Three static tables, one per known dataset, are built on first use. captionsOf picks a
 * table by case-insensitive dataset name, and FieldCaption looks up the lower-cased field in it,
 * falling back to the field name as given. TextFieldCaption pulls the first bracketed
 * dataset."field" reference out of an object's text and routes it through FieldCaption.
 */
#include "printing/report/fieldcaptions.h"

#include <QHash>
#include <QRegularExpression>

namespace Report {

namespace {

using Captions = QHash<QString, QString>;

// Keys must stay lower case, because FieldCaption lower-cases the field before the lookup; a key
// with capitals would never match.
const Captions& mainCaptions()
{
    static const Captions captions = {
        {QStringLiteral("id"), QStringLiteral("编号")},
        {QStringLiteral("deliveryno"), QStringLiteral("送货单号")},
        {QStringLiteral("deliverydate"), QStringLiteral("送货日期")},
        {QStringLiteral("customername"), QStringLiteral("客户名称")},
        {QStringLiteral("customerrealname"), QStringLiteral("联系人")},
        {QStringLiteral("customerphone"), QStringLiteral("联系电话")},
        {QStringLiteral("customeraddress"), QStringLiteral("送货地址")},
        {QStringLiteral("totalmoney"), QStringLiteral("合计金额")},
        {QStringLiteral("totalmoneybig"), QStringLiteral("合计金额（大写）")},
        {QStringLiteral("remark"), QStringLiteral("备注")},
        {QStringLiteral("createrealname"), QStringLiteral("制单人")},
        {QStringLiteral("voided"), QStringLiteral("作废标记")},
    };
    return captions;
}

const Captions& detailCaptions()
{
    // An immediately invoked lambda lets the nine generated entries join the literal ones within
    // the single static initialisation.
    static const Captions captions = [] {
        Captions c = {
            {QStringLiteral("id"), QStringLiteral("编号")},
            {QStringLiteral("index"), QStringLiteral("序号")},
            {QStringLiteral("deliveryno"), QStringLiteral("送货单号")},
            {QStringLiteral("product"), QStringLiteral("品名及规格")},
            {QStringLiteral("prounit"), QStringLiteral("单位")},
            {QStringLiteral("price"), QStringLiteral("单价")},
            {QStringLiteral("num"), QStringLiteral("数量")},
            {QStringLiteral("subtotal"), QStringLiteral("金额")},
            {QStringLiteral("remark"), QStringLiteral("备注")},
        };
        // Adds money1 to money9, one per digit position; for example, i = 3 gives the key "money3"
        // with 3 filled into the caption's placeholder.
        for (int i = 1; i <= 9; ++i)
            c.insert(QStringLiteral("money%1").arg(i), QStringLiteral("金额第%1位").arg(i));
        return c;
    }();
    return captions;
}

const Captions& settingCaptions()
{
    static const Captions captions = {
        {QStringLiteral("id"), QStringLiteral("编号")},
        {QStringLiteral("logo"), QStringLiteral("Logo 图片")},
        {QStringLiteral("deliverytitle"), QStringLiteral("送货单标题")},
        {QStringLiteral("bottomremark"), QStringLiteral("底部备注")},
        {QStringLiteral("receipttitle"), QStringLiteral("收据标题")},
        {QStringLiteral("rightremark"), QStringLiteral("右侧备注")},
    };
    return captions;
}

// Compares the lower-cased name, so frxDsMain and FRXDSMAIN both match. Any other dataset gives
// nullptr, which FieldCaption treats as "no captions" rather than as an error.
const Captions* captionsOf(const QString& dataset)
{
    const QString set = dataset.toLower();
    if (set == QLatin1String("frxdsmain"))
        return &mainCaptions();
    if (set == QLatin1String("frxdsdetail"))
        return &detailCaptions();
    if (set == QLatin1String("frxdssetting"))
        return &settingCaptions();
    return nullptr;
}

} // namespace

QString FieldCaption(const QString& dataset, const QString& field)
{
    const Captions* captions = captionsOf(dataset);
    // The default argument of value returns the field in its original case when the table has no
    // entry for it.
    return captions ? captions->value(field.toLower(), field) : field;
}

QString DataSetCaption(const QString& dataset)
{
    const QString set = dataset.toLower();
    if (set == QLatin1String("frxdsmain"))
        return QStringLiteral("送货单");
    if (set == QLatin1String("frxdsdetail"))
        return QStringLiteral("明细行");
    if (set == QLatin1String("frxdssetting"))
        return QStringLiteral("打印设置");
    // An unknown dataset comes back unchanged, in its original case.
    return dataset;
}

QString TextFieldCaption(const QString& text)
{
    // Matches text such as [ frxDsMain."CustomerName" ]: capture 1 is the word before the dot,
    // capture 2 the quoted text, and spaces are allowed just inside the brackets. It is static so
    // the pattern is compiled once.
    static const QRegularExpression field(QStringLiteral("\\[\\s*(\\w+)\\.\"([^\"]+)\"\\s*\\]"));
    const QRegularExpressionMatch m = field.match(text);
    // match stops at the first reference. Text with none gives an empty string, which build in the
    // layout takes as a cue to use the object's name.
    return m.hasMatch() ? FieldCaption(m.captured(1), m.captured(2)) : QString();
}

} // namespace Report
