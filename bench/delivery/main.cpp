// Figures for the delivery notes on a large database: the note list, the product
// picker, saving and reopening a full note, and memory with the whole list shown.
#include "benchshell.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "core/schema.h"
#include "core/storage.h"
#include "benchcommon.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/pricememory.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelist.h"
#include "delivery/notelistmodel.h"
#include "delivery/notestore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <sqlite3.h>
#include <cstdio>

namespace {

// Returns the first number after a key such as "VmRSS:" in /proc/self/status, a figure in kB; -1
// when the file cannot be opened or has no such line, so the memory lines then print negative
// figures.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

template <typename F>
double best(int runs, F f)
{
    // With zero runs the result stays 1e30.
    double b = 1e30;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, f());
    return b;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must run before the QApplication below picks its platform.
    DrawOffScreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data = DataFolderOption();
    parser.addOption(data);
    parser.process(app);
    const QString folder = parser.value(data);

    // Exit status 1 when the folder can neither be generated nor opened; the reason is already on
    // stderr.
    if (!BenchCommon::OpenOrGenerate(folder))
        return 1;
    QuietShell shell;
    // The quiet shell answers every box, and the session runs with the administrator's name and
    // role for the rest of the run.
    GlobalHelper::SetShell(&shell);
    MyHelper::CurrentRealName = QStringLiteral("系统管理员");
    MyHelper::CurrentPower = MyHelper::kRoleAdmin;

    QSqlQuery count(ADOHelper::Database());
    // The three counts come back as one row, read by column below.
    count.exec(QStringLiteral("select (select count(*) from tb_DeliveryMain), (select count(*) from tb_DeliveryDetail),"
                              " (select count(*) from tb_Product)"));
    count.next();
    // What the benchmark stores is taken away at the end (RemoveNotesAbove).
    const qint64 highestIdBefore = HighestNoteId();
    std::printf("database: %lld notes, %lld lines, %lld products\n\n", count.value(0).toLongLong(),
                count.value(1).toLongLong(), count.value(2).toLongLong());
    // Resident memory before the window exists, printed beside the figure after scrolling through
    // the list.
    const long rssStart = statusKb("VmRSS:");
    // Saving notes advances this setting; RemoveNotesAbove writes it back at the end.
    const QString runningNumber = MyHelper::ReadNumberSetting(QStringLiteral("DeliveryNOBeginNum"));

    DeliveryPage page;
    page.resize(1280, 800);
    page.show();
    // Lets the shown window lay itself out before anything is timed.
    QApplication::processEvents();
    DeliveryEditor* editor = page.editor();
    DeliveryList* list = page.list();
    {
        QElapsedTimer t;
        t.start();
        page.FormShow();
        QApplication::processEvents();
        std::printf("window shown with its data (customers, remarks, list): %.1f ms\n", ms(t));
    }

