// The unit, remark, customer and product windows, driven through their real controls.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "maintenance/databasebackup.h"
#include "masterdata/namelists.h"
#include "masterdata/tfrmcustomer.h"
#include "masterdata/tfrmproduct.h"
#include "masterdata/tfrmproductunit.h"
#include "masterdata/tfrmremark.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "masterdata/editwindowhelpers.h"

// Each test gets a fresh data folder and a fresh FakeShell from init, and both are released in
// cleanup. No rows or shell messages carry over from one test to the next.
class TestEditWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataFolder> m_data;
    // Collects the error messages the program would show. Tests assert that it is empty, or count
    // its entries.
    std::unique_ptr<FakeShell> m_shell;

private Q_SLOTS:
    void init()
    {
        // The data folder is made before the shell. The tests expect every table to start empty,
        // for example "记录总数: 0".
        m_data = std::make_unique<TestDataFolder>();
        QVERIFY(m_data->ok());
        m_shell = std::make_unique<FakeShell>();
    }
    void cleanup()
    {
        // Released in the reverse order of creation: the shell first, then the data folder.
        m_shell.reset();
        m_data.reset();
    }

    void nameListLayout_data();
    void nameListLayout();
    void nameListAddRefusesDuplicates();
    void nameListQuotesAndOrder();
    void nameListPickCleanUpdateDelete();
    void buttonStatesAfterSuccess_data();
    void buttonStatesAfterSuccess();
    void customerCheckInputOrder_data();
    void customerCheckInputOrder();
    void customerAddTrimsAndRefusesDuplicates();
    void customerUpdateDeleteOfVanishedRow();
    void productCheckInputAndStorage();
    void productPickUnitNotInList();
    void productRefreshImagesAndFormShow();
    void productPriceThatIsNoNumber();
    void backupWhileALongUnitListGoesIn();
    void priceKeyFilter_data();
    void priceKeyFilter();
    void findBoxes_data();
    void findBoxes();
    void customerWindowTakesTheFirstTyping();
};

// Unit and remark windows share NameListWindow. Each row gives the subclass, the window title, the
// header of name column 2 and that column's width.
void TestEditWindows::nameListLayout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::newRow("units") << "unit" << "产品单位" << "产品单位" << 800;
    QTest::newRow("remarks") << "remark" << "备注信息" << "备注" << 1020;
}

void TestEditWindows::nameListLayout()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(int, width);
    // Owned through the base class, so one test body covers both subclasses and the window is
    // deleted at the end of the test.
    std::unique_ptr<NameListWindow> w;
    if (kind == QLatin1String("unit"))
        w.reset(new TfrmProductUnit);
    else
        w.reset(new TfrmRemark);
    showAndWait(w.get());
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->gbList->title(), QStringLiteral("记录总数: 0"));
    QCOMPARE(w->sgList->model()->rowCount(), 0);
    const QAbstractItemModel* m = w->sgList->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), title);
    // Column 0 is the row number, 60 wide. Column 1 is hidden. Column 2 holds the name.
    QCOMPARE(w->sgList->columnWidth(0), 60);
    QVERIFY(w->sgList->isColumnHidden(1));
    QCOMPARE(w->sgList->columnWidth(2), width);
    // The hint label starts with only its "提示:" prefix.
    QCOMPARE(w->lblMsg->text(), QStringLiteral("提示:"));
    // Update and delete stay disabled until a row is picked.
    QVERIFY(!w->btnUpdate->isEnabled());
    QVERIFY(!w->btnDelete->isEnabled());
    QCOMPARE(w->btnClean->text(), QStringLiteral("清空"));
    // Buttons from left to right: 清空, 删除, 修改, 增加.
    QVERIFY(w->btnClean->x() < w->btnDelete->x());
    QVERIFY(w->btnDelete->x() < w->btnUpdate->x());
    QVERIFY(w->btnUpdate->x() < w->btnAdd->x());
}

