#include "common/fakeshell.h"
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/lastprices.h"
#include "core/money.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/editorlookups.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notestore.h"
#include "delivery/pricememory.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

void addCustomer(const QString& name)
{
    QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                  " CustomerAddress) values('', ?, '联系人', '1', '地址')",
                                  {name}));
}

// A note of one customer on one day: product and price per line, quantity 1.
void storeNote(const QString& number, const QString& customer, const QString& day,
               const QVector<QPair<QString, QString>>& lines)
{
    NoteLinesModel grid;
    for (int i = 0; i < lines.size(); ++i)
        grid.setLine(i, {lines.at(i).first, QStringLiteral("个"), QStringLiteral("1"), lines.at(i).second,
                         lines.at(i).second, QString()});
    QString total;
    MyHelper::RecalcAmounts(grid, 0, NoteLinesModel::ColQuantity, total);
    NoteDraft in;
    in.deliveryNo = number;
    in.deliveryDate = QDate::fromString(day, Qt::ISODate);
    in.deliveryTime = QTime(10, 0);
    in.customerName = customer;
    in.totalMoney = total;
    in.lines = grid.draftLines();
    Note note;
    QString message;
    QVERIFY2(Notes::CollectNote(in, &note, &message) && saveNew(note, &message), qPrintable(message));
}

const QString kBolt = QStringLiteral("六角螺栓 M8");
const QString kWasher = QStringLiteral("平垫片 M8");

// Two customers who paid differently for the same bolt; 华兴 bought it three times,
// the last time (by date) for 1.50, and once more on a note later voided.
void storeHistory()
{
    addCustomer(QStringLiteral("华兴五金"));
    addCustomer(QStringLiteral("佳美贸易"));
    QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price, Remark) values('LS', ?, '个', 2, '')",
                                  {kBolt}));
    QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price, Remark) values('DP', ?, '个', 0.05, '')",
                                  {kWasher}));
    storeNote("N1", QStringLiteral("华兴五金"), "2024-01-05", {{kBolt, "1.20"}});
    storeNote("N2", QStringLiteral("华兴五金"), "2024-03-01", {{kBolt, "1.30"}, {kWasher, "0.10"}, {kBolt, "1.50"}});
    storeNote("N3", QStringLiteral("佳美贸易"), "2024-02-01", {{kBolt, "1.10"}});
    // Stored later, dated earlier: not the last price.
    storeNote("N4", QStringLiteral("华兴五金"), "2023-12-01", {{kBolt, "0.90"}});
    storeNote("N5", QStringLiteral("华兴五金"), "2024-04-01", {{QStringLiteral("六角螺栓 m8 "), "9.99"}});
    QString error;
    QVERIFY2(NoteStore::VoidNote("N5", MyHelper::kRoleAdmin, &error), qPrintable(error));
}

// The last prices as the customer's notes give them, line by line: what the kept rows
// must always equal.
PriceMemory::Prices fromHistory(const QString& customer)
{
    PriceMemory::Prices prices;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select d.Product, d.Price, m.DeliveryDate from tb_DeliveryMain m"
                                            " join tb_DeliveryDetail d on d.DeliveryNO = m.DeliveryNO"
                                            " where m.CustomerName = ? and m.Voided = 0"
                                            " order by m.DeliveryDate desc, m.ID desc, d.ID desc"),
                             {customer}))
        return prices;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        const QString key = PriceMemory::Key(query.value(0).toString());
        if (!key.isEmpty() && !prices.contains(key))
            prices.insert(key, {Money::TwoDecimals(query.value(1)), query.value(2).toString().left(10)});
    }
    return prices;
}

QString describe(const PriceMemory::Prices& prices)
{
    QStringList rows;
    for (auto it = prices.begin(); it != prices.end(); ++it)
        rows << it.key() + QLatin1Char('=') + it->price + QLatin1Char('@') + it->date;
    rows.sort();
    return rows.join(QStringLiteral("; "));
}

