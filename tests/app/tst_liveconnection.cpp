// The main window among other workstations on one database: it survives a server
// session that ends or a server that goes away (one line in the status bar, no boxes,
// the note being typed kept), its list follows notes saved elsewhere, and a server's
// data is not copied to the desktop at every close.
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "common/fakeshell.h"
#include "common/serversession.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/storage.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "core/notechannel.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelistmodel.h"
#include "maintenance/tfrmdatabasebackup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

QStringList backupsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
}

// A note saved by another workstation (another session on the server, another
// connection to the file).
bool saveNoteElsewhere(const TestDataFolder& data, const QString& number = QStringLiteral("0000900"))
{
    const QString insert = QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney,"
                                          " TotalMoneyBig, CreateRealName, Voided) values('%1', '2016-05-24 10:00:00',"
                                          " '别的电脑', 5, '伍元', '李四', 0)")
                               .arg(number);
    if (TestEngine::IsServer())
        return ServerSession::Run(data.database(), {insert});
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-copy"));
        other.setDatabaseName(QDir(data.path()).filePath(QStringLiteral("Data.db")));
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        ok = other.open() && QSqlQuery(other).exec(insert);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-copy"));
    return ok;
}

// A line written through the grid, as the operator's keys would.
void writeLine(LinesGrid* grid, const QString& product, const QString& quantity, const QString& price)
{
    auto type = [grid](const QString& text) {
        for (QChar c : text) {
            QWidget* target = grid->delegate()->openEditor();
            const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target ? target : grid, &press);
        }
    };
    auto press = [grid](Qt::Key key) {
        QWidget* target = grid->delegate()->openEditor();
        QTest::keyClick(target ? target : static_cast<QWidget*>(grid), key);
    };
    grid->goToCell(0, NoteLinesModel::ColProduct);
    type(product);
    grid->hidePicker();
    press(Qt::Key_Return);
    grid->goToCell(0, NoteLinesModel::ColQuantity);
    type(quantity);
    press(Qt::Key_Tab);
    type(price);
    press(Qt::Key_Return);
}

} // namespace

class TestLiveConnection : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataFolder> m_data;
    std::unique_ptr<FakeShell> m_shell;

    std::unique_ptr<TfrmMain> openMain()
    {
        auto main = std::make_unique<TfrmMain>();
        main->CreateWindows();
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            return nullptr;
        return main;
    }