void TestEditWindows::nameListAddRefusesDuplicates()
{
    TfrmProductUnit w;
    showAndWait(&w);
    // The padded name is trimmed before it is stored. The Enter key path is tested here instead of
    // a button click.
    w.edtName->setText(QStringLiteral(" 箱 "));
    QTest::keyClick(w.edtName, Qt::Key_Return); // Enter presses "增加"
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 增加成功！"));
    // A successful add empties the box, shows the trimmed name in the grid and raises the count in
    // the group title.
    QCOMPARE(w.edtName->text(), QString());
    QCOMPARE(column(w.sgListModel, 2), QStringList{QStringLiteral("箱")});
    QCOMPARE(w.gbList->title(), QStringLiteral("记录总数: 1"));

    // "  箱" trims to a name that already exists, so it is refused. The message shows the trimmed
    // name, not the padded one.
    w.edtName->setText(QStringLiteral("  箱"));
    w.btnAdd->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 名称已存在: 箱"));
    QCOMPARE(w.edtName->text(), QStringLiteral("  箱")); // kept for correction

    // Duplicates are checked without regard to letter case: "box" goes in, then "Box" is refused.
    // The message echoes the name as typed.
    w.edtName->setText(QStringLiteral("box"));
    w.btnAdd->click();
    w.edtName->setText(QStringLiteral("Box"));
    w.btnAdd->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 名称已存在: Box"));

    // A name of blanks counts as empty, and focus goes back to the box. Only 箱 and box were
    // stored, hence a count of 2.
    w.edtName->setText(QStringLiteral("   "));
    w.btnAdd->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 请填写名称！"));
    QVERIFY(w.edtName->hasFocus());
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_ProductUnit")), QStringLiteral("2"));
    // Refusals are shown only in the hint label; none reaches the shell as an error.
    QVERIFY(m_shell->errors.isEmpty());
}

void TestEditWindows::nameListQuotesAndOrder()
{
    TfrmRemark w;
    showAndWait(&w);
    // The apostrophe in "it's" has to survive storage and the duplicate check intact.
    for (const char* name : {"first", "it's", "third"}) {
        w.edtName->setText(QString::fromUtf8(name));
        w.btnAdd->click();
        QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 增加成功！"));
    }
    // Newest first, numbered 1, 2, 3.
    QCOMPARE(column(w.sgListModel, 2), (QStringList{"third", "it's", "first"}));
    // The number column counts the displayed rows from 1, whatever order the rows were added in.
    QCOMPARE(column(w.sgListModel, 0), (QStringList{"1", "2", "3"}));
    // The duplicate check also ignores case across the apostrophe: "IT'S" matches "it's".
    w.edtName->setText(QStringLiteral("IT'S"));
    w.btnAdd->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 名称已存在: IT'S"));

    // With newest first, row 1 is "it's".
    clickRow(w.sgList, 1);
    QCOMPARE(w.edtName->text(), QStringLiteral("it's"));
    w.edtName->setText(QStringLiteral("it's 'quoted'"));
    w.btnUpdate->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 修改成功！"));
    // The updated name is stored with all of its quotes. `like 'it%'` finds just that row.
    QCOMPARE(scalar(QStringLiteral("select Name from tb_Remark where Name like 'it%'")), QStringLiteral("it's 'quoted'"));
}

