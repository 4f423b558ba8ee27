// The two import windows, driven through their buttons, with workbooks the test writes.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "delivery/notestore.h"
#include "maintenance/databasebackup.h"
#include "masterdata/importtemplates.h"
#include "masterdata/tfrmcustomer.h"
#include "masterdata/tfrmimportcustomer.h"
#include "masterdata/tfrmimportproduct.h"
#include "masterdata/tfrmproduct.h"
#include "masterdata/workbookreader.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace WorkbookFixtures;

namespace {
QString scalar(const QString& sql)
{
    QSqlQuery q(ADOHelper::Database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Reads success, fail and repeat, in that order. {"2", "1", "2"} below means two rows saved, one
// refused and two found already stored.
QStringList counters(const ImportWindow& w)
{
    return {w.lblSuccessCount->text(), w.lblFailCount->text(), w.lblRepeatCount->text()};
}

// Presses "开始导入" and waits until the import has ended and the window has shown how.
bool importAndWait(ImportWindow& w)
{
    // The spy is made before the click so that the finish signal is recorded. wait() returns false
    // if no signal comes within 60 seconds, and the caller's QVERIFY then fails.
    QSignalSpy done(&w, &ImportWindow::importFinished);
    w.btnImport->click();
    return done.wait(60000);
}
}

// Each test gets a fresh data folder and FakeShell from init(), so every count it compares starts
// from the rows that test adds itself.
class TestImportWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataFolder> m_data;
    // The shell records the information, error and confirm boxes, the pickers' filters and the
    // folders opened. Tests queue picker answers in fileAnswers.
    std::unique_ptr<FakeShell> m_shell;
    // One folder for the whole object, so workbooks written in a _data function still exist when
    // their rows run.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // 3000 products 产品0 … 产品2999, long enough to be caught while it is imported.
    static bool writeManyProducts(const QString& file)
    {
        Rows rows = {productTitles()};
        for (int i = 0; i < 3000; ++i)
            rows.append({QString::number(i), QStringLiteral("产品%1").arg(i), QStringLiteral("个"), double(i)});
        return writeXlsx(file, rows);
    }

private Q_SLOTS:
    // The templates are written into the data folder because the import windows start with a
    // template's path in their field. windowsDescribeTheirColumns and
    // importingTheTemplateAtOnceImportsNothing rely on that path.
    void init()
    {
        m_data = std::make_unique<TestDataFolder>();
        QVERIFY(m_data->ok());
        QVERIFY(MasterData::WriteImportTemplates(DataPaths::DataFolder()));
        m_shell = std::make_unique<FakeShell>();
    }
    // Tears down in the reverse order of init().
    void cleanup()
    {
        m_shell.reset();
        m_data.reset();
    }

    void windowsDescribeTheirColumns();
    void importingTheTemplateAtOnceImportsNothing();
    void productImportCountsAndReloadsTheList();
    void customerImportOfEveryKind_data();
    void customerImportOfEveryKind();
    void badFilesShowOneMessageAndImportNothing_data();
    void badFilesShowOneMessageAndImportNothing();
    void secondPressWhileRunningIsIgnored();
    void noteAndCustomerSavedWhileImporting();
    void closingMidImportStoresNothingOfIt();
    void pickerAndTemplateFolder();
    void exportButtonWritesTheList_data();
    void exportButtonWritesTheList();
};

// Builds each import window over its list window, without showing it, and checks the title, the
// usage text, the default path and the counters at rest.
void TestImportWindows::windowsDescribeTheirColumns()
{
    TfrmProduct products;
    TfrmCustomer customers;
    TfrmImportProduct p(&products);
    TfrmImportCustomer c(&customers);
    QCOMPARE(p.windowTitle(), QStringLiteral("批量导入产品信息"));
    QCOMPARE(c.windowTitle(), QStringLiteral("批量导入客户信息"));
    QVERIFY(p.lbl1->text().startsWith(QStringLiteral("使用说明：\n\n1、按模板格式整理数据，然后点击导入按钮\n\n"
                                                     "2、Excel 的第一行作为标题行，默认不导入\n\n")));
    QVERIFY(p.lbl1->text().endsWith(QStringLiteral("3、Excel 列从左至右顺序为：助记码、产品名称、单位、单价、备注")));
    QVERIFY(c.lbl1->text().endsWith(
        QStringLiteral("3、Excel 列从左至右顺序为：助记码、客户名称、联系人、客户电话、送货地址")));
    QCOMPARE(p.edtProductExcel->objectName(), QStringLiteral("edtProductExcel"));
    // The default path is the customer template in the data folder, shown with native separators.
    QCOMPARE(c.edtCustomerExcel->text(),
             QDir::toNativeSeparators(MasterData::CustomerTemplatePath(DataPaths::DataFolder())));
    QCOMPARE(p.imgSelectProductExcel->toolTip(), QStringLiteral("选择产品信息 Excel"));
    QCOMPARE(c.imgSelectCustomerExcel->toolTip(), QStringLiteral("选择客户信息 Excel"));
    QCOMPARE(counters(p), (QStringList{"0", "0", "0"}));
    QCOMPARE(p.btnImport->text(), QStringLiteral("开始导入"));
    QCOMPARE(p.btnOpenFolder->text(), QStringLiteral("打开模板目录"));
}

// Pressing import on the default path imports the template, which holds titles only. Nothing is
// saved or counted and no box is shown.
void TestImportWindows::importingTheTemplateAtOnceImportsNothing()
{
    TfrmProduct products;
    MyHelper::InsertProduct(QString(), QStringLiteral("已有"), QString(), 1, QString());
    TfrmImportProduct w(&products);
    w.show();
    // Still 0, because the list window loaded its list before the product was inserted.
    QCOMPARE(products.gbList->title(), QStringLiteral("产品总数: 0"));
    // Shows that the list was reloaded after the import: the one existing product now counts.
    QVERIFY(importAndWait(w));
    QCOMPARE(counters(w), (QStringList{"0", "0", "0"}));
    QVERIFY(m_shell->infos.isEmpty());
    // The list of the products window is reloaded though that window is hidden.
    QCOMPARE(products.gbList->title(), QStringLiteral("产品总数: 1"));
}

void TestImportWindows::productImportCountsAndReloadsTheList()
{
    // An existing "Box", against which the file's "box" counts as a repeat.
    MyHelper::InsertProduct(QString(), QStringLiteral("Box"), QString(), 1, QString());
    const QString file = path(QStringLiteral("products.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(),
                             {QStringLiteral("1"), QStringLiteral("box"), QStringLiteral("个"), 2.0},
                             {QStringLiteral("2"), QStringLiteral("新品"), QStringLiteral("个"), 12.5},
                             {QStringLiteral("3"), QStringLiteral("新品"), QStringLiteral("箱"), 4.0},
                             {QStringLiteral("4"), QStringLiteral("没价"), QStringLiteral("个")},
                             {QStringLiteral("5"), QStringLiteral(" it's "), QStringLiteral(" 盒 "), 0.5,
                              QStringLiteral("备注;")}}));
    TfrmProduct products;
    TfrmImportProduct w(&products);
    w.show();
    w.edtProductExcel->setText(file);
    QVERIFY(importAndWait(w));
    // Traced from the rows: "box" repeats Box, the first 新品 is saved, the second 新品 repeats it, 没价
    // has no price and fails, and " it's " is saved. That gives 2 saved, 1 failed and 2 repeats.
    QCOMPARE(counters(w), (QStringList{"2", "1", "2"}));
    // The bar ends full once the import is done.
    QCOMPARE(w.pbImport->value(), w.pbImport->maximum());
    // Three products: Box, 新品 and " it's ".
    QCOMPARE(products.gbList->title(), QStringLiteral("产品总数: 3"));
    // A workbook of the older five columns: no barcode.
    QCOMPARE(products.sgListModel->rows().first().mid(2), (QStringList{" it's ", " 盒 ", "0.5", "备注;", ""}));
    // One box at the end names the failed row; no error box per row.
    QCOMPARE(m_shell->infos.size(), 1);
    // The price-less row is the fourth data row, which is sheet row 5 when the title row counts as
    // row 1.
    QVERIFY2(m_shell->infos.first().contains(QStringLiteral("第 5 行：单价为空")), qPrintable(m_shell->infos.first()));
    QVERIFY(m_shell->errors.isEmpty());

