/*
 * Tests NoteList, which reads delivery notes from tb_DeliveryMain for a date range, sort column
 * and direction, and NoteListModel, which shows those notes a page at a time. The pure functions
 * are tested first: RangeBounds turns a range choice and a moment into inclusive calendar-day text
 * bounds, and DisplayDate and ReadDisplayDate convert stored date text to its shown form and back.
 * The database tests fill a TestDataFolder with notes. They compare offset pages, pages before and
 * after a known row, jumps from anchors or signposts, and complete walks against an in-memory
 * sort. Further tests check that the database keeps the note count and the fen sum right through
 * any statement, that the model keeps a bounded number of pages and reports a failed read once,
 * and that Loader hands out rows in pieces.
 */
#include "common/testdatafolder.h"
#include "core/schema.h"
#include "delivery/notelist.h"
#include "delivery/notelistmarks.h"
#include "delivery/notelistmodel.h"

#include <QTest>
#include <algorithm>
#include <QTimeZone>

namespace {
// Inserts a minimal note with total 12.5 and a customer name derived from its number, so rows can
// be identified by number alone.
void storeNote(const QString& number, const QString& date)
{
    QVERIFY(ADOHelper::ExecInsert(
        QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney, CustomerName) values(?, ?, ?, ?)"),
        {number, date, QStringLiteral("12.5"), QStringLiteral("客户") + number}));
}

// Takes column 0 of each row, which is the note number.
QStringList numbers(const QVector<QStringList>& rows)
{
    QStringList list;
    for (const QStringList& r : rows)
        list << r.value(0);
    return list;
}
}

