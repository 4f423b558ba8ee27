// The QR code object: what it prints is read back by a real decoder (zbarimg) from the
// rendered page and from the PDF rasterised by poppler, at the coarse resolution of a
// cheap scanner; the note number's code of the standard templates follows 打印二维码.
#include "printing/printjobfixture.h"
#include "printing/report/layout.h"
#include "printing/report/qrcode.h"
#include "printing/templatebuilder.h"

#include <QTemporaryDir>

namespace {

// What zbarimg reads off a picture file; empty when it finds no code.
QString decode(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-Sqrcode.enable"), file});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One page holding one QR code of `side` mm at (10, 10).
Report::Template oneCode(const QString& text, double side)
{
    Report::Page page;
    page.width = side + 20;
    page.height = side + 20;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 0;
    Report::Band band = Printing::MakeBand(Report::BandKind::Title, QStringLiteral("Title"), side + 20);
    band.objects.append(Printing::QrCode(QStringLiteral("Code"), 10, 10, side, text));
    page.bands = {band};
    Report::Template report;
    report.pages = {page};
    return report;
}

} // namespace

class TestQrCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is missing: no decoder to read the codes back");
        QVERIFY2(m_dir.isValid(), "no temporary folder");
    }

    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
    }

    void cleanup()
    {
        delete m_data;
        delete m_shell;
    }

    // The symbol is sized by its box: a module of 1 mm still reads at 150 dpi (under
    // six pixels a module, edges off the pixel grid), so do fields and Chinese.
    void decodesAsRendered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("moduleMm");
        QTest::addColumn<int>("dpi");
        QTest::newRow("number, 1 mm at 150 dpi") << QStringLiteral("2612130001") << 1.0 << 150;
        QTest::newRow("number, 0.5 mm at 300 dpi") << QStringLiteral("A0001") << 0.5 << 300;
        QTest::newRow("field") << QStringLiteral("NO. [frxDsMain.\"DeliveryNO\"]") << 1.0 << 150;
        QTest::newRow("Chinese") << QStringLiteral("送货单 华兴五金-0012") << 1.0 << 150;
        QTest::newRow("long text") << QString(300, QLatin1Char('7')) << 0.6 << 300;
    }

    void decodesAsRendered()
    {
        QFETCH(QString, text);
        QFETCH(double, moduleMm);
        QFETCH(int, dpi);
        Report::DataSets data;
        Report::DataSet main(QStringLiteral("frxDsMain"), {QStringLiteral("DeliveryNO")});
        main.appendRow({QStringLiteral("A0042")});
        data.add(main);
        const QString expected = QString(text).replace(QStringLiteral("[frxDsMain.\"DeliveryNO\"]"), QStringLiteral("A0042"));
        const Report::QrSymbol symbol = Report::EncodeQr(expected);
        QVERIFY(!symbol.isNull());
        const double side = moduleMm * (symbol.size + 2 * Report::kQrQuietZone);
        const Report::Template report = oneCode(text, side);
        QVERIFY(Report::CheckTemplate(report, data).isEmpty());
        const Report::PreparedReport prepared = Report::Prepare(report, data);
        QCOMPARE(prepared.pages.size(), 1);
        const QString png = m_dir.filePath(QStringLiteral("code.png"));
        QVERIFY(Report::RenderPage(prepared.pages.first(), dpi).save(png));
        QCOMPARE(decode(png), expected);
    }

    // Written and read back unchanged; a field the data lacks is named by the check.
    void savedAndChecked()
    {
        const Report::Template report = oneCode(QStringLiteral("[frxDsMain.\"DeliveryNO\"]"), 20);
        Report::Template back;
        QString error;
        QVERIFY2(Report::ReadTemplate(Report::WriteTemplate(report), &back, &error), qPrintable(error));
        QVERIFY(back == report);
        QCOMPARE(back.pages.first().bands.first().objects.first().kind, Report::ObjectKind::QRCode);
        Report::DataSets data;
        data.add(Report::DataSet(QStringLiteral("frxDsMain"), {QStringLiteral("CustomerName")}));
        const QStringList problems = Report::CheckTemplate(report, data);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(QStringLiteral("DeliveryNO")));
    }

    // On the shipped templates the note's number prints as a code only when 打印二维码
    // is on, nothing printing over it, and it reads back from the PDF at 150 dpi.
    void noteNumberOnTheStandardTemplates_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : Printing::StandardTemplateNames())
            if (name != Printing::kDefaultLayoutName)
                QTest::newRow(qPrintable(name)) << name;
    }

    void noteNumberOnTheStandardTemplates()
    {
        QFETCH(QString, name);
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is missing");
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("2612130007"), 3));
        QString error;
        Printing::PreparedDelivery off;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("2612130007"), name, &off, &error), qPrintable(error));
        QVERIFY(!off.report.pages.first().item(Printing::kNoteQrCodeName));

        QVERIFY(IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("PrintQRCode"), true));
        Printing::PreparedDelivery on;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("2612130007"), name, &on, &error), qPrintable(error));
        for (const Report::PreparedPage& page : on.report.pages) {
            const Report::ReportObject* code = page.item(Printing::kNoteQrCodeName);
            if (!code)
                continue;
            QCOMPARE(code->text, QStringLiteral("2612130007"));
            const QRectF box(code->x, code->y, code->width, code->height);
            for (const Report::ReportObject& o : page.items)
                if (o.kind == Report::ObjectKind::Text && !o.text.isEmpty())
                    QVERIFY2(!QRectF(o.x, o.y, o.width, o.height).intersects(box), qPrintable(o.name));
        }
        QVERIFY(on.report.pages.first().item(Printing::kNoteQrCodeName));
        const QString pdf = m_dir.filePath(QStringLiteral("note.pdf"));
        QVERIFY2(Report::WritePdf(pdf, on.report, on.title, &error), qPrintable(error));
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                                QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix}),
                 0);
        QCOMPARE(decode(prefix + QStringLiteral(".png")), QStringLiteral("2612130007"));
    }

private:
    QTemporaryDir m_dir;
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestQrCode)
#include "tst_qrcode.moc"