// A stored note changed by an administrator: one line's price, the customer or the day.
void changeNote(const QString& number, const std::function<void(Note&)>& change)
{
    Note note;
    QVERIFY(NoteStore::LoadNote(number, &note));
    change(note);
    QString error;
    QVERIFY2(NoteStore::SaveOpenedNote(number, note, MyHelper::kRoleAdmin, &error), qPrintable(error));
}

} // namespace

class TestPriceMemory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Clock::SetFixedNow(QDateTime(QDate(2024, 5, 24), QTime(13, 45, 9)));
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        m_shell = new FakeShell;
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
    }
    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        delete m_shell;
        delete m_data;
        Clock::SetFixedNow(QDateTime());
    }

    void lastPricesOfTwoCustomers()
    {
        storeHistory();
        const PriceMemory::Prices huaxing = PriceMemory::LastPrices(QStringLiteral("华兴五金"));
        QCOMPARE(huaxing.size(), 2);
        QCOMPARE(huaxing.value(PriceMemory::Key(kBolt)).price, QStringLiteral("1.50"));
        QCOMPARE(huaxing.value(PriceMemory::Key(kBolt)).date, QStringLiteral("2024-03-01"));
        QCOMPARE(huaxing.value(PriceMemory::Key(kWasher)).price, QStringLiteral("0.10"));
        const PriceMemory::Prices jiamei = PriceMemory::LastPrices(QStringLiteral("佳美贸易"));
        QCOMPARE(jiamei.size(), 1);
        QCOMPARE(jiamei.value(PriceMemory::Key(kBolt)).price, QStringLiteral("1.10"));
        QVERIFY(PriceMemory::LastPrices(QStringLiteral("新客户")).isEmpty());
    }

    // Every writer of notes keeps the rows equal to what the history says, and a
    // rebuild from the notes gives the same rows.
    void keptWithEveryWriter_data()
    {
        QTest::addColumn<QString>("step");
        for (const char* step : {"new note", "void the latest", "void and restore", "delete the latest",
                                 "delete all of one customer", "change a price", "move to another customer",
                                 "date moved back", "product renamed", "void the latest, the one before far back"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void keptWithEveryWriter()
    {
        QFETCH(QString, step);
        storeHistory();
        QString error;
        const QString admin = MyHelper::kRoleAdmin;
        if (step == "new note")
            storeNote("N6", QStringLiteral("佳美贸易"), "2024-05-01", {{kBolt, "1.05"}, {kWasher, "0.07"}});
        else if (step == "void the latest")
            QVERIFY2(NoteStore::VoidNote("N2", admin, &error), qPrintable(error));
        else if (step == "void and restore") {
            QVERIFY2(NoteStore::VoidNote("N2", admin, &error), qPrintable(error));
            QVERIFY2(NoteStore::RestoreNote("N5", admin, &error), qPrintable(error));
        } else if (step == "delete the latest")
            QVERIFY2(NoteStore::DeleteNotes({"N2", "N3"}, admin, &error), qPrintable(error));
        else if (step == "delete all of one customer")
            QVERIFY2(NoteStore::DeleteNotes({"N1", "N2", "N4", "N5"}, admin, &error), qPrintable(error));
        else if (step == "change a price")
            changeNote("N2", [](Note& n) { n.lines[2].price = 175; });
        else if (step == "move to another customer")
            changeNote("N2", [](Note& n) { n.customerName = QStringLiteral("佳美贸易"); });
        else if (step == "date moved back")
            changeNote("N2", [](Note& n) { n.deliveryDate = n.deliveryDate.addMonths(-3); });
        else if (step == "product renamed")
            changeNote("N2", [](Note& n) { n.lines[1].product = QStringLiteral("弹簧垫片"); });
        else if (step == "void the latest, the one before far back") {
            // More notes without the bolt than are read at a time stand between.
            for (int i = 0; i < 40; ++i)
                storeNote(QStringLiteral("W%1").arg(i), QStringLiteral("华兴五金"),
                          QDate(2024, 6, 1).addDays(i).toString(Qt::ISODate), {{kWasher, "0.09"}});
            storeNote("B1", QStringLiteral("华兴五金"), "2024-08-01", {{kBolt, "9.99"}});
            QVERIFY2(NoteStore::VoidNote("B1", admin, &error), qPrintable(error));
        }
        if (QTest::currentTestFailed())
            return;
        const QStringList customers{QStringLiteral("华兴五金"), QStringLiteral("佳美贸易")};
        for (const QString& customer : customers)
            QCOMPARE(describe(PriceMemory::LastPrices(customer)), describe(fromHistory(customer)));
        QVERIFY2(LastPrices::Rebuild(ADOHelper::Database(), &error), qPrintable(error));
        for (const QString& customer : customers)
            QCOMPARE(describe(PriceMemory::LastPrices(customer)), describe(fromHistory(customer)));
    }

    void strays_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("marked");
        QTest::newRow("same") << "10.00" << "10.00" << 20 << false;
        QTest::newRow("exactly 20 % more") << "12.00" << "10.00" << 20 << false;
        QTest::newRow("a fen beyond 20 % more") << "12.01" << "10.00" << 20 << true;
        QTest::newRow("exactly 20 % less") << "8" << "10.00" << 20 << false;
        QTest::newRow("beyond 20 % less") << "7.99" << "10.00" << 20 << true;
        QTest::newRow("tighter setting") << "10.60" << "10.00" << 5 << true;
        QTest::newRow("warning off") << "99" << "10.00" << 0 << false;
        QTest::newRow("only a sign typed yet") << "-" << "10.00" << 20 << false;
        QTest::newRow("text") << "abc" << "10.00" << 20 << false;
        QTest::newRow("last price zero") << "5" << "0.00" << 20 << false;
    }
    void strays()
    {
        QFETCH(QString, price);
        QFETCH(QString, last);
        QFETCH(int, percent);
        QFETCH(bool, marked);
        QCOMPARE(PriceMemory::Strays(price, last, percent), marked);
    }

    // The picker shows the customer's last price and date; a pick fills it, for each
    // customer its own; with the option off the list price; a price typed far from the
    // last one is marked with the last price as tooltip.
    void pickerAndEditor()
    {
        storeHistory();
        openPage();
        DeliveryEditor* e = m_page->editor();
        ProductPicker* picker = e->sgSelectProduct;
        NoteLinesModel* lines = e->lines();
        auto pickBolt = [&](int row) -> QString {
            e->sgAdd->goToCell(row, NoteLinesModel::ColProduct);
            picker->FillProductPicker(QStringLiteral("螺栓"));
            if (picker->productCount() != 1)
                return QStringLiteral("(not one product found)");
            e->sgAdd->sgSelectProductClick();
            return lines->cell(row, NoteLinesModel::ColPrice);
        };

        e->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        picker->FillProductPicker(QStringLiteral("螺栓"));
        QCOMPARE(picker->model()->cell(0, 4), QStringLiteral("2.00"));
        QCOMPARE(picker->model()->cell(0, 6), QStringLiteral("1.50"));
        QCOMPARE(picker->model()->cell(0, 7), QStringLiteral("2024-03-01"));
        QCOMPARE(pickBolt(0), QStringLiteral("1.50"));

        e->cbCustomerName->setEditText(QStringLiteral("佳美贸易"));
        QCOMPARE(pickBolt(1), QStringLiteral("1.10"));
        // The washer was never sold to 佳美: the list price, no last price shown.
        picker->FillProductPicker(QStringLiteral("垫片"));
        QCOMPARE(picker->model()->cell(0, 6), QString());

        PriceMemory::SetRememberPrices(false);
        QCOMPARE(pickBolt(2), QStringLiteral("2.00"));
        PriceMemory::SetRememberPrices(true);

        // 佳美 paid 1.10: 2.00 is far off, 1.25 is not (13.6 %).
        const QModelIndex price = lines->index(2, NoteLinesModel::ColPrice);
        QVERIFY(lines->data(price, NoteLinesModel::PriceWarningRole).toBool());
        QVERIFY(lines->data(price, Qt::ToolTipRole).toString().contains(QStringLiteral("1.10（2024-02-01）")));
        QVERIFY(lines->setData(price, QStringLiteral("1.25")));
        QVERIFY(!lines->data(price, NoteLinesModel::PriceWarningRole).toBool());
        QVERIFY(lines->data(price, Qt::ToolTipRole).isNull());
        // Switching to 华兴 (last 1.50) judges the same line against its price, once its
        // prices, read off the window's thread, have landed.
        QVERIFY(lines->setData(price, QStringLiteral("2.00")));
        e->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        QTRY_VERIFY(lines->data(price, NoteLinesModel::PriceWarningRole).toBool());
        QVERIFY(lines->data(price, Qt::ToolTipRole).toString().contains(QStringLiteral("1.50")));
        // A customer not on file: nothing to compare with.
        e->cbCustomerName->setEditText(QStringLiteral("路过的客户"));
        QVERIFY(!lines->data(price, NoteLinesModel::PriceWarningRole).toBool());
        PriceMemory::SetWarnPercent(0);
        e->cbCustomerName->setEditText(QStringLiteral("华兴五金"));
        e->settleLastPrices();
        QVERIFY(!lines->data(price, NoteLinesModel::PriceWarningRole).toBool());
    }

    // Customers added elsewhere appear in the editor's box when it is entered or
    // opened, without 刷新, and what was typed stays.
    // Read off the window's thread: a reading overtaken by another customer never lands,
    // a reading lands by itself through the event loop, an empty name at once.
    void readerLandsTheLatestCustomer()
    {
        storeHistory();
        QStringList landed; // the bolt's last price at each landing
        PriceMemory::Reader reader([&](const PriceMemory::Prices& prices) {
            landed << prices.value(PriceMemory::Key(kBolt)).price;
        });
        reader.request(QStringLiteral("华兴五金"));
        reader.request(QStringLiteral("佳美贸易"));
        reader.settle();
        QCOMPARE(landed, QStringList{QStringLiteral("1.10")});
        QVERIFY(!reader.pending());
        reader.request(QStringLiteral("华兴五金"));
        QVERIFY(reader.pending());
        QTRY_COMPARE(landed.size(), 2);
        QCOMPARE(landed.last(), QStringLiteral("1.50"));
        reader.request(QString());
        QCOMPARE(landed.size(), 3);
        QCOMPARE(landed.last(), QString());
    }

    // The products read for the picker stay when notes are saved (no product written),
    // and are read again when this program writes a product in place.
    void productsReadOnceAcrossNotes()
    {
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price, Remark) values('LS01', ?, '个', 1.5, '')",
                                      {kBolt}));
        ProductCatalog catalog;
        catalog.preload();
        catalog.waitForLoad();
        QCOMPARE(catalog.search(QString()).size(), 1);
        storeNote(QStringLiteral("N1"), QStringLiteral("华兴五金"), QStringLiteral("2024-05-24"), {{kBolt, "1.50"}});
        catalog.refresh();
        QVERIFY(!catalog.isLoading());
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_Product set Price = 1.75 where Code = 'LS01'"), {}));
        catalog.refresh();
        catalog.waitForLoad();
        QCOMPARE(catalog.search(QStringLiteral("LS01")).value(0).value(3), QStringLiteral("1.75"));
    }

    // The picker matches a plain substring of code or name, ASCII letters without regard
    // to case and nothing else folded, as the database's like does.
    void catalogMatchesCodeOrName_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("every product") << "" << QStringList{"É1", "ab-2", "LS01"};
        QTest::newRow("code, either case") << "ls0" << QStringList{"LS01"};
        QTest::newRow("code, upper needle") << "AB" << QStringList{"ab-2"};
        QTest::newRow("name, Latin in it") << "m8×" << QStringList{"LS01"};
        QTest::newRow("name, Chinese") << "垫" << QStringList{"ab-2"};
        QTest::newRow("in both") << "1" << QStringList{"É1", "LS01"};
        QTest::newRow("non-ASCII not folded") << "é" << QStringList{};
        QTest::newRow("longer than any") << "LS01 M8×20 螺栓 extra" << QStringList{};
        QTest::newRow("blanks around") << "  垫片 " << QStringList{"ab-2"};
    }
    void catalogMatchesCodeOrName()
    {
        QFETCH(QString, needle);
        QFETCH(QStringList, codes);
        for (const auto& [code, name] : {std::pair<const char*, const char*>{"LS01", "M8×20 螺栓"},
                                         {"ab-2", "垫片"}, {"É1", "Éclair"}})
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark) "
                                                         "values(?, ?, '个', 1, '')"),
                                          {QString::fromUtf8(code), QString::fromUtf8(name)}));
        ProductCatalog catalog;
        QStringList found;
        for (const QStringList& row : catalog.search(needle))
            found << row.at(0);
        QCOMPARE(found, codes);
    }

    void customerBoxPicksUpNewCustomers()
    {
        addCustomer(QStringLiteral("华兴五金"));
        openPage();
        QComboBox* box = m_page->editor()->cbCustomerName;
        QCOMPARE(box->count(), 1);
        box->setEditText(QStringLiteral("佳"));
        auto enter = [&] {
            QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &focus);
        };
        // Written by this program (the customer window).
        addCustomer(QStringLiteral("佳美贸易"));
        enter();
        QCOMPARE(box->count(), 2);
        QVERIFY(box->findText(QStringLiteral("佳美贸易")) >= 0);
        QCOMPARE(box->currentText(), QStringLiteral("佳"));
        // Written by another connection (an import, another workstation).
        {
            QString error;
            QVERIFY2(ADOHelper::OpenClone(QStringLiteral("other-workstation"), &error), qPrintable(error));
            QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other-workstation"));
            QSqlQuery insert(other);
            QVERIFY(insert.exec(QStringLiteral("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                               " CustomerAddress) values('', '利民电子', '', '', '')")));
            insert.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
        enter();
        QCOMPARE(box->count(), 3);
        QVERIFY(box->findText(QStringLiteral("利民电子")) >= 0);
        // Nothing changed: the list is not read again (the typed text would be kept
        // either way, so look at the list object's rows instead).
        box->addItem(QStringLiteral("临时"));
        enter();
        QCOMPARE(box->count(), 4);
        // A note saved writes no customer: still not read again.
        storeNote(QStringLiteral("N1"), QStringLiteral("华兴五金"), QStringLiteral("2024-05-24"), {{kBolt, "1.50"}});
        enter();
        QCOMPARE(box->count(), 4);
        // A name changed in place by this program moves neither the count nor the
        // highest key, but is seen.
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_Customer set CustomerName = ? where CustomerName = ?"),
                                         {QStringLiteral("华兴五金厂"), QStringLiteral("华兴五金")}));
        enter();
        QCOMPARE(box->count(), 3);
        QVERIFY(box->findText(QStringLiteral("华兴五金厂")) >= 0);
    }

private:
    void openPage()
    {
        delete m_page;
        m_page = new DeliveryPage;
        m_page->resize(1180, 720);
        m_page->show();
        m_page->FormShow();
    }

    TestDataFolder* m_data = nullptr;
    FakeShell* m_shell = nullptr;
    DeliveryPage* m_page = nullptr;
};

QTEST_MAIN(TestPriceMemory)
#include "tst_pricememory.moc"