    // Counters start from 0 at the next import.
    QVERIFY(importAndWait(w));
    // Every row of the same file now meets a stored row or fails: four repeats and the same one
    // failure, with the counters cleared first.
    QCOMPARE(counters(w), (QStringList{"0", "1", "4"}));
}

// The same two rows in three files: xlsx, CSV in UTF-8 and CSV in GB18030. The values hold a
// comma, quotes, a quote mark inside a word and padding blanks, which a CSV must carry through
// quoting.
void TestImportWindows::customerImportOfEveryKind_data()
{
    QTest::addColumn<QString>("file");
    Rows rows = {customerTitles(),
                 {QStringLiteral("K1"), QStringLiteral("甲商行"), QStringLiteral("张三"), QStringLiteral("0571-1"),
                  QStringLiteral("杭州, 西湖")},
                 {QVariant(), QStringLiteral("  乙 it's  "), QStringLiteral("李四"), QStringLiteral("1"),
                  QStringLiteral("\"上海\"")}};
    // The second row's empty QVariant code must come back as an empty string.
    QVERIFY(writeXlsx(path(QStringLiteral("c.xlsx")), rows));
    QVERIFY(writeCsv(path(QStringLiteral("c.csv")), rows, QStringLiteral("UTF-8")));
    QVERIFY(writeCsv(path(QStringLiteral("c-gb.csv")), rows, QStringLiteral("GB18030")));
    QTest::newRow("xlsx") << path(QStringLiteral("c.xlsx"));
    QTest::newRow("csv utf-8") << path(QStringLiteral("c.csv"));
    QTest::newRow("csv gb18030") << path(QStringLiteral("c-gb.csv"));
}

