#include "delivery/deliverypagefixture.h"

class TestDeliveryKeys : public DeliveryPageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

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
        QTRY_COMPARE(l->title(), QStringLiteral("送货单总数: 2"));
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
            QTRY_COMPARE(listedNumbers(l).size(), listed);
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

QTEST_MAIN(TestDeliveryKeys)
#include "tst_deliverykeys.moc"
