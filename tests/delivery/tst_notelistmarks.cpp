// The note list's 已打印 and 已收款 columns and the sum under it, read by the database
// for a page or for the whole filter, on both engines.
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/notesearch.h"
#include "delivery/deliverylist.h"
#include "delivery/notelist.h"
#include "delivery/notelistmarks.h"
#include "delivery/notelistmodel.h"
#include "delivery/notestore.h"

#include <QTest>

namespace {

void storeNote(const QString& number, const QString& date, const QString& total, const QString& customer)
{
    QVERIFY(ADOHelper::ExecInsert(
        QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney, CustomerName, Voided)"
                       " values(?, ?, ?, ?, 0)"),
        {number, date, total, customer}));
}

// Column `column` of every listed note, by note number.
QMap<QString, QString> column(NoteListModel& model, int column)
{
    QMap<QString, QString> cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells.insert(model.cell(row, 1), model.cell(row, column));
    return cells;
}

} // namespace

class TestNoteListMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A customer's receipts pay the oldest notes first (by delivery date, not by when
    // stored); a voided note is owed by nobody; another customer's receipts pay nothing.
    void paidOldestFirst_data()
    {
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QStringList>("marks"); // N1 (oldest), N2, N3, voided NV
        const QString whole = NoteList::kPaidMark, part = NoteList::kPartPaidMark;
        QTest::newRow("nothing received") << QStringList{} << QStringList{"", "", "", ""};
        QTest::newRow("the oldest exactly") << QStringList{"100"} << QStringList{whole, "", "", ""};
        QTest::newRow("into the second, in two receipts") << QStringList{"100", "150.5"}
                                                          << QStringList{whole, part, "", ""};
        QTest::newRow("a cent short of all") << QStringList{"599.99"} << QStringList{whole, whole, part, ""};
        QTest::newRow("more than owed") << QStringList{"1000"} << QStringList{whole, whole, whole, ""};
    }
    void paidOldestFirst()
    {
        QFETCH(QStringList, receipts);
        QFETCH(QStringList, marks);
        TestDataFolder data;
        QVERIFY(data.ok());
        // Stored out of date order: N1 is the oldest delivery. The notes span three months
        // (the months before a note are summed apart from its own month's notes), and
        // N2 and N3 reach their customer and total only by a later change.
        storeNote(QStringLiteral("N2"), QStringLiteral("2026-02-01 00:00:00"), QStringLiteral("200"), QStringLiteral("乙"));
        storeNote(QStringLiteral("N1"), QStringLiteral("2026-01-31 23:59:59"), QStringLiteral("100"), QStringLiteral("甲"));
        storeNote(QStringLiteral("NV"), QStringLiteral("2026-01-31 23:59:59"), QStringLiteral("50"), QStringLiteral("甲"));
        storeNote(QStringLiteral("N3"), QStringLiteral("2026-03-03 09:00:00"), QStringLiteral("3"), QStringLiteral("甲"));
        storeNote(QStringLiteral("B1"), QStringLiteral("2026-02-01 09:00:00"), QStringLiteral("10"), QStringLiteral("乙"));
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_DeliveryMain set Voided = 1 where DeliveryNO = ?"),
                                         {QStringLiteral("NV")}));
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_DeliveryMain set CustomerName = ? where DeliveryNO = ?"),
                                         {QStringLiteral("甲"), QStringLiteral("N2")}));
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_DeliveryMain set TotalMoney = ? where DeliveryNO = ?"),
                                         {QStringLiteral("300"), QStringLiteral("N3")}));
        for (const QString& amount : receipts)
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Receipt(CustomerName, ReceiptDate, Amount) values(?, ?, ?)"),
                                          {QStringLiteral("甲"), QStringLiteral("2026-03-05 00:00:00"), amount}));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Receipt(CustomerName, ReceiptDate, Amount) values(?, ?, ?)"),
                                      {QStringLiteral("乙"), QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("5000")}));
        NoteListModel model;
        model.load(NoteList::Filter{});
        const QMap<QString, QString> paid = column(model, 11);
        QCOMPARE((QStringList{paid.value("N1"), paid.value("N2"), paid.value("N3"), paid.value("NV")}), marks);
        QCOMPARE(paid.value("B1"), NoteList::kPaidMark);
    }

    // 已打印 once a print went through, not for a print the queue held, and not for a
    // note made anew under a number printed before.
    void printedFromTheLog()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const char* number : {"P1", "P2", "P3"})
            storeNote(QLatin1String(number), QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("1"), QStringLiteral("甲"));
        QVERIFY(NoteLog::RecordPrint(QStringLiteral("P1")));
        QVERIFY(NoteLog::Record(QStringLiteral("P2"), NoteLog::kPrinted, NoteLog::kUnfinished));
        NoteListModel model;
        model.load(NoteList::Filter{});
        const QMap<QString, QString> printed = column(model, 10);
        QCOMPARE(printed.value("P1"), NoteList::kPrintedMark);
        QCOMPARE(printed.value("P2"), QString());
        QCOMPARE(printed.value("P3"), QString());

        // A list on screen shows its rows first and the marks when its reader brings
        // them; marks read for the list as it was before a load are not taken.
        struct Asked {
            int serial, page;
            QVector<QVariant> ids;
        };
        QVector<Asked> asked;
        NoteListModel later;
        later.setMarksReader([&](int serial, int page, const QVector<QVariant>& ids) { asked.append({serial, page, ids}); });
        later.load(NoteList::Filter{});
        QCOMPARE(column(later, 10).value("P1"), QString());
        QCOMPARE(asked.size(), 1);
        QVector<bool> printedMarks;
        QVector<NoteList::Paid> paidMarks;
        QString error;
        QVERIFY2(NoteList::ReadMarksOn(ADOHelper::Database(), asked.first().ids, &printedMarks, &paidMarks, &error),
                 qPrintable(error));
        later.load(NoteList::Filter{});
        QCOMPARE(column(later, 10).value("P1"), QString());
        QCOMPARE(asked.size(), 2);
        later.setMarks(asked.first().serial, asked.first().page, asked.first().ids, printedMarks, paidMarks);
        QCOMPARE(later.pagesAwaitingMarks(), 1);
        QCOMPARE(column(later, 10).value("P1"), QString());
        later.setMarks(asked.last().serial, asked.last().page, asked.last().ids, printedMarks, paidMarks);
        QCOMPARE(later.pagesAwaitingMarks(), 0);
        QCOMPARE(column(later, 10), printed);

        // The list itself reads them on a thread of its own.
        DeliveryList list;
        list.LoadDeliveryList();
        QTRY_COMPARE(column(*list.model(), 10), printed);
    }

    // The sum of every listed note, past the first page, within the filter's dates and
    // without voided notes.
    void sumOfTheFilter()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (int i = 0; i < 150; ++i)
            storeNote(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("2026-03-10 09:00:00"),
                      QStringLiteral("1234.56"), QStringLiteral("甲"));
        storeNote(QStringLiteral("OUT"), QStringLiteral("2026-04-01 09:00:00"), QStringLiteral("99"), QStringLiteral("甲"));
        storeNote(QStringLiteral("VOID"), QStringLiteral("2026-03-11 09:00:00"), QStringLiteral("7"), QStringLiteral("甲"));
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_DeliveryMain set Voided = 1 where DeliveryNO = ?"),
                                         {QStringLiteral("VOID")}));
        NoteList::Filter march;
        march.range = NoteList::CustomNotes;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        NoteListModel model;
        model.load(march);
        QCOMPARE(model.rowCount(), 151);
        QCOMPARE(model.sumOfTotals(), qint64(150) * 123456);
        march.from = QDate(2026, 3, 11);
        march.to = QDate(2026, 4, 30);
        model.load(march);
        QCOMPARE(model.rowCount(), 2); // OUT and VOID
        QCOMPARE(model.sumOfTotals(), qint64(9900));

        // With a search the sum comes with the notes found, in the same pass.
        QString error;
        QVERIFY2(NoteSearch::Repair(ADOHelper::Database(), &error), qPrintable(error));
        const QVector<std::tuple<QString, int, qint64>> searches{
            {QStringLiteral("S1"), 50, qint64(50) * 123456}, // S100 … S149
            {QStringLiteral("O"), 2, qint64(9900)},           // OUT, and VOID left out of the sum
            {QStringLiteral("zz"), 0, qint64(0)}};
        for (const auto& [text, rows, sum] : searches) {
            NoteList::Filter found;
            found.search = text;
            model.load(found);
            QCOMPARE(model.rowCount(), rows);
            QCOMPARE(model.sumOfTotals(), sum);
        }
    }
};

QTEST_MAIN(TestNoteListMarks)
#include "tst_notelistmarks.moc"
