/*
 * Tests voiding, the log kept for each note, and the number-gap report. Notes are built through
 * Notes::CollectNote and stored with saveNew. NoteStore then voids, restores, edits or deletes
 * them, and the effects are read back through NoteListModel, StatsQuery, Receivables, the printing
 * layer and NoteLog. init signs in an administrator and fixes Clock before each test, and cleanup
 * frees it, so times logged by the embedded engine are known in advance. DeliveryList,
 * NoteLogWindow and NumberGapsWindow are driven directly, with a FakeShell collecting their
 * messages and answering their questions, and the gap report is also run as a separate program.
 */
#include "common/fakeshell.h"
#include "common/programrun.h"
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "delivery/notestore.h"
#include "delivery/deliverylist.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelistmodel.h"
#include "delivery/notelogwindow.h"
#include "delivery/note.h"
#include "delivery/numbergaps.h"
#include "delivery/numbergapswindow.h"
#include "printing/printjob.h"
#include "printing/standardtemplates.h"
#include "receivables/receivables.h"
#include "stats/statcriteria.h"
#include "stats/statsquery.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

// A voided note keeps its number and lines but counts nowhere; every action on a note
// leaves a line in its log; the gap report reads the running numbers.
namespace {

// Every note in these tests is for this customer, which is the one balance and listedBalance look
// up.
const QString kCustomer = QStringLiteral("华兴五金有限公司");

// Builds a one-line note with quantity 1 and price equal to amount, so the line amount and the
// total both equal amount. date is in yyyy-MM-dd HH:mm:ss form: the first ten characters give the
// date and the rest after the space gives the time. A refusal only warns and returns a default
// Note.
Note note(const QString& number, const QString& date, const QString& product, const QString& amount)
{
    NoteLinesModel grid;
    grid.setLine(0, {product, QStringLiteral("个"), QStringLiteral("1"), amount, amount, QString()});
    NoteDraft in;
    in.deliveryNo = number;
    in.deliveryDate = QDate::fromString(date.left(10), Qt::ISODate);
    in.deliveryTime = QTime::fromString(date.mid(11), QStringLiteral("HH:mm:ss"));
    in.customerName = kCustomer;
    in.customerRealName = QStringLiteral("王伟");
    in.totalMoney = amount;
    in.createRealName = QStringLiteral("系统管理员");
    in.lines = grid.draftLines();
    Note out;
    QString message;
    if (!Notes::CollectNote(in, &out, &message))
        qWarning("refused: %s", qPrintable(message));
    return out;
}

// saveNew's error is only logged, so callers check the returned bool with QVERIFY.
bool store(const QString& number, const QString& date, const QString& product, const QString& amount)
{
    QString error;
    const bool ok = saveNew(note(number, date, product, amount), &error);
    if (!ok)
        qWarning("not stored: %s", qPrintable(error));
    return ok;
}

// Each log entry becomes its action, or action:detail when there is a detail. The detail is cut at
// its first full-width colon, so an export logged with detail PDF：x.pdf reads 导出:PDF.
QStringList actions(const QString& number)
{
    QStringList list;
    for (const NoteLog::Entry& e : NoteLog::EntriesOf(number))
        list << (e.detail.isEmpty() ? e.action : e.action + QLatin1Char(':') + e.detail.section(QStringLiteral("："), 0, 0));
    return list;
}

// A date filter from 1 to 31 May 2016, the month the tests date most of their notes in.
StatCriteria wholeMay()
{
    StatCriteria c;
    c.useDate = true;
    c.begin = QDate(2016, 5, 1);
    c.end = QDate(2016, 5, 31);
    return c;
}

// Takes column 0 of each delivery stats row as the note number. The list is sorted so comparisons
// do not depend on the query's order.
QStringList statNumbers()
{
    QStringList numbers;
    for (const QStringList& row : StatsQuery::DeliveryStats(ADOHelper::Database(), wholeMay()).rows)
        numbers << row.value(0);
    numbers.sort();
    return numbers;
}

// The products of the sale statistics for May, sorted, so a voided note's product must be missing
// from it.
QStringList soldProducts()
{
    QStringList products;
    for (const SaleStatRow& row : StatsQuery::SaleStats(ADOHelper::Database(), wholeMay()).rows)
        products << row.product;
    products.sort();
    return products;
}

// fen starts at -1, so a call that never sets it shows up as -1. Balances are in fen, so 100.00 is
// 10000.
qint64 balance()
{
    qint64 fen = -1;
    Receivables::BalanceOf(kCustomer, QDateTime(), &fen);
    return fen;
}

// Reads the same customer's balance from the list of all balances, to check it agrees with
// BalanceOf. It returns -1 when the customer is not listed.
qint64 listedBalance()
{
    QVector<Receivables::Balance> balances;
    Receivables::Balances(QDate(), &balances);
    for (const Receivables::Balance& b : balances)
        if (b.customerName == kCustomer)
            return b.balanceFen();
    return -1;
}

} // namespace

