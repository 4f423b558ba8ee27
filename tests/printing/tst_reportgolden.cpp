// The prepared pages of every standard template for one fixed note, compared with the
// files in golden/: text boxes (with their final text and font) and lines, in mm. A
// change of layout shows here as a readable difference. PIAOBAO_WRITE_GOLDEN=1 writes
// the files anew from the current program (look at the difference before committing).
#include "common/testdatafolder.h"
#include "common/machinefonts.h"
#include "core/datafolder.h"
#include "printing/notefixture.h"
#include "printing/printjob.h"
#include "printing/report/textfit.h"
#include "printing/standardtemplates.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Writes two fixed decimals, so 93.1 becomes 93.10 and differences below 0.005 mm do not show in
// the golden files.
QString mm(double value) { return QString::number(value, 'f', 2); }

// Writes one header line per page with its 1-based number, its copy and its size, then one
// indented line per placed object in page order. Text is quoted between bars so that leading and
// trailing blanks show.
QString describe(const Report::PreparedReport& report)
{
    QStringList out;
    for (int p = 0; p < report.pages.size(); ++p) {
        const Report::PreparedPage& page = report.pages.at(p);
        out << QStringLiteral("page %1 copy %2 %3x%4").arg(p + 1).arg(page.copy + 1).arg(mm(page.size.width()),
                                                                                           mm(page.size.height()));
        for (const Report::ReportObject& o : page.items) {
            const QString box = QStringLiteral("%1 %2 %3 %4").arg(mm(o.x), mm(o.y), mm(o.width), mm(o.height));
            switch (o.kind) {
            case Report::ObjectKind::Text: {
                QString text = o.text;
                // CRLF is replaced first, so it becomes one ⏎ rather than two. No text then holds
                // a line break, which matters because the comparison splits on '\n'.
                text.replace(QLatin1String("\r\n"), QLatin1String("⏎")).replace(QLatin1Char('\n'), QLatin1String("⏎"));
                out << QStringLiteral("  text %1 %2 %3pt%4 |%5|")
                           .arg(o.name.isEmpty() ? QStringLiteral("-") : o.name, box, QString::number(o.fontSize),
                                o.bold ? QStringLiteral(" bold") : QString(), text);
                break;
            }
            case Report::ObjectKind::Line:
                out << QStringLiteral("  line %1 w%2").arg(box, mm(o.lineWidth));
                break;
            case Report::ObjectKind::Rect:
                out << QStringLiteral("  rect %1").arg(box);
                break;
            case Report::ObjectKind::Picture:
                out << QStringLiteral("  picture %1 %2").arg(o.name, box);
                break;
            case Report::ObjectKind::QRCode:
                out << QStringLiteral("  qrcode %1 %2 |%3|").arg(o.name, box, o.text);
                break;
            }
        }
    }
    // The trailing newline makes every file end with one, and splitting then gives an empty last
    // element on both sides alike.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestReportGolden : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    void standardTemplates_data()
    {
        QTest::addColumn<QString>("templateName");
        for (const QString& name : Printing::StandardTemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Each row starts on a fresh data folder. It writes the shipped templates, inserts note GOLD-1
    // and switches on the second and third copies before preparing.
    void standardTemplates()
    {
        QFETCH(QString, templateName);
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        // Twelve lines (a long name every seventh) in the three labelled copies.
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("GOLD-1"), 12));
        IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), true);
        IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), true);
        Printing::PreparedDelivery prepared;
        QString error;
        QVERIFY2(Printing::PrepareDelivery(QStringLiteral("GOLD-1"), templateName, &prepared, &error), qPrintable(error));
        const QString actual = describe(prepared.report);

        const QString golden = QStringLiteral(PIAOBAO_GOLDEN_DIR "/") + templateName + QStringLiteral(".txt");
        // With the variable set, the file is overwritten and the row returns before comparing, so
        // the row passes whatever the layout now is.
        if (qEnvironmentVariableIsSet("PIAOBAO_WRITE_GOLDEN")) {
            QFile out(golden);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
            return;
        }
        QFile in(golden);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(golden));
        // value(i) returns an empty string past the end, so a missing or extra line is reported
        // against an empty one.
        const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        const QStringList got = actual.split(QLatin1Char('\n'));
        // The first line that differs, with its page, says more than two long texts.
        for (int i = 0; i < qMax(expected.size(), got.size()); ++i)
            QVERIFY2(expected.value(i) == got.value(i),
                     qPrintable(QStringLiteral("line %1:\n  expected %2\n  actual   %3").arg(i + 1).arg(expected.value(i),
                                                                                                   got.value(i))));
    }
};

QTEST_MAIN(TestReportGolden)
#include "tst_reportgolden.moc"