private Q_SLOTS:
    void initTestCase() { AppSetup::InstallLanguageAndFonts(*qApp); }

    void init()
    {
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 45, 9)));
        m_data = std::make_unique<TestDataFolder>();
        QVERIFY(m_data->ok());
        m_shell = std::make_unique<FakeShell>();
        MyHelper::CurrentUserName = QStringLiteral("admin");
        MyHelper::CurrentRealName = QStringLiteral("系统管理员");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        MyHelper::SkipExitBackup = false;
        IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"),
                               m_data->root() + QStringLiteral("/备份"));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
                                      " CustomerAddress) values(?, ?, ?, ?, ?)",
                                      {"HXWJ", QStringLiteral("华兴五金"), QStringLiteral("王伟"), "020", QStringLiteral("广州")}));
    }

    void cleanup()
    {
        MyHelper::SkipExitBackup = true;
        m_shell.reset();
        if (TestEngine::IsServer())
            ServerSession::AllowConnections(m_data->database(), true);
        m_data.reset();
        Clock::SetFixedNow(QDateTime());
    }

    // Closing copies the database file as it always did; a server's data stays on the
    // server. A clerk may not copy a server's data by hand either.
    void backupsOfAServerAreTheServers()
    {
        const QString folder = m_data->root() + QStringLiteral("/备份");
        {
            auto main = openMain();
            QVERIFY(main);
            QVERIFY(main->close());
        }
        QCOMPARE(backupsIn(folder).size(), TestEngine::IsServer() ? 0 : 1);

        MyHelper::CurrentPower = MyHelper::kRoleUser;
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(14, 0, 0)));
        auto main = openMain();
        QVERIFY(main);
        QTest::mouseClick(main->frmDatabaseBackup->btnBackup, Qt::LeftButton);
        if (TestEngine::IsServer()) {
            QCOMPARE(m_shell->infos, QStringList{QStringLiteral("只有管理员才能备份数据库服务器上的数据！")});
            QCOMPARE(backupsIn(folder).size(), 0);
            // An administrator's backup on demand is one consistent file.
            MyHelper::CurrentPower = MyHelper::kRoleAdmin;
            QTest::mouseClick(main->frmDatabaseBackup->btnBackup, Qt::LeftButton);
            QCOMPARE(backupsIn(folder).size(), 1);
        } else {
            QVERIFY(m_shell->infos.isEmpty());
            QCOMPARE(backupsIn(folder).size(), 2);
        }
        MyHelper::SkipExitBackup = true;
    }

    // A note saved elsewhere shows up in the open list: within a moment on a server,
    // when the window is next activated on the file.
    void theListFollowsOtherWorkstations()
    {
        // (On a server the set-up made the trigger that announces the change.)
        auto main = openMain();
        QVERIFY(main);
        QWidget elsewhere; // another program's window
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        NoteListModel* list = main->page->list()->model();
        QCOMPARE(list->rowCount(), 0);

        QVERIFY(saveNoteElsewhere(*m_data));
        if (TestEngine::IsServer()) {
            QVERIFY(main->noteChannel->isListening());
            QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 1500);
        } else {
            QTest::qWait(200);
            QCOMPARE(list->rowCount(), 0);
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main.get()));
            QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 1500);
        }
        QCOMPARE(list->cell(0, 1), QStringLiteral("0000900"));
        QCOMPARE(list->cell(0, 4), QStringLiteral("别的电脑"));
        if (TestEngine::IsServer()) {
            // A session the server ended and the program reopened listens again.
            QVERIFY(ServerSession::EndAll(m_data->database()));
            QCOMPARE(ADOHelper::GetList("select count(*) from tb_DeliveryMain"), QStringList{"1"});
            QVERIFY(main->noteChannel->isListening());
            QTest::qWait(400); // the list read once after the reopen, for what it missed
            QVERIFY(saveNoteElsewhere(*m_data, QStringLiteral("0000901")));
            QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 2, 1500);
        }
        // The window's own save is no news to it; the editor's number notice goes to the
        // status line.
        Q_EMIT main->page->editor()->notice(QStringLiteral("单号 0000002 已被其他电脑使用，本单保存为 0000003"));
        QCOMPARE(main->statusBar()->currentMessage(), QStringLiteral("单号 0000002 已被其他电脑使用，本单保存为 0000003"));
        QVERIFY(main->statusBar()->isVisible());
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
    }

    // Typing in 客户名称 after the server ended the session: the lookup answers, no box.
    // While the server is away: no box however many keys, one line in the status bar,
    // the typed text kept; the line goes when the server is back.
    void typingSurvivesALostConnection()
    {
        if (!TestEngine::IsServer())
            QSKIP("the embedded file has no connection to lose");
        auto main = openMain();
        QVERIFY(main);
        DeliveryEditor* editor = main->page->editor();
        QLineEdit* customer = editor->cbCustomerName->lineEdit();
        customer->setFocus();

        QVERIFY(ServerSession::EndAll(m_data->database()));
        QTest::keyClicks(customer, "HXWJ");
        QCOMPARE(editor->cbCustomerName->currentText(), QStringLiteral("华兴五金"));
        QCOMPARE(editor->edtCustomerRealName->text(), QStringLiteral("王伟"));
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
        QVERIFY(!ConnectionWatch::instance().isLost());

        editor->cbCustomerName->setEditText(QString());
        QVERIFY(ServerSession::AllowConnections(m_data->database(), false));
        QVERIFY(ServerSession::EndAll(m_data->database()));
        customer->setFocus();
        QTest::keyClicks(customer, QStringLiteral("NEW CUSTOMER ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        editor->cbRemarkMain->setFocus();
        customer->setFocus();
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
        QVERIFY2(m_shell->infos.isEmpty(), qPrintable(m_shell->infos.join('|')));
        QCOMPARE(main->statusBar()->currentMessage(), ConnectionWatch::LostNotice());
        QCOMPARE(editor->cbCustomerName->currentText(), QStringLiteral("NEW CUSTOMER ABCDEFGHIJKLMNOPQRSTUVWXYZ"));

        // Saving now fails once, said in a box, and the note stays in the editor.
        writeLine(editor->sgAdd, QStringLiteral("螺栓"), "2", "1.5");
        QCOMPARE(editor->edtTotalMoney->text(), QStringLiteral("3.00"));
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY2(m_shell->infos.first().contains(ConnectionWatch::LostNotice()), qPrintable(m_shell->infos.first()));
        QCOMPARE(editor->lines()->cell(0, 1), QStringLiteral("螺栓"));
        QCOMPARE(editor->cbCustomerName->currentText(), QStringLiteral("NEW CUSTOMER ABCDEFGHIJKLMNOPQRSTUVWXYZ"));

        QVERIFY(ServerSession::AllowConnections(m_data->database(), true));
        QTRY_COMPARE_WITH_TIMEOUT(main->statusBar()->currentMessage(), ConnectionWatch::BackNotice(), 15000);
        QCOMPARE(ADOHelper::GetList("select CustomerName from tb_Customer"), QStringList{QStringLiteral("华兴五金")});
        // The same note saved once the server is back.
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QCOMPARE(m_shell->infos.size(), 1);
        QCOMPARE(ADOHelper::GetList("select CustomerName from tb_DeliveryMain"),
                 QStringList{QStringLiteral("NEW CUSTOMER ABCDEFGHIJKLMNOPQRSTUVWXYZ")});
        QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->errors.join('|')));
    }
};

QTEST_MAIN(TestLiveConnection)
#include "tst_liveconnection.moc"
