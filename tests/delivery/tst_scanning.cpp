// Scanning: a barcode scanner at the note editor's lines, a note's number scanned off
// its paper into the list's 查找 box, the products' 条码 in the database and in
// --new-note files. A scanner is simulated by key events stamped a few milliseconds
// apart, a person by the same keys stamped far apart.
#include "delivery/deliverypagefixture.h"
#include "core/money.h"
#include "core/schema.h"
#include "delivery/noteimport.h"
#include "delivery/editorlookups.h"
#include "masterdata/productstore.h"

namespace {

// Keys as the keyboard delivers them, each stamped `gapMs` after the one before, Enter
// last, to whatever has the focus.
void keysAt(const QString& text, qint64 gapMs, qint64 enterGapMs = -1, bool keypadEnter = false)
{
    static qint64 clock = 1000000;
    clock += 10000;
    auto send = [](int key, const QString& t, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        QKeyEvent press(QEvent::KeyPress, key, modifiers, t);
        press.setTimestamp(quint64(clock));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, t);
        release.setTimestamp(quint64(clock));
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &release);
    };
    for (QChar c : text) {
        clock += gapMs;
        send(c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown), QString(c));
    }
    clock += enterGapMs < 0 ? gapMs : enterGapMs;
    if (keypadEnter)
        send(Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
    else
        send(Qt::Key_Return, QStringLiteral("\r"));
}

void scan(const QString& code, bool keypadEnter = false) { keysAt(code, 8, -1, keypadEnter); }

void addBarCodedProduct(const QString& code, const QString& name, const QString& price, const QString& barCode)
{
    QVERIFY(MyHelper::InsertProduct(code, name, QStringLiteral("个"), price.toDouble(), QString(), barCode));
}

} // namespace

