/*
 * Exercises the delivery-note page through real mouse clicks and key presses, checking both the
 * widgets and the database rows behind them. Each test seeds customers, products, notes or
 * settings with the fixture's helpers, then calls openPage, then drives the page. A note stored
 * after openPage appears in the list only once LoadDeliveryList runs. m_shell collects info texts,
 * confirmation prompts and errors. The tests queue yes/no answers in confirmAnswers before an
 * action that asks, and m_prints collects print and preview requests. The tests cover the product
 * picker, live amounts, customer lookup, saving and numbering, refusals, user rights, list
 * sorting, deletion and remembered settings.
 */
#include "delivery/deliverypagefixture.h"

// Each private slot is a QtTest test function, and they run in declaration order; init and cleanup
// are not tests but wrap every one of them.
class TestDeliveryPage : public DeliveryPageFixture
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function, so each test starts from the fixture's fresh
    // setUp state.
    void init() { setUp(); }
    // QtTest calls cleanup after every test function, including one that failed or was skipped, so
    // tearDown always undoes the test's seeding.
    void cleanup() { tearDown(); }

    void showSetsUpTheEditor()
    {
        // A customer and a remark are seeded, yet both combo boxes below hold one entry and show
        // empty text: the page lists them without picking one.
        addCustomer("HX", QStringLiteral("华兴五金"), QStringLiteral("王伟"));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Remark(Name) values(?)", {QStringLiteral("月结")}));
        openPage();
        // With no notes stored the first number is A0001, shown both in the edit box and in the
        // label.
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        QCOMPARE(e->lblDeliveryNO->text(), QStringLiteral("A0001"));
        QCOMPARE(e->edtCreateRealName->text(), QStringLiteral("张三"));
        // 2016-05-24 is the page's date here and in later tests, where notes stored on that day
        // count as today's.
        QCOMPARE(e->deDeliveryDate->date(), QDate(2016, 5, 24));
        QCOMPARE(e->tpDeliveryTime->time(), QTime(13, 45, 9));
        QCOMPARE(e->cbCustomerName->count(), 1);
        QCOMPARE(e->cbCustomerName->currentText(), QString());
        QCOMPARE(e->cbRemarkMain->count(), 1);
        QCOMPARE(e->cbRemarkMain->currentText(), QString());
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("0.00"));
        // A zero total still gets the full capital form, with yuan, jiao and fen all written as
        // zero.
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("零元零角零分"));
        QCOMPARE(e->sgAdd->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称及规格"));
        QCOMPARE(e->sgAdd->columnWidth(1), 360);
        // The line grid always has fifty rows, numbered from 1 in column 0, so row 49 shows "50".
        QCOMPARE(e->sgAdd->model()->rowCount(), 50);
        QCOMPARE(e->sgAdd->model()->index(49, 0).data().toString(), QStringLiteral("50"));
        // The list title carries the count of notes listed, so it reads 0 before anything is
        // stored.
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 0"));
        QCOMPARE(l->sgList->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("制单人员"));
        QVERIFY(!e->btnEdit->isEnabled());
        // The product picker stays hidden until the name column is clicked or typed into.
        QVERIFY(!e->sgSelectProduct->isVisible());
    }

    void pickProductByClickAndByEnter()
    {
        // LS01 is added before DP02, so the picker, which lists the newest first, shows DP02 in
        // row 0 and LS01 in row 1.
        addProduct("LS01", QStringLiteral("六角螺栓 M8"), QStringLiteral("个"), "1.2", QStringLiteral("镀锌"));
        addProduct("DP02", QStringLiteral("平垫片"), QStringLiteral("包"), "0.5");
        openPage();
        LinesGrid* grid = e->sgAdd;
        ProductPicker* picker = e->sgSelectProduct;

        // A click in the name column lists every product, newest first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QVERIFY(picker->isVisible());
        // The shell must record no error while the picker fills; the joined texts are printed if
        // it did.
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
        QCOMPARE(picker->model()->rowCount(), 2);
        QCOMPARE(picker->model()->cell(0, 1), QStringLiteral("DP02"));
        // LS01's price 1.2 is shown with two decimals as 1.20.
        QCOMPARE(picker->model()->cell(1, 4), QStringLiteral("1.20"));
        // A click in another column hides it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
        QVERIFY(!picker->isVisible());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        // Clicking picker row 1 picks LS01, which fills name, unit, price and remark, and sets the
        // quantity to 1.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, cellCentre(picker, 1, 2));
        QVERIFY(!picker->isVisible());
        QCOMPARE(e->lines()->cell(0, 1), QStringLiteral("六角螺栓 M8"));
        QCOMPARE(e->lines()->cell(0, 2), QStringLiteral("个"));
        QCOMPARE(e->lines()->cell(0, 3), QStringLiteral("1"));
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("1.20"));
        // The amount is quantity times price, 1 × 1.20 = 1.20, and it is also the total because
        // this is the only line.
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("1.20"));
        QCOMPARE(e->lines()->cell(0, 6), QStringLiteral("镀锌"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.20"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("壹元贰角零分"));
        // The cursor waits in the quantity.
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColQuantity));

        // Typing narrows the picker on every key (code or name, letter case ignored);
        // Enter picks the highlighted product.
        grid->goToCell(1, 1);
        // "dp" matches DP02 by its code even though the code is upper case, so one product
        // remains.
        type(grid, "dp");
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->model()->rowCount(), 1);
        press(grid, Qt::Key_Return);
        QCOMPARE(e->lines()->cell(1, 1), QStringLiteral("平垫片"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1.70"));

        // Esc hides the picker and leaves the line alone.
        grid->goToCell(2, 1);
        type(grid, "l");
        // "l" matches only LS01's code; neither product name contains it.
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
        // Enter with an empty picker keeps the typed "lz" as the name, leaves the amount empty and
        // moves on to the unit column.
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
        // QTRY_COMPARE keeps polling until the background read lands and the picker shows 0.55 in
        // place of 0.50.
        QTRY_COMPARE(picker->model()->cell(0, 4), QStringLiteral("0.55"));
        press(grid, Qt::Key_Escape);

        // Up and Down move the picker while it is open; Enter then picks that row.
        grid->goToCell(3, 1);
        // "0" matches both codes, LS01 and DP02, so two rows remain.
        type(grid, "0");
        QCOMPARE(picker->model()->rowCount(), 2);
        // Down moves the highlight from row 0, DP02, to row 1, LS01, so Enter picks 六角螺栓 M8.
        press(grid, Qt::Key_Down);
        press(grid, Qt::Key_Return);
        QCOMPARE(e->lines()->cell(3, 1), QStringLiteral("六角螺栓 M8"));
    }

    void pickerSeesProductsChangedOnAnotherWorkstation()
    {
        // This test needs a database server; on the embedded file it is skipped with the reason
        // given.
        if (!TestEngine::IsServer())
            QSKIP("on the embedded file the picker notices this copy's writes and products added or removed");
        addProduct("LS01", QStringLiteral("六角螺栓 M8"), QStringLiteral("个"), "1.2");
        addProduct("DP02", QStringLiteral("平垫片"), QStringLiteral("包"), "0.5");
        openPage();
        LinesGrid* grid = e->sgAdd;
        ProductPicker* picker = e->sgSelectProduct;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        // DP02, the newer product, is row 0 with price 0.50 before the other connection changes
        // it.
        QCOMPARE(picker->model()->cell(0, 4), QStringLiteral("0.50"));
        press(grid, Qt::Key_Escape);

        // A price changed through another connection: no product added, none removed.
        const QString other = QStringLiteral("another-workstation");
        QString error;
        // A second connection under its own name stands for another workstation; any error text is
        // printed if it cannot open.
        QVERIFY2(ADOHelper::OpenClone(other, &error), qPrintable(error));
        {
            QSqlQuery update(QSqlDatabase::database(other));
            const bool updated = update.exec(QStringLiteral("update tb_Product set Price = 0.55 where Code = 'DP02'"));
            // The query is released before the connection closes, because a live QSqlQuery keeps
            // the connection in use.
            update = QSqlQuery();
            QSqlDatabase::database(other).close();
            // The result is checked only after the query and the connection are closed, so a
            // failed check does not leave the other connection open.
            QVERIFY(updated);
        }
        // removeDatabase comes after the block, once no QSqlDatabase or QSqlQuery object for that
        // name is left.
        QSqlDatabase::removeDatabase(other);

        // A click in another column hides the picker, and the next click in the name column opens
        // it again, which is the point where it reads products.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QVERIFY(picker->isVisible());
        QTRY_COMPARE(picker->model()->cell(0, 4), QStringLiteral("0.55"));
        // The product count is unchanged at two, so the picker had to notice a price change alone,
        // with no product added or removed.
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
        // Quantity 3 was committed with Tab, and price 2.5 is still being typed in the open
        // editor.
        type(grid, "2.5");
        // The amount follows the typing, before the cell is left.
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.50"));
        press(grid, Qt::Key_Return);
        // Enter skips the amount column.
        QCOMPARE(grid->currentIndex().column(), int(NoteLinesModel::ColRemark));
        press(grid, Qt::Key_Return);
        // Enter in the remark, the last column, moves to the product column of the next row.
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, NoteLinesModel::ColProduct));

        // A lone "-" or "." is no number yet: the last amount stays; letters are not taken.
        grid->goToCell(0, NoteLinesModel::ColPrice);
        type(grid, "-");
        // "-" is kept in the cell as text, but it is not a number, so the amount keeps the last
        // good value, 7.50.
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("-"));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        // The letter x is refused, so the cell reads "-." after these two keys.
        type(grid, "x.");
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("-."));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("7.50"));
        type(grid, "5");
        // "-.5" is now a number: 3 × -0.5 = -1.50.
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("-1.50"));
        // Esc puts the price back as it was.
        press(grid, Qt::Key_Escape);
        // Escape restores the committed text "2.5" exactly as typed, not reformatted, and the
        // amount goes back to 7.50.
        QCOMPARE(e->lines()->cell(0, 4), QStringLiteral("2.5"));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("7.50"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("柒元伍角零分"));

        // The unit drop-down lists the units as they are now.
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {QStringLiteral("箱")}));
        grid->goToCell(0, NoteLinesModel::ColUnit);
        grid->edit(grid->currentIndex());
        auto* units = qobject_cast<QComboBox*>(grid->delegate()->openEditor());
        QVERIFY(units);
        // Only the unit inserted above is listed, so the drop-down holds exactly one entry.
        QCOMPARE(units->count(), 1);
        QCOMPARE(units->itemText(0), QStringLiteral("箱"));
        press(grid, Qt::Key_Escape);
        // Escape from the drop-down leaves the unit cell empty.
        QCOMPARE(e->lines()->cell(0, 2), QString());
        // Drop-down cells take typing and Tab or Enter like the others.
        grid->goToCell(0, NoteLinesModel::ColUnit);
        // 桶 is not among the listed units but is taken as typed, and Tab commits it and moves to
        // the quantity.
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
        // Two customers share the code DUP, so that code cannot pick either of them.
        addCustomer("DUP", QStringLiteral("甲商行"), QStringLiteral("甲"));
        addCustomer("DUP", QStringLiteral("乙商行"), QStringLiteral("乙"));
        openPage();
        e->cbCustomerName->lineEdit()->setFocus();
        // Typing the code HX into the name box replaces it with the customer's name and fills the
        // contact person, phone and address.
        QTest::keyClicks(e->cbCustomerName->lineEdit(), "HX");
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("华兴五金"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("王伟"));
        QCOMPARE(e->edtCustomerPhone->text(), QStringLiteral("020-1234"));
        QCOMPARE(e->edtCustomerAddress->text(), QStringLiteral("地址HX"));
        // A code two customers share fills nothing: the fields keep what they hold.
        e->cbCustomerName->setEditText(QStringLiteral("DUP"));
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("DUP"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("王伟"));
        // The name matches despite the spaces around it, and the match fills 乙 as the contact
        // person.
        e->cbCustomerName->setEditText(QStringLiteral(" 乙商行 "));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("乙"));

        // Emptying the editor keeps the customer and the number.
        e->lines()->setLine(0, {"x", "", "1", "1", "1.00", ""});
        // The one queued yes answers the clean button's confirmation.
        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        QCOMPARE(e->lines()->cell(0, 1), QString());
        // Cleaning empties the lines but keeps the customer, now shown without the spaces, and
        // keeps the note number.
        QCOMPARE(e->cbCustomerName->currentText(), QStringLiteral("乙商行"));
        QCOMPARE(e->edtCustomerRealName->text(), QStringLiteral("乙"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
    }

    void saveNewReopenAndChange()
    {
        openPage();
        // A quote, a semicolon and a character outside the Basic Multilingual Plane must come back
        // unchanged from the list and on reopening.
        e->cbCustomerName->setEditText(QStringLiteral("O'Brien;五金 😀"));
        e->edtCustomerPhone->setText(QStringLiteral("138"));
        e->cbRemarkMain->setEditText(QStringLiteral("月结"));
        // Midnight must survive saving and reopening as 00:00 rather than being taken for no time.
        e->tpDeliveryTime->setTime(QTime(0, 0));
        writeLine(0, QStringLiteral("螺栓"), "2", "1.5");
        writeLine(2, QStringLiteral("平垫片"), "0.125", "1");
        // 2 × 1.5 = 3.00 plus 0.125 × 1 = 0.125 gives 3.125, shown as 3.13.
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("3.13"));
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        // A successful save shows no info box.
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));

        QCOMPARE(scalar("select TotalMoneyBig from tb_DeliveryMain where DeliveryNO='A0001'").toString(),
                 QStringLiteral("叁元壹角叁分"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='A0001'").toInt(), 2);
        // Saving A0001 moves the running number setting to 0002, and the editor resets to A0002
        // with empty lines.
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0002"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("0.00"));
        QCOMPARE(e->lines()->cell(0, 1), QString());
        // The list title is polled because the list may refresh after the save returns.
        QTRY_COMPARE(l->title(), QStringLiteral("送货单总数: 1"));
        QStringList first;
        for (int c = 1; c < l->model()->columnCount(); ++c)
            first << l->model()->cell(0, c);
        // The list's columns from 1 on hold the number, the date in the 2016/5/24 form, the total,
        // the customer, the phone, the remark and the creator; the empty strings are fields left
        // blank.
        QCOMPARE(first,
                 (QStringList{"A0001", "2016/5/24", "3.13", QStringLiteral("O'Brien;五金 😀"), "", "138", "", "月结", "张三", "", ""}));

        // Reopen: double click.
        storeNote("A0009", "2016-05-20 08:00:00", "1.00");
        l->LoadDeliveryList();
        QCOMPARE(listedNumbers(l), (QStringList{"A0009", "A0001"}));
        // Row 1 is A0001; a double click loads it into the editor and enables the change button.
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
        // The quantity 0.125 comes back as 0.13, and so does its amount, 0.13 × 1.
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
        // Saving over A0001 moves it back to the top of the list, ahead of A0009.
        QTRY_COMPARE(listedNumbers(l), (QStringList{"A0001", "A0009"}));
        QCOMPARE(l->model()->cell(0, 3), QStringLiteral("6.13"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0001'").toInt(), 1);
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='A0001'").toInt(), 2);
        // A change keeps its own number and does not touch the running number, which stays 0002.
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0002"));
        QVERIFY(!e->btnEdit->isEnabled());
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0002"));
    }

    void savingTheOpenedNoteNeverOverwritesAnother()
    {
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        storeNote("A0002", "2016-05-21 08:00:00", "2.00");
        openPage();
        // The list shows A0002 first, so row 1 is A0001.
        l->sgList->setCurrentIndex(l->model()->index(1, 1)); // A0001
        l->mniEditDelivery->trigger();
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0001"));
        // A click on the number box fetches the next number, which is taken.
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "0002");
        QTest::mouseClick(e->edtDeliveryNO, Qt::LeftButton);
        // Clicking the number box fetches the next number into the label, here the taken A0002.
        QCOMPARE(e->lblDeliveryNO->text(), QStringLiteral("A0002"));
        QTest::mouseClick(e->btnEdit, Qt::LeftButton);
        // Saving is refused with one info text naming A0002, and A0002's stored line keeps its
        // amount of 2.00.
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("A0002")));
        QCOMPARE(NoteStore::LoadLines("A0002").value(0).value(3), QStringLiteral("2.00"));
    }

    void aNoteOfMoreThanFiftyLinesIsNotOpened()
    {
        storeNote("BIG", "2016-05-20 08:00:00", "1.00");
        // Detail rows with index 2 through 51 are added to BIG, so its lines run past the grid's
        // fifty rows.
        for (int i = 2; i <= 51; ++i)
            QVERIFY(ADOHelper::ExecInsert("insert into tb_DeliveryDetail(\"index\", DeliveryNO, SubTotal) values(?, 'BIG', 0)",
                                          {i}));
        openPage();
        l->mniEditDelivery->trigger();
        // Opening is refused with a text giving the line count; the editor keeps its new-note
        // state with A0001 and the change button disabled.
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
        // The spy counts notice signals, the one-line message used instead of an info box.
        QSignalSpy notices(e, &DeliveryEditor::notice);
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        // The note is stored as A0003 with a total of 1 × 3.
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO='A0003'").toString(), QStringLiteral("3"));
        // Said in a line, not a box: the number shown is not the number kept.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("单号 A0001 已被其他电脑使用，本单保存为 A0003"));
        // The running number moves past the number used, to 0004, and the editor shows A0004.
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0004"));
        QCOMPARE(e->edtDeliveryNO->text(), QStringLiteral("A0004"));
        // Saved under the number shown: nothing to say.
        writeLine(0, QStringLiteral("螺栓"), "1", "3");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain where DeliveryNO='A0004'").toInt(), 1);
        // A save under the number shown emits no further notice, so the count stays one.
        QCOMPARE(notices.count(), 1);
    }

    void brokenSchemeKeepsTheNote()
    {
        openPage();
        // "12a" is not a number, and A0001 is already taken, so the page cannot find a free
        // number.
        MyHelper::WriteNumberSetting("DeliveryNOBeginNum", "12a");
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        writeLine(0, QStringLiteral("螺栓"), "1", "3");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 1);
        // The refusal text points the user to the note-number window, and the line with its amount
        // 1 × 3 stays in the grid.
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("“送货单号”窗口")));
        QCOMPARE(e->lines()->cell(0, 5), QStringLiteral("3.00"));
        // Only the note stored by the test exists, so nothing was saved.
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
        // Enter in the note remark saves, so an empty note is refused with the zero-total text.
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
        // The second refusal names the line, counted from 1, and the bad text; nothing is stored,
        // the lines stay and the running number stays 0001.
        QVERIFY(m_shell->infos.last().contains(QStringLiteral("第2行：数量“.”不是有效的数字")));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
        QCOMPARE(e->lines()->cell(0, 1), QStringLiteral("甲"));
        QCOMPARE(MyHelper::ReadNumberSetting("DeliveryNOBeginNum"), QStringLiteral("0001"));

        // Twelve integer places at most: a larger total has no capital text and is refused.
        m_shell->confirmAnswers = {true};
        QTest::mouseClick(e->btnClean, Qt::LeftButton);
        writeLine(0, QStringLiteral("甲"), "1", "999999999999.99");
        // 999999999999.99 has twelve integer places, the most the capital form writes.
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分"));
        writeLine(1, QStringLiteral("乙"), "1", "0.01");
        // 999999999999.99 + 0.01 = 1000000000000.00, thirteen integer places, so there is no
        // capital text and the save is refused.
        QCOMPARE(e->edtTotalMoney->text(), QStringLiteral("1000000000000.00"));
        QCOMPARE(e->edtTotalMoneyBig->text(), QStringLiteral("超出金额上限"));
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        QVERIFY(m_shell->infos.last().startsWith(QStringLiteral("总金额超出范围")));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
    }

    void ordinaryUserCannotOpenChangeOrDelete()
    {
        storeNote("A0001", "2016-05-20 08:00:00", "1.00");
        // From here on the user is an ordinary user rather than an administrator.
        MyHelper::CurrentPower = MyHelper::kRoleUser;
        openPage();
        const QString numberBefore = e->edtDeliveryNO->text();
        doubleClick(l->sgList, 0, 2);
        l->sgList->setFocus();
        QTest::keyClick(l->sgList, Qt::Key_Return);
        l->mniEditDelivery->trigger();
        // A double click, Enter in the list and the edit menu are three ways to open a note; each
        // is refused with the same text.
        QCOMPARE(m_shell->infos, QStringList(3, QStringLiteral("只有管理员才能修改送货单：请管理员登录后修改，或作废后重开一张。")));
        QCOMPARE(e->edtDeliveryNO->text(), numberBefore);
        QVERIFY(!e->btnEdit->isEnabled());

        m_shell->confirmAnswers = {true};
        l->mniDeleteDelivery->trigger();
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(m_shell->infos.mid(3), QStringList(2, QStringLiteral("只有管理员才能删除送货单！")));
        // The rights check runs before any confirmation, so the queued answer is never used.
        QVERIFY(m_shell->confirms.isEmpty());
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 1);

        // A normal user still writes new notes.
        writeLine(0, QStringLiteral("甲"), "1", "2");
        QTest::mouseClick(e->btnAdd, Qt::LeftButton);
        // An ordinary user's new note is still saved, which makes two notes.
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
        // Notes list with the last stored first, so B2, A9, C1 stored in that order show as C1,
        // A9, B2.
        QCOMPARE(listedNumbers(l), (QStringList{"C1", "A9", "B2"}));
        l->sgList->setCurrentIndex(l->model()->index(1, 1));
        QHeaderView* header = l->sgList->horizontalHeader();
        auto clickTitle = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
        };
        clickTitle(3); // 总金额
        const QStringList first = listedNumbers(l);
        // The totals are 1.50, 3.00 and 12.00; both accepted orders are numeric, not text order,
        // which would give C1, A9, B2.
        QVERIFY(first == (QStringList{"C1", "B2", "A9"}) || first == (QStringList{"A9", "B2", "C1"}));
        // The current row stays at row 1 rather than following the note.
        QCOMPARE(GlobalHelper::CurrentRow(l->sgList), 1);
        clickTitle(3);
        QStringList reversed = first;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(listedNumbers(l), reversed);
        clickTitle(2); // 送货日期
        const QStringList byDate = listedNumbers(l);
        // The dates are A9 on the 20th, C1 on the 21st and B2 on the 22nd, in either direction.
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
        // Today is 2016-05-24: T1 at midnight and T2 at 23:59:59 are both inside it, and OLD is
        // not.
        l->cbListFilter->setCurrentIndex(NoteList::TodayNotes);
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 3"));
        // The chosen range is stored at once under DeliveryListFilter.
        QCOMPARE(IniHelper::ReadInteger(kMain, "DeliveryListFilter", -1), 1);
        // Deleting the current row asks first; 否 keeps it.
        m_shell->confirmAnswers = {false, true};
        l->mniDeleteDelivery->trigger();
        // T3 is the current row because it was stored last; the prompt names it and defaults to
        // no.
        QCOMPARE(m_shell->confirms.value(0), QStringLiteral("确定删除送货单 T3 吗？删除后不能恢复！"));
        QCOMPARE(m_shell->confirmDefaultsNo.value(0), true);
        QCOMPARE(listedNumbers(l).size(), 3);
        l->mniDeleteDelivery->trigger();
        // The first answer, no, keeps all three notes; the second, yes, deletes T3 and its lines.
        QCOMPARE(listedNumbers(l), (QStringList{"T2", "T1"}));
        m_shell->confirms.clear();
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail where DeliveryNO='T3'").toInt(), 0);

        m_shell->confirmAnswers = {false, true};
        // Deleting all notes also asks first; the first answer, no, keeps both.
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(m_shell->confirms.value(0),
                 QStringLiteral("将删除全部送货单，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作"));
        QCOMPARE(listedNumbers(l).size(), 2);
        l->mniDeleteAllDelivery->trigger();
        QCOMPARE(l->title(), QStringLiteral("送货单总数: 0"));
        // Deleting all removes only the notes in the shown range, so OLD and its one line remain.
        QCOMPARE(ADOHelper::GetList("select DeliveryNO from tb_DeliveryMain"), QStringList{"OLD"});
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail").toInt(), 1);
    }

    void rangeAndTemplateAreRemembered()
    {
        for (const char* name : {"甲模板", "乙模板"}) {
            // Two empty template files are created in the template folder so that the template box
            // has at least two entries.
            QFile f(QDir(DataPaths::TemplateFolder()).filePath(QString::fromUtf8(name) + ".tpl"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        storeNote("OLD", "2016-04-30 23:59:59", "1.00");
        storeNote("NOW", "2016-05-24 10:00:00", "1.00");
        // Filter 2 is this month and template index 1 is chosen; both are read when the page
        // opens.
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
        // Only the print menu item is recorded as print; the print button and both preview actions
        // are recorded as preview, each with the current row NOW and the current template.
        QCOMPARE(m_prints, (QStringList{"NOW|" + tpl + "|preview", "NOW|" + tpl + "|preview", "NOW|" + tpl + "|print",
                                        "NOW|" + tpl + "|preview"}));

        // Activating a template stores its index.
        Q_EMIT l->cbTemplate->activated(0);
        QCOMPARE(IniHelper::ReadInteger(kMain, "DeliveryTemplateIndex", -1), 0);
        // Opening the drop-down reads the folder again and starts at the first template.
        l->cbTemplate->setCurrentIndex(1);
        // Opening the drop-down rereads the folder and returns the choice to index 0.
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
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestDeliveryPage)
#include "tst_deliverypage.moc"
