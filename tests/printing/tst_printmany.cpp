// Several notes at once: chosen in the list with Ctrl or Shift, printed in one job or
// written to one PDF, each note on forms of its own and in its own log; --print and
// --export-pdf take several numbers, one number working as before.
#include "printing/printjobfixture.h"
#include "common/programrun.h"
#include "delivery/deliverylist.h"
#include "delivery/deliveryeditor.h"
#include "delivery/notelistmodel.h"
#include "delivery/notestore.h"

#include <QTableView>

namespace {
int logged(const QString& number, const QString& action)
{
    QSqlQuery q;
    return ADOHelper::GetQuery(q, QStringLiteral("select count(*) from tb_NoteLog where DeliveryNO = ? and Action = ?"),
                               {number, action})
        ? q.value(0).toInt()
        : -1;
}
} // namespace

class TestPrintMany : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
    }

    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-1"), 3));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-2"), 20)); // two pages a copy on a third sheet
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-3"), 1));
    }

    void cleanup()
    {
        Report::SetPrintDialogHook({});
        delete m_data;
        delete m_shell;
    }

    // Every note's labelled copies, its set as often as the settings say, in the order
    // chosen; each note starts on a new form.
    void oneJobHoldsEachNoteOnItsOwnForms()
    {
        setCopies(true, false, QStringLiteral("2"));
        const QString tpl = QStringLiteral("三等分（固定行数）");
        QVector<int> single;
        for (const char* number : {"NO-3", "NO-2"}) {
            Printing::PreparedDelivery one;
            QString error;
            QVERIFY2(Printing::PrepareDelivery(QString::fromLatin1(number), tpl, &one, &error), qPrintable(error));
            single << one.report.pages.size() * one.copyCount;
        }
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("batch.pdf"));
        int dialogs = 0;
        int presetCopies = 0;
        Report::SetPrintDialogHook([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            presetCopies = printer.copyCount();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QWidget host;
        Printing::PrintDeliveries(&host, {QStringLiteral("NO-3"), QStringLiteral("NO-2")}, tpl);
        QCOMPARE(dialogs, 1);
        QCOMPARE(presetCopies, 1);
        QCOMPARE(pdfPages(pdf), single.at(0) + single.at(1));
        // NO-3 first (copy 1, copy 2, twice), then NO-2.
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("NO-3")));
        QVERIFY(pdfText(pdf, single.at(0)).contains(QStringLiteral("NO-3")));
        QVERIFY(pdfText(pdf, single.at(0) + 1).contains(QStringLiteral("NO-2")));
        QVERIFY(!pdfText(pdf, single.at(0) + 1).contains(QStringLiteral("NO-3")));
        QCOMPARE(logged(QStringLiteral("NO-3"), NoteLog::kPrinted), 1);
        QCOMPARE(logged(QStringLiteral("NO-2"), NoteLog::kPrinted), 1);
        QCOMPARE(logged(QStringLiteral("NO-1"), NoteLog::kPrinted), 0);
    }

    // Chosen in the list with Ctrl and Shift, in list order; the PDF holds one set of
    // each and each note logs the export.
    void listSelectionExportsOnePdf()
    {
        DeliveryPage page;
        QStringList asked;
        page.setPrintManyHandler([&](const QStringList& numbers, const QString& tpl, bool toPdf) {
            asked = numbers;
            QVERIFY(toPdf);
            Printing::ExportDeliveriesWithDialog(&page, numbers, tpl);
        });
        page.resize(1100, 700);
        page.show();
        page.FormShow();
        DeliveryList* list = page.list();
        list->cbListFilter->setCurrentIndex(NoteList::AllNotes);
        list->cbListFilterChange(NoteList::AllNotes);
        QCOMPARE(list->model()->rowCount(), 3);
        auto rowOf = [&](const QString& number) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                if (list->model()->cell(row, 1) == number)
                    return row;
            return -1;
        };
        QTableView* view = list->sgList;
        auto centre = [&](int row) { return view->visualRect(list->model()->index(row, 2)).center(); };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(rowOf(QStringLiteral("NO-1"))));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(rowOf(QStringLiteral("NO-3"))));
        QStringList expected{QStringLiteral("NO-1"), QStringLiteral("NO-3")};
        std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) { return rowOf(a) < rowOf(b); });
        QCOMPARE(list->selectedDeliveryNOs(), expected);

        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("chosen.pdf"));
        m_shell->fileAnswers = {pdf};
        list->mniExportSelected->trigger();
        QCOMPARE(asked, expected);
        QVERIFY2(m_shell->infos.size() == 1 && m_shell->infos.first().contains(QStringLiteral("2 张")),
                 qPrintable(m_shell->infos.join('|')));
        QCOMPARE(pdfPages(pdf), 2);
        QCOMPARE(logged(QStringLiteral("NO-1"), NoteLog::kExported), 1);
        QCOMPARE(logged(QStringLiteral("NO-3"), NoteLog::kExported), 1);
        QCOMPARE(logged(QStringLiteral("NO-2"), NoteLog::kExported), 0);

        // Shift reaches every row between.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2));
        QCOMPARE(list->selectedDeliveryNOs().size(), 3);
    }

    // The commands: several numbers give one PDF and one job; a number not stored
    // refuses the whole command and writes nothing; one number prints as before.
    void commandsTakeSeveralNumbers_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("pages"); // of the PDF; 0: none written
        QTest::newRow("one") << QStringList{"NO-1"} << 0 << 1;
        QTest::newRow("three") << QStringList{"NO-1", "NO-2", "NO-3"} << 0 << 4;
        QTest::newRow("one not stored") << QStringList{"NO-1", "NO-9"} << 1 << 0;
        QTest::newRow("given twice") << QStringList{"NO-1", "NO-1"} << 1 << 0;
    }

    void commandsTakeSeveralNumbers()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, exitCode);
        QFETCH(int, pages);
        const QString pdf = QDir(m_data->root()).filePath(QStringLiteral("cmd.pdf"));
        const ProgramRun run = RunProgram(QStringList{QStringLiteral("--data"), m_data->path(), QStringLiteral("--export-pdf")}
                                          + numbers
                                          + QStringList{QStringLiteral("--out"), pdf, QStringLiteral("--template"),
                                                        QStringLiteral("三等分（自适应行数）")});
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(QFileInfo::exists(pdf), pages > 0);
        if (pages > 0) {
            QCOMPARE(pdfPages(pdf), pages);
            QVERIFY(run.out.contains(pdf));
            for (const QString& number : numbers)
                QCOMPARE(logged(number, NoteLog::kExported), 1);
        } else {
            QVERIFY(run.err.contains(numbers.last()));
            QCOMPARE(logged(QStringLiteral("NO-1"), NoteLog::kExported), 0);
        }
    }

private:
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestPrintMany)
#include "tst_printmany.moc"
