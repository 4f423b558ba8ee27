/*
 * Drives the delivery-note program end to end through its widgets, the way a user would. One test
 * fills a stand-alone DeliveryPage by simulated keys, stores the note and prints it. A print
 * handler routes the print to a PDF, and the PDF's text is read back with pdftotext when that tool
 * is installed. The other test signs in, creates a customer and a product through the main
 * window's master-data windows, and writes a note with the product picker. It then stores the
 * note, reopens it by double click in the list, changes the quantity, and checks both the list and
 * the database rows. FakeShell collects the messages the program would show, so each step can
 * assert that none were raised.
 */
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/clock.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/notelistmodel.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "masterdata/tfrmcustomer.h"
#include "masterdata/tfrmproduct.h"
#include "printing/printjob.h"
#include "printing/standardtemplates.h"
#include "users/tfrmlogin.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns the first action whose text equals caption exactly, or nullptr when no action matches.
QAction* menuEntry(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Sends one KeyPress per character straight to target, with no release and without the focus
// chain. ASCII characters carry their upper-case code, which is how Qt numbers letter keys; all
// others carry Key_unknown. The character itself travels as the event text, which is what an
// editor inserts.
void typeInto(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown),
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// Keys into the open cell editor, or the grid when none is open.
void typeInGrid(LinesGrid* grid, const QString& text)
{
    // The open editor is looked up again for each character, so a key that opens the cell editor
    // sends the rest of the text into that editor rather than into the grid.
    for (QChar c : text) {
        QWidget* editor = grid->delegate()->openEditor();
        typeInto(editor ? editor : static_cast<QWidget*>(grid), QString(c));
    }
}

// Clicks (press and release) the key on the open cell editor if there is one, otherwise on the
// grid. It is used for Return and Tab, which end a cell's entry.
void pressInGrid(LinesGrid* grid, Qt::Key key)
{
    QWidget* editor = grid->delegate()->openEditor();
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(grid), key);
}
}

// Sign in, add a customer and a product through their windows, write a note with the
// picker, store it, reopen and change it, and find it at the top of the list.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    // The note's whole path and nothing else: keys into the editor's grid, 保存并打印,
    // the store, and the page the print call makes (as a PDF, the same pages a printer
    // gets). scripts/notepath-files.sh measures which source files this passes through,
    // so it stays a function of its own.
    Q_NEVER_INLINE void typeSaveAndPrint(DeliveryEditor* editor, QString* number)
    {
        // The customer is given as plain edit text, with no code lookup, so the printed page must
        // show exactly this name.
        editor->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        LinesGrid* grid = editor->sgAdd;
        grid->goToCell(0, NoteLinesModel::ColProduct);
        typeInGrid(grid, QStringLiteral("螺栓"));
        // Waits up to 5 s for the picker to narrow to the one product the test inserted. The
        // narrowing is polled, not assumed to happen at once.
        QTRY_COMPARE_WITH_TIMEOUT(editor->sgSelectProduct->model()->rowCount(), 1, 5000);
        // Return takes the single product the picker shows. The keys that follow land where the
        // grid moves the cursor, and the printed amount must come to 12 × 0.35 = 4.20.
        pressInGrid(grid, Qt::Key_Return);
        typeInGrid(grid, "12");
        pressInGrid(grid, Qt::Key_Tab);
        typeInGrid(grid, "0.35");
        pressInGrid(grid, Qt::Key_Return);
        *number = editor->edtDeliveryNO->text();
        editor->saveAndPrint();
    }