class TestNoteList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bounds_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        const QDateTime may20(QDate(2016, 5, 20), QTime(9, 30));
        // A range covers whole calendar days, from 00:00:00 through 23:59:59 inclusive.
        QTest::newRow("today") << int(NoteList::TodayNotes) << may20 << "2016-05-20 00:00:00" << "2016-05-20 23:59:59";
        QTest::newRow("month") << int(NoteList::MonthNotes) << may20 << "2016-05-01 00:00:00" << "2016-05-31 23:59:59";
        QTest::newRow("february of a leap year") << int(NoteList::MonthNotes) << QDateTime(QDate(2016, 2, 10), QTime(0, 0))
                                                 << "2016-02-01 00:00:00" << "2016-02-29 23:59:59";
        // Fifteen days either side of day 20 of a 31-day month: 20 − 15 = day 5, and 20 + 15 = 35,
        // which is day 4 of the next month.
        QTest::newRow("fifteen days either side")
            << int(NoteList::AroundMonthNotes) << may20 << "2016-05-05 00:00:00" << "2016-06-04 23:59:59";
        // Both ends move across the year boundary.
        QTest::newRow("across the year") << int(NoteList::AroundMonthNotes) << QDateTime(QDate(2016, 12, 25), QTime(23, 59, 59))
                                         << "2016-12-10 00:00:00" << "2017-01-09 23:59:59";
        // Where clocks change, fifteen days are not 360 hours: the ends stay on calendar days.
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("clocks went forward within the range")
            << int(NoteList::AroundMonthNotes) << QDateTime(QDate(2016, 4, 10), QTime(0, 30), berlin)
            << "2016-03-26 00:00:00" << "2016-04-25 23:59:59";
        QTest::newRow("clocks go back within the range")
            << int(NoteList::AroundMonthNotes) << QDateTime(QDate(2016, 10, 16), QTime(0, 30), berlin)
            << "2016-10-01 00:00:00" << "2016-10-31 23:59:59";
        QTest::newRow("late evening, clocks went forward")
            << int(NoteList::AroundMonthNotes) << QDateTime(QDate(2016, 3, 13), QTime(23, 30), berlin)
            << "2016-02-27 00:00:00" << "2016-03-28 23:59:59";
    }
    void bounds()
    {
        QFETCH(int, range);
        QFETCH(QDateTime, now);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        // An unknown time zone gives an invalid QDateTime. It is reported as missing zone data
        // rather than as wrong bounds.
        QVERIFY2(now.isValid(), "time zone data missing");
        QString l, u;
        QVERIFY(NoteList::RangeBounds(range, now, &l, &u));
        QCOMPARE(l, lower);
        QCOMPARE(u, upper);
    }

    void noBounds()
    {
        QString l, u;
        // AllNotes and an unknown range value (7) both return false, which means no date filter.
        QVERIFY(!NoteList::RangeBounds(NoteList::AllNotes, QDateTime::currentDateTime(), &l, &u));
        QVERIFY(!NoteList::RangeBounds(7, QDateTime::currentDateTime(), &l, &u));
    }

    void displayDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("afternoon") << "2016-05-24 13:45:09" << "2016/5/24 13:45:09";
        QTest::newRow("morning, December") << "2016-12-01 07:05:00" << "2016/12/1 07:05:00";
        // A time of exactly midnight is dropped from the display; one second later it shows. Month
        // and day have no leading zero, but the time parts do.
        QTest::newRow("midnight") << "2016-05-24 00:00:00" << "2016/5/24";
        QTest::newRow("one second past") << "2016-05-24 00:00:01" << "2016/5/24 00:00:01";
    }
    void displayDate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(NoteList::DisplayDate(stored), shown);
        // Read back exactly, whatever the machine's locale.
        QCOMPARE(NoteList::ReadDisplayDate(shown).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), stored);
    }

    void rangesAtTheirEdges()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // Each note sits one second inside or outside a range bound, so every range is checked at
        // its edges.
        storeNote("old", "2016-05-04 23:59:59");
        storeNote("start", "2016-05-05 00:00:00");
        storeNote("first", "2016-05-01 00:00:00");
        storeNote("late", "2016-05-20 23:59:59");
        storeNote("today", "2016-05-20 00:00:00");
        storeNote("nextMonth", "2016-06-01 00:00:00");
        storeNote("end", "2016-06-04 23:59:59");
        storeNote("after", "2016-06-05 00:00:00");
        const QDateTime now(QDate(2016, 5, 20), QTime(10, 0));
        // With no range, notes come newest first.
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::AllNotes, now)),
                 (QStringList{"after", "end", "nextMonth", "today", "late", "first", "start", "old"}));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::TodayNotes, now)), (QStringList{"today", "late"}));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::MonthNotes, now)), (QStringList{"today", "late", "first", "start", "old"}));
        // The around-month range takes in both edge notes and leaves out the two that fall one
        // second beyond it.
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::AroundMonthNotes, now)),
                 (QStringList{"end", "nextMonth", "today", "late", "start"}));

        const QStringList row = NoteList::LoadRows(NoteList::TodayNotes, now).value(1);
        // A row begins with the number, the display date, the total to two decimals and the
        // customer.
        QCOMPARE(row.mid(0, 4), (QStringList{"late", "2016/5/20 23:59:59", "12.50", "客户late"}));
    }

    // A page anywhere, in every order the list offers, is exactly that slice of the
    // notes sorted in memory (ties newest first in the same direction).
    void pagesByPosition()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // id mirrors the insertion order, which the test takes to be the id the database assigns.
        struct Note {
            qint64 id;
            QString number, date, customer;
            double total;
        };
        QVector<Note> notes;
        for (int i = 1; i <= 230; ++i) {
            // The numbers (i × 37) mod 1000 are all distinct. The dates repeat every 28 notes, the
            // customers every 17 and the totals every 50, so ties are frequent and the id
            // tie-break decides the order.
            const Note n{i, QStringLiteral("N%1").arg((i * 37) % 1000, 4, 10, QLatin1Char('0')),
                         QStringLiteral("2016-05-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                         QStringLiteral("C%1").arg(i % 17, 3, 10, QLatin1Char('0')), double((i * 13) % 50) / 4};
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney,"
                                                         " CustomerName) values(?, ?, ?, ?)"),
                                          {n.number, n.date, n.total, n.customer}));
            notes << n;
        }
        // Column 0 sorts by id.
        for (int column = 0; column <= 4; ++column) {
            for (bool descending : {true, false}) {
                QVector<Note> sorted = notes;
                std::sort(sorted.begin(), sorted.end(), [&](const Note& a, const Note& b) {
                    auto key = [&](const Note& n) -> QVariant {
                        switch (column) {
                        case 1: return n.number;
                        case 2: return n.date;
                        case 3: return n.total;
                        case 4: return n.customer;
                        default: return n.id;
                        }
                    };
                    // An unordered comparison counts as equal and falls through to the id.
                    const int c = QVariant::compare(key(a), key(b)) == QPartialOrdering::Less      ? -1
                                  : QVariant::compare(key(a), key(b)) == QPartialOrdering::Greater ? 1
                                                                                                   : 0;
                    // Ties are broken by id in the same direction as the sort, so a descending
                    // order lists the newer note first.
                    const int order = c != 0 ? c : (a.id < b.id ? -1 : 1);
                    return descending ? order > 0 : order < 0;
                });
                // The moment is ignored for AllNotes, so an invalid QDateTime is passed.
                const NoteList::Window window = NoteList::MakeWindow(NoteList::AllNotes, QDateTime(), column, descending);
                // The windows include the last row (229) and one just past the end (230), which
                // must give an empty page.
                for (const auto& [offset, limit] : {std::pair{0, 100}, std::pair{100, 100}, std::pair{200, 100},
                                                    std::pair{37, 5}, std::pair{229, 10}, std::pair{230, 10}}) {
                    QVector<QStringList> rows;
                    QVERIFY(NoteList::Page(window, offset, limit, &rows));
                    QStringList expected;
                    for (int i = offset; i < std::min<int>(offset + limit, sorted.size()); ++i)
                        expected << sorted.at(i).number;
                    QVERIFY2(numbers(rows) == expected,
                             qPrintable(QStringLiteral("column %1 %2 offset %3").arg(column).arg(descending).arg(offset)));
                }
                // A jump read from the nearest row whose place is known (before it, after
                // it) or from either end gives the same slice.
                NoteList::PageRows head, tail;
                QVERIFY(NoteList::Page(window, 0, 60, &head));
                QVERIFY(NoteList::Page(window, 170, 60, &tail));
                // These anchors are the positions, sort keys and ids of row 59 (the last row of
                // head) and row 170 (the first row of tail).
                const QVector<NoteList::Anchor> known{{59, head.keys.last(), head.ids.last()},
                                                      {170, tail.keys.first(), tail.ids.first()}};
                // Signposts every 23 rows, the last one on the last row, are those rows;
                // within days they are the rows those days list.
                QVector<NoteList::Anchor> signposts;
                QString error;
                QVERIFY2(NoteList::ReadSignpostsOn(ADOHelper::Database(), window, 23, &signposts, &error),
                         qPrintable(error));
                // 230 rows with a signpost every 23 put signposts at positions 22, 45, …, 229: ten
                // in all.
                QCOMPARE(signposts.size(), 10);
                for (const NoteList::Anchor& a : signposts) {
                    QCOMPARE(a.position % 23, 22);
                    QCOMPARE(a.id.toLongLong(), sorted.at(a.position).id);
                }
                NoteList::Window days = window;
                days.ranged = true;
                days.lower = QStringLiteral("2016-05-05 00:00:00");
                days.upper = QStringLiteral("2016-05-20 23:59:59");
                int inDays = 0;
                QVERIFY(NoteList::Count(days, &inDays));
                QVERIFY2(NoteList::ReadSignpostsOn(ADOHelper::Database(), days, 7, &signposts, &error), qPrintable(error));
                // Within the range there is one signpost per full group of 7 rows, hence the
                // integer division.
                QCOMPARE(signposts.size(), inDays / 7);
                for (const NoteList::Anchor& a : signposts) {
                    NoteList::PageRows one;
                    QVERIFY(NoteList::Page(days, a.position, 1, &one));
                    QCOMPARE(one.ids.value(0), a.id);
                }
                // The full-window signposts are read again, because the ranged call overwrote
                // them.
                QVERIFY(NoteList::ReadSignpostsOn(ADOHelper::Database(), window, 23, &signposts, &error));
                // Each anchor set is tried: two known rows, none at all, and the signposts. The
                // offsets sit on and beside the known rows and the last row, where a page of 7 is
                // cut to 1.
                for (const QVector<NoteList::Anchor>& anchors : {known, QVector<NoteList::Anchor>{}, signposts}) {
                    for (int offset : {0, 5, 58, 59, 60, 61, 100, 115, 168, 169, 170, 200, 225, 229}) {
                        NoteList::PageRows near;
                        QVERIFY(NoteList::PageNear(window, offset, 7, 230, anchors, &near));
                        QStringList expected;
                        for (int i = offset; i < std::min<int>(offset + 7, sorted.size()); ++i)
                            expected << sorted.at(i).number;
                        QVERIFY2(numbers(near.rows) == expected,
                                 qPrintable(QStringLiteral("near: column %1 %2 offset %3 anchors %4")
                                                .arg(column)
                                                .arg(descending)
                                                .arg(offset)
                                                .arg(anchors.size())));
                    }
                }
                // Page by page from one end to the other and back, as scrolling reads them.
                QStringList expectedAll;
                for (const Note& n : sorted)
                    expectedAll << n.number;
                NoteList::PageRows page;
                QVERIFY(NoteList::Page(window, 0, 60, &page));
                QStringList walked = numbers(page.rows);
                // A full page means more rows may follow: 230 rows come as 60, 60, 60 and then 50,
                // which ends the loop.
                while (page.rows.size() == 60) {
                    const QVariant key = page.keys.last(), id = page.ids.last();
                    QVERIFY(NoteList::PageAfter(window, key, id, 60, &page));
                    walked << numbers(page.rows);
                }
                QCOMPARE(walked, expectedAll);
                QVERIFY(NoteList::Page(window, 170, 60, &page));
                QStringList back = numbers(page.rows);
                // Steps backwards from row 170 until the page before the first row comes back
                // empty.
                while (!page.rows.isEmpty()) {
                    const QVariant key = page.keys.first(), id = page.ids.first();
                    QVERIFY(NoteList::PageBefore(window, key, id, 60, &page));
                    back = numbers(page.rows) + back;
                }
                QCOMPARE(back, expectedAll);
                // Numbers lists every note number in the window's order.
                QCOMPARE(NoteList::Numbers(window).size(), 230);
                QCOMPARE(NoteList::Numbers(window).first(), sorted.first().number);
            }
        }
    }

    // The model holds only the pages in view, counts every note from the start, and a
    // read that fails mid-scroll keeps what was shown and says so once.
    void modelReadsPagesInView()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // All 2500 notes share one date, so the newest-first order falls back to the id, and
        // L02500 comes first.
        for (int i = 1; i <= 2500; ++i)
            storeNote(QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')), "2016-05-20 10:00:00");
        NoteListModel model;
        model.load(NoteList::AllNotes, QDateTime::currentDateTime());
        QCOMPARE(model.rowCount(), 2500);
        // No page is kept until a cell is asked for; rowCount comes from the count alone.
        QCOMPARE(model.keptPages(), 0);
        QCOMPARE(model.cell(0, 1), QStringLiteral("L02500"));
        QCOMPARE(model.cell(2499, 1), QStringLiteral("L00001"));
        // Column 0 shows the 1-based position, and row 1234 holds note 2500 − 1234 = 1266.
        QCOMPARE(model.cell(1234, 0), QStringLiteral("1235"));
        QCOMPARE(model.cell(1234, 1), QStringLiteral("L01266"));
        for (int row = 0; row < 2500; row += 50)
            QCOMPARE(model.cell(row, 1), QStringLiteral("L%1").arg(2500 - row, 5, 10, QLatin1Char('0')));
        // Reading every 50th row across the whole list still leaves at most kKeptPages pages kept.
        QVERIFY(model.keptPages() <= NoteListModel::kKeptPages);
        QCOMPARE(model.allNumbers().size(), 2500);

        // Signposts read for one order serve jumps in it; those read for the order before
        // a title click are not taken, or rows would come from the wrong place.
        QVector<NoteList::Anchor> signposts;
        QString error;
        QVERIFY(NoteList::ReadSignpostsOn(ADOHelper::Database(), model.window(), 300, &signposts, &error));
        // 2500 rows with one signpost every 300 give 2500 / 300 = 8 signposts.
        QCOMPARE(signposts.size(), 8);
        // shapeSerial marks the order in force when the signposts were read. A load or a sort
        // gives a new serial, and setSignposts ignores signposts tagged with an older one.
        const int readFor = model.shapeSerial();
        model.load(NoteList::AllNotes, QDateTime::currentDateTime()); // loaded again meanwhile
        model.setSignposts(readFor, signposts);
        QVERIFY(!model.hasSignposts());
        const int newestFirst = model.shapeSerial();
        model.setSignposts(newestFirst, signposts);
        QVERIFY(model.hasSignposts());
        // Newest first, row 1650 is note 2500 − 1650 = 850.
        QCOMPARE(model.cell(1650, 1), QStringLiteral("L00850"));
        model.sort(1, Qt::AscendingOrder);
        QVERIFY(!model.hasSignposts());
        model.setSignposts(newestFirst, signposts);
        QVERIFY(!model.hasSignposts());
        // Ascending by number, row 1650 is note 1651.
        QCOMPARE(model.cell(1650, 1), QStringLiteral("L01651"));
        QCOMPARE(model.cell(0, 1), QStringLiteral("L00001"));
        model.sort(5, Qt::AscendingOrder); // contact: not an indexed order, left as it is
        QCOMPARE(model.cell(0, 1), QStringLiteral("L00001"));

        int reports = 0;
        // Counts error reports, so the test can check that a failing read is reported only once.
        ADOHelper::SetErrorReporter([&](const QString&) { ++reports; });
        const QString shown = model.cell(10, 1);
        // Renaming the table makes every later read fail. A server engine needs a superuser for
        // the rename.
        QVERIFY(TestEngine::IsServer() ? TestEngine::AsSuperuser(QStringLiteral("alter table tb_DeliveryMain rename to tb_Gone"))
                                       : ADOHelper::ExecStatement(QStringLiteral("alter table tb_DeliveryMain rename to tb_Gone")));
        QCOMPARE(model.cell(10, 1), shown);   // a page read before stays
        // A failed read gives empty cells, and two rows from unread pages still produce a single
        // report.
        QCOMPARE(model.cell(2000, 1), QString()); // the read fails
        QCOMPARE(model.cell(1500, 1), QString());
        QCOMPARE(reports, 1);
        QVERIFY(model.readFailed());
        // The reporter is cleared and the table renamed back before the data folder ends.
        ADOHelper::SetErrorReporter({});
        QVERIFY(TestEngine::IsServer() ? TestEngine::AsSuperuser(QStringLiteral("alter table tb_Gone rename to tb_DeliveryMain"))
                                       : ADOHelper::ExecStatement(QStringLiteral("alter table tb_Gone rename to tb_DeliveryMain")));
    }

    // Every note is counted once whoever writes it (a statement deleting several, all of
    // them, one outside the program) without counting them at each load; a file made
    // before the count was kept gets it at its next open.
    // The same for the sum of their totals (金额合计 of all notes), which a change of a
    // total or of a note's void moves as well: always what summing the notes gives.
    void countKeptByTheDatabase()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // A fresh model is used for each count, so the count is read anew every time.
        auto counted = [] {
            NoteListModel model;
            model.load(NoteList::AllNotes, QDateTime::currentDateTime());
            return model.rowCount();
        };
        // Returns an empty string when the kept sum equals the fen sum of the notes that are not
        // voided, and otherwise a message giving both values.
        auto keptSumIsTheNotes = [] {
            qint64 kept = -1;
            NoteList::SumOfTotals(NoteList::MakeWindow(NoteList::AllNotes, QDateTime()), &kept);
            const QStringList summed = ADOHelper::GetList(QStringLiteral(
                "select coalesce(sum(round(TotalMoney * 100)), 0) from tb_DeliveryMain where Voided = 0"));
            return kept == NoteList::FenOf(summed.value(0)) ? QString()
                                                            : QStringLiteral("kept %1, summed %2").arg(kept).arg(summed.value(0));
        };
        for (int i = 1; i <= 5; ++i)
            storeNote(QStringLiteral("C%1").arg(i), "2016-05-20 10:00:00");
        QCOMPARE(counted(), 5);
        QCOMPARE(keptSumIsTheNotes(), QString());
        // The statements in turn change a total, void two notes, change a voided total, unvoid one
        // note, change a column that affects neither value, and delete two notes. That leaves C2,
        // C3 and C5.
        for (const char* sql : {"update tb_DeliveryMain set TotalMoney = 0.125 where DeliveryNO = 'C3'",
                                "update tb_DeliveryMain set Voided = 1 where DeliveryNO in ('C4', 'C5')",
                                "update tb_DeliveryMain set TotalMoney = 99.99 where DeliveryNO = 'C4'",
                                "update tb_DeliveryMain set Voided = 0 where DeliveryNO = 'C5'",
                                "update tb_DeliveryMain set CustomerName = 'x'",
                                "delete from tb_DeliveryMain where DeliveryNO in ('C1', 'C4')"}) {
            QVERIFY(ADOHelper::ExecStatement(QLatin1String(sql)));
            QCOMPARE(keptSumIsTheNotes(), QString());
        }
        QCOMPARE(counted(), 3);
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("delete from tb_DeliveryMain")));
        QCOMPARE(counted(), 0);
        QCOMPARE(keptSumIsTheNotes(), QString());
        storeNote(QStringLiteral("C6"), "2016-05-21 10:00:00");
        storeNote(QStringLiteral("C7"), "2016-05-21 10:00:00");
        QCOMPARE(counted(), 2);
        QCOMPARE(keptSumIsTheNotes(), QString());
        if (TestEngine::IsServer())
            return; // a server's count is made by its set-up
        // Dropping the triggers and tables makes the file look like one made before the count was
        // kept, so C8 is stored without being counted.
        for (const char* sql : {"drop trigger tr_NoteCount_added", "drop trigger tr_NoteCount_removed", "drop table pb_note_count",
                                "drop trigger tr_NoteSum_added", "drop trigger tr_NoteSum_removed",
                                "drop trigger tr_NoteSum_changed", "drop table pb_note_sum"})
            QVERIFY(ADOHelper::ExecStatement(QLatin1String(sql)));
        storeNote(QStringLiteral("C8"), "2016-05-22 10:00:00");
        ADOHelper::Close();
        QString error;
        // Reopening rebuilds the count and the sum from the rows, C8 included, giving 3.
        QVERIFY2(Schema::PrepareDataFolder(data.path(), &error), qPrintable(error));
        QCOMPARE(counted(), 3);
        QCOMPARE(keptSumIsTheNotes(), QString());
        // After the rebuild, new notes are counted again.
        storeNote(QStringLiteral("C9"), "2016-05-22 10:00:00");
        QCOMPARE(counted(), 4);
        QCOMPARE(keptSumIsTheNotes(), QString());
    }

    void readInPieces()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (int i = 1; i <= 7; ++i)
            storeNote(QString::number(i), "2016-05-20 10:00:00");
        // start reads the total at once. next(n) returns up to n rows newest first, and returns
        // nothing once the end has been passed.
        NoteList::Loader loader;
        loader.start(NoteList::AllNotes, QDateTime::currentDateTime());
        QCOMPARE(loader.total(), 7);
        QCOMPARE(numbers(loader.next(3)), (QStringList{"7", "6", "5"}));
        QCOMPARE(numbers(loader.next(3)), (QStringList{"4", "3", "2"}));
        // After six of seven rows one is still left, so atEnd stays false until the last short
        // piece has been read.
        QVERIFY(!loader.atEnd());
        QCOMPARE(numbers(loader.next(3)), (QStringList{"1"}));
        QVERIFY(loader.atEnd());
        QVERIFY(loader.next(3).isEmpty());
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestNoteList)
#include "tst_notelist.moc"
