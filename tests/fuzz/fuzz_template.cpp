// The template reader on hostile input, and what a template that reads then goes
// through: written back and read again, laid out over a small note, first page painted.
#include "fuzzcommon.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"

#include <QGuiApplication>

using namespace Report;

namespace {

// Builds the data a template is laid out over: frxDsMain and frxDsSetting with one row each and
// frxDsDetail with three rows, so bands tied to any of these names find fields to print.
DataSets sampleNote()
{
    DataSets data;
    data.add(DataSet(QStringLiteral("frxDsMain"),
                     {QStringLiteral("DeliveryNO"), QStringLiteral("CustomerName"), QStringLiteral("DeliveryDate"),
                      QStringLiteral("TotalMoney"), QStringLiteral("TotalMoneyBig"), QStringLiteral("CustomerAddress"),
                      QStringLiteral("Remark")},
                     {{QStringLiteral("NO001"), QStringLiteral("华北五金"), QStringLiteral("2016-05-24 08:30:00"), 1234.5,
                       QStringLiteral("壹仟贰佰叁拾肆元伍角整"), QStringLiteral("北京"), QString()}}));
    DataSet detail(QStringLiteral("frxDsDetail"),
                   {QStringLiteral("index"), QStringLiteral("Product"), QStringLiteral("ProUnit"), QStringLiteral("Num"),
                    QStringLiteral("Price"), QStringLiteral("SubTotal"), QStringLiteral("Remark")});
    // Rows for i = 1, 2, 3: Num is i and SubTotal is 2.5 × i, giving 2.5, 5 and 7.5.
    for (int i = 1; i <= 3; ++i)
        detail.appendRow({i, QStringLiteral("产品%1").arg(i), QStringLiteral("个"), i, 2.5, 2.5 * i, QString()});
    data.add(detail);
    data.add(DataSet(QStringLiteral("frxDsSetting"),
                     {QStringLiteral("Logo"), QStringLiteral("DeliveryTitle"), QStringLiteral("BottomRemark")},
                     {{QString(), QStringLiteral("送货单"), QStringLiteral("地址：\r\n电话：")}}));
    return data;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Set before the application object exists, so the offscreen platform is chosen and painting
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_template";
    static char* qtArgv[] = {name, nullptr};
    // Static, so one application lives across every input libFuzzer feeds in.
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Template report;
    QString error;
    if (!ReadTemplate(FuzzCommon::Bytes(data, size), &report, &error)) {
        if (error.isEmpty())
            __builtin_trap(); // refused without a word
        return 0;
    }
    // What we write we read back.
    Template again;
    // Writing and then reading again only has to succeed; the two templates are not compared field
    // by field.
    if (!ReadTemplate(WriteTemplate(report), &again, &error))
        __builtin_trap();
    // Built on the first input and reused for all later ones, since the note never changes.
    static const DataSets note = sampleNote();
    // Layout runs for every template that reads; only the first page, when there is one, is
    // painted, which keeps the work per input bounded.
    const PreparedReport prepared = Prepare(report, note);
    if (!prepared.pages.isEmpty())
        RenderPage(prepared.pages.first(), 12);
    return 0;
}
