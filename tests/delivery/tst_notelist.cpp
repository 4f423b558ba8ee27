#include "common/testdatafolder.h"
#include "delivery/notelist.h"

#include <QTest>
#include <QTimeZone>

namespace {
void storeNote(const QString& number, const QString& date)
{
    QVERIFY(ADOHelper::ExecInsert(
        QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, TotalMoney, CustomerName) values(?, ?, ?, ?)"),
        {number, date, QStringLiteral("12.5"), QStringLiteral("客户") + number}));
}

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
        QTest::newRow("today") << int(NoteList::TodayNotes) << may20 << "2016-05-20 00:00:00" << "2016-05-20 23:59:59";
        QTest::newRow("month") << int(NoteList::MonthNotes) << may20 << "2016-05-01 00:00:00" << "2016-05-31 23:59:59";
        QTest::newRow("february of a leap year") << int(NoteList::MonthNotes) << QDateTime(QDate(2016, 2, 10), QTime(0, 0))
                                                 << "2016-02-01 00:00:00" << "2016-02-29 23:59:59";
        QTest::newRow("fifteen days either side")
            << int(NoteList::AroundMonthNotes) << may20 << "2016-05-05 00:00:00" << "2016-06-04 23:59:59";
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
        QVERIFY2(now.isValid(), "time zone data missing");
        QString l, u;
        QVERIFY(NoteList::RangeBounds(range, now, &l, &u));
        QCOMPARE(l, lower);
        QCOMPARE(u, upper);
    }

    void noBounds()
    {
        QString l, u;
        QVERIFY(!NoteList::RangeBounds(NoteList::AllNotes, QDateTime::currentDateTime(), &l, &u));
        QVERIFY(!NoteList::RangeBounds(7, QDateTime::currentDateTime(), &l, &u));
    }

    void displayDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("afternoon") << "2016-05-24 13:45:09" << "2016/5/24 13:45:09";
        QTest::newRow("morning, December") << "2016-12-01 07:05:00" << "2016/12/1 07:05:00";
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
        storeNote("old", "2016-05-04 23:59:59");
        storeNote("start", "2016-05-05 00:00:00");
        storeNote("first", "2016-05-01 00:00:00");
        storeNote("late", "2016-05-20 23:59:59");
        storeNote("today", "2016-05-20 00:00:00");
        storeNote("nextMonth", "2016-06-01 00:00:00");
        storeNote("end", "2016-06-04 23:59:59");
        storeNote("after", "2016-06-05 00:00:00");
        const QDateTime now(QDate(2016, 5, 20), QTime(10, 0));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::AllNotes, now)),
                 (QStringList{"after", "end", "nextMonth", "today", "late", "first", "start", "old"}));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::TodayNotes, now)), (QStringList{"today", "late"}));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::MonthNotes, now)), (QStringList{"today", "late", "first", "start", "old"}));
        QCOMPARE(numbers(NoteList::LoadRows(NoteList::AroundMonthNotes, now)),
                 (QStringList{"end", "nextMonth", "today", "late", "start"}));

        const QStringList row = NoteList::LoadRows(NoteList::TodayNotes, now).value(1);
        QCOMPARE(row.mid(0, 4), (QStringList{"late", "2016/5/20 23:59:59", "12.50", "客户late"}));
    }

    void readInPieces()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (int i = 1; i <= 7; ++i)
            storeNote(QString::number(i), "2016-05-20 10:00:00");
        NoteList::Loader loader;
        loader.start(NoteList::AllNotes, QDateTime::currentDateTime());
        QCOMPARE(loader.total(), 7);
        QCOMPARE(numbers(loader.next(3)), (QStringList{"7", "6", "5"}));
        QCOMPARE(numbers(loader.next(3)), (QStringList{"4", "3", "2"}));
        QVERIFY(!loader.atEnd());
        QCOMPARE(numbers(loader.next(3)), (QStringList{"1"}));
        QVERIFY(loader.atEnd());
        QVERIFY(loader.next(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNoteList)
#include "tst_notelist.moc"
