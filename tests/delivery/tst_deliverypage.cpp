#include "common/fakeshell.h"
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datapaths.h"
#include "core/inihelper.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/notelistmodel.h"
#include "delivery/deliverypage.h"
#include "delivery/linesdelegate.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notenumber.h"
#include "delivery/notestore.h"
#include "delivery/productpicker.h"
#include "delivery/templatecombobox.h"
#include "delivery/tfrmdeliveryno.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <QTimeEdit>

namespace {
const QString kMain = QStringLiteral("Main");

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q;
    if (!ADOHelper::GetQuery(q, sql, params) || !q.isValid())
        return QVariant();
    return q.value(0);
}

void addProduct(const QString& code, const QString& name, const QString& unit, const QString& price,
                const QString& remark = QString())
{
    QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?, ?, ?, ?, ?)",
                                  {code, name, unit, price, remark}));
}

void addCustomer(const QString& code, const QString& name, const QString& contact)
{
    QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                  " CustomerAddress) values(?, ?, ?, ?, ?)",
                                  {code, name, contact, QStringLiteral("020-1234"), QStringLiteral("地址") + code}));
}

// A stored note, written as the editor writes it.
void storeNote(const QString& number, const QString& date, const QString& total)
{
    NoteLinesModel grid;
    grid.setLine(0, {QStringLiteral("货品"), QStringLiteral("个"), "1", total, total, ""});
    NoteDraft in;
    in.deliveryNo = number;
    in.deliveryDate = QDate::fromString(date.left(10), "yyyy-MM-dd");
    in.deliveryTime = QTime::fromString(date.mid(11), "HH:mm:ss");
    in.customerName = QStringLiteral("客户") + number;
    in.totalMoney = total;
    in.lines = grid.draftLines();
    Note note;
    QString message;
    QVERIFY2(Notes::CollectNote(in, &note, &message), qPrintable(message));
    // Numbered by hand: the running number the editor offers next stays where it was.
    const QString running = MyHelper::ReadNumberSetting(QStringLiteral("DeliveryNOBeginNum"));
    QVERIFY(saveNew(note, &message));
    MyHelper::WriteNumberSetting(QStringLiteral("DeliveryNOBeginNum"), running);
}

QStringList listedNumbers(DeliveryList* list)
{
    list->finishLoading();
    QStringList numbers;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        numbers << list->model()->cell(r, 1);
    return numbers;
}

