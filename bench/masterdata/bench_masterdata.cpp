// Prints how long the product import and the products list take:
//  - reading a 10,000-row product workbook;
//  - importing it (one transaction, a savepoint and a duplicate test per row), alone
//    and through the import window;
//  - inserting the same rows into SQLite in one transaction with one prepared statement,
//    the floor any import stands on;
//  - filling the products window with 50,000 products.
// Run: bench_masterdata [rows] (offscreen unless a display is asked for).
#include "core/adohelper.h"
#include "core/schema.h"
#include "core/storage.h"
#include "masterdata/workbookreader.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/importjob.h"
#include "masterdata/tfrmimportproduct.h"
#include "masterdata/tfrmproduct.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <xlsxwriter.h>

namespace {

// One product as written to the workbook and bound in the plain insert; remark is a null QString
// on rows that have none.
struct Row {
    QString code, name, unit, remark;
    double price;
};

// Builds the rows from the index alone, so every run sees the same data. Code is P and i padded to
// six digits (i = 42 gives P000042), distinct for each i. Remark is empty when i is a multiple of
// 3. Price is (i % 1000) / 4 + 0.5, e.g. i = 1003 gives 1.25, so prices lie between 0.5 and
// 250.25.
std::vector<Row> makeRows(int n)
{
    std::vector<Row> rows;
    rows.reserve(size_t(n));
    const char* units[] = {"个", "箱", "盒", "米", "千克"};
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("产品 %1 型号 M%2").arg(i).arg(i % 97), QString::fromUtf8(units[i % 5]),
                        i % 3 ? QStringLiteral("常备") : QString(), (i % 1000) / 4.0 + 0.5});
    return rows;
}

