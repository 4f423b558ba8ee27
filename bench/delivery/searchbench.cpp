// Figures for the note list's search box on a large database: what one key costs
// (the search run, the count and the first screen painted), alone and within a date
// range, against a scan of the same search texts through SQLite's own C API; how long
// the window's thread is busy per key when the search runs off it; a customer's last
// prices.
#include "benchshell.h"
#include "benchcommon.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/notegrams.h"
#include "core/notesearch.h"
#include "delivery/deliverylist.h"
#include "delivery/notelist.h"
#include "delivery/notelistmodel.h"
#include "delivery/pricememory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char* argv[])
{
    DrawOffScreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data = DataFolderOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each key (default 5)."),
                                  QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(data);
    parser.addOption(runs);
    parser.process(app);
    const QString folder = parser.value(data);
    const int runCount = std::max(1, parser.value(runs).toInt());
    if (!BenchCommon::OpenOrGenerate(folder))
        return 1;
    QuietShell shell;
    GlobalHelper::SetShell(&shell);

    QSqlQuery count(ADOHelper::Database());
    count.exec(QStringLiteral("select (select count(*) from tb_DeliveryMain), (select count(*) from tb_NoteSearch),"
                              " (select sum(length(SearchText)) from tb_NoteSearch)"));
    count.next();
    std::printf("database: %lld notes, %lld search texts, %.1f M characters in them\n\n", count.value(0).toLongLong(),
                count.value(1).toLongLong(), count.value(2).toDouble() / 1e6);

    DeliveryList list;
    list.resize(1280, 600);
    list.show();
    list.FormShow();
    QApplication::processEvents();

    sqlite3* native = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Data.db"))).constData(), &native,
                    SQLITE_OPEN_READONLY, nullptr);
    // The floor: one pass over the search texts with the same pattern, nothing else.
    auto floorScan = [&](const QString& needle) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* scan = nullptr;
        sqlite3_prepare_v2(native, "select count(*) from tb_NoteSearch where SearchText like ? escape '\\'", -1, &scan,
                           nullptr);
        const QByteArray pattern = NoteSearch::ContainsPattern(NoteSearch::Needles(needle).value(0)).toUtf8();
        sqlite3_bind_text(scan, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        sqlite3_step(scan);
        sqlite3_finalize(scan);
        return ms(t);
    };

    // The floor of a search by the index: the notes the index offers for the needle, each
    // tested and read for its total in key order, through the C API (what the list needs
    // of every note found: its key, whether voided, its total).
    // The best known read through the index: the notes it offers in the list's order,
    // each text tested by its key; all of them, or (limit) the first screen.
    auto floorIndexed = [&](const QString& needle, int limit = 0) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* read = nullptr;
        const QByteArray sql = QByteArray("select m.ID, m.Voided, m.TotalMoney from tb_DeliveryMain m where m.ID in"
                                          " (select rowid from tb_NoteGram where tb_NoteGram match ?) and exists"
                                          " (select 1 from tb_NoteSearch s where s.NoteID = m.ID and s.SearchText"
                                          " like ? escape '\\') order by m.ID desc")
                               + (limit > 0 ? " limit " + QByteArray::number(limit) : QByteArray());
        if (sqlite3_prepare_v2(native, sql.constData(), -1, &read, nullptr) != SQLITE_OK)
            return -1.0;
        const QStringList needles = NoteSearch::Needles(needle);
        const QByteArray query = NoteGrams::Query(needles.mid(0, 1)).toUtf8();
        const QByteArray pattern = NoteSearch::ContainsPattern(needles.value(0)).toUtf8();
        sqlite3_bind_text(read, 1, query.constData(), int(query.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(read, 2, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        qint64 sum = 0;
        while (sqlite3_step(read) == SQLITE_ROW)
            sum += sqlite3_column_int(read, 1) ? 0 : sqlite3_column_int64(read, 2);
        sqlite3_finalize(read);
        return sum == -1 ? 0.0 : ms(t);
    };

    // What users type: the middle of a number, a customer, a contact, a product, a
    // remark, an amount with and without grouping, one character, nothing found.
    QString someNumber, someCustomer, someContact;
    {
        QSqlQuery pick(ADOHelper::Database());
        pick.exec(QStringLiteral("select DeliveryNO, CustomerName, CustomerRealName from tb_DeliveryMain"
                                 " where ID = (select max(ID) / 2 from tb_DeliveryMain)"));
        if (pick.next()) {
            someNumber = pick.value(0).toString().mid(4, 6);
            someCustomer = pick.value(1).toString().left(4);
            someContact = pick.value(2).toString();
        }
    }
    const QStringList keys{someNumber,          someCustomer,        someContact,         QStringLiteral("螺"),
                           QStringLiteral("膨胀螺丝"), QStringLiteral("货到付款"), QStringLiteral("1,234.5"),
                           QStringLiteral("1234.5"),  QStringLiteral("PVC"),  QStringLiteral("zzzz")};

    auto typeKeys = [&](int range, const char* title) {
        list.cbListFilter->setCurrentIndex(range);
        std::printf("%s\n", title);
        double worst = 0;
        QVector<double> medians;
        for (const QString& k : keys) {
            QVector<double> times, floors, indexed;
            for (int i = 0; i < runCount; ++i) {
                list.edtSearch->setText(QString());
                list.LoadDeliveryList();
                QElapsedTimer t;
                t.start();
                list.edtSearch->setText(k);
                list.LoadDeliveryList(); // what the pause after the key runs
                list.sgList->viewport()->repaint();
                times << ms(t);
                floors << floorScan(k);
                indexed << floorIndexed(k);
            }
            const double median = BenchCommon::Median(times);
            worst = std::max(worst, *std::max_element(times.begin(), times.end()));
            medians << median;
            std::printf("  %-14s %7d notes  median %6.1f ms  worst %6.1f ms   (C API: scan of the texts %5.1f ms,"
                        " index and found notes %5.1f ms)\n",
                        qPrintable(QStringLiteral("\"%1\"").arg(k)), list.model()->rowCount(), median,
                        *std::max_element(times.begin(), times.end()), BenchCommon::Median(floors),
                        BenchCommon::Median(indexed));
        }
        std::printf("  per key: median of medians %.1f ms, worst single key %.1f ms   (target <= 50 ms)\n\n",
                    BenchCommon::Median(medians), worst);
    };
    {
        // As the window runs it: each key only restarts the pause; the search runs off
        // the window's thread and lands on its own. Longest the window's thread was busy
        // in a row (the keys, then the landing) against the time until the notes show.
        list.cbListFilter->setCurrentIndex(NoteList::AllNotes);
        std::printf("typing into the box, search off the window's thread\n");
        QVector<double> busy, shown, whole;
        for (const QString& k : keys) {
            list.edtSearch->clear();
            list.LoadDeliveryList();
            QSignalSpy landed(&list, &DeliveryList::searchLanded);
            QSignalSpy shownSpy(&list, &DeliveryList::searchShown);
            QElapsedTimer all;
            all.start();
            double longest = 0, firstShown = -1;
            for (int i = 1; i <= k.size(); ++i) { // one key at a time
                QElapsedTimer t;
                t.start();
                list.edtSearch->setText(k.left(i));
                longest = std::max(longest, ms(t));
            }
            list.startSearch(); // the pause is over
            while (landed.isEmpty()) {
                QElapsedTimer t;
                t.start();
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                if (!shownSpy.isEmpty() && firstShown < 0) {
                    list.sgList->viewport()->repaint();
                    firstShown = ms(all);
                    longest = std::max(longest, ms(t));
                } else if (!landed.isEmpty()) {
                    list.sgList->viewport()->repaint();
                    longest = std::max(longest, ms(t));
                }
            }
            busy << longest;
            shown << firstShown;
            whole << ms(all);
            std::printf("  %-14s %7d notes  window's thread busy at most %5.1f ms   first screen after %6.1f ms,"
                        " all found after %6.1f ms   (C API, index: first screen %5.1f ms)\n",
                        qPrintable(QStringLiteral("\"%1\"").arg(k)), list.model()->rowCount(), longest, firstShown,
                        ms(all), floorIndexed(k, NoteListModel::kPageRows));
        }
        std::printf("  worst busy %.1f ms (target <= 50 ms a key); first screen after median %.1f ms, worst %.1f ms"
                    " (target <= 100 ms); all found after median %.1f ms\n\n",
                    *std::max_element(busy.begin(), busy.end()), BenchCommon::Median(shown),
                    *std::max_element(shown.begin(), shown.end()), BenchCommon::Median(whole));
    }
    typeKeys(NoteList::AllNotes, "search, 全部单据: one key (search, count, first screen painted)");
    {
        const QSignalBlocker quiet(list.deListFrom);
        list.deListFrom->setDate(Clock::Now().date().addMonths(-3));
        list.deListTo->setDate(Clock::Now().date());
    }
    typeKeys(NoteList::CustomNotes, "search within the last three months (自定义日期)");
    {
        // Scrolling on through what a common key found.
        list.cbListFilter->setCurrentIndex(NoteList::AllNotes);
        list.edtSearch->setText(QStringLiteral("螺"));
        list.LoadDeliveryList();
        QVector<double> scrolls;
        for (int step = 1; step <= 10; ++step) {
            QElapsedTimer t;
            t.start();
            list.sgList->scrollTo(list.model()->index(step * NoteListModel::kPageRows, 1), QAbstractItemView::PositionAtTop);
            list.sgList->viewport()->repaint();
            scrolls << ms(t);
        }
        BenchCommon::PrintTimes("scrolling on through \"螺\", page by page", scrolls);
        list.sgList->scrollTo(list.model()->index(list.model()->rowCount() / 2, 1), QAbstractItemView::PositionAtTop);
        QElapsedTimer t;
        t.start();
        list.sgList->viewport()->repaint();
        std::printf("jump to the middle of \"螺\" (%d notes): %.1f ms\n", list.model()->rowCount(), ms(t));
    }
    {
        // Remembered prices: the one query of a customer switch, for the customers with
        // the most notes and for one with a few.
        QSqlQuery busiest(ADOHelper::Database());
        busiest.exec(QStringLiteral("select CustomerName, count(*) from tb_DeliveryMain group by CustomerName"
                                    " order by count(*) desc"));
        QVector<QPair<QString, int>> customers;
        while (busiest.next())
            customers.append({busiest.value(0).toString(), busiest.value(1).toInt()});
        std::printf("\na customer's last prices (one query when the note's customer changes)\n");
        for (int at : {0, 1, int(customers.size()) / 2}) {
            if (at >= customers.size())
                continue;
            QVector<double> times;
            int products = 0;
            for (int i = 0; i < runCount; ++i) {
                QElapsedTimer t;
                t.start();
                products = int(PriceMemory::LastPrices(customers.at(at).first).size());
                times << ms(t);
            }
            std::printf("  %6d notes, %5d products   median %6.1f ms  worst %6.1f ms\n", customers.at(at).second, products,
                        BenchCommon::Median(times), *std::max_element(times.begin(), times.end()));
        }
    }
    sqlite3_close(native);
    GlobalHelper::SetShell(nullptr);
    return 0;
}