QPoint cellCentre(QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// Keys go where the operator's keys would: into an open cell editor, else the grid.
// Sent with their text, so Chinese characters type as they would from an input method.
void type(LinesGrid* grid, const QString& text)
{
    for (QChar c : text) {
        QWidget* target = grid->delegate()->openEditor();
        if (!target)
            target = grid;
        const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(grid->delegate()->openEditor() ? grid->delegate()->openEditor() : target, &release);
    }
}

void doubleClick(QTableView* view, int row, int column)
{
    const QPoint at = cellCentre(view, row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void press(LinesGrid* grid, Qt::Key key)
{
    QWidget* target = grid->delegate()->openEditor();
    QTest::keyClick(target ? target : static_cast<QWidget*>(grid), key);
}
// The widget with the keyboard focus gets the key, as the operator's key would.
void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, Qt::Key(k), modifiers);
}

// Types into the focused widget, each character with its text.
void typeHere(const QString& text)
{
    for (QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        const int k = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
}
}

class TestDeliveryPage : public QObject
{
    Q_OBJECT
private:
    TestDataFolder* m_data = nullptr;
    FakeShell* m_shell = nullptr;
    DeliveryPage* m_page = nullptr;
    DeliveryEditor* e = nullptr;
    DeliveryList* l = nullptr;
    QStringList m_prints;

    void openPage()
    {
        delete m_page;
        m_page = new DeliveryPage;
        m_page->setPrintHandler([this](const QString& no, const QString& tpl, bool preview) {
            m_prints << no + QLatin1Char('|') + tpl + QLatin1Char('|') + (preview ? "preview" : "print");
        });
        m_page->resize(1180, 720);
        m_page->show();
        m_page->FormShow();
        e = m_page->editor();
        l = m_page->list();
        // Keys reach the focused field and the window's shortcuts only in the active window.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page));
    }

    int storedNotes() { return scalar("select count(*) from tb_DeliveryMain").toInt(); }

    // A note stored through the editor (number A0001 on a fresh page), then reopened
    // from the list with Enter.
    void storeAndReopen()
    {
        openPage();
        e->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        writeLine(0, QStringLiteral("螺栓"), "2", "1.5");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0001'").toInt(), 1);
        listedNumbers(l);
        l->sgList->setCurrentIndex(l->model()->index(0, 1));
        l->sgList->setFocus();
        key(Qt::Key_Return);
        QVERIFY(e->isChanging());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
    }

    // Writes a line through the grid as an operator would.
    void writeLine(int row, const QString& product, const QString& quantity, const QString& price)
    {
        e->sgAdd->goToCell(row, NoteLinesModel::ColProduct);
        type(e->sgAdd, product);
        e->sgAdd->hidePicker();
        press(e->sgAdd, Qt::Key_Return);
        e->sgAdd->goToCell(row, NoteLinesModel::ColQuantity);
        type(e->sgAdd, quantity);
        press(e->sgAdd, Qt::Key_Tab);
        type(e->sgAdd, price);
        press(e->sgAdd, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 45, 9)));
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        m_shell = new FakeShell;
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        MyHelper::WriteNumberSetting("DeliveryNOPreCustom", "A");
        MyHelper::WriteNumberSetting("DeliveryNOPreDate", "0");
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "0001");
        m_prints.clear();
    }

    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        delete m_shell;
        delete m_data;
        Clock::SetFixedNow(QDateTime());
    }

    void showSetsUpTheEditor()
    {
        addCustomer("HX", QStringLiteral("华兴五金"), QStringLiteral("王伟"));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {QStringLiteral("月结")}));
        openPage();
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        QCOMPARE(e->lblDeliveryNO->text(), QStringLiteral("A0001"));
        QCOMPARE(e->edtCreateRealName->text(), QStringLiteral("张三"));
        QCOMPARE(e->deDeliveryDate->date(), QDate(2016, 5, 24));
        QCOMPARE(e->tpDeliveryTime->time(), QTime(13, 45, 9));
        QCOMPARE(e->cbCustomerName->count(), 1);
        QCOMPARE(e->cbCustomerName->currentText(), QString());
        QCOMPARE(e->cbRemarkMain->count(), 1);
        QCOMPARE(e->cbRemarkMain->currentText(), QString());
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("0.00"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("零元零角零分"));
        QCOMPARE(e->sgAdd->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称及规格"));
        QCOMPARE(e->sgAdd->columnWidth(1), 360);
        QCOMPARE(e->sgAdd->model()->rowCount(), 50);
        QCOMPARE(e->sgAdd->model()->index(49, 0).data().toString(), QStringLiteral("50"));
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 0"));
        QCOMPARE(l->sgList->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("制单人员"));
        QVERIFY(!e->btnEdit->isEnabled());
        QVERIFY(!e->sgSelectProduct->isVisible());
    }

    void pickProductByClickAndByEnter()
    {
        addProduct("LS01", QStringLiteral("六角螺栓 M8"), QStringLiteral("个"), "1.2", QStringLiteral("镀锌"));
        addProduct("DP02", QStringLiteral("平垫片"), QStringLiteral("包"), "0.5");
        openPage();
        LinesGrid* grid = e->sgAdd;
        ProductPicker* picker = e->sgSelectProduct;

        // A click in the name column lists every product, newest first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QVERIFY(picker->isVisible());
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
        QCOMPARE(picker->model()->rowCount(), 2);
        QCOMPARE(picker->model()->cell(0, 1), QStringLiteral("DP02"));
        QCOMPARE(picker->model()->cell(1, 4), QStringLiteral("1.20"));
        // A click in another column hides it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
        QVERIFY(!picker->isVisible());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, cellCentre(picker, 1, 2));
        QVERIFY(!picker->isVisible());
        QCOMPARE(e->lines()->cell(0, 1), QStringLiteral("六角螺栓 M8"));
        QCOMPARE(e->lines()->cell(0, 2), QStringLiteral("个"));
        QCOMPARE(e->lines()->cell(0, 3), QStringLiteral("1"));
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("1.20"));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("1.20"));
        QCOMPARE(e->lines()->cell(0, 6), QStringLiteral("镀锌"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.20"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("壹元贰角零分"));
        // The cursor waits in the quantity.
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColQuantity));

        // Typing narrows the picker on every key (code or name, letter case ignored);
        // Enter picks the highlighted product.
        grid->goToCell(1, 1);
        type(grid, "dp");
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->model()->rowCount(), 1);
        press(grid, Qt::Key_Return);
        QCOMPARE(e->lines()->cell(1, 1), QStringLiteral("平垫片"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.70"));

        // Esc hides the picker and leaves the line alone.
        grid->goToCell(2, 1);
        type(grid, "l");
        QCOMPARE(picker->model()->rowCount(), 1);
        press(grid, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(e->lines()->cell(2, 3), QString());
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.70"));
        // A picker without products picks nothing: Enter keeps the name typed and moves on.
        type(grid, "z");
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->model()->rowCount(), 0);
        press(grid, Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QCOMPARE(e->lines()->cell(2, 1), QStringLiteral("lz"));
        QCOMPARE(e->lines()->cell(2, 5), QString());
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColUnit));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.70"));

        // A product changed elsewhere shows once the picker opens again: read in the
        // background, shown as it lands, no key waiting for it.
        QVERIFY(ADOHelper::ExecUpdate("update tb_Product set Price = 0.55 where Code = 'DP02'"));
        press(grid, Qt::Key_Escape);
        press(grid, Qt::Key_Escape);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 5, 1));
        QTRY_COMPARE(picker->model()->cell(0, 4), QStringLiteral("0.55"));
        press(grid, Qt::Key_Escape);

        // Up and Down move the picker while it is open; Enter then picks that row.
        grid->goToCell(3, 1);
        type(grid, "0");
        QCOMPARE(picker->model()->rowCount(), 2);
        press(grid, Qt::Key_Down);
        press(grid, Qt::Key_Return);
        QCOMPARE(e->lines()->cell(3, 1), QStringLiteral("六角螺栓 M8"));
    }

    void pickerSeesProductsChangedOnAnotherWorkstation()
    {
        if (!TestEngine::IsServer())
            QSKIP("on the embedded file the picker notices this copy's writes and products added or removed");
        addProduct("LS01", QStringLiteral("六角螺栓 M8"), QStringLiteral("个"), "1.2");
        addProduct("DP02", QStringLiteral("平垫片"), QStringLiteral("包"), "0.5");
        openPage();
        LinesGrid* grid = e->sgAdd;
        ProductPicker* picker = e->sgSelectProduct;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QCOMPARE(picker->model()->cell(0, 4), QStringLiteral("0.50"));
        press(grid, Qt::Key_Escape);

        // A price changed through another connection: no product added, none removed.
        const QString other = QStringLiteral("another-workstation");
        QString error;
        QVERIFY2(ADOHelper::OpenClone(other, &error), qPrintable(error));
        {
            QSqlQuery update(QSqlDatabase::database(other));
            const bool updated = update.exec(QStringLiteral("update tb_Product set Price = 0.55 where Code = 'DP02'"));
            update = QSqlQuery();
            QSqlDatabase::database(other).close();
            QVERIFY(updated);
        }
        QSqlDatabase::removeDatabase(other);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QVERIFY(picker->isVisible());
        QTRY_COMPARE(picker->model()->cell(0, 4), QStringLiteral("0.55"));
        QCOMPARE(picker->model()->rowCount(), 2);
    }

    void liveAmountsAndKeyboardEntry()
    {
        openPage();
        LinesGrid* grid = e->sgAdd;
        grid->goToCell(0, NoteLinesModel::ColQuantity);
        type(grid, "3");
        press(grid, Qt::Key_Tab);
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColPrice));
        type(grid, "2.5");
        // The amount follows the typing, before the cell is left.
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.50"));
        press(grid, Qt::Key_Return);
        // Enter skips the amount column.
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColRemark));
        press(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, NoteLinesModel::ColProduct));

        // A lone "-" or "." is no number yet: the last amount stays; letters are not taken.
        grid->goToCell(0, NoteLinesModel::ColPrice);
        type(grid, "-");
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("-"));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        type(grid, "x.");
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("-."));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.50"));
        type(grid, "5");
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("-1.50"));
        // Esc puts the price back as it was.
        press(grid, Qt::Key_Escape);
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("2.5"));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("柒元伍角零分"));

        // The unit drop-down lists the units as they are now.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("箱")}));
        grid->goToCell(0, NoteLinesModel::ColUnit);
        grid->edit(grid->currentIndex());
        auto* units = qobject_cast<QComboBox*>(grid->delegate()->openEditor());
        QVERIFY(units);
        QCOMPARE(units->count(), 1);
        QCOMPARE(units->itemText(0), QStringLiteral("箱"));
        press(grid, Qt::Key_Escape);
        QCOMPARE(e->lines()->cell(0, 2), QString());
        // Drop-down cells take typing and Tab or Enter like the others.
        grid->goToCell(0, NoteLinesModel::ColUnit);
        type(grid, QStringLiteral("桶"));
        press(grid, Qt::Key_Tab);
        QCOMPARE(e->lines()->cell(0, 2), QStringLiteral("桶"));
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColQuantity));
        grid->goToCell(0, NoteLinesModel::ColRemark);
        type(grid, QStringLiteral("急"));
        press(grid, Qt::Key_Return);
        QCOMPARE(e->lines()->cell(0, 6), QStringLiteral("急"));
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, NoteLinesModel::ColProduct));

        // Clearing one line, then all, recomputes the total.
        grid->goToCell(1, NoteLinesModel::ColQuantity);
        type(grid, "1");
        press(grid, Qt::Key_Tab);
        type(grid, "1");
        press(grid, Qt::Key_Return);
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("8.50"));
        grid->goToCell(0, NoteLinesModel::ColRemark);
        grid->mnCleanSGInput->trigger();
        QCOMPARE(e->lines()->cell(0, 3), QString());
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.00"));
        grid->mnCleanSGAllInput->trigger();
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("0.00"));
    }

    void customerLookup()
    {
        addCustomer("HX", QStringLiteral("华兴五金"), QStringLiteral("王伟"));
        addCustomer("DUP", QStringLiteral("甲商行"), QStringLiteral("甲"));
        addCustomer("DUP", QStringLiteral("乙商行"), QStringLiteral("乙"));
        openPage();
        e->cbCustomerName->lineEdit()->setFocus();
        QTest::keyClicks(e->cbCustomerName->lineEdit(), "HX");
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("华兴五金"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("王伟"));
        QCOMPARE(e->edtCustomerPhone->text(), QStringLiteral("020-1234"));
        QCOMPARE(e->edtCustomerAddress->text(), QStringLiteral("地址HX"));
        // A code two customers share fills nothing: the fields keep what they hold.
        e->cbCustomerName->setEditText(QStringLiteral("DUP"));
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("DUP"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("王伟"));
        e->cbCustomerName->setEditText(QStringLiteral(" 乙商行 "));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("乙"));

        // Emptying the editor keeps the customer and the number.
        e->lines()->setLine(0, {"x", "", "1", "1", "1.00", ""});
        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        QCOMPARE(e->lines()->cell(0, 1), QString());
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("乙商行"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("乙"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
    }

    void saveNewReopenAndChange()
    {
        openPage();
        e->cbCustomerName->setEditText(QStringLiteral("O'Brien;五金 😀"));
        e->edtCustomerPhone->setText(QStringLiteral("138"));
        e->cbRemarkMain->setEditText(QStringLiteral("月结"));
        e->tpDeliveryTime->setTime(QTime(0, 0));
        writeLine(0, QStringLiteral("螺栓"), "2", "1.5");
        writeLine(2, QStringLiteral("平垫片"), "0.125", "1");
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("3.13"));
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));

        QCOMPARE(scalar("select TotalMoneyBig from tb_DeliveryMain where DeliveryNO='A0001'").toString(),
                 QStringLiteral("叁元壹角叁分"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='A0001'").toInt(), 2);
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0002"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("0.00"));
        QCOMPARE(e->lines()->cell(0, 1), QString());
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 1"));
        QStringList first;
        for (int c = 1; c < l->model()->columnCount(); ++c)
            first << l->model()->cell(0, c);
        QCOMPARE(first,
                 (QStringList{"A0001", "2016/5/24", "3.13", QStringLiteral("O'Brien;五金 😀"), "", "138", "", "月结", "张三"}));

        // Reopen: double click.
        storeNote("A0009", "2016-05-20 08:00:00", "1.00");
        l->LoadDeliveryList();
        QCOMPARE(listedNumbers(l), (QStringList{"A0009", "A0001"}));
        doubleClick(l->sgList, 1, 2);
        QVERIFY(e->btnEdit->isEnabled());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        QCOMPARE(e->tpDeliveryTime->time(), QTime(0, 0));
        QCOMPARE(e->deDeliveryDate->date(), QDate(2016, 5, 24));
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("O'Brien;五金 😀"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("3.13"));
        QCOMPARE(e->cbRemarkMain->currentText(), QStringLiteral("月结"));
        QCOMPARE(e->lines()->cell(0, 3), QStringLiteral("2"));
        QCOMPARE(e->lines()->cell(1, 1), QStringLiteral("平垫片"));
        QCOMPARE(e->lines()->cell(1, 3), QStringLiteral("0.13"));
        QCOMPARE(e->lines()->cell(1, 5), QStringLiteral("0.13"));

        // Change the quantity and save over the note: same number, at the top, the
        // running number untouched.
        e->sgAdd->goToCell(0, NoteLinesModel::ColQuantity);
        type(e->sgAdd, "4");
        press(e->sgAdd, Qt::Key_Return);
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("6.13"));
        QTest::mouseClick(e->btnEdit, Qt::LeftButton);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(listedNumbers(l), (QStringList{"A0001", "A0009"}));
        QCOMPARE(l->model()->cell(0, 3), QStringLiteral("6.13"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0001'").toInt(), 1);
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='A0001'").toInt(), 2);
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0002"));
        QVERIFY(!e->btnEdit->isEnabled());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));
    }

    void savingTheOpenedNoteNeverOverwritesAnother()
    {
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        storeNote("A0002", "2016-05-21 08:00:00", "2.00");
        openPage();
        l->sgList->setCurrentIndex(l->model()->index(1, 1)); // A0001
        l->mniEditDelivery->trigger();
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        // A click on the number box fetches the next number, which is taken.
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "0002");
        QTest::mouseClick(e->edtDeliveryNO, Qt::LeftButton);
        QCOMPARE(e->lblDeliveryNO->text(), QStringLiteral("A0002"));
        QTest::mouseClick(e->btnEdit, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("A0002")));
        QCOMPARE(NoteStore::LoadLines("A0002").value(0).value(3), QStringLiteral("2.00"));
    }

    void aNoteOfMoreThanFiftyLinesIsNotOpened()
    {
        storeNote("BIG", "2016-05-20 08:00:00", "1.00");
        for (int i = 2; i <= 51; ++i)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryDetail(\"index\", DeliveryNO, SubTotal) values(?, 'BIG', 0)",
                                          {i}));
        openPage();
        l->mniEditDelivery->trigger();
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("51 行")));
        QVERIFY(!e->btnEdit->isEnabled());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
    }

    void takenNumberGivesWayToTheNextFreeOne()
    {
        openPage();
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        // Taken meanwhile (by another workstation or a changed scheme), and so is the next.
        storeNote("a0001", "2016-05-20 08:00:00", "1.00");
        storeNote("A0002", "2016-05-20 08:00:00", "1.00");
        writeLine(0, QStringLiteral("螺栓"), "1", "3");
        QSignalSpy notices(e, &DeliveryEditor::notice);
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0003'").toString(), QStringLiteral("3"));
        // Said in a line, not a box: the number shown is not the number kept.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("单号 A0001 已被其他电脑使用，本单保存为 A0003"));
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0004"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0004"));
        // Saved under the number shown: nothing to say.
        writeLine(0, QStringLiteral("螺栓"), "1", "3");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0004'").toInt(), 1);
        QCOMPARE(notices.count(), 1);
    }

    void brokenSchemeKeepsTheNote()
    {
        openPage();
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "12a");
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        writeLine(0, QStringLiteral("螺栓"), "1", "3");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("“送货单号”窗口")));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("3.00"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 1);
    }

    void linesOneThreeSeven()
    {
        openPage();
        writeLine(0, QStringLiteral("甲"), "1", "2");
        e->sgAdd->goToCell(2, NoteLinesModel::ColProduct);
        type(e->sgAdd, "b");
        press(e->sgAdd, Qt::Key_Return); // a name but no amount
        writeLine(6, QString(), "3", "1");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QSqlQuery q;
        QVERIFY(ADOHelper::GetQuery(q, "select \"index\", Product, SubTotal from tb_DeliveryDetail order by ID"));
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("甲"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("3"));
        QVERIFY(!q.next());
    }

    void refusedSavesStoreNothing()
    {
        openPage();
        // Enter in the note remark, the last field, saves.
        e->cbRemarkMain->lineEdit()->setFocus();
        QTest::keyClick(e->cbRemarkMain->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_shell->infos, QStringList{QStringLiteral("总金额不能为: 0.00\r\r无送货单内容可保存！")});
        m_shell->infos.clear();
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos, QStringList{QStringLiteral("总金额不能为: 0.00\r\r无送货单内容可保存！")});
        writeLine(0, QStringLiteral("甲"), "1", "2");
        writeLine(1, QStringLiteral("乙"), "1", "2");
        e->sgAdd->goToCell(1, NoteLinesModel::ColQuantity);
        type(e->sgAdd, ".");
        press(e->sgAdd, Qt::Key_Return);
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 2);
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("第2行：数量“.”不是有效的数字")));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
        QCOMPARE(e->lines()->cell(0, 1), QStringLiteral("甲"));
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0001"));

        // Twelve integer places at most: a larger total has no capital text and is refused.
        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        writeLine(0, QStringLiteral("甲"), "1", "999999999999.99");
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分"));
        writeLine(1, QStringLiteral("乙"), "1", "0.01");
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1000000000000.00"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("超出金额上限"));
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QVERIFY(m_shell->infos.last().startsWith(QStringLiteral("总金额超出范围")));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
    }

    void ordinaryUserCannotOpenChangeOrDelete()
    {
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        MyHelper::CurrentPower = MyHelper::kRoleUser;
        openPage();
        const QString numberBefore = e->edtDeliveryNO->text();
        doubleClick(l->sgList, 0, 2);
        l->sgList->setFocus();
        QTest::keyClick(l->sgList, Qt::Key_Return);
        l->mniEditDelivery->trigger();
        QCOMPARE(m_shell->infos, QStringList(3, QStringLiteral("只有管理员才能修改送货单：请管理员登录后修改，或作废后重开一张。")));
        QCOMPARE(e->edtDeliveryNO->text(), numberBefore);
        QVERIFY(!e->btnEdit->isEnabled());

        m_shell->confirmAnswers = {true};
        l->mniDeleteDelivery->trigger();
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(m_shell->infos.mid(3), QStringList(2, QStringLiteral("只有管理员才能删除送货单！")));
        QVERIFY(m_shell->confirms.isEmpty());
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 1);

        // A normal user still writes new notes.
        writeLine(0, QStringLiteral("甲"), "1", "2");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 2);
    }

    // A title click orders the list by that column (in the database), keeps the row
    // position, and a second click turns the order round; columns without an index
    // leave the order as it is.
    void titleClickSortsAndKeepsThePlace()
    {
        storeNote("B2", "2016-05-22 08:00:00", "3.00");
        storeNote("A9", "2016-05-20 08:00:00", "12.00");
        storeNote("C1", "2016-05-21 08:00:00", "1.50");
        openPage();
        QCOMPARE(listedNumbers(l), (QStringList{"C1", "A9", "B2"}));
        l->sgList->setCurrentIndex(l->model()->index(1, 1));
        QHeaderView* header = l->sgList->horizontalHeader();
        auto clickTitle = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
        };
        clickTitle(3); // 总金额
        const QStringList first = listedNumbers(l);
        QVERIFY(first == (QStringList{"C1", "B2", "A9"}) || first == (QStringList{"A9", "B2", "C1"}));
        QCOMPARE(GlobalHelper::CurrentRow(l->sgList), 1);
        clickTitle(3);
        QStringList reversed = first;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(listedNumbers(l), reversed);
        clickTitle(2); // 送货日期
        const QStringList byDate = listedNumbers(l);
        QVERIFY(byDate == (QStringList{"A9", "C1", "B2"}) || byDate == (QStringList{"B2", "C1", "A9"}));
        const QStringList before = listedNumbers(l);
        clickTitle(6); // 联系人: no index, no change
        QCOMPARE(listedNumbers(l), before);
    }

    void deleteSelectedAndAllWithinTheRange()
    {
        storeNote("OLD", "2016-04-30 23:59:59", "1.00");
        storeNote("T1", "2016-05-24 00:00:00", "1.00");
        storeNote("T2", "2016-05-24 23:59:59", "1.00");
        storeNote("T3", "2016-05-24 12:00:00", "1.00");
        openPage();
        l->cbListFilter->setCurrentIndex(NoteList::TodayNotes);
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 3"));
        QCOMPARE(IniHelper::ReadInteger(kMain, "DeliveryListFilter", -1), 1);
        // Deleting the current row asks first; 否 keeps it.
        m_shell->confirmAnswers = {false, true};
        l->mniDeleteDelivery->trigger();
        QCOMPARE(m_shell->confirms.value(0), QStringLiteral("确定删除送货单 T3 吗？删除后不能恢复！"));
        QCOMPARE(m_shell->confirmDefaultsNo.value(0), true);
        QCOMPARE(listedNumbers(l).size(), 3);
        l->mniDeleteDelivery->trigger();
        QCOMPARE(listedNumbers(l), (QStringList{"T2", "T1"}));
        m_shell->confirms.clear();
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='T3'").toInt(), 0);

        m_shell->confirmAnswers = {false, true};
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(m_shell->confirms.value(0),
                 QStringLiteral("将删除全部送货单，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作"));
        QCOMPARE(listedNumbers(l).size(), 2);
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 0"));
        QCOMPARE(ADOHelper::GetList("select DeliveryNO from tb_DeliveryMain"), QStringList{"OLD"});
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail").toInt(), 1);
    }

    void rangeAndTemplateAreRemembered()
    {
        for (const char* name : {"甲模板", "乙模板"}) {
            QFile f(QDir(DataPaths::TemplateFolder()).filePath(QString::fromUtf8(name) + ".tpl"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        storeNote("OLD", "2016-04-30 23:59:59", "1.00");
        storeNote("NOW", "2016-05-24 10:00:00", "1.00");
        IniHelper::WriteInteger(kMain, "DeliveryListFilter", 2);
        IniHelper::WriteInteger(kMain, "DeliveryTemplateIndex", 1);
        openPage();
        QCOMPARE(l->cbListFilter->currentText(), QStringLiteral("当月单据"));
        QCOMPARE(listedNumbers(l), QStringList{"NOW"});
        const int templates = l->cbTemplate->count();
        QVERIFY(templates >= 2);
        QCOMPARE(l->cbTemplate->currentIndex(), 1);

        // Print and preview go to the printing part with the current row and template.
        const QString tpl = l->cbTemplate->currentText();
        QTest::mouseClick(l->btnPrintDelivery, Qt::LeftButton);
        QTest::mouseClick(l->btnPreviewDelivery, Qt::LeftButton);
        l->mniPrintDelivery->trigger();
        l->mniPreviewDelivery->trigger();
        QCOMPARE(m_prints, (QStringList{"NOW|" + tpl + "|preview", "NOW|" + tpl + "|preview", "NOW|" + tpl + "|print",
                                        "NOW|" + tpl + "|preview"}));

        Q_EMIT l->cbTemplate->activated(0);
        QCOMPARE(IniHelper::ReadInteger(kMain, "DeliveryTemplateIndex", -1), 0);
        // Opening the drop-down reads the folder again and starts at the first template.
        l->cbTemplate->setCurrentIndex(1);
        Q_EMIT l->cbTemplate->dropDown();
        QCOMPARE(l->cbTemplate->currentIndex(), 0);

        // An unknown stored range lists everything.
        IniHelper::WriteInteger(kMain, "DeliveryListFilter", 9);
        openPage();
        QCOMPARE(l->cbListFilter->currentIndex(), 0);
        QCOMPARE(listedNumbers(l).size(), 2);
    }

    // Enter in a header field of a reopened note walked into 添加 and stored a second
    // copy under a new number. Enter now walks the fields; where it saves (the note
    // remark) and Ctrl+S it means 修改 of that note, with the rights check.
    void enterOnAReopenedNoteNeverStoresACopy()
    {
        storeAndReopen();
        // After the list, the editor's first field has the focus.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbCustomerName));
        const QList<QWidget*> walk{e->cbCustomerName, e->edtCustomerRealName, e->edtCustomerPhone,
                                   e->edtCustomerAddress, e->deDeliveryDate, e->tpDeliveryTime};
        for (int i = 1; i < walk.size(); ++i) {
            key(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), walk.at(i));
            QCOMPARE(storedNotes(), 1);
        }
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->sgAdd));
        QCOMPARE(e->sgAdd->currentIndex(), e->lines()->index(0, NoteLinesModel::ColProduct));
        QCOMPARE(storedNotes(), 1);

        // Change the quantity; Ctrl+Enter leaves the lines for the remark; Enter there
        // saves over the opened note.
        e->sgAdd->goToCell(0, NoteLinesModel::ColQuantity);
        typeHere("4");
        key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbRemarkMain));
        typeHere(QStringLiteral("改"));
        key(Qt::Key_Return);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(storedNotes(), 1);
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0001'").toDouble(), 6.0);
        QCOMPARE(scalar("select Remark from tb_DeliveryMain where DeliveryNO='A0001'").toString(), QStringLiteral("改"));
        QVERIFY(!e->isChanging());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));

        // Ctrl+S on a reopened note is 修改 too, and refused to an ordinary user with
        // what to do about it.
        l->sgList->setCurrentIndex(l->model()->index(0, 1));
        l->sgList->setFocus();
        key(Qt::Key_Return);
        MyHelper::CurrentPower = MyHelper::kRoleUser;
        e->sgAdd->goToCell(0, NoteLinesModel::ColQuantity);
        e->sgAdd->setFocus();
        typeHere("9");
        key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_shell->infos,
                 QStringList{QStringLiteral("只有管理员才能修改送货单：请管理员登录后修改，或作废后重开一张。")});
        QCOMPARE(storedNotes(), 1);
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0001'").toDouble(), 6.0);
        QVERIFY(e->isChanging());
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 1"));
    }

    // 添加送货单 on a reopened note asks first, 否 by default; a copy then stored
    // puts the old note away, so the next save cannot write over it.
    void addOnAReopenedNoteAsksFirst()
    {
        storeAndReopen();
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->confirms, QStringList{QStringLiteral("这张送货单是打开的旧单，另存为新单吗？")});
        QCOMPARE(m_shell->confirmDefaultsNo, QList<bool>{true});
        QCOMPARE(storedNotes(), 1);
        QVERIFY(e->isChanging());
        QCOMPARE(e->lines()->cell(0, NoteLinesModel::ColProduct), QStringLiteral("螺栓"));

        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(storedNotes(), 2);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0002'").toInt(), 1);
        QVERIFY(!e->isChanging());
        QVERIFY(!e->btnEdit->isEnabled());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0003"));
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 2"));
    }

    // A key typed into a cell holding text replaces the text, in every column; F2 and
    // a double click keep it and add to its end.
    void typingReplacesACellF2AndDoubleClickEditInPlace_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("typed");
        QTest::newRow("单位") << int(NoteLinesModel::ColUnit) << QStringLiteral("只") << QStringLiteral("箱");
        QTest::newRow("明细备注") << int(NoteLinesModel::ColRemark) << QStringLiteral("加急") << QStringLiteral("月结");
        QTest::newRow("名称及规格") << int(NoteLinesModel::ColProduct) << QStringLiteral("螺栓") << QStringLiteral("垫片");
        QTest::newRow("数量") << int(NoteLinesModel::ColQuantity) << QStringLiteral("12") << QStringLiteral("3");
        QTest::newRow("单价") << int(NoteLinesModel::ColPrice) << QStringLiteral("1.5") << QStringLiteral("2");
    }
    void typingReplacesACellF2AndDoubleClickEditInPlace()
    {
        QFETCH(int, column);
        QFETCH(QString, old);
        QFETCH(QString, typed);
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("只")}));
        openPage();
        LinesGrid* grid = e->sgAdd;
        auto finish = [&] {
            grid->hidePicker();
            press(grid, Qt::Key_Return);
        };
        grid->setFocus();
        e->lines()->setCell(0, column, old);
        grid->goToCell(0, column);
        type(grid, typed);
        finish();
        QCOMPARE(e->lines()->cell(0, column), typed);

        e->lines()->setCell(0, column, old);
        grid->goToCell(0, column);
        press(grid, Qt::Key_F2);
        type(grid, typed);
        finish();
        QCOMPARE(e->lines()->cell(0, column), old + typed);

        e->lines()->setCell(0, column, old);
        grid->goToCell(0, column);
        doubleClick(grid, 0, column);
        QVERIFY(grid->delegate()->openEditor());
        type(grid, typed);
        finish();
        QCOMPARE(e->lines()->cell(0, column), old + typed);
    }

    // Opening another note, 清空录入 (Ctrl+N) and closing threw typed work away.
    // They ask now, 否 by default, and only when the editor differs from what it loaded
    // or from empty.
    void unsavedEditsAreNotThrownAway()
    {
        storeAndReopen(); // A0001
        storeNote("A0009", "2016-05-20 08:00:00", "1.00");
        l->LoadDeliveryList();
        QCOMPARE(listedNumbers(l), (QStringList{"A0009", "A0001"}));
        // Nothing changed yet: another note opens without a question.
        l->sgList->setFocus();
        l->sgList->setCurrentIndex(l->model()->index(0, 1));
        key(Qt::Key_Return);
        QVERIFY(m_shell->confirms.isEmpty());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0009"));

        const QString question = QStringLiteral("当前送货单有未保存的修改，放弃吗？");
        e->edtCustomerPhone->setFocus();
        typeHere("5");
        // Another note from the list: asked, 否 keeps the edits and the open note.
        l->sgList->setCurrentIndex(l->model()->index(1, 1));
        l->sgList->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(m_shell->confirms, QStringList{question});
        QCOMPARE(m_shell->confirmDefaultsNo, QList<bool>{true});
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0009"));
        QVERIFY(e->edtCustomerPhone->text().endsWith('5'));

        // 清空录入 and Ctrl+N ask the same; a cell still being typed counts.
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        e->sgAdd->setFocus();
        e->sgAdd->goToCell(3, NoteLinesModel::ColProduct);
        typeHere("x");
        key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_shell->confirms, QStringList(3, question));
        QVERIFY(e->isChanging());
        QVERIFY(e->edtCustomerPhone->text().endsWith('5'));
        QVERIFY(e->hasUnsavedEdits());

        // Let go: a new note, the old one put away, nothing stored.
        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        QVERIFY(!e->isChanging());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));
        QCOMPARE(e->lines()->cell(0, 1), QString());
        QVERIFY(!e->hasUnsavedEdits());
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0009'").toDouble(), 1.0);
        QCOMPARE(storedNotes(), 2);
    }

    // The lines keys: Ctrl+Insert opens a line above, Ctrl+Delete takes one out, the
    // numbers follow; Tab from the last cell of the last line in use goes to the remark.
    void insertAndDeleteLinesAndLeaveTheGrid()
    {
        openPage();
        writeLine(0, QStringLiteral("甲"), "1", "1");
        writeLine(1, QStringLiteral("乙"), "1", "2");
        writeLine(2, QStringLiteral("丙"), "1", "4");
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.00"));
        LinesGrid* grid = e->sgAdd;
        grid->setFocus();
        grid->goToCell(1, NoteLinesModel::ColQuantity);
        key(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex(), e->lines()->index(1, NoteLinesModel::ColProduct));
        QCOMPARE(e->lines()->cell(1, 1), QString());
        QCOMPARE(e->lines()->cell(2, 1), QStringLiteral("乙"));
        QCOMPARE(e->lines()->cell(3, 1), QStringLiteral("丙"));
        QCOMPARE(e->lines()->cell(3, 0), QStringLiteral("4"));
        typeHere(QStringLiteral("丁"));
        grid->hidePicker();
        grid->goToCell(2, NoteLinesModel::ColPrice);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(e->lines()->cell(1, 1), QStringLiteral("丁"));
        QCOMPARE(e->lines()->cell(2, 1), QStringLiteral("丙"));
        QCOMPARE(e->lines()->cell(3, 1), QString());
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("5.00"));
        // A fiftieth line in use cannot be pushed out.
        e->lines()->setCell(49, NoteLinesModel::ColProduct, QStringLiteral("末"));
        grid->goToCell(0, NoteLinesModel::ColProduct);
        key(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(m_shell->infos.size(), 1);
        QCOMPARE(e->lines()->cell(0, 1), QStringLiteral("甲"));
        e->lines()->clearLine(49);

        // Tab in an earlier line walks on; from the last line in use it leaves.
        grid->goToCell(1, NoteLinesModel::ColRemark);
        key(Qt::Key_Tab);
        QCOMPARE(grid->currentIndex(), e->lines()->index(2, NoteLinesModel::ColProduct));
        grid->goToCell(2, NoteLinesModel::ColRemark);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbRemarkMain));
    }

    // A customer's code typed into the name box becomes the name; the suggestions
    // opened by the typing then close, so the next click or key is the operator's.
    void customerSuggestionsCloseOnceACodeIsResolved()
    {
        // The suggestions match names: another customer's name holds the code's letters.
        addCustomer("HX", QStringLiteral("华兴五金"), QStringLiteral("王伟"));
        addCustomer("B", QStringLiteral("HX百货"), QStringLiteral("李"));
        openPage();
        QLineEdit* name = e->cbCustomerName->lineEdit();
        name->setFocus();
        QTest::keyClicks(name, "H");
        QAbstractItemView* popup = e->cbCustomerName->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // With the list open the keys go to it, as the operator's keys do.
        QTest::keyClicks(popup, "X");
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("华兴五金"));
        QTRY_VERIFY(!e->cbCustomerName->completer()->popup()->isVisible());
        // The offscreen platform leaves the closed list the active window; a desktop
        // hands activation back to the window.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->edtCustomerRealName);
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("华兴五金"));
    }

    // A clerk's morning on the keyboard alone: three notes typed and saved, one reopened
    // from the list, changed and saved with Enter, then saved and printed with Ctrl+P.
    // No note is doubled and the list's count is right at every step.
    void keyboardWalk()
    {
        addCustomer("HX", QStringLiteral("华兴五金"), QStringLiteral("王伟"));
        addCustomer("DF", QStringLiteral("东方建材"), QStringLiteral("李"));
        addProduct("LS", QStringLiteral("六角螺栓"), QStringLiteral("个"), "1.5");
        addProduct("DP", QStringLiteral("平垫片"), QStringLiteral("包"), "2");
        openPage();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbCustomerName));

        // One note: the customer by code, Enter through the header, a product picked by
        // its code, the quantity typed over, then out of the lines to the remark.
        auto typeNote = [&](const char* customer, const char* product, const QString& quantity) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbCustomerName));
            typeHere(QString::fromLatin1(customer));
            QTRY_VERIFY(!e->cbCustomerName->completer()->popup()->isVisible());
            // The offscreen platform leaves the closed suggestions the active window, and
            // tells of it late; a desktop hands activation back to the window at once.
            QTest::qWait(50);
            if (QApplication::activeWindow() != m_page) {
                m_page->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(m_page));
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbCustomerName));
            for (int field = 0; field < 6; ++field)
                key(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->sgAdd));
            typeHere(QString::fromLatin1(product));
            QTRY_VERIFY(e->sgSelectProduct->isVisible());
            key(Qt::Key_Return); // the pick; the cursor goes to the quantity
            typeHere(quantity);
            key(Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbRemarkMain));
        };
        // Notes stored, and the count the list's caption gives: all of them, or those
        // its search found.
        auto count = [&](int notes, int listed) {
            QCOMPARE(storedNotes(), notes);
            QTRY_VERIFY(!l->isSearching());
            QCOMPARE(listedNumbers(l).size(), listed);
            QCOMPARE(l->title(), QStringLiteral("送货单总数: %1").arg(listed));
        };

        typeNote("HX", "LS", "4");
        key(Qt::Key_Return); // Enter in the remark saves
        count(1, 1);
        typeNote("DF", "DP", "3");
        key(Qt::Key_Return);
        count(2, 2);
        typeNote("HX", "DP", "1");
        key(Qt::Key_S, Qt::ControlModifier);
        count(3, 3);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0001'").toDouble(), 6.0);
        QCOMPARE(scalar("select CustomerName from tb_DeliveryMain where DeliveryNO='A0002'").toString(),
                 QStringLiteral("东方建材"));

        // Reopen A0002: Ctrl+F to the list's search, its number, Enter to the list, Enter
        // opens it; the quantity typed over; Enter saves it.
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->edtSearch));
        typeHere("0002");
        key(Qt::Key_Return);
        QTRY_VERIFY(!l->isSearching() && l->model()->rowCount() == 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sgList));
        key(Qt::Key_Return);
        QVERIFY(e->isChanging());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->cbCustomerName));
        for (int field = 0; field < 6; ++field)
            key(Qt::Key_Return);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(e->sgAdd->currentIndex(), e->lines()->index(0, NoteLinesModel::ColQuantity));
        typeHere("5");
        key(Qt::Key_Return, Qt::ControlModifier);
        key(Qt::Key_Return);
        count(3, 1); // the search for 0002 stays
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0002'").toDouble(), 10.0);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0002'").toInt(), 1);
        QVERIFY(!e->isChanging());

        // Opened again and printed with Ctrl+P: stored as it is, then printed.
        QTRY_VERIFY(!l->isSearching());
        QCOMPARE(listedNumbers(l), QStringList{QStringLiteral("A0002")}); // the search stays
        key(Qt::Key_F, Qt::ControlModifier);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(e->isChanging());
        key(Qt::Key_P, Qt::ControlModifier);
        count(3, 1); // the search for 0002 stays
        QCOMPARE(m_prints.size(), 1);
        QVERIFY(m_prints.first().startsWith(QStringLiteral("A0002|")));
        QVERIFY(m_prints.first().endsWith(QStringLiteral("|print")));
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QVERIFY(m_shell->confirms.isEmpty());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0004"));

        // The search emptied: every note again, three of them.
        key(Qt::Key_F, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QTRY_COMPARE(l->title(), QStringLiteral("送货单总数: 3"));
        count(3, 3);
    }

    void numberBoxAndHeaderMenu()
    {
        storeNote("N1", "2016-05-20 08:00:00", "1.00");
        openPage();
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "0042");
        QTest::mouseClick(e->edtDeliveryNO, Qt::LeftButton);
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0042"));
        QCOMPARE(e->lblDeliveryNO->text(), QStringLiteral("A0042"));

        TfrmDeliveryNO window(m_page);
        m_page->setDeliveryNOWindow(&window);
        QTest::mouseDClick(e->edtDeliveryNO, Qt::LeftButton);
        QVERIFY(window.isVisible());
        window.edtBeginNum->setText("0100");
        QTest::mouseClick(window.btnSave, Qt::LeftButton);
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0100"));

        // The header fields open the list's menu, which acts on the list's row.
        Q_EMIT e->edtCustomerPhone->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(l->pmList->isVisible());
        l->pmList->hide();
        l->mniPrintDelivery->trigger();
        QCOMPARE(m_prints.value(0).section('|', 0, 0), QStringLiteral("N1"));
    }
};

QTEST_MAIN(TestDeliveryPage)
#include "tst_deliverypage.moc"