    // The busiest customer picked in the editor: its last prices are a read by key of
    // the kept rows; beside it the walk over all its notes' lines they replace.
    {
        QSqlQuery busiest(ADOHelper::Database());
        // Grouping and ordering by the count with limit 1 gives the customer with the most notes.
        busiest.exec(QStringLiteral("select CustomerName, count(*) from tb_DeliveryMain group by CustomerName"
                                    " order by 2 desc limit 1"));
        busiest.next();
        const QString customer = busiest.value(0).toString();
        const int notes = busiest.value(1).toInt();
        busiest.finish();
        QVector<double> picks, reads, walks;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            // Clearing the name and letting events run first makes each timed setEditText a real
            // change of customer, so every run measures a fresh pick.
            editor->cbCustomerName->setEditText(QString());
            QApplication::processEvents();
            t.start();
            editor->cbCustomerName->setEditText(customer);
            QApplication::processEvents();
            picks << ms(t);
            t.restart();
            // Only the size is kept: the number of products the customer has a remembered price
            // for.
            const int prices = int(PriceMemory::LastPrices(customer).size());
            reads << ms(t);
            t.restart();
            // Forward-only, so the walk does not keep rows it has passed; the set of product keys
            // it builds is only there to make the walk touch every line.
            QSqlQuery walk(ADOHelper::Database());
            walk.setForwardOnly(true);
            walk.prepare(QStringLiteral("select d.Product, d.Price, m.DeliveryDate from tb_DeliveryMain m"
                                        " join tb_DeliveryDetail d on d.DeliveryNO = m.DeliveryNO"
                                        " where m.CustomerName = ? and m.Voided = 0"
                                        " order by m.DeliveryDate desc, m.ID desc, d.ID desc"));
            walk.addBindValue(customer);
            walk.exec();
            QSet<QString> seen;
            while (walk.next())
                seen.insert(PriceMemory::Key(walk.value(0).toString()));
            walks << ms(t);
            // The counts are the same on every run, so they are printed once, from the first.
            if (i == 0)
                std::printf("\nbusiest customer (%d notes, %d products bought)\n", notes, prices);
        }
        BenchCommon::PrintTimes("  picked in the editor, last prices shown", picks);
        BenchCommon::PrintTimes("  last prices read from the kept rows", reads);
        BenchCommon::PrintTimes("  the same from every line of its notes", walks);
        // The 0.001 ms floor keeps the ratio finite when the walk's median rounds to zero.
        std::printf("    kept rows = %.3f x the walk over its lines (medians; target: read <= 5 ms)\n",
                    BenchCommon::Median(reads) / std::max(BenchCommon::Median(walks), 0.001));
    }

    // The list: loaded (count and first screen painted), then rows anywhere in view.
    list->cbListFilter->setCurrentIndex(NoteList::AllNotes);
    QVector<double> loads;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        // repaint() paints at once, so each load's time includes drawing the first screen rather
        // than leaving it to the event loop.
        list->LoadDeliveryList();
        list->sgList->viewport()->repaint();
        loads << ms(t);
    }
    const int total = list->model()->rowCount();
    std::printf("\nnote list \"全部单据\" (%d notes)\n", total);
    BenchCommon::PrintTimes("  loaded, first screen painted", loads);

    // Ten positions spread over the list, each on a page not read yet: scroll there and
    // paint. The floor reads the same page through SQLite's own C API, the same two
    // statements (the key at the position from the index, then the page).
    sqlite3* native = nullptr;
    // Opened read-only on the same Data.db, beside the program's own connection, so the floor
    // shares the file but not the program's code.
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Data.db"))).constData(), &native,
                    SQLITE_OPEN_READONLY, nullptr);
    auto floorPage = [&](int offset) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* key = nullptr;
        // The key at that row of the list's descending order; the page is then read from that key
        // down, as two statements.
        sqlite3_prepare_v2(native, "select ID from tb_DeliveryMain order by ID desc limit 1 offset ?", -1, &key, nullptr);
        sqlite3_bind_int(key, 1, offset);
        qint64 id = 0;
        // No row at that offset leaves id 0, and the page then finds nothing.
        if (sqlite3_step(key) == SQLITE_ROW)
            id = sqlite3_column_int64(key, 0);
        sqlite3_finalize(key);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(native,
                           "select DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName, CustomerPhone,"
                           " CustomerAddress, Remark, CreateRealName from tb_DeliveryMain where ID <= ?"
                           " order by ID desc limit 100",
                           -1, &rows, nullptr);
        sqlite3_bind_int64(rows, 1, id);
        qint64 bytes = 0;
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int c = 0; c < 9; ++c) // every value as text, as the list shows it
                bytes += sqlite3_column_text(rows, c) ? sqlite3_column_bytes(rows, c) : 0;
        sqlite3_finalize(rows);
        // The volatile sink keeps the reading of every value from being dropped as unused.
        static volatile qint64 sink = 0;
        sink = sink + bytes;
        return ms(t);
    };
    QVector<double> jumps, floors, reads;
    for (int run = 0; run < 10; ++run) {
        // run * 97 % 100 gives 0, 97, 94, 91 … 73 for runs 0 to 9, scaled to the last row; with
        // 100,000 notes run 1 lands on 99999 * 97 / 99 = 97979, so the ten rows lie far apart.
        const int row = int((qint64(total) - 1) * (run * 97 % 100) / 99);
        QElapsedTimer t;
        t.start();
        list->sgList->scrollTo(list->model()->index(row, 1), QAbstractItemView::PositionAtTop);
        list->sgList->viewport()->repaint();
        jumps << ms(t);
        floors << floorPage(row);
        // Reloading the model drops its pages, so the cell read that follows times fetching that
        // row's page alone, without scrolling or painting.
        list->model()->load(NoteList::AllNotes, Clock::Now()); // forget the pages
        t.restart();
        list->model()->cell(row, 1);
        reads << ms(t);
    }
    BenchCommon::PrintTimes("  scroll to a row anywhere, painted", jumps);
    BenchCommon::PrintTimes("  its page read (100 rows)", reads);
    if (DbEngine::IsServer()) {
        // The folder's own file holds no notes: no floor to compare with.
        std::printf("    shown in %.1f ms (target <= 16)\n", BenchCommon::Median(jumps));
    } else {
        BenchCommon::PrintTimes("  SQLite C API, same page", floors);
        std::printf("    page read = %.2f x the C API (median; target <= 2), shown in %.1f ms (target <= 16)\n",
                    BenchCommon::Median(reads) / std::max(BenchCommon::Median(floors), 0.001),
                    BenchCommon::Median(jumps));
    }
    // Ordered by a title. Right after the sort a jump to the middle walks that column's
    // index from the nearer end; the list reads signposts off the window's thread
    // meanwhile, and once they are in a jump anywhere walks at most a thousand entries.
    // Scrolling on from there reads from the page in view.
    QVector<double> walkJumps, signpostsIn, sortJumps, sortScrolls;
    // Each title column is sorted in turn; column 1 is sorted last.
    for (int column : {2, 4, 3, 1}) {
        QElapsedTimer sorted;
        sorted.start();
        // The timer starts before the sort, so the signpost time below counts from the sort
        // itself.
        list->model()->sort(column, Qt::DescendingOrder);
        list->sgList->scrollToTop();
        list->sgList->viewport()->repaint();
        QElapsedTimer t;
        t.start();
        list->sgList->scrollTo(list->model()->index(total / 2, 1), QAbstractItemView::PositionAtTop);
        list->sgList->viewport()->repaint();
        walkJumps << ms(t);
        // Waits in steps of up to 5 ms; after 30 s without signposts the loop moves on and that
        // figure reads about 30000 ms.
        while (!list->model()->hasSignposts() && sorted.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        signpostsIn << ms(sorted);
        // Away from both the middle and the ends: with 100,000 notes, 30000 + 1234 = 31234.
        const int row = int(qint64(total) * 3 / 10) + 1234;
        t.restart();
        list->sgList->scrollTo(list->model()->index(row, 1), QAbstractItemView::PositionAtTop);
        list->sgList->viewport()->repaint();
        sortJumps << ms(t);
        for (int step = 1; step <= 5; ++step) {
            t.restart();
            // Each step lands one page further on, so every scroll reads from the next page.
            list->sgList->scrollTo(list->model()->index(row + step * NoteListModel::kPageRows, 1),
                                   QAbstractItemView::PositionAtTop);
            list->sgList->viewport()->repaint();
            sortScrolls << ms(t);
        }
    }
    BenchCommon::PrintTimes("  sorted by a title, jump at once", walkJumps);
    BenchCommon::PrintTimes("  signposts in, from the sort", signpostsIn);
    BenchCommon::PrintTimes("  sorted, jump once they are in", sortJumps);
    BenchCommon::PrintTimes("  sorted, scrolling on page by page", sortScrolls);
    // Back to the first column, then reloaded, before the memory figure.
    list->model()->sort(0);
    sqlite3_close(native);
    list->LoadDeliveryList();
    for (int run = 0; run < 200; ++run) // scroll through the list
        list->sgList->scrollTo(list->model()->index(int(qint64(total - 1) * run / 199), 1));
    list->sgList->viewport()->repaint();
    QApplication::processEvents();
    // Read after scrolling through the list, with the pages the model kept still held.
    const long rssList = statusKb("VmRSS:");
    std::printf("  memory after scrolling through the list: %7.1f MB   (process VmRSS; %.1f MB at start, %d pages kept)\n",
                rssList / 1024.0, rssStart / 1024.0, list->model()->keptPages());

    // The picker: every key refilters fifty thousand products.
    ProductPicker* picker = editor->sgSelectProduct;
    {
        // What the background reading after sign-in takes (no key waits for it), on a
        // catalogue of its own.
        QVector<double> loads;
        for (int i = 0; i < 5; ++i) {
            // A new catalogue each run, so no run reads what an earlier one already holds.
            ProductCatalog fresh;
            QElapsedTimer t;
            t.start();
            fresh.preload();
            fresh.waitForLoad();
            loads << ms(t);
        }
        std::printf("\n");
        BenchCommon::PrintTimes("products read off the window's thread", loads);
        QElapsedTimer t;
        t.start();
        // The empty key lists every product: the picker's first opening.
        picker->FillProductPicker(QString());
        picker->show();
        picker->viewport()->repaint();
        std::printf("product picker: first opening after sign-in: %.1f ms\n", ms(t));
    }
    // Chinese and Latin keys, most of them growing one character at a time so each narrows the one
    // before; the empty key lists everything again.
    const QStringList keys = {QStringLiteral("不"), QStringLiteral("不锈"), QStringLiteral("不锈钢"),
                              QStringLiteral("不锈钢六"), QStringLiteral("m"), QStringLiteral("m8"),
                              QStringLiteral("m8×"), QStringLiteral("bxg"), QStringLiteral("zzz"), QString()};
    double worst = 0, sum = 0;
    for (const QString& k : keys) {
        QVector<double> runs;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            picker->FillProductPicker(k);
            picker->viewport()->repaint();
            runs << ms(t);
        }
        const double one = BenchCommon::Median(runs);
        // The worst single run over all keys, not the worst median.
        worst = std::max(worst, *std::max_element(runs.begin(), runs.end()));
        sum += one;
        std::printf("  \"%s\": %6d products  median %6.1f ms  worst %6.1f ms\n", qPrintable(k),
                    picker->model()->rowCount(), one, *std::max_element(runs.begin(), runs.end()));
    }
    // The mean is over all ten keys, the empty one included.
    std::printf("  per key: mean of medians %.1f ms, worst single key %.1f ms   (target <= 30 ms)\n", sum / keys.size(), worst);
    {
        // The first key in an empty name cell: from every product listed to a few.
        QVector<double> runs;
        for (int i = 0; i < 5; ++i) {
            // The empty key resets the picker to every product before each timed key, so each time
            // covers going from the whole list to the few that match.
            picker->FillProductPicker(QString());
            picker->viewport()->repaint();
            QElapsedTimer t;
            t.start();
            picker->FillProductPicker(QStringLiteral("m8"));
            picker->viewport()->repaint();
            runs << ms(t);
        }
        BenchCommon::PrintTimes("  first key after an empty cell", runs);
    }
    picker->hide();

    // Saving and reopening a note of fifty lines.
    NoteLinesModel* lines = editor->lines();
    auto fill = [&] {
        // Each line's amount is quantity times 1.25 with two decimals: row 0 gives "1.25", row 2
        // gives 3 * 125 / 100.0 = "3.75".
        for (int r = 0; r < NoteLinesModel::kLineCount; ++r)
            lines->setLine(r, {QStringLiteral("不锈钢六角螺栓 M8×%1").arg(r + 10), QStringLiteral("个"),
                               QString::number(r + 1), QStringLiteral("1.25"),
                               QStringLiteral("%1").arg(QString::number((r + 1) * 125 / 100.0, 'f', 2)), QString()});
        QString total;
        // Recomputes the amounts and writes the note's total into `total` for the total box.
        MyHelper::RecalcAmounts(*lines, 0, NoteLinesModel::ColQuantity, total);
        editor->edtTotalMoney->setText(total);
    };
    QVector<double> stores, saves, opens;
    for (int i = 0; i < 5; ++i) {
        fill();
        NoteDraft in;
        // A different number each run, BENCH-0 to BENCH-4, apart from the numbers the editor hands
        // out.
        in.deliveryNo = QStringLiteral("BENCH-%1").arg(i);
        in.deliveryDate = QDate::currentDate();
        in.deliveryTime = QTime::currentTime();
        in.totalMoney = editor->edtTotalMoney->text();
        in.lines = lines->draftLines();
        QElapsedTimer t;
        // The timed span covers turning the draft into a note and storing it, without the editor
        // or the list.
        t.start();
        Note note;
        QString message;
        Notes::CollectNote(in, &note, &message);
        NoteStore::SaveNewNote(&note, &message);
        stores << ms(t);

        fill();
        t.restart();
        editor->btnAdd->click(); // collect, number check, store, advance, reset
        QApplication::processEvents(); // the list's reload, queued after the save
        saves << ms(t);

        // The first row of the reloaded list is opened as a double-click would open it.
        list->sgList->setCurrentIndex(list->model()->index(0, 1));
        t.restart();
        list->sgListDblClick();
        opens << ms(t);
        editor->ResetEditor();
    }
    {
        // Refreshed once before the save, so the timed refresh below shows what the saved note
        // alone costs the catalogue.
        picker->catalog().refresh();
        fill();
        editor->btnAdd->click();
        QElapsedTimer t;
        t.start();
        picker->catalog().refresh();
        const double afterSave = ms(t);
        QSqlQuery touch(ADOHelper::Database());
        // Writes a product row without changing its value, so the refresh that follows sees a
        // product changed.
        touch.exec(QStringLiteral("update tb_Product set Remark = Remark where ID = (select max(ID) from tb_Product)"));
        t.restart();
        picker->catalog().refresh();
        const double afterChange = ms(t);
        t.restart();
        picker->FillProductPicker(QStringLiteral("m8"));
        const double keyMeanwhile = ms(t);
        picker->catalog().waitForLoad();
        // The same timer as the key before, so this figure includes that key's time.
        const double landed = ms(t);
        QSqlQuery highest(ADOHelper::Database());
        highest.exec(QStringLiteral("select coalesce(max(ID), 0) from tb_Product"));
        // The highest product key before the insert; every product above it is deleted again
        // below.
        const qint64 productsBefore = highest.next() ? highest.value(0).toLongLong() : 0;
        ADOHelper::ExecInsert(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark) values('NEW', 'm8 新', '个', 1, '')"));
        t.restart();
        picker->catalog().refresh();
        const double addedTakenIn = ms(t);
        picker->FillProductPicker(QStringLiteral("m8"));
        // The timer was not restarted, so this figure includes the refresh just timed.
        const double afterAdd = ms(t);
        QElapsedTimer s2;
        s2.start();
        picker->catalog().search(QStringLiteral("m8"));
        // The search alone, on the catalogue as it now stands, without filling the picker.
        std::printf("  (new product taken in: %.1f ms; search alone %.1f ms)\n", addedTakenIn, ms(s2));
        // The product made for the measurement goes again: a run leaves the folder as it found it.
        QSqlQuery drop(ADOHelper::Database());
        drop.prepare(QStringLiteral("delete from tb_Product where ID > ?"));
        drop.addBindValue(productsBefore);
        drop.exec();
        std::printf("\npicker opening after a note was saved: %.1f ms; after a product changed: %.1f ms"
                    " (a key meanwhile %.1f ms, the new reading landed after %.1f ms)\n"
                    "  after a product was added: opening and first key %.1f ms\n",
                    afterSave, afterChange, keyMeanwhile, landed, afterAdd);
    }
    // The same store under each durability setting. The program runs with the
    // write-ahead log and synchronous=NORMAL: a commit is safe from a crash of the
    // program but waits for the disk only at checkpoints; FULL waits on every commit.
    QString mode, sync;
    {
        QSqlQuery pragma(ADOHelper::Database());
        // Read before the runs so the program's own settings can be printed and put back.
        pragma.exec(QStringLiteral("PRAGMA journal_mode"));
        mode = pragma.next() ? pragma.value(0).toString() : QString();
        pragma.exec(QStringLiteral("PRAGMA synchronous"));
        sync = pragma.next() ? pragma.value(0).toString() : QString();
    }
    // Sets the given synchronous level for its five stores, then restores the level read above.
    auto storesWith = [&](const char* setting, const char* prefix) {
        QSqlQuery pragma(ADOHelper::Database());
        pragma.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(setting)));
        QVector<double> runs;
        for (int i = 0; i < 5; ++i) {
            fill();
            NoteDraft in;
            // Distinct prefixes, BENCH-FULL-0 and BENCH-OFF-0 onwards, keep these numbers apart
            // from each other and from BENCH-0 to BENCH-4.
            in.deliveryNo = QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i);
            in.deliveryDate = QDate::currentDate();
            in.deliveryTime = QTime::currentTime();
            in.totalMoney = editor->edtTotalMoney->text();
            in.lines = lines->draftLines();
            QElapsedTimer t;
            t.start();
            Note note;
            QString message;
            Notes::CollectNote(in, &note, &message);
            NoteStore::SaveNewNote(&note, &message);
            runs << ms(t);
        }
        pragma.exec(QStringLiteral("PRAGMA synchronous = %1").arg(sync));
        return runs;
    };
    const QVector<double> fullStores = storesWith("FULL", "BENCH-FULL");
    const QVector<double> offStores = storesWith("OFF", "BENCH-OFF");
    std::printf("\nnote of 50 lines (journal_mode=%s, synchronous=%s (0 off, 1 normal, 2 full))\n", qPrintable(mode),
                qPrintable(sync));
    BenchCommon::PrintTimes("  stored as the program runs", stores);
    BenchCommon::PrintTimes("  stored, synchronous=FULL", fullStores);
    BenchCommon::PrintTimes("  stored, synchronous=OFF (no disk)", offStores);
    std::sort(saves.begin(), saves.end());
    std::sort(opens.begin(), opens.end());
    // After sorting, entry 2 of the five runs is their median.
    std::printf("  \"添加送货单\" as a whole, list reload included:        %6.1f ms   (target <= 20 ms)\n", saves.at(2));
    std::printf("  reopened from the list:                             %6.1f ms   (target <= 20 ms)\n", opens.at(2));

    // Leave the database as it was.
    RemoveNotesAbove(highestIdBefore, runningNumber);
    // Peak resident memory over the whole run, including the generation when it happened in this
    // process.
    std::printf("\npeak memory (VmHWM): %.1f MB\n", statusKb("VmHWM:") / 1024.0);
    // Unset before the shell on this stack frame goes away.
    GlobalHelper::SetShell(nullptr);
    return 0;
}