private Q_SLOTS:
    void typedSavedPrinted()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // The standard templates are written into the template folder first, so that the print
        // call has a template to use.
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        FakeShell shell;
        // The user globals are set directly in place of signing in.
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        // Exactly one product matches the typed name, so the picker's row count can be checked as
        // 1.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price) values(?, ?, ?, ?)",
                                      {"LS8", QStringLiteral("螺栓"), QStringLiteral("个"), "0.35"}));
        const QString pdf = QDir(data.path()).filePath("note.pdf");
        DeliveryPage page;
        QString printError;
        // Replaces real printing with a PDF export to a known path. A failed export leaves its
        // message in printError with a marker appended, so the check below shows why. The bool
        // argument is ignored.
        page.setPrintHandler([&](const QString& no, const QString& templateName, bool) {
            if (!Printing::ExportDeliveryPdf(no, templateName, pdf, &printError))
                printError += QStringLiteral("（未写出）");
        });
        page.show();
        page.FormShow();

        QString number;
        typeSaveAndPrint(page.editor(), &number);
        // QTRY and QVERIFY inside typeSaveAndPrint return only from that helper on failure, so the
        // test must check for a failure and stop itself here.
        if (QTest::currentTestFailed())
            return;
        // Any info message raised during store and print is listed in the failure text.
        QVERIFY2(shell.infos.isEmpty(), qPrintable(shell.infos.join('|')));
        QVERIFY2(printError.isEmpty(), qPrintable(printError));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Without pdftotext only the text checks are skipped; the non-empty PDF has already been
        // verified.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDF's text is not read");
        QProcess text;
        // "-" as the output file makes pdftotext write the text to standard output.
        text.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString page1 = QString::fromUtf8(text.readAllStandardOutput());
        // Expected on the page: the note number, the customer, the product, the amount 12 × 0.35 =
        // 4.20, and that amount in per-place capitals.
        for (const QString& expected : {number, QStringLiteral("华兴五金"), QStringLiteral("螺栓"), QStringLiteral("4.20"),
                                        QStringLiteral("肆元贰角零分")})
            QVERIFY2(page1.contains(expected), qPrintable(expected + QStringLiteral(" 不在纸上：") + page1));
    }

    void writeStoreReopenChange()
    {
        // Starts from a fresh data folder prepared as the application prepares one, with the clock
        // held fixed so that anything the program stamps with the time stays the same on every
        // run.
        QTemporaryDir dir;
        QString error;
        QVERIFY2(AppSetup::PrepareDataFolder(dir.filePath("Data"), &error), qPrintable(error));
        FakeShell shell;
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(9, 30, 0)));

        TfrmLogin login;
        login.show();
        // The admin account with an empty password is accepted on Return, which leaves the admin
        // role in the globals.
        login.cbUserName->setEditText("admin");
        login.edtPWD->clear();
        QTest::keyClick(login.edtPWD, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(MyHelper::CurrentPower, MyHelper::kRoleAdmin);

        TfrmMain main;
        // CreateWindows must run before page, frmCustomer and frmProduct are used below.
        main.CreateWindows();
        main.show();
        DeliveryEditor* editor = main.page->editor();
        DeliveryList* list = main.page->list();

        // Opens the customer window through the menu handler, using the action found by its
        // caption. The visibility check catches a caption that no longer matches.
        main.mniBaseDataClick(menuEntry(main.mniBaseData, QStringLiteral("客户信息")));
        QVERIFY(main.frmCustomer->isVisible());
        main.frmCustomer->edtCode->setText("HXWJ");
        main.frmCustomer->edtCustomerName->setText(QStringLiteral("华兴五金有限公司"));
        main.frmCustomer->edtRealName->setText(QStringLiteral("王伟"));
        main.frmCustomer->edtPhone->setText("13800138000");
        main.frmCustomer->edtAddress->setText(QStringLiteral("广州市天河区中山路1号"));
        QTest::mouseClick(main.frmCustomer->btnAdd, Qt::LeftButton);

        main.mniBaseDataClick(menuEntry(main.mniBaseData, QStringLiteral("产品信息")));
        QVERIFY(main.frmProduct->isVisible());
        main.frmProduct->edtCode->setText("LS8");
        main.frmProduct->edtName->setText(QStringLiteral("不锈钢六角螺栓 M8×30"));
        main.frmProduct->cbUnit->setEditText(QStringLiteral("个"));
        main.frmProduct->edtPrice->setText("0.35");
        QTest::mouseClick(main.frmProduct->btnAdd, Qt::LeftButton);
        // Only the product window's message is checked; the customer's store is shown to work
        // later, when its code resolves in the editor.
        QCOMPARE(main.frmProduct->lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        main.frmCustomer->hide();
        main.frmProduct->hide();

        // The customer by code, the product through the picker.
        editor->imgRefreshCustomerClick();
        // Typing the customer code into the combo's line edit replaces it with the full name and
        // fills in the contact.
        editor->cbCustomerName->lineEdit()->setFocus();
        QTest::keyClicks(editor->cbCustomerName->lineEdit(), "HXWJ");
        QCOMPARE(editor->cbCustomerName->currentText(), QStringLiteral("华兴五金有限公司"));
        QCOMPARE(editor->edtCustomerRealName->text(), QStringLiteral("王伟"));
        LinesGrid* grid = editor->sgAdd;
        grid->goToCell(0, NoteLinesModel::ColProduct);
        typeInGrid(grid, QStringLiteral("螺栓"));
        QVERIFY(editor->sgSelectProduct->isVisible());
        QTRY_COMPARE(editor->sgSelectProduct->model()->rowCount(), 1);
        pressInGrid(grid, Qt::Key_Return);
        // The typed 1000 is the quantity, and 1000 × 0.35 gives the 350.00 and the capitals
        // checked next.
        typeInGrid(grid, "1000");
        pressInGrid(grid, Qt::Key_Return);
        QCOMPARE(editor->lines()->cell(0, NoteLinesModel::ColAmount), QStringLiteral("350.00"));
        QCOMPARE(editor->edtTotalMoneyBig->text(), QStringLiteral("叁佰伍拾零元零角零分"));
        const QString number = editor->edtDeliveryNO->text();
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QVERIFY2(shell.infos.isEmpty(), qPrintable(shell.infos.join('|')));
        // The list may refresh after the click returns, so the first row is polled. Column 1 is
        // the number and column 3 the total.
        QTRY_COMPARE(list->model()->cell(0, 1), number);
        QCOMPARE(list->model()->cell(0, 3), QStringLiteral("350.00"));
        QCOMPARE(list->title(), QStringLiteral("送货单总数: 1"));
        // A stored note moves the editor on to a fresh number.
        QVERIFY(editor->edtDeliveryNO->text() != number);

        // Reopen, change the quantity, store over it.
        const QPoint at = list->sgList->visualRect(list->model()->index(0, 2)).center();
        // A single click selects the row first; the double click at the centre of its column 2
        // cell then opens the note in the editor.
        QTest::mouseClick(list->sgList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->sgList->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(editor->edtDeliveryNO->text(), number);
        QCOMPARE(editor->lines()->cell(0, NoteLinesModel::ColQuantity), QStringLiteral("1000"));
        grid->goToCell(0, NoteLinesModel::ColQuantity);
        typeInGrid(grid, "1200");
        pressInGrid(grid, Qt::Key_Return);
        // btnEdit stores over the open note instead of adding a new one.
        QTest::mouseClick(editor->btnEdit, Qt::LeftButton);
        QVERIFY2(shell.infos.isEmpty(), qPrintable(shell.infos.join('|')));
        QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('|')));

        // Still one row: the change replaced the note. Its total is now 1200 × 0.35 = 420.00.
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->cell(0, 1), number);
        QTRY_COMPARE(list->model()->cell(0, 3), QStringLiteral("420.00"));
        QCOMPARE(list->model()->cell(0, 4), QStringLiteral("华兴五金有限公司"));
        QCOMPARE(list->model()->cell(0, 9), QStringLiteral("系统管理员"));
        QSqlQuery q;
        // The join returns the note's single detail line together with its main row.
        QVERIFY(ADOHelper::GetQuery(q, "select m.TotalMoneyBig, d.Num, d.SubTotal, d.Money5, d.Money4 from tb_DeliveryMain m"
                                       " join tb_DeliveryDetail d on d.DeliveryNO = m.DeliveryNO"));
        QCOMPARE(q.value(0).toString(), QStringLiteral("肆佰贰拾零元零角零分"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("1200"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("420"));
        // Money5 and Money4 are the hundreds and tens digits of 420, that is 4 and 2.
        QCOMPARE(q.value(3).toString(), QStringLiteral("4"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("2"));
        // Global state is reset before the windows go out of scope.
        Clock::SetFixedNow(QDateTime());
        MyHelper::SkipExitBackup = true;
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