void TestEditWindows::nameListPickCleanUpdateDelete()
{
    TfrmProductUnit w;
    showAndWait(&w);
    // Three adds give the list 盒, 箱, 个, newest first.
    for (const char* name : {"个", "箱", "盒"}) {
        w.edtName->setText(QString::fromUtf8(name));
        w.btnAdd->click();
    }
    // Finds the row by its text, so the pick does not depend on the list order.
    clickRow(w.sgList, rowWith(w.sgListModel, 2, QStringLiteral("箱")));
    QCOMPARE(w.edtName->text(), QStringLiteral("箱"));
    QVERIFY(w.btnUpdate->isEnabled());
    QVERIFY(w.btnDelete->isEnabled());
    // The picked id is saved to show that 清空 keeps the pick.
    const QString picked = w.pickedId();

    // "清空" empties the box only.
    w.lblMsg->showMessage(QStringLiteral("之前的提示"));
    w.btnClean->click();
    QCOMPARE(w.edtName->text(), QString());
    QVERIFY(w.btnUpdate->isEnabled());
    QCOMPARE(w.pickedId(), picked);
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 之前的提示"));

    // Renaming to a name another row has is allowed.
    w.edtName->setText(QStringLiteral("个"));
    w.btnUpdate->click();
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 修改成功！"));
    // A successful update clears the pick, so update and delete go disabled.
    QCOMPARE(column(w.sgListModel, 2), (QStringList{"盒", "个", "个"}));
    QVERIFY(!w.btnUpdate->isEnabled());
    QVERIFY(!w.btnDelete->isEnabled());

    // An add leaves the buttons and the pick alone.
    clickRow(w.sgList, 0);
    w.edtName->setText(QStringLiteral("件"));
    w.btnAdd->click();
    QVERIFY(w.btnDelete->isEnabled());
    w.btnDelete->click(); // deletes the picked 盒, not what the box says
    QCOMPARE(hint(w.lblMsg), QStringLiteral("提示: 删除成功！"));
    QCOMPARE(column(w.sgListModel, 2), (QStringList{"件", "个", "个"}));

    // A click on a title sorts and picks nothing.
    QTest::mouseClick(w.sgList->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.sgList->columnViewportPosition(2) + 20, 5));
    QVERIFY(!w.btnUpdate->isEnabled());
    // After sorting, the first row is 个, and its number is still 1: numbers follow the display
    // position.
    QCOMPARE(w.sgListModel->cell(0, 2), QStringLiteral("个"));
    QCOMPARE(w.sgListModel->cell(0, 0), QStringLiteral("1"));
}

// After a successful update or delete, the customer window keeps update and delete enabled. The
// unit, remark and product windows disable both.
void TestEditWindows::buttonStatesAfterSuccess_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabledAfterUpdate");
    QTest::addColumn<bool>("enabledAfterDelete");
    QTest::newRow("units") << "unit" << false << false;
    QTest::newRow("remarks") << "remark" << false << false;
    QTest::newRow("products") << "product" << false << false;
    QTest::newRow("customers") << "customer" << true << true;
}

void TestEditWindows::buttonStatesAfterSuccess()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabledAfterUpdate);
    QFETCH(bool, enabledAfterDelete);
    // Each branch stores the window's buttons, its grid and a `fill` function. The body below then
    // runs the same steps on every kind of window.
    std::unique_ptr<QWidget> window;
    QPushButton *add = nullptr, *update = nullptr, *del = nullptr;
    QTableView* grid = nullptr;
    std::function<void(const QString&)> fill;
    if (kind == QLatin1String("customer")) {
        auto* w = new TfrmCustomer;
        window.reset(w);
        add = w->btnAdd, update = w->btnUpdate, del = w->btnDelete, grid = w->sgList;
        // A customer needs an address, a contact and a phone as well as the name. A product needs
        // a price. Name lists need only the name.
        fill = [w](const QString& name) {
            w->edtCustomerName->setText(name);
            w->edtAddress->setText(QStringLiteral("地址"));
            w->edtRealName->setText(QStringLiteral("联系人"));
            w->edtPhone->setText(QStringLiteral("123"));
        };
    } else if (kind == QLatin1String("product")) {
        auto* w = new TfrmProduct;
        window.reset(w);
        add = w->btnAdd, update = w->btnUpdate, del = w->btnDelete, grid = w->sgList;
        fill = [w](const QString& name) {
            w->edtName->setText(name);
            w->edtPrice->setText(QStringLiteral("1"));
        };
    } else {
        // The cast gives both arms of `?:` the common type NameListWindow*.
        NameListWindow* w = kind == QLatin1String("unit") ? static_cast<NameListWindow*>(new TfrmProductUnit)
                                                          : new TfrmRemark;
        window.reset(w);
        add = w->btnAdd, update = w->btnUpdate, del = w->btnDelete, grid = w->sgList;
        fill = [w](const QString& name) { w->edtName->setText(name); };
    }
    showAndWait(window.get());
    fill(QStringLiteral("甲"));
    add->click();
    fill(QStringLiteral("乙"));
    add->click();
    // Two adds with no pick leave update and delete disabled.
    QVERIFY(!update->isEnabled());
    QVERIFY(!del->isEnabled());
    clickRow(grid, 0);
    QVERIFY(update->isEnabled());
    fill(QStringLiteral("丙"));
    update->click();
    QCOMPARE(update->isEnabled(), enabledAfterUpdate);
    QCOMPARE(del->isEnabled(), enabledAfterUpdate);
    // Row 0 is picked again, because the update may have cleared the pick. The delete leaves one
    // of the two rows.
    clickRow(grid, 0);
    del->click();
    QCOMPARE(update->isEnabled(), enabledAfterDelete);
    QCOMPARE(del->isEnabled(), enabledAfterDelete);
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestEditWindows::customerCheckInputOrder_data()
{
    QTest::addColumn<QStringList>("boxes"); // code, name, contact, phone, address
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The checks run in the order name, address, contact, phone, so an all-empty form reports the
    // name first.
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "提示: 请填写客户名称！" << "edtCustomerName";
    QTest::newRow("blank name") << QStringList{"c", "  ", "x", "1", "a"} << "提示: 请填写客户名称！"
                                << "edtCustomerName";
    QTest::newRow("name only") << QStringList{"", "客户", "", "", ""} << "提示: 请填写送货地址！" << "edtAddress";
    QTest::newRow("name and address") << QStringList{"", "客户", "", "", "地址"} << "提示: 请填写联系人！"
                                      << "edtRealName";
    // A phone of one blank counts as empty.
    QTest::newRow("no phone") << QStringList{"", "客户", "张三", " ", "地址"} << "提示: 请填写客户电话！"
                              << "edtPhone";
    // An empty focus marks the one row expected to succeed. The code box may stay empty.
    QTest::newRow("code is optional") << QStringList{"", "客户", "张三", "1", "地址"} << "提示: 增加成功！" << "";
}