class TestScanning : public DeliveryPageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // What counts as a scan: at least four characters, each within 30 ms of the one
    // before, and Enter as quickly after the last.
    void scanTiming_data()
    {
        QTest::addColumn<QList<int>>("gaps"); // ms before each character
        QTest::addColumn<int>("enterGap");
        QTest::addColumn<QString>("code");
        QTest::newRow("scanner") << QList<int>{0, 5, 5, 5, 5, 5} << 5 << QStringLiteral("012345");
        QTest::newRow("at the limit") << QList<int>{0, 30, 30, 30} << 30 << QStringLiteral("0123");
        QTest::newRow("person") << QList<int>{0, 140, 120, 180, 150} << 200 << QString();
        QTest::newRow("three characters") << QList<int>{0, 5, 5} << 5 << QString();
        QTest::newRow("Enter typed later") << QList<int>{0, 5, 5, 5, 5} << 400 << QString();
        QTest::newRow("typing, then a scan") << QList<int>{0, 150, 160, 5, 5, 5, 5} << 5 << QStringLiteral("23456");
        QTest::newRow("a scan cut by a pause") << QList<int>{0, 5, 5, 5, 300, 5, 5} << 5 << QString();
    }

    void scanTiming()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(int, enterGap);
        QFETCH(QString, code);
        ScanInput input;
        qint64 at = 5000;
        for (int i = 0; i < gaps.size(); ++i) {
            at += gaps.at(i);
            input.key(QChar('0' + i), at);
        }
        QCOMPARE(input.enter(at + enterGap), code);
        QCOMPARE(input.enter(at + enterGap + 1), QString()); // each Enter ends the run
    }

    // A scan in the lines adds a line with quantity 1, the same product again adds 1 to
    // it, a 助记码 scans as well as a barcode, an unknown code is said with the code and
    // changes nothing; the focus stays in the grid for the next scan.
    void scannerFillsTheLines()
    {
        addBarCodedProduct("LS01", QStringLiteral("六角螺栓 M8"), "1.2", "6901234567892");
        addBarCodedProduct("DP02", QStringLiteral("平垫片"), "0.5", QString());
        openPage();
        QSignalSpy notices(e, &DeliveryEditor::notice);
        e->sgAdd->goToCell(0, NoteLinesModel::ColProduct);
        e->sgAdd->setFocus();

        scan(QStringLiteral("6901234567892"));
        QCOMPARE(e->lines()->cell(0, NoteLinesModel::ColProduct), QStringLiteral("六角螺栓 M8"));
        QCOMPARE(e->lines()->cell(0, NoteLinesModel::ColQuantity), QStringLiteral("1"));
        QCOMPARE(e->lines()->cell(0, NoteLinesModel::ColPrice), QStringLiteral("1.20"));
        QVERIFY(!e->sgSelectProduct->isVisible());
        scan(QStringLiteral("6901234567892"));
        QCOMPARE(e->lines()->cell(0, NoteLinesModel::ColQuantity), QStringLiteral("2"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("2.40"));
        scan(QStringLiteral("dp02"), true); // ended by the keypad's Enter
        QCOMPARE(e->lines()->cell(1, NoteLinesModel::ColProduct), QStringLiteral("平垫片"));
        QCOMPARE(e->lines()->cell(1, NoteLinesModel::ColQuantity), QStringLiteral("1"));
        QCOMPARE(e->lines()->cell(2, NoteLinesModel::ColProduct), QString());

        const int before = notices.size();
        scan(QStringLiteral("99999999"));
        QCOMPARE(notices.size(), before + 1);
        QVERIFY(notices.last().first().toString().contains(QStringLiteral("99999999")));
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(e->lines()->lastUsedLine(), 1);
        QCOMPARE(e->lines()->cell(2, NoteLinesModel::ColProduct), QString());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == e->sgAdd || e->sgAdd->isAncestorOf(focus));
        QCOMPARE(e->sgAdd->currentIndex(), e->lines()->index(2, NoteLinesModel::ColProduct));

        // The same keys typed by a person are a product name for the picker, not a scan.
        keysAt(QStringLiteral("平垫"), 150);
        QCOMPARE(e->lines()->cell(1, NoteLinesModel::ColQuantity), QStringLiteral("1"));
        QCOMPARE(e->lines()->cell(2, NoteLinesModel::ColProduct), QStringLiteral("平垫片"));
    }

    // A note's number scanned or typed whole into 查找 with Enter opens it; part of a
    // number goes on to the list as before; the same rights as a double click.
    void scannedNumberOpensTheNote()
    {
        storeNote("A0007", "2016-05-20 08:00:00", "7.00");
        storeNote("A0070", "2016-05-21 08:00:00", "70.00");
        openPage();
        l->edtSearch->setFocus();
        scan(QStringLiteral("A0007"));
        QVERIFY(e->isChanging());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0007"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.00"));

        openPage();
        l->edtSearch->setFocus();
        QTest::keyClicks(l->edtSearch, QStringLiteral("A007"));
        QTest::keyClick(l->edtSearch, Qt::Key_Return);
        QVERIFY(!e->isChanging());
        QCOMPARE(QApplication::focusWidget(), l->sgList);

        MyHelper::CurrentPower = MyHelper::kRoleUser;
        openPage();
        l->edtSearch->setFocus();
        scan(QStringLiteral("a0070"));
        QVERIFY(!e->isChanging());
        QCOMPARE(m_shell->infos.size(), 1);
    }

    // Unique when not empty, enforced by the database itself; the products window
    // names the product that has the code.
    void barCodeIsUniqueWhenGiven()
    {
        addBarCodedProduct("A", QStringLiteral("甲"), "1", "123456");
        addBarCodedProduct("B", QStringLiteral("乙"), "1", QString());
        addBarCodedProduct("C", QStringLiteral("丙"), "1", QString());
        m_shell->errors.clear();
        QVERIFY(!ADOHelper::ExecInsert("insert into tb_Product(Code, Name, Unit, Price, Remark, BarCode) values('D', '丁', '', 1, '', '123456')"));
        m_shell->errors.clear();
        QCOMPARE(scalar("select count(*) from tb_Product").toInt(), 3);

        ProductValues values;
        ProductStore::Field field = ProductStore::Field::None;
        QString message;
        QVERIFY(!ProductStore::CollectProduct({"D", QStringLiteral("丁"), "", "1", "", " 123456 "}, true, &values, &field, &message));
        QCOMPARE(field, ProductStore::Field::BarCode);
        QVERIFY(message.contains(QStringLiteral("甲")));
        const QString own = scalar("select ID from tb_Product where Name = '甲'").toString();
        QVERIFY(ProductStore::CollectProduct({"A", QStringLiteral("甲"), "", "2", "", "123456"}, false, &values, &field, &message, own));
        QVERIFY(ProductStore::UpdateProduct(own, values));
        QCOMPARE(scalar("select BarCode from tb_Product where ID = " + own).toString(), QStringLiteral("123456"));
    }

    // A database from before barcodes gets the column and its index when opened (on a
    // server: when the set-up runs again).
    void olderDatabaseGetsBarCodes()
    {
        addProduct("OLD", QStringLiteral("旧品"), QStringLiteral("个"), "3");
        const bool server = TestEngine::IsServer();
        auto older = [server](const QString& sql) {
            return server ? TestEngine::AsSuperuser(sql) : ADOHelper::ExecStatement(sql);
        };
        QVERIFY(older(QStringLiteral("drop index ux_Product_BarCode")));
        QVERIFY(older(QStringLiteral("alter table tb_Product drop column BarCode")));
        ADOHelper::Close();
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(m_data->path(), &error), qPrintable(error));
        if (server)
            QVERIFY2(TestEngine::SetUpServer(&error) && TestEngine::SignInToServer(), qPrintable(error));
        QCOMPARE(scalar("select BarCode from tb_Product where Code = 'OLD'").toString(), QString());
        QVERIFY(TestEngine::IndexNames().contains(QStringLiteral("ux_product_barcode")));
    }

    // --new-note lines may name products by barcode; an unknown one refuses the note.
    void jsonLinesByBarCode_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("stored"); // product|unit|quantity|price, empty: refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("barcode alone") << QByteArray(R"({"barcode":"6901234567892","quantity":"3"})")
                                       << QStringLiteral("六角螺栓 M8|个|3.00|1.20") << QString();
        QTest::newRow("own price and unit") << QByteArray(R"({"barcode":" 6901234567892 ","quantity":2,"price":"1.1","unit":"盒"})")
                                            << QStringLiteral("六角螺栓 M8|盒|2.00|1.10") << QString();
        QTest::newRow("unknown barcode") << QByteArray(R"({"barcode":"404","quantity":"1"})") << QString()
                                         << QStringLiteral("没有条码为“404”的产品");
        QTest::newRow("another product's barcode") << QByteArray(R"({"barcode":"6901234567892","product":"平垫片","quantity":"1"})")
                                                   << QString() << QStringLiteral("是产品“六角螺栓 M8”的");
    }

    void jsonLinesByBarCode()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, stored);
        QFETCH(QString, reason);
        addBarCodedProduct("LS01", QStringLiteral("六角螺栓 M8"), "1.2", "6901234567892");
        QString number, error;
        const bool ok = NoteImport::StoreJsonNote(R"({"customer":"华兴","lines":[)" + line + "]}", QStringLiteral("张三"),
                                                  &number, &error);
        QCOMPARE(ok, !stored.isEmpty());
        if (!ok) {
            QVERIFY2(error.contains(reason), qPrintable(error));
            QCOMPARE(storedNotes(), 0);
            return;
        }
        QSqlQuery q;
        QVERIFY(ADOHelper::GetQuery(q, "select Product, ProUnit, Num, Price from tb_DeliveryDetail where DeliveryNO = ?", {number}));
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), Money::TwoDecimals(q.value(2)),
                              Money::TwoDecimals(q.value(3))})
                     .join('|'),
                 stored);
    }
};

QTEST_MAIN(TestScanning)
#include "tst_scanning.moc"
