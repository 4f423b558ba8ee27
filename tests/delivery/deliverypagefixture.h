#pragma once
// The note page under test: a fresh Data folder with the number scheme A0001, a fake
// shell for boxes, and the page with its editor (e) and list (l). Shared by the page and
// keyboard tests.
#include "common/fakeshell.h"
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/notelistmodel.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/note.h"
#include "delivery/notestore.h"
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

// Shared helpers: each test executable includes this header once.
namespace DeliveryPageTest {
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
} // namespace DeliveryPageTest

using namespace DeliveryPageTest;

class DeliveryPageFixture : public QObject
{
protected:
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
        // The list is read again once the save has returned.
        QTRY_COMPARE(l->model()->rowCount(), 1);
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

    void setUp()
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

    void tearDown()
    {
        delete m_page;
        m_page = nullptr;
        delete m_shell;
        delete m_data;
        Clock::SetFixedNow(QDateTime());
    }
};