void TestEditWindows::customerCheckInputOrder()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmCustomer w;
    showAndWait(&w);
    // Same order as the columns of `boxes`: code, name, contact, phone, address.
    QLineEdit* edits[] = {w.edtCode, w.edtCustomerName, w.edtRealName, w.edtPhone, w.edtAddress};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(boxes.at(i));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), message);
    // Only failing rows check where focus went and that nothing was stored.
    if (!focus.isEmpty()) {
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Customer")), QStringLiteral("0"));
    }
}

void TestEditWindows::customerAddTrimsAndRefusesDuplicates()
{
    TfrmCustomer w;
    showAndWait(&w);
    QCOMPARE(w.gbList->title(), QStringLiteral("客户总数: 0"));
    // Every box is padded and each value is trimmed before storing. Enter in the address box adds.
    w.edtCode->setText(QStringLiteral(" K1 "));
    w.edtCustomerName->setText(QStringLiteral("  O'Brien 商行 "));
    w.edtRealName->setText(QStringLiteral(" 张三"));
    w.edtPhone->setText(QStringLiteral("0571 "));
    w.edtAddress->setText(QStringLiteral(" 杭州 "));
    QTest::keyClick(w.edtAddress, Qt::Key_Return);
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
    QCOMPARE(w.gbList->title(), QStringLiteral("客户总数: 1"));
    // `mid(1)` drops the row number. The remaining columns are code, name, contact, phone,
    // address: a different order from the input boxes.
    QCOMPARE(w.sgListModel->rows().first().mid(1),
             (QStringList{"K1", "O'Brien 商行", "张三", "0571", "杭州"}));
    QCOMPARE(w.edtCustomerName->text(), QString());

    // The same name in other letter case is refused, even with every other field changed.
    w.edtCustomerName->setText(QStringLiteral("o'brien 商行"));
    w.edtRealName->setText(QStringLiteral("李四"));
    w.edtPhone->setText(QStringLiteral("1"));
    w.edtAddress->setText(QStringLiteral("上海"));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 客户名称已存在！"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Customer")), QStringLiteral("1"));

    // The grid's columns.
    const int widths[] = {60, -1, 80, 200, 100, 120, 300};
    const char* titles[] = {"序号", "ID", "助记码", "客户名称", "联系人", "客户电话", "送货地址"};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(w.sgList->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c]));
        if (widths[c] < 0)
            QVERIFY(w.sgList->isColumnHidden(c));
        else
            QCOMPARE(w.sgList->columnWidth(c), widths[c]);
    }
}