// Writes the five titles in sheet row 0 and row r of the vector in sheet row r + 1, with the price
// as a number cell; an empty remark leaves its cell blank. Only workbook_close's result decides
// the return value.
bool writeWorkbook(const QString& path, const std::vector<Row>& rows)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* titles[] = {"助记码", "产品名称", "单位", "单价", "备注"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const lxw_row_t at = lxw_row_t(r + 1);
        worksheet_write_string(ws, at, 0, row.code.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, at, 1, row.name.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, at, 2, row.unit.toUtf8().constData(), nullptr);
        worksheet_write_number(ws, at, 3, row.price, nullptr);
        if (!row.remark.isEmpty())
            worksheet_write_string(ws, at, 4, row.remark.toUtf8().constData(), nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Makes a new Data folder inside the given temporary directory through the program's own
// preparation, so each timed run stores into its own folder and the saved count can be compared
// with n.
bool freshData(QTemporaryDir& dir)
{
    QString error;
    if (!Schema::PrepareDataFolder(dir.filePath(QStringLiteral("Data")), &error)) {
        std::fprintf(stderr, "Data folder: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Sorts a copy and takes the element at size / 2: the middle of three runs, or the upper middle
// for an even count, e.g. index 2 of four values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Must happen before QApplication is built; a platform already named in the environment is
    // kept, so a display can still be asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi turns a non-number into 0, which max raises to 1; without an argument 10,000 rows are
    // used.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    constexpr int kRuns = 3;
    ADOHelper::SetErrorReporter([](const QString& report) { std::fprintf(stderr, "%s\n", qPrintable(report)); });

    QTemporaryDir work;
    const QString workbook = work.filePath(QStringLiteral("products.xlsx"));
    const std::vector<Row> rows = makeRows(n);
    if (!writeWorkbook(workbook, rows))
        return 1;
    std::printf("product workbook: %d rows, %lld bytes\n", n, (long long)QFile(workbook).size());

    std::vector<double> readMs, importMs, windowMs, baselineMs;
    // Each run times four things in order with the one timer: reading, the import job, the window
    // import and the plain insert.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        {
            WorkbookSheet sheet;
            QString message;
            WorkbookReader::Read(workbook, &sheet, &message);
            // Taken inside the block, so the sheet's destruction is not counted; Read's result and
            // message are not checked.
            readMs.push_back(t.nsecsElapsed() / 1e6);
        }

        {
            QTemporaryDir dir;
            if (!freshData(dir))
                return 1;
            ImportJob job(ImportJob::Kind::Products);
            QString message;
            t.restart();
            bool ok = job.start(workbook, &message);
            // step(256) is called until it returns false, and finish runs only when start
            // succeeded. The figure includes reading the workbook, which is why the storing ratio
            // below subtracts the read median.
            while (ok && job.step(256)) {
            }
            ok = ok && job.finish(&message);
            importMs.push_back(t.nsecsElapsed() / 1e6);
            if (!ok || job.saved() != n) {
                std::fprintf(stderr, "import failed: %s (saved %d)\n", qPrintable(message), job.saved());
                return 1;
            }
            // Closes the database before the temporary directory is removed at the end of the
            // block.
            ADOHelper::Close();
        }
        {
            QTemporaryDir dir;
            if (!freshData(dir))
                return 1;
            TfrmProduct products;
            TfrmImportProduct window(&products);
            window.show();
            QCoreApplication::processEvents();
            window.edtProductExcel->setText(workbook);
            // The import runs on its own thread; the figure is until the window shows its end.
            QEventLoop finished;
            // Connected before the click so the end signal cannot be missed; the local loop then
            // runs until it arrives.
            QObject::connect(&window, &ImportWindow::importFinished, &finished, &QEventLoop::quit);
            t.restart();
            window.btnImport->click();
            finished.exec();
            windowMs.push_back(t.nsecsElapsed() / 1e6);
            // The success label must show n, i.e. every row saved.
            if (window.lblSuccessCount->text() != QString::number(n)) {
                std::fprintf(stderr, "window import saved %s\n", qPrintable(window.lblSuccessCount->text()));
                return 1;
            }
            ADOHelper::Close();
        }
        {
            QTemporaryDir dir;
            if (!freshData(dir))
                return 1;
            t.restart();
            {
                Transaction transaction;
                QSqlQuery insert(ADOHelper::Database());
                insert.prepare(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)"));
                for (const Row& r : rows) {
                    insert.bindValue(0, r.code);
                    insert.bindValue(1, r.name);
                    insert.bindValue(2, r.unit);
                    insert.bindValue(3, r.price);
                    // A null remark is bound as an empty string, not as NULL.
                    insert.bindValue(4, r.remark.isNull() ? QStringLiteral("") : r.remark);
                    insert.exec();
                }
                insert.finish();
                transaction.commit();
            }
            baselineMs.push_back(t.nsecsElapsed() / 1e6);
            ADOHelper::Close();
        }
    }
    const double baseline = median(baselineMs);
    std::printf("read workbook (first sheet into memory):   %8.1f ms\n", median(readMs));
    std::printf("import, logic only (read + store):         %8.1f ms\n", median(importMs));
    std::printf("import through the window (progress bar): %8.1f ms   target <= 2000 ms\n", median(windowMs));
    std::printf("plain SQLite insert, one transaction:      %8.1f ms\n", baseline);
    // The first ratio sets the window import against the plain insert. The second subtracts
    // reading from the logic-only import, e.g. import 800 ms, read 200 ms and insert 200 ms give
    // (800 - 200) / 200 = 3.00 x.
    std::printf("import / plain insert:                     %8.2f x   (storing part: %.2f x)   target <= 3 x\n",
                median(windowMs) / baseline, (median(importMs) - median(readMs)) / baseline);

    // The products window over 50,000 products.
    constexpr int kListed = 50000;
    std::vector<double> listMs;
    // One folder serves both the list and the 查找 figures; its 50,000 rows are inserted untimed in
    // one transaction.
    QTemporaryDir dir;
    if (!freshData(dir))
        return 1;
    {
        const std::vector<Row> many = makeRows(kListed);
        Transaction transaction;
        QSqlQuery insert(ADOHelper::Database());
        insert.prepare(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)"));
        for (const Row& r : many) {
            insert.bindValue(0, r.code);
            insert.bindValue(1, r.name);
            insert.bindValue(2, r.unit);
            insert.bindValue(3, r.price);
            insert.bindValue(4, r.remark.isNull() ? QStringLiteral("") : r.remark);
            insert.exec();
        }
        insert.finish();
        transaction.commit();
    }
    TfrmProduct window;
    for (int run = 0; run < kRuns; ++run) {
        // Hidden and its events processed first, so each show runs the window's show handling
        // again; show on a window that is already visible would do nothing.
        window.hide();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        window.show(); // FormShow: grid, unit and remark boxes, the list
        QCoreApplication::processEvents(); // laid out and painted
        listMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("products window with %d products:      %8.1f ms   target <= 300 ms   (%s)\n", kListed,
                median(listMs), qPrintable(window.gbList->title()));

    // The 查找 box over the same 50,000 products, a key at a time: typed, the list
    // redrawn, then taken back key by key (each of those looks through every product).
    const QString typed = QStringLiteral("型号 m4");
    std::vector<double> keyMs;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from an empty box, types the five characters of typed one at a time,
        // then deletes back to empty. That makes ten timed keys per run, so three runs give 30
        // samples.
        window.edtFind->clear();
        QCoreApplication::processEvents();
        auto timeKey = [&](const QString& text) {
            QElapsedTimer t;
            t.start();
            window.edtFind->setText(text);
            QCoreApplication::processEvents(); // the list repainted
            keyMs.push_back(t.nsecsElapsed() / 1e6);
        };
        for (int k = 1; k <= typed.size(); ++k)
            timeKey(typed.left(k));
        for (int k = typed.size() - 1; k >= 0; --k)
            timeKey(typed.left(k));
    }
    // Sorted once: the median is the element at size / 2 (index 15 of 30) and the last is the
    // slowest key.
    std::sort(keyMs.begin(), keyMs.end());
    std::printf("查找 in the products window, a key (%zu keys): median %6.1f ms, slowest %6.1f ms   target <= 50 ms\n",
                keyMs.size(), keyMs.at(keyMs.size() / 2), keyMs.back());
    return 0;
}