void TestImportWindows::customerImportOfEveryKind()
{
    QFETCH(QString, file);
    TfrmCustomer customers;
    TfrmImportCustomer w(&customers);
    w.show();
    w.edtCustomerExcel->setText(QDir::toNativeSeparators(file));
    QVERIFY(importAndWait(w));
    QCOMPARE(counters(w), (QStringList{"2", "0", "0"}));
    QCOMPARE(customers.gbList->title(), QStringLiteral("客户总数: 2"));
    // The later row of the file comes first in the list. mid(1) skips the first column, and the
    // blanks around the name are kept.
    QCOMPARE(customers.sgListModel->rows().at(0).mid(1),
             (QStringList{"", "  乙 it's  ", "李四", "1", "\"上海\""}));
    QCOMPARE(customers.sgListModel->rows().at(1).mid(1),
             (QStringList{"K1", "甲商行", "张三", "0571-1", "杭州, 西湖"}));
    QVERIFY(m_shell->infos.isEmpty());
}

// Five paths that must each end in a single information box holding the given words: a missing
// file, an encrypted workbook, text with an .xlsx name, an empty workbook, and a real path with a
// blank in front.
void TestImportWindows::badFilesShowOneMessageAndImportNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("words");
    QVERIFY(writeBytes(path(QStringLiteral("locked.xlsx")), encryptedWorkbookBytes()));
    QVERIFY(writeBytes(path(QStringLiteral("notes.xlsx")), "plain text"));
    QVERIFY(writeXlsx(path(QStringLiteral("empty.xlsx")), {}));
    QTest::newRow("no such file") << path(QStringLiteral("nothing.xlsx")) << "找不到文件";
    QTest::newRow("password") << path(QStringLiteral("locked.xlsx")) << "密码";
    QTest::newRow("damaged") << path(QStringLiteral("notes.xlsx")) << "已损坏";
    QTest::newRow("empty sheet") << path(QStringLiteral("empty.xlsx")) << "是空的";
    // The leading blank is not trimmed away, so this path is not found even though empty.xlsx
    // exists.
    QTest::newRow("path with blanks around") << QStringLiteral(" ") + path(QStringLiteral("empty.xlsx"))
                                             << "找不到文件";
}