void TestEditWindows::customerUpdateDeleteOfVanishedRow()
{
    TfrmCustomer w;
    showAndWait(&w);
    // The row is inserted behind the window's back, and LoadCustomerList is called to show it.
    QVERIFY(MyHelper::InsertCustomer(QString(), QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("1"),
                                     QStringLiteral("x")));
    w.LoadCustomerList();
    clickRow(w.sgList, 0);
    QCOMPARE(w.edtCustomerName->text(), QStringLiteral("甲"));
    w.btnDelete->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除成功！"));
    QCOMPARE(w.gbList->title(), QStringLiteral("客户总数: 0"));
    // The pick still points at the deleted row, so a second delete fails with 删除失败.
    w.btnDelete->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除失败！"));
    w.edtCustomerName->setText(QStringLiteral("乙"));
    w.edtRealName->setText(QStringLiteral("b"));
    w.edtPhone->setText(QStringLiteral("2"));
    w.edtAddress->setText(QStringLiteral("y"));
    // An update of the vanished row fails too, and the customer window keeps update enabled
    // afterwards.
    w.btnUpdate->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改失败！"));
    QVERIFY(w.btnUpdate->isEnabled());
}

void TestEditWindows::productCheckInputAndStorage()
{
    TfrmProduct w;
    showAndWait(&w);
    QCOMPARE(w.windowTitle(), QStringLiteral("产品信息"));
    QCOMPARE(w.gbList->title(), QStringLiteral("产品总数: 0"));
    // With only a price filled, the name is reported and gets focus. With the name filled and no
    // price, the price is reported.
    w.edtPrice->setText(QStringLiteral("5"));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 请填写名称！"));
    QCOMPARE(QApplication::focusWidget(), w.edtName);
    w.edtName->setText(QStringLiteral("螺丝"));
    w.edtPrice->clear();
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 请填写单价！"));
    QCOMPARE(QApplication::focusWidget(), w.edtPrice);

    // Name and price only: code, unit and remark stored empty.
    w.edtPrice->setText(QStringLiteral("12.50"));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
    // Concatenation with `||` yields NULL if any part is NULL, so this result proves code, unit
    // and remark were stored as empty strings. "12.50" is stored as the number 12.5.
    QCOMPARE(scalar(QStringLiteral("select Code || '|' || Unit || '|' || Remark || '|' || Price from tb_Product")),
             QStringLiteral("|||12.5"));
    // Column 5 of the grid is the price.
    QCOMPARE(w.sgListModel->cell(0, 5), QStringLiteral("12.5"));

    // The unit keeps its blanks; the other texts are trimmed.
    w.edtName->setText(QStringLiteral("  螺母 "));
    w.edtCode->setText(QStringLiteral(" LM "));
    w.edtPrice->setText(QStringLiteral(" 3"));
    w.cbUnit->setEditText(QStringLiteral(" 盒 "));
    w.cbRemark->setEditText(QStringLiteral(" it's "));
    w.edtBarCode->setText(QStringLiteral(" 6901 "));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
    // The grid columns after the number are code, name, unit, price, remark, barcode. Only the
    // unit keeps its blanks.
    QCOMPARE(w.sgListModel->rows().first().mid(1), (QStringList{"LM", "螺母", " 盒 ", "3", "it's", "6901"}));
    // "清空" and a successful add empty code, name, price and barcode; unit and remark stay.
    QCOMPARE(w.edtName->text(), QString());
    QCOMPARE(w.edtPrice->text(), QString());
    QCOMPARE(w.edtBarCode->text(), QString());
    // After a successful add, unit and remark stay in their boxes.
    QCOMPARE(w.cbUnit->currentText(), QStringLiteral(" 盒 "));
    QCOMPARE(w.cbRemark->currentText(), QStringLiteral(" it's "));

    w.edtName->setText(QStringLiteral("螺丝"));
    w.edtPrice->setText(QStringLiteral("1"));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 产品名称已存在！"));
    // "LUOSI" is new and is added. "luosi" then clashes with it, because case is ignored.
    w.edtName->setText(QStringLiteral("LUOSI"));
    w.btnAdd->click();
    w.edtName->setText(QStringLiteral("luosi"));
    w.edtPrice->setText(QStringLiteral("1"));
    w.btnAdd->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 产品名称已存在！"));

    // Giving a product the name of another through "修改" succeeds.
    clickRow(w.sgList, rowWith(w.sgListModel, 3, QStringLiteral("螺母")));
    w.edtName->setText(QStringLiteral("螺丝"));
    w.btnUpdate->click();
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改成功！"));
    // Renaming 螺母 leaves two products named 螺丝.
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Product where Name='螺丝'")), QStringLiteral("2"));

    // Columns, alignment and sorting the price as a number.
    const int widths[] = {60, -1, 100, 300, 100, 120, 180};
    const Qt::Alignment align[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                   Qt::AlignHCenter, Qt::AlignRight, Qt::AlignHCenter};
    for (int c = 0; c < 7; ++c) {
        if (widths[c] >= 0)
            QCOMPARE(w.sgList->columnWidth(c), widths[c]);
        const int a = w.sgList->model()->index(0, c).data(Qt::TextAlignmentRole).toInt();
        QCOMPARE(Qt::Alignment(a) & Qt::AlignHorizontal_Mask, align[c]);
        QCOMPARE(Qt::Alignment(a) & Qt::AlignVertical_Mask, Qt::AlignVCenter);
    }
    w.edtName->setText(QStringLiteral("贵"));
    w.edtPrice->setText(QStringLiteral("100"));
    w.btnAdd->click();
    // The prices are 1, 3, 12.5 and 100. Sorted as text they would run "1", "100", "12.5", "3", so
    // this order proves a numeric sort.
    w.sgList->sortByColumn(5, Qt::AscendingOrder);
    QCOMPARE(column(w.sgListModel, 5), (QStringList{"1", "3", "12.5", "100"}));
}