// Lets NumberGaps::Scheme be a column type for QTest::addColumn and QFETCH in gaps_data and gaps.
Q_DECLARE_METATYPE(NumberGaps::Scheme)

class TestNoteVoid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test. An administrator is signed in and Clock is fixed at 2016-05-24
    // 09:30:00, which is the time the embedded engine's log entries expect.
    void init()
    {
        MyHelper::CurrentRealName = QStringLiteral("系统管理员");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(9, 30, 0)));
    }
    // A null QDateTime frees the clock again after each test.
    void cleanup() { Clock::SetFixedNow(QDateTime()); }

    // Void: the list strikes the row through, statistics, balances and statements leave
    // the note out; restore brings it back everywhere.
    void voidedNoteCountsNowhereUntilRestored()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(store("V1", "2016-05-10 08:00:00", "螺丝", "100.00"));
        QVERIFY(store("V2", "2016-05-11 08:00:00", "螺母", "30.00"));
        QString error;
        QVERIFY2(NoteStore::VoidNote("V2", MyHelper::kRoleAdmin, &error), qPrintable(error));
        QVERIFY(NoteStore::IsVoided("V2"));
        // Number and lines stay.
        QCOMPARE(NoteStore::LoadLines("V2").value(0).value(0), QStringLiteral("螺母"));

        NoteListModel list;
        // Ten default columns are set before load. Column 1 holds the note number, and the void
        // marking is read from column 4.
        list.setColumns(QVector<ListTableModel::Column>(10));
        list.load(NoteList::AllNotes, Clock::Now());
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.cell(0, 1), QStringLiteral("V2")); // newest first
        QCOMPARE(list.data(list.index(0, 4), NoteListModel::VoidedRole).toBool(), true);
        QCOMPARE(list.data(list.index(0, 4), Qt::FontRole).value<QFont>().strikeOut(), true);
        QVERIFY(list.data(list.index(0, 4), Qt::ForegroundRole).isValid());
        QCOMPARE(list.data(list.index(0, 4), Qt::ToolTipRole).toString(), QStringLiteral("已作废：不计入统计和客户余额"));
        QCOMPARE(list.data(list.index(1, 4), NoteListModel::VoidedRole).toBool(), false);
        QVERIFY(!list.data(list.index(1, 4), Qt::FontRole).isValid());

        // Only V1 counts while V2 is voided: 100.00 is 10000 fen in both balance readings. After
        // the restore, 100.00 + 30.00 = 13000 fen.
        QCOMPARE(statNumbers(), QStringList{"V1"});
        QCOMPARE(soldProducts(), QStringList{"螺丝"});
        QCOMPARE(balance(), 10000);
        QCOMPARE(listedBalance(), 10000);
        Receivables::Statement statement;
        // The statement for May must list only V1, with 10000 fen delivered.
        QVERIFY(Receivables::MakeStatement(kCustomer, QDate(2016, 5, 1), QDate(2016, 5, 31), &statement, &error));
        QCOMPARE(statement.lines.size(), 1);
        QCOMPARE(statement.lines.first().reference, QStringLiteral("V1"));
        QCOMPARE(statement.deliveredFen, 10000);

        // Twice is refused; restoring counts it again.
        QVERIFY(!NoteStore::VoidNote("V2", MyHelper::kRoleAdmin, &error));
        QCOMPARE(error, QStringLiteral("送货单 V2 已经作废。"));
        QVERIFY(NoteStore::RestoreNote("V2", MyHelper::kRoleAdmin, &error));
        QVERIFY(!NoteStore::RestoreNote("V2", MyHelper::kRoleAdmin, &error));
        QCOMPARE(error, QStringLiteral("送货单 V2 没有作废，无需恢复。"));
        list.load(NoteList::AllNotes, Clock::Now());
        QCOMPARE(list.data(list.index(0, 4), NoteListModel::VoidedRole).toBool(), false);
        QCOMPARE(statNumbers(), (QStringList{"V1", "V2"}));
        QCOMPARE(soldProducts(), (QStringList{"螺丝", "螺母"}));
        QCOMPARE(balance(), 13000);
        QCOMPARE(listedBalance(), 13000);
        // An unknown number is refused with its own message rather than the already-voided one.
        QVERIFY(!NoteStore::VoidNote("missing", MyHelper::kRoleAdmin, &error));
        QCOMPARE(error, QStringLiteral("找不到送货单：missing"));
    }

    // Who may delete may void; only administrators restore; a voided note is not changed.
    void rightsAndEditing()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(store("R1", "2016-05-10 08:00:00", "螺丝", "10.00"));
        QString error;
        // The refusal leaves the note as it was, so it is still not voided.
        QVERIFY(!NoteStore::VoidNote("R1", MyHelper::kRoleUser, &error));
        QCOMPARE(error, QStringLiteral("只有管理员才能作废送货单！"));
        QVERIFY(!NoteStore::IsVoided("R1"));
        QVERIFY(NoteStore::VoidNote("R1", MyHelper::kRoleAdmin, &error));
        QVERIFY(!NoteStore::RestoreNote("R1", MyHelper::kRoleUser, &error));
        QCOMPARE(error, QStringLiteral("只有管理员才能恢复作废的送货单！"));
        QVERIFY(NoteStore::IsVoided("R1"));

        // Saving over a voided note (opened before it was voided) is refused, unchanged.
        QVERIFY(!NoteStore::SaveOpenedNote("R1", note("R1", "2016-05-10 08:00:00", "改过", "20.00"), MyHelper::kRoleAdmin,
                                           &error));
        // The refusal text is the one VoidedNoEditMessage builds; listMenu expects the same text
        // when a voided row is double-clicked.
        QCOMPARE(error, NoteStore::VoidedNoEditMessage("R1"));
        QCOMPARE(NoteStore::LoadLines("R1").value(0).value(0), QStringLiteral("螺丝"));
        QVERIFY(NoteStore::IsVoided("R1"));
    }

    // Every page of every copy carries the mark, on screen, on paper and in the PDF.
    void voidedNotePrintsMarked()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(store("P1", "2016-05-10 08:00:00", "螺丝", "10.00"));
        // With isLian2 set under Main, the prepared note is expected to have at least two pages.
        IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), true);
        const QString name = Printing::StandardTemplateNames().first();
        // Prepares the note for printing and writes its page count into *pages. It returns how
        // many pages carry the mark: an item named kVoidMarkName with text 作废 and a non-zero
        // rotation. A failed preparation only warns, which leaves an empty report.
        auto marks = [&](int* pages) {
            Printing::PreparedDelivery prepared;
            QString error;
            if (!Printing::PrepareDelivery("P1", name, &prepared, &error))
                qWarning("%s", qPrintable(error));
            *pages = int(prepared.report.pages.size());
            int marked = 0;
            for (const Report::PreparedPage& page : prepared.report.pages) {
                const Report::ReportObject* mark = page.item(Printing::kVoidMarkName);
                marked += mark && mark->text == QStringLiteral("作废") && mark->rotation != 0;
            }
            return marked;
        };
        int pages = 0;
        QCOMPARE(marks(&pages), 0);
        QVERIFY(pages >= 2);
        QString error;
        QVERIFY(NoteStore::VoidNote("P1", MyHelper::kRoleAdmin, &error));
        // After voiding, every prepared page must carry the mark.
        QCOMPARE(marks(&pages), pages);

        const QString pdf = QDir(data.root()).filePath(QStringLiteral("p1.pdf"));
        QVERIFY2(Printing::ExportDeliveryPdf("P1", name, pdf, &error), qPrintable(error));
        // The export is logged with a detail that actions cuts down to PDF.
        QCOMPARE(actions("P1").last(), QStringLiteral("导出:PDF"));
        // The mark inside the PDF is read with pdftotext if it is on the PATH. Otherwise the test
        // is skipped after the export checks have already run.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (Debian: poppler-utils) is not installed: the mark in the PDF's text was not read");
        QProcess text;
        text.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString extracted = QString::fromUtf8(text.readAllStandardOutput());
        // Turned text comes out a character a line, in either order.
        QVERIFY2(extracted.contains(QStringLiteral("废")) && extracted.contains(QStringLiteral("作")), qPrintable(extracted));
    }

    // Each action leaves one line: who, what, when; a second print is "补打".
    void logOfEveryAction()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QString error;
        Note first = note(QString(), "2016-05-10 08:00:00", "螺丝", "10.00");
        // An empty number lets SaveNewNote assign one, which is read back from first.deliveryNo.
        QVERIFY(NoteStore::SaveNewNote(&first, &error, nullptr));
        const QString number = first.deliveryNo;
        QVERIFY(NoteStore::SaveOpenedNote(number, note(number, "2016-05-10 08:00:00", "螺丝", "12.00"),
                                          MyHelper::kRoleAdmin, &error));
        QCOMPARE(NoteLog::PrintCount(number), 0);
        QVERIFY(NoteLog::RecordPrint(number));
        // Two prints are counted as 2; the second is logged with the 补打 detail.
        QVERIFY(NoteLog::RecordPrint(number));
        QCOMPARE(NoteLog::PrintCount(number), 2);
        QVERIFY(NoteLog::RecordExport(number, QStringLiteral("PDF：x.pdf")));
        QVERIFY(NoteStore::VoidNote(number, MyHelper::kRoleAdmin, &error));
        // A different signed-in name is set before restore and delete, to see which name those
        // entries carry.
        MyHelper::CurrentRealName = QStringLiteral("李四");
        QVERIFY(NoteStore::RestoreNote(number, MyHelper::kRoleAdmin, &error));
        // not-stored is no note, yet the call succeeds and logs nothing under that number.
        QVERIFY(NoteStore::DeleteNotes({number, QStringLiteral("not-stored")}, MyHelper::kRoleAdmin, &error));
        QCOMPARE(actions(number), (QStringList{"新建", "修改", "打印", "打印:补打", "导出:PDF", "作废", "恢复", "删除"}));
        const QVector<NoteLog::Entry> entries = NoteLog::EntriesOf(number);
        QCOMPARE(entries.first().operatorName, QStringLiteral("系统管理员"));
        if (TestEngine::IsServer()) {
            // The server's log names the account signed in and takes the server's time:
            // neither can be given by the program.
            QCOMPARE(entries.last().operatorName, QStringLiteral("系统管理员"));
            const QDateTime when = QDateTime::fromString(entries.first().when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY2(qAbs(when.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(entries.first().when));
        } else {
            QCOMPARE(entries.last().operatorName, QStringLiteral("李四"));
            QCOMPARE(entries.first().when, QStringLiteral("2016-05-24 09:30:00"));
        }
        // Only notes that were stored are logged as deleted.
        QVERIFY(NoteLog::EntriesOf(QStringLiteral("not-stored")).isEmpty());

        // The number made again starts without prints.
        QVERIFY(store(number, "2016-05-11 08:00:00", "螺母", "5.00"));
        // Deleting the note and storing the number again starts its print count afresh, so the
        // next print is a first print again.
        QCOMPARE(NoteLog::PrintCount(number), 0);
        QVERIFY(NoteLog::RecordPrint(number));
        QCOMPARE(actions(number).last(), QStringLiteral("打印"));

        // A save that fails leaves no log line (one transaction).
        QStringList reports;
        ADOHelper::SetErrorReporter([&reports](const QString& r) { reports << r; });
        QVERIFY(TestEngine::RefuseInserts("tb_DeliveryDetail"));
        QVERIFY(!saveNew(note("F1", "2016-05-12 08:00:00", "螺丝", "1.00"), &error));
        QVERIFY(NoteLog::EntriesOf(QStringLiteral("F1")).isEmpty());
        // The reporter is reset while reports is still in scope, since the lambda holds a
        // reference to it.
        ADOHelper::SetErrorReporter([](const QString&) {});
    }

    // A printed note is evidence: only an administrator deletes it.
    void printedNoteDeletedByAdministratorOnly()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(store("D1", "2016-05-10 08:00:00", "螺丝", "10.00"));
        QVERIFY(store("D2", "2016-05-10 09:00:00", "螺丝", "10.00"));
        QVERIFY(NoteLog::RecordPrint("D1"));
        QString error;
        // All the given numbers are checked, and the printed one, D1, is named even though D2
        // comes first.
        QVERIFY(!NoteStore::MayDeletePrinted({"D2", "D1"}, MyHelper::kRoleUser, &error));
        QCOMPARE(error, QStringLiteral("送货单 D1 已经打印过，只有管理员才能删除。\r\r打印过的送货单请改用“作废”。"));
        QVERIFY(!NoteStore::DeleteNotes({"D1"}, MyHelper::kRoleUser, &error));
        QVERIFY(error.contains(QStringLiteral("已经打印过")));
        // D2 was never printed, so MayDeletePrinted allows it. DeleteNotes still refuses a plain
        // user, with the general administrator-only message.
        QVERIFY(NoteStore::MayDeletePrinted({"D2"}, MyHelper::kRoleUser, &error));
        QVERIFY(!NoteStore::DeleteNotes({"D2"}, MyHelper::kRoleUser, &error));
        QCOMPARE(error, QStringLiteral("只有管理员才能删除送货单！"));
        QVERIFY(NoteStore::DeleteNotes({"D1"}, MyHelper::kRoleAdmin, &error));
        QVERIFY(!MyHelper::DeliveryNOExists("D1"));
    }

    // The list's menu: void (asked first), the row struck through, no opening for
    // change, restore for administrators only, the note's log in a window.
    void listMenu()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // FakeShell keeps the information messages in infos and the questions in confirms, and
        // answers questions from confirmAnswers in turn.
        FakeShell shell;
        QVERIFY(store("M1", "2016-05-10 08:00:00", "螺丝", "10.00"));
        QVERIFY(store("M2", "2016-05-11 08:00:00", "螺母", "20.00"));
        DeliveryList list;
        list.resize(900, 400);
        list.show();
        list.FormShow();
        // Row 0 is M2, since the list shows the newest note first.
        list.sgList->setCurrentIndex(list.model()->index(0, 1));
        QCOMPARE(list.currentDeliveryNO(), QStringLiteral("M2"));

        MyHelper::CurrentPower = MyHelper::kRoleUser;
        list.mniVoidDelivery->trigger();
        QCOMPARE(shell.infos.value(0), QStringLiteral("只有管理员才能作废送货单！"));
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        // The first void question is answered no, which leaves M2 as it was. The second is
        // answered yes, so confirms.value(1) is that second question.
        shell.confirmAnswers = {false, true};
        list.mniVoidDelivery->trigger();
        QVERIFY(!NoteStore::IsVoided("M2"));
        list.mniVoidDelivery->trigger();
        QVERIFY(shell.confirms.value(1).startsWith(QStringLiteral("作废送货单 M2 吗？")));
        QVERIFY(NoteStore::IsVoided("M2"));
        QCOMPARE(list.currentDeliveryNO(), QStringLiteral("M2"));
        QCOMPARE(list.model()->data(list.model()->index(0, 2), Qt::FontRole).value<QFont>().strikeOut(), true);
        // Emitting aboutToShow makes the list set which menu items are enabled for the current
        // row.
        Q_EMIT list.pmList->aboutToShow();
        QVERIFY(!list.mniVoidDelivery->isEnabled());
        QVERIFY(list.mniRestoreDelivery->isEnabled());

        // Double-clicking a voided row shows the no-edit message instead of opening the note.
        list.sgListDblClick();
        QCOMPARE(shell.infos.last(), NoteStore::VoidedNoEditMessage("M2"));

        MyHelper::CurrentPower = MyHelper::kRoleUser;
        list.mniRestoreDelivery->trigger();
        QCOMPARE(shell.infos.last(), QStringLiteral("只有管理员才能恢复作废的送货单！"));
        QVERIFY(NoteStore::IsVoided("M2"));
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        list.mniRestoreDelivery->trigger();
        QVERIFY(!NoteStore::IsVoided("M2"));
        Q_EMIT list.pmList->aboutToShow();
        QVERIFY(list.mniVoidDelivery->isEnabled());
        QVERIFY(!list.mniRestoreDelivery->isEnabled());

        // Deleting a printed note names the prints in its question.
        QVERIFY(NoteLog::RecordPrint("M2"));
        // The delete question is answered no, so M2 stays. The question must count its one print.
        shell.confirmAnswers = {false};
        list.mniDeleteDelivery->trigger();
        QVERIFY(shell.confirms.last().startsWith(QStringLiteral("送货单 M2 已经打印过 1 次，删除后不能恢复！")));
        QVERIFY(MyHelper::DeliveryNOExists("M2"));

        NoteLogWindow log(QStringLiteral("M2"));
        QStringList shown;
        for (int row = 0; row < log.model()->rowCount(); ++row)
            shown << log.model()->cell(row, 2);
        // The log window lists the actions in column 2, and the fixed clock's time in column 1 on
        // the embedded engine.
        QCOMPARE(shown, (QStringList{"新建", "作废", "恢复", "打印"}));
        if (!TestEngine::IsServer()) // a server logs its own time
            QCOMPARE(log.model()->cell(0, 1), QStringLiteral("2016/5/24 09:30:00"));

        // Only the start date is set. For M1 and M2 the report counts no notes and lists no gaps.
        NumberGapsWindow gaps;
        gaps.deFrom->setDate(QDate(2016, 5, 1));
        gaps.btnFindClick();
        QCOMPARE(gaps.model()->rowCount(), 0);
        QVERIFY(gaps.lblSummary->text().startsWith(QStringLiteral("0 张送货单")));
    }

    // A database made before voiding and the log gets both, its notes not voided.
    void olderDatabaseIsUpgraded()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(store("O1", "2016-05-10 08:00:00", "螺丝", "10.00"));
        // What an older build left; on a server its upgrade is the set-up run again.
        const bool server = TestEngine::IsServer();
        // On a server, older-schema statements run as a superuser; on the embedded file they run
        // on the normal connection.
        auto older = [server](const QString& sql) {
            return server ? TestEngine::AsSuperuser(sql) : ADOHelper::ExecStatement(sql);
        };
        QVERIFY(older(QStringLiteral("drop index ix_DeliveryMain_Customer_Money_Voided")));
        QVERIFY(older(server ? QStringLiteral("drop table tb_NoteLog cascade") : QStringLiteral("drop table tb_NoteLog")));
        // An older build kept no running sales or customer totals, whose triggers read the flag.
        if (!server) {
            for (const char* trigger : {"line_added", "line_removed", "line_changed", "note_added", "note_removed",
                                        "note_changed"})
                QVERIFY(older(QStringLiteral("drop trigger tr_SaleTotal_%1").arg(QLatin1String(trigger))));
            for (const char* trigger : {"note_added", "note_removed", "note_changed"})
                QVERIFY(older(QStringLiteral("drop trigger tr_CustomerTotal_%1").arg(QLatin1String(trigger))));
            for (const char* trigger : {"added", "removed", "changed"})
                QVERIFY(older(QStringLiteral("drop trigger tr_NoteSum_%1").arg(QLatin1String(trigger))));
            QVERIFY(older(QStringLiteral("drop table pb_note_sum")));
        }
        QVERIFY(older(QStringLiteral("alter table tb_DeliveryMain drop column Voided")));
        // The connection is closed so PrepareDataFolder opens the folder afresh and brings the
        // schema up to date. On a server, the set-up and sign-in are run again.
        ADOHelper::Close();
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(data.path(), &error), qPrintable(error));
        if (server)
            QVERIFY2(TestEngine::SetUpServer(&error) && TestEngine::SignInToServer(), qPrintable(error));
        // After the upgrade O1 is not voided, and its 10.00 counts as 1000 fen. The index is
        // listed under a lower-case name.
        QVERIFY(!NoteStore::IsVoided("O1"));
        QCOMPARE(balance(), 1000);
        QVERIFY(TestEngine::IndexNames().contains(QStringLiteral("ix_deliverymain_customer_money_voided")));
        QVERIFY(NoteStore::VoidNote("O1", MyHelper::kRoleAdmin, &error));
        // Only the void is logged, since the log table was made again without entries. The balance
        // then falls to 0.
        QCOMPARE(actions("O1"), QStringList{"作废"});
        QCOMPARE(balance(), 0);
    }

    void gaps_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<NumberGaps::Scheme>("scheme");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("unmatched");
        const NumberGaps::Scheme plain;
        const NumberGaps::Scheme prefixed{QStringLiteral("A"), false};
        const NumberGaps::Scheme dated{QStringLiteral("A"), true};
        QTest::newRow("none missing") << QStringList{"0001", "0002", "0003"} << plain << QStringList() << QStringList()
                                      << QStringList();
        QTest::newRow("one") << QStringList{"0001", "0003"} << plain << QStringList() << QStringList{"0002"} << QStringList();
        QTest::newRow("a run, any order") << QStringList{"0006", "0001", "0003"} << plain << QStringList()
                                          << QStringList{"0002", "0004", "0005"} << QStringList();
        QTest::newRow("width grows") << QStringList{"0998", "1001"} << plain << QStringList()
                                     << QStringList{"0999", "1000"} << QStringList();
        // a0004 fits prefix A regardless of case, so it counts as a note and the gap stops at
        // A0003. B0002 is listed as unmatched.
        QTest::newRow("other prefix left out") << QStringList{"A0001", "B0002", "a0004"} << prefixed << QStringList()
                                               << QStringList{"A0002", "A0003"} << QStringList{"B0002"};
        QTest::newRow("same day") << QStringList{"A1605240000001", "A1605240000003"} << dated << QStringList()
                                  << QStringList{"A1605240000002"} << QStringList();
        QTest::newRow("across days") << QStringList{"A1605240000001", "A1605250000003"} << dated << QStringList()
                                     << QStringList{"A??????0000002"} << QStringList();
        QTest::newRow("across days, deleted one known")
            << QStringList{"A1605240000001", "A1605250000003"} << dated << QStringList{"A1605250000002"}
            << QStringList{"A1605250000002\t已删除"} << QStringList();
        // Neither number has a full date part, so both are unmatched and no notes are counted.
        QTest::newRow("no date part") << QStringList{"A0001", "A16052"} << dated << QStringList() << QStringList()
                                      << QStringList{"A0001", "A16052"};
        QTest::newRow("a jump is one line") << QStringList{"0001", "1000"} << plain << QStringList()
                                            << QStringList{"0002 – 0999（共 998 个）"} << QStringList();
        // The running part carries on from one day to the next, so 0000001 on one day followed by
        // 0000002 on the next is no gap.
        QTest::newRow("running on across days")
            << QStringList{"A1605240000001", "A1605250000002"} << dated << QStringList() << QStringList() << QStringList();
    }

    void gaps()
    {
        QFETCH(QStringList, numbers);
        QFETCH(NumberGaps::Scheme, scheme);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, unmatched);
        // Find takes the found numbers, the scheme and the deleted numbers. result.notes must
        // count only the numbers that fit the scheme.
        const NumberGaps::Result result = NumberGaps::Find(numbers, scheme, deleted);
        QCOMPARE(result.lines(), missing);
        QCOMPARE(result.unmatched, unmatched);
        QCOMPARE(result.notes, int(numbers.size() - unmatched.size()));
    }

    // Over the stored notes of a period: a voided note leaves no gap, a deleted one is
    // named; the command prints the same numbers.
    void gapsOfStoredNotes()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // With the number prefix set to A, X9 does not fit and is reported as unmatched.
        QVERIFY(MyHelper::WriteNumberSetting(QStringLiteral("DeliveryNOPreCustom"), QStringLiteral("A")));
        QVERIFY(store("A0001", "2016-04-30 23:00:00", "螺丝", "1.00")); // before the period
        QVERIFY(store("A0002", "2016-05-01 08:00:00", "螺丝", "1.00"));
        QVERIFY(store("A0003", "2016-05-02 08:00:00", "螺丝", "1.00"));
        QVERIFY(store("A0004", "2016-05-03 08:00:00", "螺丝", "1.00"));
        QVERIFY(store("A0007", "2016-05-31 23:59:59", "螺丝", "1.00"));
        // Entered late, with a day before the period: its number is no gap.
        QVERIFY(store("A0006", "2016-04-29 10:00:00", "螺丝", "1.00"));
        QVERIFY(store("X9", "2016-05-04 08:00:00", "螺丝", "1.00"));
        QString error;
        // A0003 is voided and so leaves no gap. A0004 is deleted and named as deleted. A0005 was
        // never stored and is listed plainly. A0001 is not reported as missing before A0002.
        QVERIFY(NoteStore::VoidNote("A0003", MyHelper::kRoleAdmin, &error));
        QVERIFY(NoteStore::DeleteNotes({"A0004"}, MyHelper::kRoleAdmin, &error));
        NumberGaps::Result result;
        QVERIFY(NumberGaps::ForDays(QDate(2016, 5, 1), QDate(2016, 5, 31), &result, &error));
        QCOMPARE(result.lines(), (QStringList{"A0004\t已删除", "A0005"}));
        QCOMPARE(result.unmatched, QStringList{"X9"});
        // A start date after the end date is refused.
        QVERIFY(!NumberGaps::ForDays(QDate(2016, 5, 31), QDate(2016, 5, 1), &result, &error));

        // The deleted number's log opens though no note carries it any more.
        NumberGapsWindow gaps;
        gaps.deFrom->setDate(QDate(2016, 5, 1));
        gaps.deTo->setDate(QDate(2016, 5, 31));
        gaps.btnFindClick();
        QCOMPARE(gaps.model()->cell(0, 1), QStringLiteral("A0004"));
        // The deleted number's row enables the log button, and its window ends with the delete
        // entry and says the note is deleted.
        gaps.sgGaps->setCurrentIndex(gaps.model()->index(0, 0));
        QVERIFY(gaps.btnLog->isEnabled());
        NoteLogWindow* log = gaps.btnLogClick();
        QVERIFY(log);
        QCOMPARE(log->model()->cell(log->model()->rowCount() - 1, 2), QStringLiteral("删除"));
        QVERIFY(log->lblNote->text().contains(QStringLiteral("已删除")));

        const QString folder = data.path();
        ADOHelper::Close(); // the program opens the database itself
        // The command prints the same gap lines on standard output and the unmatched X9 on
        // standard error, exiting with 0. Without --to it exits with 2.
        ProgramRun run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--number-gaps"),
                                     QStringLiteral("--from"), QStringLiteral("2016-05-01"), QStringLiteral("--to"),
                                     QStringLiteral("2016-05-31")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("A0004\t已删除\nA0005\n"));
        QVERIFY(run.err.contains(QStringLiteral("X9")));
        run = RunProgram({QStringLiteral("--data"), folder, QStringLiteral("--number-gaps"), QStringLiteral("--from"),
                          QStringLiteral("2016-05-01")});
        QCOMPARE(run.exitCode, 2);
    }
};

// Needs a full application, since DeliveryList, NoteLogWindow and NumberGapsWindow are widgets.
QTEST_MAIN(TestNoteVoid)
#include "tst_notevoid.moc"