void TestImportWindows::badFilesShowOneMessageAndImportNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, words);
    TfrmCustomer customers;
    TfrmImportCustomer w(&customers);
    // A leftover count must be cleared even when the file is refused.
    w.lblSuccessCount->setText(QStringLiteral("7")); // left from an earlier import
    w.edtCustomerExcel->setText(file);
    QVERIFY(importAndWait(w));
    QCOMPARE(m_shell->infos.size(), 1);
    QVERIFY2(m_shell->infos.first().contains(words), qPrintable(m_shell->infos.first()));
    QCOMPARE(counters(w), (QStringList{"0", "0", "0"}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Customer")), QStringLiteral("0"));
    // After a refused file the button is usable again.
    QVERIFY(w.btnImport->isEnabled());
}

// While 3000 rows run, neither a click nor a direct call of the slot starts a second import. The
// counts stay at exactly 3000.
void TestImportWindows::secondPressWhileRunningIsIgnored()
{
    const QString file = path(QStringLiteral("many.xlsx"));
    QVERIFY(writeManyProducts(file));
    TfrmProduct products;
    TfrmImportProduct w(&products);
    w.show();
    w.edtProductExcel->setText(file);
    bool seenRunning = false;
    int progressMaximum = 0;
    // Comes once the workbook is read, while its rows are imported on the import's thread.
    connect(&w, &ImportWindow::importStarted, &w, [&] {
        seenRunning = ImportWindow::importRunning();
        progressMaximum = w.pbImport->maximum();
        QVERIFY(!w.btnImport->isEnabled());
        w.btnImport->click();
        // Calls the slot directly, so a disabled button alone cannot account for the press being
        // ignored.
        w.btnImportClick();
    }, Qt::SingleShotConnection);
    QVERIFY(importAndWait(w));
    QVERIFY(seenRunning);
    QCOMPARE(progressMaximum, 3000);
    QCOMPARE(counters(w), (QStringList{"3000", "0", "0"}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Product")), QStringLiteral("3000"));
    QVERIFY(!ImportWindow::importRunning());
    QVERIFY(w.btnImport->isEnabled());
}

// While the import is paused between two batches, the customer window adds a customer, a note is
// saved and a backup is taken. Each must succeed and the import must still store all 200 rows.
void TestImportWindows::noteAndCustomerSavedWhileImporting()
{
    Rows rows = {customerTitles()};
    for (int i = 0; i < 200; ++i)
        rows.append({QString::number(i), QStringLiteral("导入客户%1").arg(i), QStringLiteral("联系人"),
                     QStringLiteral("1"), QStringLiteral("地址")});
    const QString file = path(QStringLiteral("customers.xlsx"));
    QVERIFY(writeXlsx(file, rows));
    TfrmCustomer customers;
    customers.show();
    TfrmImportCustomer w(&customers);
    // A batch and a report with no time limit, so the first progress signal comes after the first
    // stored batch.
    w.runner()->setBatchMilliseconds(0);
    w.runner()->setReportMilliseconds(0); // a report after the first batch, however fast the machine
    w.show();
    w.edtCustomerExcel->setText(file);

    // At its first report the import waits, between two batches, until the window has
    // added a customer, saved a note and taken a backup on its own connection.
    QTemporaryDir backups;
    DatabaseBackup::Outcome backup;
    QString importedMeanwhile;
    QString addHint;
    bool noteSaved = false;
    QString noteError;
    Note note;
    auto saveMeanwhile = [&] {
        // Counted before the window adds its own customer, so the figure is import rows only.
        importedMeanwhile = scalar(QStringLiteral("select count(*) from tb_Customer"));
        customers.edtCustomerName->setText(QStringLiteral("窗口客户"));
        customers.edtRealName->setText(QStringLiteral("张三"));
        customers.edtPhone->setText(QStringLiteral("0571"));
        customers.edtAddress->setText(QStringLiteral("杭州"));
        customers.btnAdd->click();
        addHint = customers.lblMsg->text();

        note.deliveryDate = QDateTime(QDate(2024, 5, 6), QTime(10, 0));
        note.customerName = QStringLiteral("窗口客户");
        note.totalMoney = 1250;
        note.totalMoneyBig = QStringLiteral("壹拾贰元伍角");
        note.createRealName = QStringLiteral("系统管理员");
        NoteLine line;
        line.index = 1;
        line.product = QStringLiteral("螺丝");
        line.unit = QStringLiteral("个");
        line.price = 250;
        line.num = 500;
        line.subTotal = 1250;
        note.lines = {line};
        // The number the note is given is read back from note.deliveryNo in the checks below.
        noteSaved = NoteStore::SaveNewNote(&note, &noteError);
        backup = DatabaseBackup::MakeBackup(backups.path(), QDateTime::currentDateTime());
    };
    QSemaphore saved;
    // DirectConnection runs the lambda on whichever thread emits progress. It queues the saving
    // onto the window's thread and then blocks on the semaphore until that work has released it,
    // so no further batch runs meanwhile.
    connect(w.runner(), &ImportRunner::progress, w.runner(), [&] {
        QMetaObject::invokeMethod(&w, [&] {
            saveMeanwhile();
            saved.release();
        }, Qt::QueuedConnection);
        saved.acquire();
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    QVERIFY(importAndWait(w));

    // Some of the import's rows were stored by then, not all.
    QVERIFY2(importedMeanwhile.toInt() > 0 && importedMeanwhile.toInt() < 200, qPrintable(importedMeanwhile));
    QCOMPARE(addHint, QStringLiteral("提示: 增加成功！"));
    QVERIFY2(noteSaved, qPrintable(noteError));
    QVERIFY2(backup.ok, qPrintable(backup.reason));
    QCOMPARE(counters(w), (QStringList{"200", "0", "0"}));
    QVERIFY(m_shell->infos.isEmpty());
    QVERIFY(m_shell->errors.isEmpty());
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Customer where CustomerName like '导入客户%'")),
             QStringLiteral("200"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Customer where CustomerName = '窗口客户'")),
             QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("select CustomerName from tb_DeliveryMain where DeliveryNO = '%1'")
                        .arg(note.deliveryNo)),
             QStringLiteral("窗口客户"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_DeliveryDetail where DeliveryNO = '%1'")
                        .arg(note.deliveryNo)),
             QStringLiteral("1"));
    // The 200 imported customers plus the one the window added.
    QCOMPARE(customers.gbList->title(), QStringLiteral("客户总数: 201"));
}

// Destroying the window mid-import must remove the rows the import had stored and leave a row
// entered meanwhile by other means.
void TestImportWindows::closingMidImportStoresNothingOfIt()
{
    const QString file = path(QStringLiteral("many.xlsx"));
    QVERIFY(writeManyProducts(file));
    TfrmProduct products;
    auto w = std::make_unique<TfrmImportProduct>(&products);
    // Every row a batch of its own: rows are stored long before the import could end.
    w->runner()->setBatchMilliseconds(0);
    w->show();
    w->edtProductExcel->setText(file);
    w->btnImport->click();
    // Waits up to 60 seconds for the first stored row.
    QTRY_VERIFY_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from tb_Product")).toInt() > 0, 60000);
    // A product entered meanwhile is no part of the import.
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("手工"), QString(), 1, QString()));
    QVERIFY(ImportWindow::importRunning());

    // Destroying the window ends the import; the counts below show what it leaves behind.
    w.reset(); // as when the program is closed mid-import
    QVERIFY(!ImportWindow::importRunning());
    // Only the hand-entered 手工 is left.
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Product")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("select Name from tb_Product")), QStringLiteral("手工"));
    QVERIFY(m_shell->errors.isEmpty());
}

// An empty picker answer leaves the field as it was. A chosen path is trimmed and shown with
// native separators. The folder button opens the data folder.
void TestImportWindows::pickerAndTemplateFolder()
{
    TfrmCustomer customers;
    TfrmImportCustomer w(&customers);
    const QString before = w.edtCustomerExcel->text();
    m_shell->fileAnswers << QString();
    QTest::mouseClick(w.imgSelectCustomerExcel, Qt::LeftButton);
    QCOMPARE(w.edtCustomerExcel->text(), before); // cancelled
    QCOMPARE(m_shell->filters.size(), 1);
    // Only the start of the filter is fixed; later entries may follow.
    QVERIFY(m_shell->filters.first().startsWith(QStringLiteral("Excel 2003 (*.xls);;Excel 2007-2010 (*.xlsx);;")));
    m_shell->fileAnswers << QStringLiteral("  /tmp/客户.xls  ");
    w.imgSelectCustomerExcelClick();
    QCOMPARE(w.edtCustomerExcel->text(), QDir::toNativeSeparators(QStringLiteral("/tmp/客户.xls")));

    w.btnOpenFolder->click();
    QCOMPARE(m_shell->openedFolders, QStringList{DataPaths::DataFolder()});
}

// 导出Excel in 客户信息 and 产品信息: the list in the import template's columns, named
// where it went; a cancelled picker writes nothing.
void TestImportWindows::exportButtonWritesTheList_data()
{
    QTest::addColumn<bool>("customers");
    QTest::newRow("customers") << true;
    QTest::newRow("products") << false;
}

void TestImportWindows::exportButtonWritesTheList()
{
    QFETCH(bool, customers);
    QVERIFY(customers ? ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName) values('k1', '甲商行')"))
                      : ADOHelper::ExecInsert(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price) values('p1', '螺丝', '盒', 2.5)")));
    TfrmCustomer customerWindow;
    TfrmProduct productWindow;
    // Both list windows are reached through their shared base, so one body tests either export
    // button.
    TfrmBaseForm& w = customers ? static_cast<TfrmBaseForm&>(customerWindow) : static_cast<TfrmBaseForm&>(productWindow);
    QVERIFY(w.btnExport);
    QCOMPARE(w.btnExport->text(), QStringLiteral("导出Excel"));
    // No answer is queued, which the shell treats as a cancelled picker.
    w.btnExport->click(); // the picker cancelled
    QVERIFY(m_shell->infos.isEmpty());
    const QString file = path(customers ? QStringLiteral("客户.xlsx") : QStringLiteral("产品.xlsx"));
    m_shell->fileAnswers << file;
    w.btnExport->click();
    QCOMPARE(m_shell->filters.last(), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    QCOMPARE(m_shell->infos.size(), 1);
    QVERIFY2(m_shell->infos.first().startsWith(QStringLiteral("导出成功！共 1 条。")), qPrintable(m_shell->infos.first()));
    WorkbookSheet sheet;
    QString message;
    // Reads the written workbook back with the reader the import uses.
    QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
    // A title row and the one stored row.
    QCOMPARE(sheet.rowCount(), 2);
    const QVariantList titles = customers ? customerTitles() : productTitles();
    // The first five titles must match the import template's, so an exported list can be imported
    // again.
    for (int c = 0; c < 5; ++c)
        QCOMPARE(sheet.cell(0, c), titles.at(c).toString());
    QCOMPARE(sheet.cell(1, 1), customers ? QStringLiteral("甲商行") : QStringLiteral("螺丝"));
    if (!customers)
        QCOMPARE(sheet.cell(1, 3), QStringLiteral("2.5"));
}

QTEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