void TestEditWindows::productPickUnitNotInList()
{
    // Rows are inserted before the window opens. The product's unit 打 is not in the unit list,
    // which holds only 个.
    MyHelper::InsertName(QStringLiteral("tb_ProductUnit"), QStringLiteral("个"));
    MyHelper::InsertName(QStringLiteral("tb_Remark"), QStringLiteral("现货"));
    MyHelper::InsertProduct(QStringLiteral("P1"), QStringLiteral("旧品"), QStringLiteral("打"), 2, QStringLiteral("现货"));
    TfrmProduct w;
    showAndWait(&w);
    // The combo holds the one unit with nothing selected.
    QCOMPARE(w.cbUnit->count(), 1);
    QCOMPARE(w.cbUnit->currentIndex(), -1);
    QCOMPARE(w.cbUnit->currentText(), QString());
    clickRow(w.sgList, 0);
    QCOMPARE(w.edtCode->text(), QStringLiteral("P1"));
    QCOMPARE(w.edtPrice->text(), QStringLiteral("2"));
    // A unit missing from the list keeps index -1 but shows as the edit text. The remark 现货 is
    // found at index 0.
    QCOMPARE(w.cbUnit->currentIndex(), -1);
    QCOMPARE(w.cbUnit->currentText(), QStringLiteral("打"));
    QCOMPARE(w.cbRemark->currentIndex(), 0);
    QVERIFY(w.btnDelete->isEnabled());
}

void TestEditWindows::productRefreshImagesAndFormShow()
{
    TfrmProduct w;
    showAndWait(&w);
    QCOMPARE(w.cbUnit->count(), 0);
    QCOMPARE(w.imgRefreshProUnit->toolTip(), QStringLiteral("刷新"));
    // Inserted after the window opened, so the combos change only when their refresh image is
    // clicked.
    MyHelper::InsertName(QStringLiteral("tb_ProductUnit"), QStringLiteral("个"));
    MyHelper::InsertName(QStringLiteral("tb_Remark"), QStringLiteral("现货"));
    w.cbUnit->setEditText(QStringLiteral("手写"));
    QTest::mouseClick(w.imgRefreshProUnit, Qt::LeftButton);
    QCOMPARE(w.cbUnit->count(), 1);
    QCOMPARE(w.cbUnit->currentText(), QString()); // the typed text is dropped
    // Each refresh image reloads only its own combo.
    QCOMPARE(w.cbRemark->count(), 0);
    QTest::mouseClick(w.imgRefreshRemark, Qt::LeftButton);
    QCOMPARE(w.cbRemark->count(), 1);

    // Hiding and showing again keeps the boxes but refills the drop-downs.
    w.edtName->setText(QStringLiteral("留着"));
    w.cbRemark->setEditText(QStringLiteral("丢掉"));
    // Escape hides the window without destroying it.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    showAndWait(&w);
    QCOMPARE(w.edtName->text(), QStringLiteral("留着"));
    QCOMPARE(w.cbRemark->currentText(), QString());
}

