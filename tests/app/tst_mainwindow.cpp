/*
 * Drives the main window through a fake shell. Before each test, init prepares a fresh data folder
 * and sets a fixed signed-in user. Each test then builds a TfrmMain, calling CreateWindows where
 * the secondary windows are needed, and triggers menu actions, links and window-state changes. The
 * FakeShell records what the window would otherwise show or launch: information messages, errors,
 * confirms, opened folders and addresses, and calculator starts. It also lets a test choose
 * answers and outcomes, so the assertions read those lists instead of real dialogs. Window state,
 * the publisher's address and the defaults are checked through the configuration that IniHelper
 * reads and writes.
 */
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "delivery/deliveryeditor.h"
#include "receivables/receivableswindows.h"
#include "common/fakeshell.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "core/networkfilesystem.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

namespace {
// Separators become "-" so that a comparison catches a separator that was moved or lost, not only
// the captions around it.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* a : actions)
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// Looks only at the menu's own actions and matches the caption exactly. It returns the first
// match, or nullptr when there is none, so a caption inside a submenu is not found.
QAction* findAction(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}
}

class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    // One temporary folder serves the whole test object; only its Data folder is removed and
    // prepared again before each test.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        QString error;
        // Removing the folder first makes PrepareDataFolder start from nothing rather than from
        // what the previous test left there.
        QDir(m_dir.filePath("Data")).removeRecursively();
        QVERIFY2(AppSetup::PrepareDataFolder(m_dir.filePath("Data"), &error), qPrintable(error));
        // The toolbar's current-user caption is built from these statics, as the frame test
        // expects: it shows the real name and the power, not the login name.
        MyHelper::CurrentUserName = "zhang";
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = QStringLiteral("普通用户");
    }

    void frameCaptionsAndMenus()
    {
        // Declared before the window, so it is destroyed after it and outlives everything the
        // window does.
        FakeShell shell;
        TfrmMain main;
        main.CreateWindows();
        main.show();
        QCOMPARE(main.windowTitle(), QStringLiteral("沃岚票宝自由版 V20160524"));
        QCOMPARE(main.tlbrCurrentUser->text(), QStringLiteral("当前用户：张三 [ 普通用户 ]"));
        QCOMPARE(main.tlbrCalculator->toolTip(), QStringLiteral("打开系统计算器"));
        QCOMPARE(captions(main.menuBar()->actions()),
                 (QStringList{"系统功能", "基础资料", "打印设置", "打印模板", "销售统计", "往来账", "界面样式", "帮助"}));
        QCOMPARE(captions(main.mniAccounts->actions()), (QStringList{"收款登记", "客户余额", "客户对账单"}));
        QCOMPARE(captions(main.mniSystem->actions()), (QStringList{"用户管理", "备份数据", "还原数据", "打开备份目录", "数据库连接"}));
        QCOMPARE(captions(main.mniBaseData->actions()),
                 (QStringList{"客户信息", "产品信息", "产品单位", "送货单号", "备注信息", "-", "批量导入客户信息",
                              "批量导入产品信息"}));
        QCOMPARE(captions(main.mniStat->actions()), (QStringList{"单据统计", "销量统计", "-", "单号缺号"}));
        QCOMPARE(captions(main.mniHelper->actions()), (QStringList{"帮助", "数据目录", "-", "沃岚软件官网"}));
        QCOMPARE(main.mniSkin->actions().first()->text(), QStringLiteral("美化界面"));
        // Only the first style entry's caption and the count are fixed; the other eleven entries
        // are not checked by name.
        QCOMPARE(main.mniSkin->actions().size(), 12);

        // Every entry shows its window, without blocking.
        struct Entry {
            QMenu* menu;
            QString caption;
            QWidget* window;
        };
        const QVector<Entry> entries = {
            {main.mniSystem, "用户管理", (QWidget*)main.frmUser},
            {main.mniSystem, "备份数据", (QWidget*)main.frmDatabaseBackup},
            {main.mniSystem, "还原数据", (QWidget*)main.frmDatabaseRestore},
            {main.mniBaseData, "客户信息", (QWidget*)main.frmCustomer},
            {main.mniBaseData, "产品信息", (QWidget*)main.frmProduct},
            {main.mniBaseData, "产品单位", (QWidget*)main.frmProductUnit},
            {main.mniBaseData, "送货单号", (QWidget*)main.frmDeliveryNO},
            {main.mniBaseData, "备注信息", (QWidget*)main.frmRemark},
            {main.mniBaseData, "批量导入客户信息", (QWidget*)main.frmImportCustomer},
            {main.mniBaseData, "批量导入产品信息", (QWidget*)main.frmImportProduct},
            {main.mniStat, "单据统计", (QWidget*)main.frmStatDelivery},
            {main.mniStat, "销量统计", (QWidget*)main.frmStatSale},
            {main.mniAccounts, "收款登记", (QWidget*)main.frmReceipt},
            {main.mniAccounts, "客户余额", (QWidget*)main.frmBalance},
            {main.mniAccounts, "客户对账单", (QWidget*)main.frmStatement},
            {main.mniHelper, "帮助", (QWidget*)main.frmHelp},
        };
        // Each action is looked up by caption, so a renamed entry fails with its caption as the
        // message. Each window is hidden again so that every check starts from the same state.
        for (const Entry& entry : entries) {
            QAction* action = findAction(entry.menu, entry.caption);
            QVERIFY2(action, qPrintable(entry.caption));
            action->trigger();
            QVERIFY2(entry.window->isVisible(), qPrintable(entry.caption));
            entry.window->hide();
        }
        // 打印设置 and 打印模板 sit on the menu bar as actions of their own rather than as menus, so they
        // are triggered directly.
        main.mniPrintSetting->trigger();
        QVERIFY(((QWidget*)main.frmPrintSetting)->isVisible());
        main.mniTemplate->trigger();
        QVERIFY(((QWidget*)main.frmTemplate)->isVisible());

        // A missing backup folder.
        MyHelper::BackupFolder = m_dir.filePath("no-backups-yet");
        // The folder does not exist yet, so the entry only shows an information message and hands
        // no folder to the shell.
        findAction(main.mniSystem, "打开备份目录")->trigger();
        QCOMPARE(shell.infos.last(), QStringLiteral("尚未备份，目录不存在！"));
        QVERIFY(shell.openedFolders.isEmpty());
        // Once the folder exists, the same entry passes exactly that path to the shell.
        QDir().mkpath(MyHelper::BackupFolder);
        findAction(main.mniSystem, "打开备份目录")->trigger();
        QCOMPARE(shell.openedFolders, QStringList{MyHelper::BackupFolder});

        // With the calculator unavailable, the click still counts as one start attempt. It ends in
        // an information message that names the calculator, not in an error.
        shell.calculatorAvailable = false;
        QTest::mouseClick(main.tlbrCalculator, Qt::LeftButton);
        QCOMPARE(shell.calculatorStarts, 1);
        QVERIFY(shell.infos.last().contains(QStringLiteral("计算器")));
        QVERIFY(shell.errors.isEmpty());
    }

    // The publisher's address comes from HomePage; what cannot be opened is said.
    void homePage_data()
    {
        QTest::addColumn<QString>("setting"); // "-": no HomePage key
        QTest::addColumn<bool>("browser");    // whether the desktop manages to open an address
        QTest::addColumn<QString>("opened");  // the address handed to the desktop
        QTest::addColumn<QString>("message"); // how the message shown begins
        QTest::newRow("not set") << "-" << true << "" << QStringLiteral("尚未设置软件官网地址。");
        QTest::newRow("opens") << "https://www.example.com/piaobao" << true << "https://www.example.com/piaobao" << "";
        QTest::newRow("without scheme") << " www.example.com " << true << "http://www.example.com" << "";
        QTest::newRow("no browser") << "https://www.example.com/" << false << "https://www.example.com/"
                                    << QStringLiteral("无法打开网页：https://www.example.com/");
        // A local file address and a program path are both refused: nothing is handed to the
        // desktop, and the message names the rejected setting.
        QTest::newRow("a file") << "file:///etc/passwd" << true << "" << QStringLiteral("软件官网地址无效：file:///etc/passwd");
        QTest::newRow("a program") << "/usr/bin/xterm" << true << "" << QStringLiteral("软件官网地址无效：/usr/bin/xterm");
    }

    void homePage()
    {
        QFETCH(QString, setting);
        QFETCH(bool, browser);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        // The "-" rows leave the key unwritten, so the window falls back to its not-set case.
        if (setting != QLatin1String("-"))
            IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("HomePage"), setting);
        FakeShell shell;
        shell.urlOpens = browser;
        // The menus exist from the constructor on, so CreateWindows is not needed to reach the
        // help entry.
        TfrmMain main;
        findAction(main.mniHelper, "沃岚软件官网")->trigger();
        // Nothing may be handed over whenever the expected address is empty, and that includes the
        // refused rows.
        QCOMPARE(shell.openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
        if (message.isEmpty()) {
            QVERIFY(shell.infos.isEmpty());
        } else {
            // Exactly one message is expected, and it is checked by its start because the rest
            // adds guidance.
            QCOMPARE(shell.infos.size(), 1);
            QVERIFY2(shell.infos.first().startsWith(message), qPrintable(shell.infos.first()));
            // Where to set it, or what to do instead.
            QVERIFY(shell.infos.first().contains(browser ? QStringLiteral("HomePage") : QStringLiteral("浏览器")));
        }
    }

    void networkShareIsToldInTheStatusLine_data()
    {
        QTest::addColumn<bool>("network");
        QTest::newRow("local disk") << false;
        QTest::newRow("network share") << true;
    }

    void networkShareIsToldInTheStatusLine()
    {
        QFETCH(bool, network);
        // The override makes PrepareDataFolder see the data folder as a network share or a local
        // disk, whatever the real disk is. It is reset before the check, so a failed preparation
        // does not leave it in force for later tests.
        NetworkFileSystem::SetOverride(network ? 1 : 0);
        QString error;
        const bool prepared = AppSetup::PrepareDataFolder(m_dir.filePath("Data"), &error);
        NetworkFileSystem::SetOverride(-1);
        QVERIFY2(prepared, qPrintable(error));
        FakeShell shell;
        TfrmMain main;
        main.CreateWindows();
        main.show();
        if (!network) {
            // On a local disk the label is never created, so the pointer stays null.
            QVERIFY(!main.lblNetworkShare);
            return;
        }
        // A line, not a box.
        QVERIFY(main.lblNetworkShare);
        QVERIFY(main.lblNetworkShare->isVisible());
        // The notice goes only to the status line; no information message is raised.
        QVERIFY(shell.infos.isEmpty());
        QVERIFY(main.lblNetworkShare->text().startsWith(
            QStringLiteral("数据文件在网络共享上：多台电脑同时使用时，建议改用数据库服务器模式")));
        // Once per start: showing the window again adds nothing.
        main.hide();
        main.show();
        // Counting children by object name shows that the second show did not add another label.
        QCOMPARE(main.statusBar()->findChildren<QLabel*>(QStringLiteral("lblNetworkShare")).size(), 1);

        // The link goes where 数据库连接 goes, with the same rule for administrators.
        emit main.lblNetworkShare->linkActivated(QStringLiteral("connection"));
        // A non-administrator following the link gets the same refusal as the menu entry gives.
        QCOMPARE(shell.infos.last(), QStringLiteral("只有管理员才能修改数据库连接！"));
        MyHelper::CurrentPower = QStringLiteral("管理员");
        QString opened;
        // The connection dialog runs modally and would block the emit. A zero-time timer fires
        // inside its event loop, records the class of the active modal widget and closes it, so
        // the second emit returns.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        emit main.lblNetworkShare->linkActivated(QStringLiteral("connection"));
        QCOMPARE(opened, QStringLiteral("TfrmDatabaseConnection"));
    }

    void windowStateIsRememberedButNotWhenMinimised()
    {
        FakeShell shell;
        {
            TfrmMain main;
            main.CreateWindows();
            main.show();
            QVERIFY(!main.isMaximized());
            main.showMaximized();
            // -5 is a default distinct from both 0 and 1, so a missing key fails the comparison.
            // The value is written as the state changes, while the window is still open.
            QCOMPARE(IniHelper::ReadInteger("Main", "WindowState", -5), 1);
            main.showMinimized();
            // Minimising must not overwrite the stored maximised state.
            QCOMPARE(IniHelper::ReadInteger("Main", "WindowState", -5), 1);
        }
        // The new window reads the stored state in its constructor, so it is already maximised
        // before show is called.
        TfrmMain again;
        QVERIFY(again.windowState() & Qt::WindowMaximized);
        again.show();
        // Returning to the normal state writes 0.
        again.showNormal();
        QCOMPARE(IniHelper::ReadInteger("Main", "WindowState", -5), 0);
    }

    // Closing with a note typed and not saved asks first; 否 keeps the window and the note.
    void closingKeepsUnsavedNote()
    {
        FakeShell shell;
        // With this set, closing does not run the exit backup; it is cleared again at the end of
        // the test.
        MyHelper::SkipExitBackup = true;
        TfrmMain main;
        main.CreateWindows();
        main.show();
        // Typing a phone number makes the delivery editor count as changed, and that is what makes
        // close ask first.
        main.page->editor()->edtCustomerPhone->setText(QStringLiteral("138"));
        // No answer is queued, so the confirm is answered no and close returns false.
        QVERIFY(!main.close());
        QCOMPARE(shell.confirms, QStringList{QStringLiteral("当前送货单有未保存的修改，放弃吗？")});
        QVERIFY(main.isVisible());
        QCOMPARE(main.page->editor()->edtCustomerPhone->text(), QStringLiteral("138"));
        // A queued yes lets the second close through.
        shell.confirmAnswers = {true};
        QVERIFY(main.close());
        MyHelper::SkipExitBackup = false;
    }

    void freshConfigurationDefaults()
    {
        FakeShell shell;
        // Without the configuration file every setting takes its default: a normal window state
        // and the default backup folder name.
        QFile::remove(DataPaths::ConfigFile());
        TfrmMain main;
        main.CreateWindows();
        main.show();
        QVERIFY(!main.isMaximized());
        QVERIFY(MyHelper::BackupFolder.endsWith(QStringLiteral("沃岚票宝自由版（备份目录）")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