void TestEditWindows::productPriceThatIsNoNumber()
{
    TfrmProduct w;
    showAndWait(&w);
    w.edtName->setText(QStringLiteral("减号"));
    // "-" passes the key filter as a leading minus but is not a number. The data layer reports the
    // failed statement to the shell before the window shows 增加失败.
    w.edtPrice->setText(QStringLiteral("-"));
    w.btnAdd->click();
    QCOMPARE(m_shell->errors.size(), 1); // the data layer's box first
    QVERIFY(m_shell->errors.first().startsWith(QStringLiteral("函数名：ExecSql")));
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加失败！"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_Product")), QStringLiteral("0"));
}

void TestEditWindows::backupWhileALongUnitListGoesIn()
{
    // The recursive query generates 5000 unit names, unit1 to unit5000.
    QVERIFY(ADOHelper::ExecStatement(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000)"
        " insert into tb_ProductUnit(Name) select 'unit' || i from n")));
    TfrmProduct w;
    showAndWait(&w);
    QCOMPARE(w.cbUnit->count(), 5000);

    // Posted work that comes while the list is refilled (an automatic backup, say) runs
    // in between, and finds no statement of the list still open.
    QTemporaryDir backups;
    bool ran = false;
    DatabaseBackup::Outcome backup;
    // A zero-delay timer runs only when events are processed. `ran` is checked right after the
    // click, so the refill must let it run, and the backup must succeed during it.
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        backup = DatabaseBackup::MakeBackup(backups.path(), QDateTime::currentDateTime());
    });
    QTest::mouseClick(w.imgRefreshProUnit, Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY2(backup.ok, qPrintable(backup.reason));
    QCOMPARE(w.cbUnit->count(), 5000);
    // The list is complete again after the refill that the backup interrupted.
    QCOMPARE(w.cbUnit->itemText(4999).left(4), QStringLiteral("unit"));
    QVERIFY(m_shell->errors.isEmpty());
}

void TestEditWindows::priceKeyFilter_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    // Letters and a second point are dropped: "12a.5.0" gives "12.50".
    QTest::newRow("letters and a second point") << "" << "12a.5.0" << "12.50";
    // A minus is taken only as the first character of an empty box, so "5" stays "5", "--1" gives
    // "-1" and "3-4" gives "34".
    QTest::newRow("minus into a filled box") << "5" << "-" << "5";
    QTest::newRow("minus first") << "" << "-5" << "-5";
    QTest::newRow("two minus signs") << "" << "--1" << "-1";
    QTest::newRow("minus after digits") << "" << "3-4" << "34";
    QTest::newRow("point after point") << "0." << ".5" << "0.5";
    // Blanks, commas, "e", "+" and "¥" are all dropped, leaving "12".
    QTest::newRow("other characters") << "" << "1 ,e+¥2" << "12";
}

void TestEditWindows::priceKeyFilter()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    TfrmProduct w;
    showAndWait(&w);
    w.edtPrice->setText(start);
    w.edtPrice->setFocus();
    // Typed one key at a time, so each key passes through the filter.
    QTest::keyClicks(w.edtPrice, keys);
    QCOMPARE(w.edtPrice->text(), result);
    // Backspace passes.
    QTest::keyClick(w.edtPrice, Qt::Key_Backspace);
    // Backspace removes the last character: for "5" the box ends empty.
    QCOMPARE(w.edtPrice->text(), result.left(result.size() - 1));
}


// The 查找 box of the customers and products: any part of the cells named, any letter
// case, full-width as half-width; the list and its caption follow every key, a pick
// acts on the row found, and the list read afresh keeps the search.
void TestEditWindows::findBoxes_data()
{
    QTest::addColumn<bool>("customers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found"); // names, in list order
    QTest::newRow("客户 by code") << true << QStringLiteral("hx") << QStringList{QStringLiteral("华兴五金")};
    QTest::newRow("客户 by phone") << true << QStringLiteral("1389") << QStringList{QStringLiteral("东方建材")};
    QTest::newRow("客户 by contact") << true << QStringLiteral("王") << QStringList{QStringLiteral("华兴五金")};
    // A full-width "Ｂ" matches both "B区" and "b区". The row inserted later comes first in the
    // expected order.
    QTest::newRow("客户 by address, full-width")
        << true << QStringLiteral("Ｂ区") << QStringList{QStringLiteral("东方建材"), QStringLiteral("华兴五金")};
    QTest::newRow("客户 none") << true << QStringLiteral("无此人") << QStringList{};
    QTest::newRow("产品 by name") << false << QStringLiteral("螺") << QStringList{QStringLiteral("六角螺栓")};
    // Lowercase "dp" finds code DP.
    QTest::newRow("产品 by code") << false << QStringLiteral("dp") << QStringList{QStringLiteral("平垫片")};
    QTest::newRow("产品 by remark") << false << QStringLiteral("镀锌")
                                  << QStringList{QStringLiteral("平垫片"), QStringLiteral("六角螺栓")};
}

void TestEditWindows::findBoxes()
{
    QFETCH(bool, customers);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // Both tables are filled for every row, whichever window is tested.
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                                 " CustomerAddress) values('HX', '华兴五金', '王伟', '020-1234', 'B区3号')")));
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                                 " CustomerAddress) values('DF', '东方建材', '李', '13891', 'b区9号')")));
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark)"
                                                 " values('LS', '六角螺栓', '个', 1, '镀锌')")));
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Product(Code, Name, Unit, Price, Remark)"
                                                 " values('DP', '平垫片', '包', 1, '镀锌')")));
    // Held as the shared base class so the same find-box steps reach gbList, edtFind and the grid
    // model of either window.
    std::unique_ptr<TfrmBaseForm> w;
    if (customers)
        w = std::make_unique<TfrmCustomer>();
    else
        w = std::make_unique<TfrmProduct>();
    showAndWait(w.get());
    const QString caption = customers ? QStringLiteral("客户总数: 2") : QStringLiteral("产品总数: 2");
    QCOMPARE(w->gbList->title(), caption);
    // setText is enough: the list filters on every change of the text.
    w->edtFind->setText(typed);
    QStringList names;
    // Column 3 holds the name in both grids.
    for (int r = 0; r < w->sgListModel->rowCount(); ++r)
        names << w->sgListModel->cell(r, 3);
    QCOMPARE(names, found);
    QCOMPARE(w->gbList->title(), caption + QStringLiteral("　找到: %1").arg(found.size()));
    if (!found.isEmpty()) {
        // A pick fills the boxes from the row found.
        w->sgList->setCurrentIndex(w->sgListModel->index(0, 3));
        QTest::mouseClick(w->sgList->viewport(), Qt::LeftButton, {},
                          w->sgList->visualRect(w->sgListModel->index(0, 3)).center());
        // The pick acts on the row shown in the filtered list, not on the row at that position
        // before filtering.
        QCOMPARE(w->edtName->text(), found.first());
    }
    // Read afresh (after an add, say), the list keeps the search.
    if (customers)
        static_cast<TfrmCustomer*>(w.get())->LoadCustomerList();
    else
        static_cast<TfrmProduct*>(w.get())->LoadProductList();
    // A reload keeps the filter. Clearing it brings back both rows and the plain caption.
    QCOMPARE(w->sgListModel->rowCount(), found.size());
    w->edtFind->clear();
    QCOMPARE(w->sgListModel->rowCount(), 2);
    QCOMPARE(w->gbList->title(), caption);
}

// The window opens in its first box: the first keys typed are not lost.
void TestEditWindows::customerWindowTakesTheFirstTyping()
{
    TfrmCustomer w;
    // Uses the window's own showWindow, not showAndWait, and types into whatever widget has focus.
    // That must be the code box.
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClicks(QApplication::focusWidget(), "HX");
    QCOMPARE(w.edtCode->text(), QStringLiteral("HX"));
    // Ctrl+F goes to the 查找 box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.edtFind));
}
// Runs the suite under a full application, because the windows are shown.
QTEST_MAIN(TestEditWindows)
#include "tst_editwindows.moc"
